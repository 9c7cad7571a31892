// Several processes on one device: two writers at once, a writer killed at random moments
// (TerminateProcess), some of them in the middle of a compaction or of a checkpoint, after
// which every call it had completed is still there, and a database another process has open.
#include "tests/objstore/ce_fixture.h"

#include <map>
#include <random>
#include <sstream>

namespace {
// A started worker whose stdout comes back through a pipe.
struct Worker {
    PROCESS_INFORMATION pi = {};
    HANDLE out = nullptr;
    // Under heavy load Wine's CreateProcessW fails now and then (error 1359, an internal
    // error): that is said and the start tried again.
    bool Start(const std::wstring& args) {
        for (int attempt = 1; attempt <= 20; attempt++) {
            if (StartOnce(args)) return true;
            fprintf(stderr, "starting objstore_worker %ls failed (error %lu), attempt %d\n",
                    args.c_str(), GetLastError(), attempt);
            if (out) CloseHandle(out);
            out = nullptr;
            Sleep(50 * attempt);
        }
        return false;
    }
    bool StartOnce(const std::wstring& args) {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&out, &write, &sa, 1 << 16)) return false;
        SetHandleInformation(out, HANDLE_FLAG_INHERIT, 0);
        std::wstring cmd = L"\"" + ExeFolder() + L"\\objstore_worker.exe\" " + args;
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = write;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        BOOL ok =
            CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
        DWORD error = GetLastError();
        CloseHandle(write);
        if (ok) CloseHandle(pi.hThread);
        SetLastError(error);
        return ok;
    }
    // Reads what the worker wrote; false at the end of its output.
    bool Read(std::string* buf) {
        char chunk[4096];
        DWORD got = 0;
        if (!ReadFile(out, chunk, sizeof chunk, &got, nullptr) || got == 0) return false;
        buf->append(chunk, got);
        return true;
    }
    DWORD Finish(bool kill) {
        if (kill) TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        return code;
    }
    ~Worker() {
        if (out) CloseHandle(out);
    }
};

TEST_F(CeStore, TwoWritersAtOnceMissNothing) {
    Create(L"Share", 1, {{{0x13, 0}, {0x10013, 0}}});
    ObjStoreUnmount();
    const DWORD n = 5000;
    std::wstring event = L"Local\\kf-objstore-go-" + std::to_wstring(GetCurrentProcessId());
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    Worker a, b;
    ASSERT_TRUE(a.Start(L"share 1 " + std::to_wstring(n) + L" " + event));
    ASSERT_TRUE(b.Start(L"share 2 " + std::to_wstring(n) + L" " + event));
    std::string outA, outB;
    // Both have the volume open before either writes.
    while (outA.find("ready") == std::string::npos && a.Read(&outA)) {
    }
    while (outB.find("ready") == std::string::npos && b.Read(&outB)) {
    }
    SetEvent(go);
    while (a.Read(&outA)) {
    }
    while (b.Read(&outB)) {
    }
    EXPECT_EQ(0u, a.Finish(false));
    EXPECT_EQ(0u, b.Finish(false));
    CloseHandle(go);
    // They did write at the same time: one saw some of the other's records between its own.
    auto seen = [](const std::string& out) { return atol(out.c_str() + out.find('\n') + 1); };
    EXPECT_GT(seen(outA) + seen(outB), 0) << outA << " " << outB;

    HANDLE h = Open(L"Share", CEDB_AUTOINCREMENT);
    ASSERT_EQ(2 * n, Count(h));
    ASSERT_NE(0u, CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr));
    for (DWORD owner = 1; owner <= 2; owner++)
        for (DWORD i = 0; i < n; i++) {
            CEPROPID ids[2] = {0x13, 0x10013};
            WORD count = 2;
            LPBYTE buf = nullptr;
            DWORD size = 0;
            ASSERT_NE(0u,
                      CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, ids, &buf, &size, heap));
            const CEPROPVAL* v = reinterpret_cast<const CEPROPVAL*>(buf);
            EXPECT_EQ(owner, v[0].val.ulVal);
            EXPECT_EQ(i, v[1].val.ulVal);
            HeapFree(heap, 0, buf);
        }
    CeCloseHandle(h);
}

