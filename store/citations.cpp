// Citation records: the nine-property page write.
#include "store/citations.h"

#include "store/records.h"
#include "store/storestate.h"

// The page is written whole: to change one value of an existing page, the caller must pass the
// other eight as they stand, or they are overwritten.
CEOID WriteCitationRecord(CEOID citation, CEOID owner, WORD page, WORD ownerKind, CEOID source,
                          WORD quality, DWORD date1, DWORD date2, const wchar_t* text,
                          const wchar_t* detail) {
    CEPROPVAL v[9] = {
        LongValue(kCitationOwner, owner),         WordValue(kCitationPage, page),
        WordValue(kCitationOwnerKind, ownerKind), LongValue(kCitationSource, source),
        WordValue(kCitationQuality, quality),     LongValue(kCitationDate1, date1),
        LongValue(kCitationDate2, date2),         TextValue(kCitationText, text),
        TextValue(kCitationDetail, detail),
    };
    return CeWriteRecordProps(g_stores[STORE_CITATION], citation, 9, v);
}

// The -1 is the same "no source" that deleting a source leaves in its pages, and 0x80000000 in
// both dates means no date. Quality 0 also clears the date qualifier, which shares its word.
CEOID WriteEmptyCitation(CEOID owner, WORD page, WORD ownerKind) {
    return WriteCitationRecord(0, owner, page, ownerKind, static_cast<CEOID>(-1), 0, 0x80000000,
                               0x80000000, L"", L"");
}
