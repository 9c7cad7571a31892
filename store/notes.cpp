// Note records.
#include "store/notes.h"

#include "store/storestate.h"

CEOID WriteNoteRecord(CEOID note, CEOID owner, WORD page, WORD ownerKind, const wchar_t* text) {
    if (!g_stores[STORE_NOTE]) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    CEPROPVAL v[4] = {};
    v[0].propid = kNoteOwner;
    v[0].val.ulVal = owner;
    v[1].propid = kNotePage;
    v[1].val.uiVal = page;
    v[2].propid = kNoteOwnerKind;
    v[2].val.uiVal = ownerKind;
    v[3].propid = kNoteText;
    v[3].val.lpwstr = const_cast<LPWSTR>(text ? text : L"");
    return CeWriteRecordProps(g_stores[STORE_NOTE], note, 4, v);
}