// A database open in another process is not deleted; once that process is gone, it is.
TEST_F(CeStore, ADatabaseOpenInAnotherProcessStays) {
    CEOID db = Create(L"Held", 1, {{{0x13, 0}}});
    Worker w;
    ASSERT_TRUE(w.Start(L"hold Held"));
    std::string out;
    while (out.find("open") == std::string::npos && w.Read(&out)) {
    }
    ASSERT_NE(std::string::npos, out.find("open"));
    EXPECT_FALSE(CeDeleteDatabaseEx(&vol, db));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    HANDLE h = Open(L"Held"); // opening it here too is fine
    Write(h, 0, {U4(0, 7)});
    CeCloseHandle(h);
    EXPECT_FALSE(CeDeleteDatabaseEx(&vol, db));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    w.Finish(true); // killed with the database still open
    EXPECT_TRUE(CeDeleteDatabaseEx(&vol, db));
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(L"Held"));
}

// What the volume holds of "Crash": CEOID -> value, read in sort order.
std::map<CEOID, DWORD> ReadCrashState(HANDLE heap) {
    std::map<CEOID, DWORD> state;
    HANDLE h = CeOpenDatabaseEx2(nullptr, new CEOID(0), const_cast<LPWSTR>(L"Crash"), nullptr,
                                 CEDB_AUTOINCREMENT, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, h);
    if (h == INVALID_HANDLE_VALUE) return state;
    BY_HANDLE_DB_INFORMATION info = {};
    info.wVersion = 1;
    EXPECT_TRUE(CeGetDBInformationByHandle(h, &info));
    DWORD last = 0;
    if (info.infDatabase.dwNumRecords) CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
    for (DWORD i = 0; i < info.infDatabase.dwNumRecords; i++) {
        WORD count = 0;
        LPBYTE buf = nullptr;
        DWORD size = 0;
        CEOID oid = CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buf, &size, heap);
        EXPECT_NE(0u, oid);
        if (!oid) break;
        const CEPROPVAL* v = reinterpret_cast<const CEPROPVAL*>(buf);
        EXPECT_EQ(2, count);
        EXPECT_EQ(v[0].val.ulVal, v[1].val.ulVal); // written whole
        EXPECT_LE(last, v[0].val.ulVal);           // in sort order
        last = v[0].val.ulVal;
        state[oid] = v[0].val.ulVal;
        HeapFree(heap, 0, buf);
    }
    CEOID oid = 1;
    WORD count = 0;
    LPBYTE buf = nullptr;
    DWORD size = 0;
    oid = CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buf, &size, heap);
    EXPECT_EQ(0u, oid); // the count was right: nothing after the last
    CeCloseHandle(h);
    return state;
}

// The ballast: records that no worker touches, so that a compaction or a checkpoint has
// something to copy and takes long enough for kills to land in it.
constexpr DWORD kBallast = 2500;

