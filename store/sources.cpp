// Source records: the seven-property write, and deleting a source after taking it out of
// every citation that names it.
#include "store/sources.h"

#include "store/citations.h"
#include "store/records.h"
#include "store/storelayout.h"
#include "store/storestate.h"

CEOID WriteSourceRecord(CEOID source, DWORD word0, WORD word1,
                        const wchar_t* const texts[kSourceTextCount]) {
    CEPROPVAL v[7] = {LongValue(kSourceWord0, word0), WordValue(kSourceWord1, word1)};
    for (int k = 0; k < kSourceTextCount; k++)
        v[2 + k] = TextValue(SourceTextProp(k), texts ? texts[k] : nullptr);
    return CeWriteRecordProps(g_stores[STORE_SOURCE], source, 7, v);
}

DWORD DeleteSource(CEOID source) {
    HANDLE citations = g_stores[STORE_CITATION];
    // Walk the whole citation store; changing the source reference keeps a page's place.
    for (CEOID page = SeekToFirst(citations); page != 0; page = SeekToNext(citations)) {
        DWORD named;
        if (ReadLongProperty(citations, page, kCitationSource, &named) != 0 || named != source)
            continue;
        if (!WriteLongProperty(citations, page, kCitationSource, static_cast<DWORD>(-1))) {
            return FailureCode();
        }
        // The write may move the store's current record; come back to this page.
        CeSeekDatabaseEx(citations, CEDB_SEEK_CEOID, page, 0, nullptr);
    }
    if (!CeDeleteRecord(g_stores[STORE_SOURCE], source)) {
        return FailureCode();
    }
    return 0;
}
