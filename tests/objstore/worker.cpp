// A second process on the device's object store, started by the multi-process tests.
//   worker crash <seed>: random creates, writes and deletes in the database "Crash" until
//     killed; before each call it prints "B <op> <oid> <value>", after it "D <op> <oid> <value>"
//     (op c create, w write, d delete, k compaction, p checkpoint).
//   worker share <id> <count> <event>: prints "ready", and when the named event is set, writes
//     count records
//     {owner id, sequence} to "Share" (worker 1 asks for a compaction halfway, which the
//     other's presence declines), then waits until it sees the other worker's count records too;
//     prints how many of the other's records it saw while writing its own; exit code 0 when it saw
//     them all.
//   worker hold <name>: opens the database, prints "open" and waits until killed.
#include "device/objstore/objstore.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {
HANDLE Open(const wchar_t* name) {
    CEOID oid = 0;
    return CeOpenDatabaseEx2(nullptr, &oid, const_cast<LPWSTR>(name), nullptr, 0, nullptr);
}

CEPROPVAL U4(WORD id, DWORD v) {
    CEPROPVAL p = {};
    p.propid = (DWORD(id) << 16) | CEVT_UI4;
    p.val.ulVal = v;
    return p;
}

DWORD Count(HANDLE h) {
    BY_HANDLE_DB_INFORMATION info = {};
    info.wVersion = 1;
    return CeGetDBInformationByHandle(h, &info) ? info.infDatabase.dwNumRecords : 0;
}

void Report(char what, char op, DWORD oid, DWORD value) {
    char line[64];
    int n = snprintf(line, sizeof line, "%c %c %lu %lu\n", what, op, (unsigned long)oid,
                     (unsigned long)value);
    DWORD wrote = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, DWORD(n), &wrote, nullptr);
}

int Crash(unsigned seed) {
    HANDLE h = Open(L"Crash");
    if (h == INVALID_HANDLE_VALUE) return 2;
    std::mt19937 rng(seed);
    for (;;) {
        DWORD n = Count(h);
        unsigned op = rng() % 100;
        DWORD value = rng() % 1000;
        if (op < 2) {
            Report('B', 'k', 0, 0);
            if (!ObjStoreCompact()) return 3;
            Report('D', 'k', 0, 0);
        } else if (op < 4) {
            Report('B', 'p', 0, 0);
            if (!ObjStoreCheckpoint()) return 8;
            Report('D', 'p', 0, 0);
        } else if (op < 45 || n == 0) {
            // A record carries its value twice, so a half-written record would show.
            CEPROPVAL v[2] = {U4(0, value), U4(1, value)};
            Report('B', 'c', 0, value);
            CEOID oid = CeWriteRecordProps(h, 0, 2, v);
            if (!oid) return 4;
            Report('D', 'c', oid, value);
        } else {
            CEOID oid = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, rng() % n, 0, nullptr);
            if (!oid) return 5;
            if (op < 80) {
                CEPROPVAL v[2] = {U4(0, value), U4(1, value)};
                Report('B', 'w', oid, value);
                if (CeWriteRecordProps(h, oid, 2, v) != oid) return 6;
                Report('D', 'w', oid, value);
            } else {
                Report('B', 'd', oid, 0);
                if (!CeDeleteRecord(h, oid)) return 7;
                Report('D', 'd', oid, 0);
            }
        }
    }
}

int Share(DWORD id, DWORD count, const wchar_t* event) {
    HANDLE h = Open(L"Share");
    if (h == INVALID_HANDLE_VALUE) return 2;
    printf("ready\n"); // the volume is mounted
    fflush(stdout);
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, event);
    if (!go || WaitForSingleObject(go, 30000) != WAIT_OBJECT_0) return 6;
    DWORD seen = 0;
    for (DWORD i = 0; i < count; i++) {
        CEPROPVAL v[2] = {U4(0, id), U4(1, i)};
        if (!CeWriteRecordProps(h, 0, 2, v)) return 3;
        // Halfway, the first worker asks for a compaction; with the other process on the
        // volume it is declined (a file open elsewhere cannot be replaced) and no harm done.
        if (id == 1 && i == count / 2 &&
            (ObjStoreCompact() || GetLastError() != ERROR_SHARING_VIOLATION))
            return 7;
        DWORD n = Count(h);
        if (n < seen || n < i + 1) return 4; // records never vanish
        seen = n;
    }
    printf("%lu\n", (unsigned long)(seen - count));
    fflush(stdout);
    for (DWORD start = GetTickCount(); Count(h) < 2 * count;) {
        if (GetTickCount() - start > 30000) return 5;
        Sleep(1);
    }
    CeCloseHandle(h);
    return 0;
}
int Hold(const wchar_t* name) {
    HANDLE h = Open(name);
    if (h == INVALID_HANDLE_VALUE) return 2;
    printf("open\n");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && std::wstring(argv[1]) == L"crash") return Crash(unsigned(_wtoi(argv[2])));
    if (argc >= 5 && std::wstring(argv[1]) == L"share")
        return Share(DWORD(_wtoi(argv[2])), DWORD(_wtoi(argv[3])), argv[4]);
    if (argc >= 3 && std::wstring(argv[1]) == L"hold") return Hold(argv[2]);
    return 1;
}
