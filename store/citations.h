// Citation records: pages owned by a person or an event, each naming a source with its own
// quality, dates and texts.
#pragma once
#include "device/objstore/objstore.h"

// Citation record properties; every write writes all nine.
constexpr CEPROPID kCitationOwner = 0x13;        // CEVT_UI4, first sort key
constexpr CEPROPID kCitationPage = 0x10012;      // CEVT_UI2, second sort key
constexpr CEPROPID kCitationOwnerKind = 0x20012; // CEVT_UI2, 0 person, 1 event
constexpr CEPROPID kCitationSource = 0x30013;    // CEVT_UI4, source CEOID, -1 none
constexpr CEPROPID kCitationQuality = 0x40012;   // CEVT_UI2, quality and date qualifier
constexpr CEPROPID kCitationDate1 = 0x50013;     // CEVT_UI4
constexpr CEPROPID kCitationDate2 = 0x60013;     // CEVT_UI4
constexpr CEPROPID kCitationText = 0x7001F;      // CEVT_LPWSTR
constexpr CEPROPID kCitationDetail = 0x8001F;    // CEVT_LPWSTR

// Quality (0 to 4) in bits 0 to 2 and the date qualifier in bits 3 to 5 of property 4.
constexpr WORD MakeCitationQuality(WORD quality, WORD qualifier) {
    return static_cast<WORD>((quality & 7) | (qualifier & 7) << 3);
}
constexpr WORD CitationQualityOf(WORD value) {
    return value & 7;
}
constexpr WORD CitationQualifierOf(WORD value) {
    return (value >> 3) & 7;
}

// Writes a citation page with all nine properties into the open citation store (citation
// 0: a new record). The page's CEOID, 0 on failure.
CEOID WriteCitationRecord(CEOID citation, CEOID owner, WORD page, WORD ownerKind, CEOID source,
                          WORD quality, DWORD date1, DWORD date2, const wchar_t* text,
                          const wchar_t* detail);
// Writes a new, empty first page: source -1, quality 0, no dates, empty texts.
CEOID WriteEmptyCitation(CEOID owner, WORD page, WORD ownerKind);
