// records <database name>: the database's records in its (first) sort order, one JSON
// object per line: {"ceoid":N,"props":[{"id":"0x0003001F","type":"LPWSTR","value":...}]}.
// Strings are JSON strings, blobs lower-case hex, FILETIMEs the 64-bit value in hex.
#include "companion/commands.h"
#include "companion/output.h"
#include "store/familyfile.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace {
// Walks a database record by record and prints each as one line of JSON. CmdRecords finds and
// opens the database, reads each record into a buffer it reuses, and passes the values to
// RecordLine, which gets the type names from TypeName and the values from Value. A property of a
// type these two do not list is still printed, with its type as a number and its value as null. If
// a read fails, the lines already printed stay and the command returns a failure code.
const wchar_t* TypeName(WORD type) {
    switch (type) {
    case CEVT_I2: return L"I2";
    case CEVT_UI2: return L"UI2";
    case CEVT_I4: return L"I4";
    case CEVT_UI4: return L"UI4";
    case CEVT_R8: return L"R8";
    case CEVT_BOOL: return L"BOOL";
    case CEVT_LPWSTR: return L"LPWSTR";
    case CEVT_FILETIME: return L"FILETIME";
    case CEVT_BLOB: return L"BLOB";
    }
    return nullptr;
}

// Each case returns a complete JSON value, with quotes where it needs them, because RecordLine
// puts it in unchanged.
std::wstring Value(const CEPROPVAL& v) {
    switch (TypeFromPropID(v.propid)) {
    case CEVT_I2: return std::to_wstring(v.val.iVal);
    case CEVT_UI2: return std::to_wstring(v.val.uiVal);
    case CEVT_I4: return std::to_wstring((int)v.val.lVal);
    case CEVT_UI4: return std::to_wstring((unsigned)v.val.ulVal);
    case CEVT_BOOL: return v.val.boolVal ? L"true" : L"false";
    case CEVT_R8: {
        // JSON has no notation for infinity or NaN.
        if (!std::isfinite(v.val.dblVal)) return L"null";
        wchar_t buf[40];
        // 17 significant digits are enough to read back exactly the same double; 0.1 prints as
        // 0.10000000000000001.
        swprintf(buf, 40, L"%.17g", v.val.dblVal);
        return buf;
    }
    case CEVT_LPWSTR:
        return v.val.lpwstr ? JsonString(v.val.lpwstr, wcslen(v.val.lpwstr)) : L"null";
    case CEVT_FILETIME: {
        wchar_t buf[24];
        // The high half comes first, so the digits read as one number: high 0x01D00000 and low
        // 0x00000001 give "0x01D0000000000001".
        swprintf(buf, 24, L"\"0x%08X%08X\"", (unsigned)v.val.filetime.dwHighDateTime,
                 (unsigned)v.val.filetime.dwLowDateTime);
        return buf;
    }
    case CEVT_BLOB: return L"\"" + Hex(v.val.blob.lpb, v.val.blob.dwCount) + L"\"";
    }
    return L"null";
}

std::wstring RecordLine(CEOID oid, const CEPROPVAL* values, WORD count) {
    std::wstring line = L"{\"ceoid\":" + std::to_wstring(oid) + L",\"props\":[";
    bool first = true;
    for (WORD i = 0; i < count; ++i) {
        const CEPROPVAL& v = values[i];
        // Skipped properties are why the comma depends on first and not on i: if property 0 is not
        // found, property 1 must still open the list without a comma.
        if (v.wFlags & CEDB_PROPNOTFOUND) continue;
        const wchar_t* type = TypeName(TypeFromPropID(v.propid));
        line += first ? L"{" : L",{";
        first = false;
        line += L"\"id\":\"" + Hex32(v.propid) + L"\",\"type\":";
        line +=
            type ? L"\"" + std::wstring(type) + L"\"" : std::to_wstring(TypeFromPropID(v.propid));
        line += L",\"value\":" + Value(v) + L"}";
    }
    return line + L"]}\n";
}
} // namespace

int CmdRecords(int argc, wchar_t** argv) {
    if (argc != 1) {
        Fail(L"usage: records <database name>");
        return kExitUsage;
    }
    CEOID oid = FindStore(argv[0], 0);
    if (!oid) {
        Fail(L"no database named \"" + std::wstring(argv[0]) + L"\"");
        return kExitFailed;
    }
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    HANDLE db = CeOpenDatabaseEx2(&volume, &oid, nullptr, nullptr, 0, nullptr);
    if (db == INVALID_HANDLE_VALUE) {
        Fail(L"cannot open \"" + std::wstring(argv[0]) + L"\" (error " +
             std::to_wstring(GetLastError()) + L")");
        return kExitFailed;
    }
    // CEDB_ALLOWREALLOC lets a read enlarge the buffer in this heap, and destroying the heap frees
    // it.
    HANDLE heap = HeapCreate(0, 0, 0);
    LPBYTE buffer = nullptr;
    DWORD size = 0, index;
    int code = 0;
    // Reading does not move the position, as the database is opened without auto-increment; the
    // seek by 1 does. A zero CEOID ends the loop, so an empty database prints nothing and
    // succeeds.
    for (CEOID rec = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, &index); rec;
         rec = CeSeekDatabaseEx(db, CEDB_SEEK_CURRENT, 1, 0, &index)) {
        WORD count = 0;
        CEOID read =
            CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, heap);
        if (!read) {
            Fail(L"cannot read record " + std::to_wstring(rec) + L" (error " +
                 std::to_wstring(GetLastError()) + L")");
            code = kExitFailed;
            break;
        }
        // String and blob values point into buffer, so the line must be built before the next read
        // overwrites it.
        Out(RecordLine(read, (const CEPROPVAL*)buffer, count));
    }
    CeCloseHandle(db);
    HeapDestroy(heap);
    return code;
}
