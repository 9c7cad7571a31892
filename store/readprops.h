// Multi-property record reads, and picking values out of what they return. The buffer
// belongs to the caller, who frees it with FreeRecordProps once the values are copied.
#pragma once
#include "device/objstore/objstore.h"

#include <stddef.h>

// A read record: its values and the buffer (and heap) that hold them.
struct RecordProps {
    LPBYTE buffer;
    HANDLE heap; // the heap the buffer came from; null: LocalAlloc
    const CEPROPVAL* values;
    WORD count;
};

// Reads the listed properties (all when ids is null) of a record, seeking to it first
// (record 0: the current record; with CEDB_AUTOINCREMENT the current record then advances).
// heap: the record heap for multi-property reads, or null to let the platform allocate.
// The record's CEOID, 0 on failure (GetLastError then holds the code; nothing to free).
CEOID ReadRecordProps(HANDLE store, CEOID record, WORD idCount, const CEPROPID* ids, HANDLE heap,
                      RecordProps* out);
// The same into the caller's buffer (a few numbers, or a short blob, on the stack): out's
// values point into it and there is nothing to free. When the record does not fit, it is
// read again into the heap, as ReadRecordProps does (FreeRecordProps then frees it).
CEOID ReadRecordPropsInto(HANDLE store, CEOID record, WORD idCount, const CEPROPID* ids,
                          LPBYTE buffer, DWORD size, HANDLE heap, RecordProps* out);
// Reads onward from the store's position (opened with CEDB_AUTOINCREMENT) up to `count`
// records in one call: each(CEOID, const RecordProps&) gets the listed properties of every
// record in turn, valid during that call only, and must not call the object store. The
// number of records read; fewer at the end of the store or on a failed read.
template <class Each>
DWORD ReadRecordRun(HANDLE store, DWORD count, WORD idCount, const CEPROPID* ids, Each& each) {
    auto deliver = [](void* context, CEOID oid, const CEPROPVAL* values, WORD n) {
        const RecordProps props{nullptr, nullptr, values, n};
        (*static_cast<Each*>(context))(oid, props);
    };
    return CeReadRecordRun(store, count, idCount, const_cast<CEPROPID*>(ids), deliver, &each);
}
// Frees what ReadRecordProps returned; safe on an empty or already freed RecordProps.
void FreeRecordProps(RecordProps* props);

// The value of a property, matched by identifier (type included); null when the record
// does not hold it.
const CEPROPVAL* FindProp(const RecordProps& props, CEPROPID id);
DWORD PropLong(const RecordProps& props, CEPROPID id, DWORD fallback);
WORD PropWord(const RecordProps& props, CEPROPID id, WORD fallback);
// The property's text, or "" when it is missing or null.
const wchar_t* PropText(const RecordProps& props, CEPROPID id);
// Copies the property's text into out, cut to capacity - 1 characters and terminated.
void CopyPropText(const RecordProps& props, CEPROPID id, wchar_t* out, size_t capacity);
// Copies text into out, cut to capacity - 1 characters and terminated (null gives "").
void CopyTextCut(const wchar_t* text, wchar_t* out, size_t capacity);
