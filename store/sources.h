// Source records: the sources that citations name, one record each, sorted by title.
#pragma once
#include "device/objstore/objstore.h"

// Source record properties; every write writes all seven.
constexpr CEPROPID kSourceWord0 = 0x13;    // CEVT_UI4, -1 when created
constexpr CEPROPID kSourceWord1 = 0x10012; // CEVT_UI2, 1 when created
constexpr CEPROPID kSourceTitle = 0x2001F; // CEVT_LPWSTR, the sort key (case ignored)
constexpr CEPROPID kSourceText2 = 0x3001F;
constexpr CEPROPID kSourceText3 = 0x4001F;
constexpr CEPROPID kSourceText4 = 0x5001F;
constexpr CEPROPID kSourceText5 = 0x6001F;

constexpr int kSourceTextCount = 5;
// The identifier of source text k (0 the title ... 4 the fifth), the editor's tab k.
constexpr CEPROPID SourceTextProp(int k) {
    return static_cast<CEPROPID>((2 + k) << 16 | 0x1F);
}

// Writes a source with all seven properties (source 0: a new record; a new source takes
// word0 -1 and word1 1). texts: the five texts, any may be null for empty. The source's
// CEOID, 0 on failure.
CEOID WriteSourceRecord(CEOID source, DWORD word0, WORD word1,
                        const wchar_t* const texts[kSourceTextCount]);
// Writes -1 into the source reference of every citation page naming the source, then
// deletes the source record. 0 or the platform's error code of the first failure (the
// source stays when a citation cannot be changed).
DWORD DeleteSource(CEOID source);
