// Single-record access on any open store: positional seeks, finding an owner's first
// record, and reads and writes of one property. Each takes the store handle first.
#pragma once
#include "device/objstore/objstore.h"

// The CEOID of the record at that position of the sort order (it becomes current), 0 if none.
CEOID SeekToIndex(HANDLE store, DWORD index);
// The first record's CEOID, 0 if the store is empty.
CEOID SeekToFirst(HANDLE store);
// Moves one record on: the next record's CEOID, 0 at the end.
CEOID SeekToNext(HANDLE store);
// The record's position in the sort order, 0xFFFFFFFF when it is not in the store.
DWORD IndexOfRecord(HANDLE store, CEOID record);
// The CEOID of the first record in sort order whose property 0 (CEVT_UI4) equals value,
// 0 if none.
CEOID SeekFirstOwned(HANDLE store, DWORD value);

// Reads one property of a record (record 0: the current record; with CEDB_AUTOINCREMENT
// the current record then advances). Results are 0 or the platform's error code.
// The text is cut to capacity characters with its terminator; a null or missing text gives
// an empty string. The output is empty until a text is read.
DWORD ReadStringProperty(HANDLE store, CEOID record, CEPROPID prop, wchar_t* out, DWORD capacity);
// CEVT_UI2; the output is 0xFFFF until a value is read.
DWORD ReadWordProperty(HANDLE store, CEOID record, CEPROPID prop, WORD* out);
// CEVT_UI4; the output is 0xFFFFFFFF until a value is read.
DWORD ReadLongProperty(HANDLE store, CEOID record, CEPROPID prop, DWORD* out);

// One property's value for a record write; a null text is written as an empty one.
inline CEPROPVAL WordValue(CEPROPID prop, WORD value) {
    CEPROPVAL v = {};
    v.propid = prop;
    v.val.uiVal = value;
    return v;
}
inline CEPROPVAL LongValue(CEPROPID prop, DWORD value) {
    CEPROPVAL v = {};
    v.propid = prop;
    v.val.ulVal = value;
    return v;
}
inline CEPROPVAL TextValue(CEPROPID prop, const wchar_t* text) {
    CEPROPVAL v = {};
    v.propid = prop;
    v.val.lpwstr = const_cast<LPWSTR>(text ? text : L"");
    return v;
}

// Write one property of a record; the record's CEOID, 0 on failure.
CEOID WriteWordProperty(HANDLE store, CEOID record, CEPROPID prop, WORD value);
CEOID WriteLongProperty(HANDLE store, CEOID record, CEPROPID prop, DWORD value);
// The text form, for a CEVT_LPWSTR property.
CEOID WriteLongProperty(HANDLE store, CEOID record, CEPROPID prop, const wchar_t* text);
