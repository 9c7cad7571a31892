// What a device's object store holds, as one text: every database (CEOID, type, record
// count, size, name) and every record (CEOID and its properties' bytes), in enumeration and
// sort order. Two devices that give the same text hold the same; a test compares a device
// with itself before an operation that failed.
#pragma once
#include "device/objstore/objstore.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

// Walks the databases of the system volume from one enumeration handle and appends a header line
// for each, followed by its records read through a second handle. Property values go in as plain
// numbers, so a comparison of two views depends on neither character conversion nor rounding.
// Record buffers come from a private heap that lives as long as the walk. Without an object store
// the text is a single error line, and a database that cannot be opened gets a note instead of its
// records.
inline std::string DeviceView() {
    std::string view;
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    HANDLE e = CeFindFirstDatabaseEx(&volume, 0);
    if (e == INVALID_HANDLE_VALUE)
        return "no object store (error " + std::to_string(GetLastError()) + ")";
    HANDLE heap = HeapCreate(0, 0, 0);
    while (CEOID oid = CeFindNextDatabaseEx(e, &volume)) {
        CEOIDINFOEX info = {};
        info.wVersion = 1;
        CeOidGetInfoEx2(&volume, oid, &info);
        const CEDBASEINFOEX& d = info.infDatabase;
        char line[160];
        snprintf(line, sizeof line, "db %lu type %lu count %lu size %lu name %ls\n",
                 (unsigned long)oid, (unsigned long)d.dwDbaseType, (unsigned long)d.dwNumRecords,
                 (unsigned long)d.dwSize, d.szDbaseName);
        view += line;
        CEOID dbOid = oid;
        // With CEDB_AUTOINCREMENT each read moves on to the next record, so the loop below needs a
        // single seek to the beginning.
        HANDLE h =
            CeOpenDatabaseEx2(&volume, &dbOid, nullptr, nullptr, CEDB_AUTOINCREMENT, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            view += "  cannot be opened\n";
            continue;
        }
        if (d.dwNumRecords) CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
        for (DWORD i = 0; i < d.dwNumRecords; i++) {
            WORD count = 0;
            LPBYTE buf = nullptr;
            DWORD size = 0;
            // A null buffer with CEDB_ALLOWREALLOC lets the read allocate from heap; strings and
            // blobs point into that same block, so it is freed after the properties are written
            // out. A failed read returns 0 and shows as "rec 0:" without properties.
            CEOID rec =
                CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buf, &size, heap);
            view += "  rec " + std::to_string(rec) + ":";
            const CEPROPVAL* v = reinterpret_cast<const CEPROPVAL*>(buf);
            for (WORD k = 0; rec && k < count; k++) {
                char prop[40];
                snprintf(prop, sizeof prop, " %lx=", (unsigned long)v[k].propid);
                view += prop;
                // The low word of a property id is its type, which selects the member of the value
                // union.
                switch (LOWORD(v[k].propid)) {
                case CEVT_LPWSTR:
                    // Each character is written as its code, so "AB" gives "65.66.".
                    for (const wchar_t* c = v[k].val.lpwstr; *c; ++c)
                        view += std::to_string(unsigned(*c)) + ".";
                    break;
                case CEVT_BLOB:
                    for (DWORD b = 0; b < v[k].val.blob.dwCount; b++)
                        view += std::to_string(unsigned(v[k].val.blob.lpb[b])) + ".";
                    break;
                case CEVT_I2:
                case CEVT_UI2: view += std::to_string(v[k].val.uiVal); break;
                case CEVT_R8:
                // Both types fill eight bytes, and taking their bits as one integer keeps the
                // comparison exact.
                case CEVT_FILETIME: {
                    unsigned long long bits = 0;
                    memcpy(&bits, &v[k].val, 8);
                    view += std::to_string(bits);
                    break;
                }
                default: view += std::to_string(v[k].val.ulVal);
                }
            }
            view += "\n";
            if (buf) HeapFree(heap, 0, buf);
        }
        CeCloseHandle(h);
    }
    CeCloseHandle(e);
    HeapDestroy(heap);
    return view;
}
