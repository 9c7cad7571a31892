// Multi-property record reads: one call to the object store, values matched by identifier.
#include "store/readprops.h"

// Reads several properties of one record in a single platform call and leaves the values in a
// RecordProps, where the lookups find them by identifier. ReadRecordProps has the platform
// allocate the buffer; ReadRecordPropsInto tries the caller's buffer first and turns to
// ReadRecordProps only when that is too small. Texts and values that the lookups return by pointer
// lie in that buffer, so they must be copied before FreeRecordProps runs or the caller's buffer
// goes out of scope.
CEOID ReadRecordProps(HANDLE store, CEOID record, WORD idCount, const CEPROPID* ids, HANDLE heap,
                      RecordProps* out) {
    *out = RecordProps{nullptr, heap, nullptr, 0};
    if (record != 0 && CeSeekDatabaseEx(store, CEDB_SEEK_CEOID, record, 0, nullptr) == 0) return 0;
    WORD count = ids ? idCount : 0;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    CEOID oid = CeReadRecordPropsEx(store, CEDB_ALLOWREALLOC, &count, const_cast<CEPROPID*>(ids),
                                    &buffer, &size, heap);
    // Stored before the result is checked, so that the failure path below can release whatever the
    // platform allocated.
    out->buffer = buffer;
    if (oid == 0) {
        // Freeing may change the thread's last error, so the read's own code is kept across it.
        DWORD error = GetLastError();
        FreeRecordProps(out);
        SetLastError(error);
        return 0;
    }
    out->values = reinterpret_cast<const CEPROPVAL*>(buffer);
    out->count = count;
    return oid;
}

CEOID ReadRecordPropsInto(HANDLE store, CEOID record, WORD idCount, const CEPROPID* ids,
                          LPBYTE buffer, DWORD size, HANDLE heap, RecordProps* out) {
    *out = RecordProps{nullptr, heap, nullptr, 0};
    if (record != 0 && CeSeekDatabaseEx(store, CEDB_SEEK_CEOID, record, 0, nullptr) == 0) return 0;
    WORD count = ids ? idCount : 0;
    LPBYTE into = buffer;
    DWORD intoSize = size;
    // Without CEDB_AUTOINCREMENT the current record stays, so a record too large for the
    // buffer is read again where it stands.
    CEOID oid = CeReadRecordPropsEx(store, 0, &count, const_cast<CEPROPID*>(ids), &into, &intoSize,
                                    nullptr);
    if (oid == 0) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
        // Record 0, because the seek above has already made the record current.
        return ReadRecordProps(store, 0, idCount, ids, heap, out);
    }
    // out->buffer stays null here: FreeRecordProps then leaves the caller's memory alone.
    out->values = reinterpret_cast<const CEPROPVAL*>(buffer);
    out->count = count;
    return oid;
}

void FreeRecordProps(RecordProps* props) {
    if (props->buffer) {
        if (props->heap)
            HeapFree(props->heap, 0, props->buffer);
        else
            LocalFree(props->buffer);
    }
    // Clearing the fields makes a second call do nothing and lets later lookups fall back to their
    // defaults.
    props->buffer = nullptr;
    props->values = nullptr;
    props->count = 0;
}

const CEPROPVAL* FindProp(const RecordProps& props, CEPROPID id) {
    for (WORD i = 0; i < props.count; i++) {
        const CEPROPVAL& v = props.values[i];
        // A requested property that the record lacks still has an entry, marked CEDB_PROPNOTFOUND
        // and without a usable value.
        if (v.propid == id && !(v.wFlags & CEDB_PROPNOTFOUND)) return &v;
    }
    return nullptr;
}

DWORD PropLong(const RecordProps& props, CEPROPID id, DWORD fallback) {
    const CEPROPVAL* v = FindProp(props, id);
    return v ? static_cast<DWORD>(v->val.ulVal) : fallback;
}

WORD PropWord(const RecordProps& props, CEPROPID id, WORD fallback) {
    const CEPROPVAL* v = FindProp(props, id);
    return v ? v->val.uiVal : fallback;
}

const wchar_t* PropText(const RecordProps& props, CEPROPID id) {
    const CEPROPVAL* v = FindProp(props, id);
    return v && v->val.lpwstr ? v->val.lpwstr : L"";
}

void CopyTextCut(const wchar_t* text, wchar_t* out, size_t capacity) {
    if (capacity == 0) return;
    size_t i = 0;
    if (text)
        for (; i + 1 < capacity && text[i]; i++)
            out[i] = text[i];
    out[i] = 0;
}

void CopyPropText(const RecordProps& props, CEPROPID id, wchar_t* out, size_t capacity) {
    CopyTextCut(PropText(props, id), out, capacity);
}
