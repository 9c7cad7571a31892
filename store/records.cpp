// Single-record access on an open store: seeks by position, identifier and owner, and
// reads and writes of one property.
#include "store/records.h"

#include "store/storelayout.h"

namespace {
// Reads one property of a record (0: the current one) into a platform-allocated buffer.
DWORD ReadOne(HANDLE store, CEOID record, CEPROPID prop, LPBYTE* buffer) {
    DWORD index;
    if (record && !CeSeekDatabaseEx(store, CEDB_SEEK_CEOID, record, 0, &index))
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
    DWORD index;
    return CeSeekDatabaseEx(store, CEDB_SEEK_VALUEFIRSTEQUAL, (DWORD_PTR)&key, 1, &index);
}

DWORD ReadStringProperty(HANDLE store, CEOID record, CEPROPID prop, wchar_t* out, DWORD capacity) {
    if (out && capacity) *out = 0;
    if (TypeFromPropID(prop) != CEVT_LPWSTR || !out || !capacity) return ERROR_INVALID_PARAMETER;
    LPBYTE buffer;
    DWORD r = ReadOne(store, record, prop, &buffer);
    if (r != ERROR_SUCCESS) return r;
    if (const CEPROPVAL* v = Found(buffer); v && v->val.lpwstr) {
        DWORD n = 0;
        for (; n + 1 < capacity && v->val.lpwstr[n]; ++n)
            out[n] = v->val.lpwstr[n];
        out[n] = 0;
    }
    LocalFree(buffer);
    return ERROR_SUCCESS;
}

DWORD ReadWordProperty(HANDLE store, CEOID record, CEPROPID prop, WORD* out) {
    if (out) *out = 0xFFFF;
    if (TypeFromPropID(prop) != CEVT_UI2 || !out) return ERROR_INVALID_PARAMETER;
    LPBYTE buffer;
    DWORD r = ReadOne(store, record, prop, &buffer);
    if (r != ERROR_SUCCESS) return r;
    if (const CEPROPVAL* v = Found(buffer)) *out = v->val.uiVal;
    LocalFree(buffer);
    return ERROR_SUCCESS;
}

DWORD ReadLongProperty(HANDLE store, CEOID record, CEPROPID prop, DWORD* out) {
    if (out) *out = 0xFFFFFFFF;
    if (TypeFromPropID(prop) != CEVT_UI4 || !out) return ERROR_INVALID_PARAMETER;
    LPBYTE buffer;
    DWORD r = ReadOne(store, record, prop, &buffer);
    if (r != ERROR_SUCCESS) return r;
    if (const CEPROPVAL* v = Found(buffer)) *out = v->val.ulVal;
    LocalFree(buffer);
    return ERROR_SUCCESS;
}

CEOID WriteWordProperty(HANDLE store, CEOID record, CEPROPID prop, WORD value) {
    CEPROPVAL v = {};
    v.propid = prop;
    v.val.uiVal = value;
    return WriteOne(store, record, &v, CEVT_UI2);
}

CEOID WriteLongProperty(HANDLE store, CEOID record, CEPROPID prop, DWORD value) {
    CEPROPVAL v = {};
    v.propid = prop;
    v.val.ulVal = value;
    return WriteOne(store, record, &v, CEVT_UI4);
}

CEOID WriteLongProperty(HANDLE store, CEOID record, CEPROPID prop, const wchar_t* text) {
    CEPROPVAL v = {};
    v.propid = prop;
    v.val.lpwstr = const_cast<LPWSTR>(text ? text : L"");
    return WriteOne(store, record, &v, CEVT_LPWSTR);
}
