// Single-record access on an open store: seeks by position, identifier and owner, and
// reads and writes of one property.
#include "store/records.h"

#include "store/storelayout.h"

namespace {
// Reads one property of a record (0: the current one) into a platform-allocated buffer.
DWORD ReadOne(HANDLE store, CEOID record, CEPROPID prop, LPBYTE* buffer) {
    // No index asked: the store then need not find the record's position.
    if (record && !CeSeekDatabaseEx(store, CEDB_SEEK_CEOID, record, 0, nullptr))
        return FailureCode();
    WORD count = 1;
    DWORD size = 0;
    *buffer = nullptr;
    if (!CeReadRecordPropsEx(store, CEDB_ALLOWREALLOC, &count, &prop, buffer, &size, nullptr))
        return FailureCode();
    return ERROR_SUCCESS;
}

// The value read, or null when the record lacks the property.
const CEPROPVAL* Found(LPBYTE buffer) {
    const CEPROPVAL* v = (const CEPROPVAL*)buffer;
    return v && !(v->wFlags & CEDB_PROPNOTFOUND) ? v : nullptr;
}

CEOID WriteOne(HANDLE store, CEOID record, CEPROPVAL* value, WORD type) {
    if (TypeFromPropID(value->propid) != type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return CeWriteRecordProps(store, record, 1, value);
}

// Reads one property of that type and hands the value to take, when the record holds it,
// before the buffer is freed.
template <class Take>
DWORD ReadTyped(HANDLE store, CEOID record, CEPROPID prop, WORD type, Take take) {
    if (TypeFromPropID(prop) != type) return ERROR_INVALID_PARAMETER;
    LPBYTE buffer;
    DWORD r = ReadOne(store, record, prop, &buffer);
    if (r != ERROR_SUCCESS) return r;
    if (const CEPROPVAL* v = Found(buffer)) take(v->val);
    LocalFree(buffer);
    return ERROR_SUCCESS;
}
} // namespace

CEOID SeekToIndex(HANDLE store, DWORD index) {
    DWORD reached;
    return CeSeekDatabaseEx(store, CEDB_SEEK_BEGINNING, index, 0, &reached);
}

CEOID SeekToFirst(HANDLE store) {
    return SeekToIndex(store, 0);
}

CEOID SeekToNext(HANDLE store) {
    DWORD reached;
    return CeSeekDatabaseEx(store, CEDB_SEEK_CURRENT, 1, 0, &reached);
}

DWORD IndexOfRecord(HANDLE store, CEOID record) {
    DWORD index;
    return CeSeekDatabaseEx(store, CEDB_SEEK_CEOID, record, 0, &index) ? index : 0xFFFFFFFF;
}

CEOID SeekFirstOwned(HANDLE store, DWORD value) {
    CEPROPVAL key = {};
    key.propid = 0x13; // property 0, CEVT_UI4
    key.val.ulVal = value;
    // No index asked: the store then need not work out the record's position.
    return CeSeekDatabaseEx(store, CEDB_SEEK_VALUEFIRSTEQUAL, (DWORD_PTR)&key, 1, nullptr);
}

DWORD ReadStringProperty(HANDLE store, CEOID record, CEPROPID prop, wchar_t* out, DWORD capacity) {
    if (out && capacity) *out = 0;
    if (!out || !capacity) return ERROR_INVALID_PARAMETER;
    return ReadTyped(store, record, prop, CEVT_LPWSTR, [&](const CEVALUNION& v) {
        if (!v.lpwstr) return;
        DWORD n = 0;
        for (; n + 1 < capacity && v.lpwstr[n]; ++n)
            out[n] = v.lpwstr[n];
        out[n] = 0;
    });
}

DWORD ReadWordProperty(HANDLE store, CEOID record, CEPROPID prop, WORD* out) {
    if (out) *out = 0xFFFF;
    if (!out) return ERROR_INVALID_PARAMETER;
    return ReadTyped(store, record, prop, CEVT_UI2, [&](const CEVALUNION& v) { *out = v.uiVal; });
}

DWORD ReadLongProperty(HANDLE store, CEOID record, CEPROPID prop, DWORD* out) {
    if (out) *out = 0xFFFFFFFF;
    if (!out) return ERROR_INVALID_PARAMETER;
    return ReadTyped(store, record, prop, CEVT_UI4, [&](const CEVALUNION& v) { *out = v.ulVal; });
}

CEOID WriteWordProperty(HANDLE store, CEOID record, CEPROPID prop, WORD value) {
    CEPROPVAL v = WordValue(prop, value);
    return WriteOne(store, record, &v, CEVT_UI2);
}

CEOID WriteLongProperty(HANDLE store, CEOID record, CEPROPID prop, DWORD value) {
    CEPROPVAL v = LongValue(prop, value);
    return WriteOne(store, record, &v, CEVT_UI4);
}

CEOID WriteLongProperty(HANDLE store, CEOID record, CEPROPID prop, const wchar_t* text) {
    CEPROPVAL v = TextValue(prop, text);
    return WriteOne(store, record, &v, CEVT_LPWSTR);
}