DWORD BallastCount() {
    CEOID oid = 0;
    HANDLE h =
        CeOpenDatabaseEx2(nullptr, &oid, const_cast<LPWSTR>(L"Ballast"), nullptr, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_DB_INFORMATION info = {};
    info.wVersion = 1;
    DWORD n = CeGetDBInformationByHandle(h, &info) ? info.infDatabase.dwNumRecords : 0;
    CeCloseHandle(h);
    return n;
}

TEST_F(CeStore, AKilledWriterLosesNoCompletedCall) {
    Create(L"Crash", 1, {{{0x13, 0}}});
    Create(L"Ballast", 2, {});
    HANDLE ballast = Open(L"Ballast");
    std::wstring text(150, L'b');
    for (DWORD i = 0; i < kBallast; i++)
        ASSERT_NE(0u, Write(ballast, 0, {U4(0, i), Str(1, text.c_str())}));
    CeCloseHandle(ballast);
    ObjStoreUnmount();
    std::mt19937 rng(2024);
    std::map<CEOID, DWORD> model;
    const int kills = 120;
    int total = 0, midCall = 0, midCompaction = 0, compactions = 0;
    int midCheckpoint = 0, checkpoints = 0, mountsFromCheckpoint = 0;
    std::wstring leftover = DeviceFile(L"objstore.vol-new");
    std::wstring leftoverCheckpoint = DeviceFile(L"objstore.vol-ckpt-new");
    for (int run = 0; run < kills; run++) {
        Worker w;
        ASSERT_TRUE(w.Start(L"crash " + std::to_wstring(rng())));
        // Let it complete a random number of calls, then kill it at once; every third run
        // waits for a compaction or a checkpoint to begin and kills it a moment later.
        int target = int(rng() % 120);
        char waitFor = run % 6 == 2 ? 'k' : run % 6 == 5 ? 'p' : 0;
        bool inCompaction = waitFor != 0;
        std::string begun = std::string("B ") + waitFor, ended = std::string("D ") + waitFor;
        std::string out;
        int done = 0;
        while (w.Read(&out)) {
            done = 0;
            for (size_t p = out.find("D "); p != std::string::npos; p = out.find("D ", p + 1))
                done++;
            if (done < target) continue;
            if (!inCompaction) break;
            size_t last = out.rfind(begun);
            if (last != std::string::npos && out.find('\n', last) != std::string::npos &&
                out.find(ended, last) == std::string::npos)
                break;
        }
        if (inCompaction) {
            for (int spin = int(rng() % 40000); spin > 0; spin--)
                YieldProcessor();
        } else if (rng() % 2) {
            Sleep(rng() % 3);
        }
        w.Finish(true);
        while (w.Read(&out)) { // what it reported before it died counts too
        }

        // Replay the reports: every completed call must be in the volume; the one that was
        // under way when the process died may be there or not.
        std::istringstream lines(out);
        std::string line;
        char pendingOp = 0;
        CEOID pendingOid = 0;
        DWORD pendingValue = 0;
        while (std::getline(lines, line)) {
            char what = 0, op = 0;
            unsigned long oid = 0, value = 0;
            if (sscanf(line.c_str(), "%c %c %lu %lu", &what, &op, &oid, &value) != 4) continue;
            if (what == 'B') {
                pendingOp = op;
                pendingOid = oid;
                pendingValue = value;
                continue;
            }
            pendingOp = 0;
            total++;
            if (op == 'k') compactions++;
            if (op == 'p') checkpoints++;
            if (op == 'c' || op == 'w') model[oid] = value;
            if (op == 'd') model.erase(oid);
        }
        std::map<CEOID, DWORD> actual = ReadCrashState(heap);
        ASSERT_EQ(kBallast, BallastCount()) << "after kill " << run;
        // The mount cleared away what a compaction or a checkpoint killed halfway left.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(leftover.c_str()));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(leftoverCheckpoint.c_str()));
        if (ObjStoreMountedFromCheckpoint()) mountsFromCheckpoint++;
        ObjStoreUnmount();
        std::map<CEOID, DWORD> expected = model;
        if (pendingOp == 'w' || pendingOp == 'd') {
            auto it = actual.find(pendingOid);
            if (pendingOp == 'd' && it == actual.end()) expected.erase(pendingOid);
            if (pendingOp == 'w' && it != actual.end() && it->second == pendingValue)
                expected[pendingOid] = pendingValue;
        } else if (pendingOp == 'c' && actual.size() == expected.size() + 1) {
            for (auto& [oid, value] : actual)
                if (!expected.count(oid) && value == pendingValue) expected[oid] = value;
        }
        ASSERT_EQ(expected, actual) << "after kill " << run << " (pending " << pendingOp << ")";
        if (pendingOp) midCall++;
        if (pendingOp == 'k') midCompaction++;
        if (pendingOp == 'p') midCheckpoint++;
        model = actual;
    }
    EXPECT_GT(total, kills);                    // the workers did complete calls between the kills
    EXPECT_GT(midCall, 0);                      // and some kills came in the middle of a call
    EXPECT_GT(compactions, 0);                  // compactions completed (they succeed under Wine)
    EXPECT_GT(midCompaction, 10);               // and kills landed during them
    EXPECT_GT(checkpoints, 0);                  // checkpoints completed,
    EXPECT_GT(midCheckpoint, 10);               // kills landed during them,
    EXPECT_GT(mountsFromCheckpoint, kills / 4); // and mounts after them read them
    printf("%d calls completed, %d compactions, %d checkpoints; %d kills in a call, %d in a "
           "compaction, %d in a checkpoint; %d mounts from a checkpoint\n",
           total, compactions, checkpoints, midCall, midCompaction, midCheckpoint,
           mountsFromCheckpoint);
}
} // namespace
