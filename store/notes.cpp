// Note records.
#include "store/notes.h"

#include "store/records.h"
#include "store/storestate.h"

// Writes a note page as one record with all four properties in a single call, and refuses with
// ERROR_INVALID_HANDLE when no note store is open.
CEOID WriteNoteRecord(CEOID note, CEOID owner, WORD page, WORD ownerKind, const wchar_t* text) {
    if (!g_stores[STORE_NOTE]) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    CEPROPVAL v[4] = {LongValue(kNoteOwner, owner), WordValue(kNotePage, page),
                      WordValue(kNoteOwnerKind, ownerKind), TextValue(kNoteText, text)};
    return CeWriteRecordProps(g_stores[STORE_NOTE], note, 4, v);
}
