// Object-store figures of the Win32 build (run under Wine): a database of 1,000,000 event
// records; seek to a position and read one record; seek by CEOID and by value; write a new
// record; close the device (writing its checkpoint) and open it again; reads after that;
// memory. Timed with QueryPerformanceCounter.
//   bench_objstore [records]
#include "bench/objstore/event_layout.h"
#include "device/objstore/ce_mount.h"
#include "device/objstore/objstore.h"
#include "device/system/device.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Builds a fresh database in a temporary folder of its own, times calls of the CE database API on
// it and prints medians, percentiles and memory. The phases in wmain must keep their order: the
// fill makes n records, the bursts add 20,000 more, and the reads and seeks then draw from the
// first n. Fill turns each generated event into property values for the write calls. Samples are
// kept in seconds and become microseconds only when printed. The volume is unmounted once to time
// its opening and once more before its files are deleted.
double Now() {
    // The frequency is asked once, at the first call; dividing ticks by it gives seconds.
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(freq.QuadPart);
}

// The process's working set (Wine does not keep the private-bytes figure).
size_t WorkingSet() {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.WorkingSetSize;
}

// A propid holds the property's number in its high word and its type in the low word: k = 2 gives
// 3 << 16 | 0x13 = 0x30013, which is kEventSortProp. If the two differed, the sort order would
// name a property that the records lack.
void Fill(const EventValues& e, CEPROPVAL* v) {
    for (int k = 0; k < 5; k++) {
        v[k] = {};
        v[k].propid = (DWORD(k + 1) << 16) | CEVT_UI4;
        v[k].val.ulVal = e.u4[k];
    }
    for (int k = 0; k < 2; k++) {
        v[5 + k] = {};
        v[5 + k].propid = (DWORD(6 + k) << 16) | CEVT_UI2;
        v[5 + k].val.uiVal = e.u2[k];
    }
    v[7] = {};
    v[7].propid = (8u << 16) | CEVT_LPWSTR;
    // The texts are not copied here: both pointers lead into e, so e must stay alive and unchanged
    // until the write call has returned.
    v[7].val.lpwstr = const_cast<LPWSTR>(e.place);
    v[8] = {};
    v[8].propid = (9u << 16) | CEVT_LPWSTR;
    v[8].val.lpwstr = const_cast<LPWSTR>(e.note);
}

// The vector is taken by value, so sorting leaves the caller's samples in order. It must not be
// empty. With an even count the upper middle value is returned: of 20 bursts, index 10.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
// p runs from 0 to 1 and the index is cut down to a whole number: for 200,000 samples and p =
// 0.99, 199,999 * 0.99 gives index 197,999. A p of 1 gives the largest sample.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * p)];
}

// 200,000 seeks to a random position, each with a read of the whole record: their times.
std::vector<double> RandomReads(HANDLE h, uint64_t n, uint64_t seed, HANDLE heap, LPBYTE* buf,
                                DWORD* size) {
    std::vector<double> reads;
    for (int i = 0; i < 200000; i++) {
        DWORD pos = Mix(uint64_t(i) + seed) % DWORD(n);
        double r0 = Now();
        CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, pos, 0, nullptr);
        WORD count = 0;
        CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, buf, size, heap);
        reads.push_back(Now() - r0);
    }
    return reads;
}

// A zero CEOID makes the call open by name. No sort property is given, and without the
// auto-increment flag a read leaves the handle on its record.
HANDLE OpenBench() {
    CEOID oid = 0;
    return CeOpenDatabaseEx2(nullptr, &oid, const_cast<LPWSTR>(L"BenchE"), nullptr, 0, nullptr);
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    const uint64_t n = argc > 1 ? uint64_t(_wtoi64(argv[1])) : 1000000;
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring folder =
        std::wstring(tmp) + L"kf-bench-objstore-" + std::to_wstring(GetCurrentProcessId());
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", folder.c_str());
    DeviceReset();

    CEDBASEINFOEX info = {};
    info.wVersion = 1;
    info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC;
    wcscpy(info.szDbaseName, L"BenchE");
    info.dwDbaseType = 2000;
    info.wNumSortOrder = 1;
    info.rgSortSpecs[0].wVersion = 1;
    info.rgSortSpecs[0].wNumProps = 1;
    info.rgSortSpecs[0].rgPropID[0] = kEventSortProp;
    size_t memBefore = WorkingSet();
    if (!CeCreateDatabaseEx2(nullptr, &info)) return 1;
    HANDLE h = OpenBench();

    // Filling: every record a new one in its sort place.
    size_t payload = 0;
    CEPROPVAL v[kEventProps];
    EventValues e;
    double t0 = Now();
    for (uint64_t i = 0; i < n; i++) {
        MakeEvent(i, &e);
        payload += PayloadBytes(e);
        Fill(e, v);
        if (!CeWriteRecordProps(h, 0, kEventProps, v)) return 2;
    }
    double fill = Now() - t0;
    CeCloseHandle(h);
    h = OpenBench();
    size_t memAfter = WorkingSet();
    size_t engineMem = VolMemoryUse(CeVolume());

    // Writes into the full database, in bursts of 1000 with idle time between.
    std::vector<double> writeBursts;
    for (int burst = 0; burst < 20; burst++) {
        double b0 = Now();
        for (uint64_t i = 0; i < 1000; i++) {
            MakeEvent(n + uint64_t(burst) * 1000 + i, &e);
            Fill(e, v);
            CeWriteRecordProps(h, 0, kEventProps, v);
        }
        writeBursts.push_back((Now() - b0) / 1000);
        Sleep(30);
    }

    // Seek to a random position and read the whole record, as a list row does.
    HANDLE heap = HeapCreate(0, 0, 0);
    LPBYTE buf = nullptr;
    DWORD size = 0;
    std::vector<double> reads = RandomReads(h, n, 77, heap, &buf, &size);

    // Seeks by CEOID to random records, with and without the index asked; a first-equal
    // seek; then the same calls on one record again and again (the cost of a call itself).
    std::vector<CEOID> oids;
    for (int i = 0; i < 20000; i++)
        oids.push_back(
            CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, Mix(uint64_t(i) + 5) % DWORD(n), 0, nullptr));
    std::vector<double> byOid, byOidIndex, firstEqual, hotSeek, hotRead;
    for (size_t i = 0; i < oids.size(); i++) {
        DWORD index;
        double s0 = Now();
        CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oids[i], 0, nullptr);
        double s1 = Now();
        CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oids[oids.size() - 1 - i], 0, &index);
        double s2 = Now();
        byOid.push_back(s1 - s0);
        byOidIndex.push_back(s2 - s1);
    }
    for (int i = 0; i < 20000; i++) {
        MakeEvent(Mix(uint64_t(i) + 9) % n, &e);
        CEPROPVAL key = {};
        key.propid = kEventSortProp;
        key.val.ulVal = e.u4[2];
        DWORD index;
        double s0 = Now();
        CeSeekDatabaseEx(h, CEDB_SEEK_VALUEFIRSTEQUAL, DWORD_PTR(&key), 1, &index);
        firstEqual.push_back(Now() - s0);
    }
    for (int i = 0; i < 20000; i++) {
        double s0 = Now();
        CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oids[0], 0, nullptr);
        double s1 = Now();
        CEPROPID id = kEventSortProp;
        WORD count = 1;
        CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, &id, &buf, &size, heap);
        hotRead.push_back(Now() - s1);
        hotSeek.push_back(s1 - s0);
    }
    CeCloseHandle(h);

    // Opening the device: the first call after the volume was closed mounts it (closing it
    // wrote a checkpoint, which the mount reads). Then reads again, of records that now lie in
    // the checkpoint's view, their properties in the volume file's.
    double c0 = Now();
    ObjStoreUnmount();
    double close = Now() - c0;
    double o0 = Now();
    h = OpenBench();
    double open = Now() - o0;
    size_t openedMem = VolMemoryUse(CeVolume());
    uint64_t mapped = VolMappedBytes(CeVolume());
    std::vector<double> mappedReads = RandomReads(h, n, 78, heap, &buf, &size);
    CeCloseHandle(h);
    ObjStoreUnmount();

    printf("records                      %llu\n", (unsigned long long)n);
    printf("fill: write a new record     %.2f us each (%.1f s)\n", fill / double(n) * 1e6, fill);
    printf("write into full database     median burst %.2f us, worst burst %.2f us\n",
           Median(writeBursts) * 1e6, Percentile(writeBursts, 1.0) * 1e6);
    printf("seek + read one record       median %.2f us, p90 %.2f us, p99 %.2f us\n",
           Median(reads) * 1e6, Percentile(reads, 0.9) * 1e6, Percentile(reads, 0.99) * 1e6);
    printf("seek by CEOID                median %.2f us (index asked %.2f us), p90 %.2f us\n",
           Median(byOid) * 1e6, Median(byOidIndex) * 1e6, Percentile(byOid, 0.9) * 1e6);
    printf("seek first equal value       median %.2f us, p90 %.2f us\n", Median(firstEqual) * 1e6,
           Percentile(firstEqual, 0.9) * 1e6);
    printf("one record again: seek, read median %.2f us, %.2f us\n", Median(hotSeek) * 1e6,
           Median(hotRead) * 1e6);
    printf("close the device             %.3f s (writing its checkpoint)\n", close);
    printf("open the device              %.3f s\n", open);
    printf("seek + read after opening    median %.2f us, p90 %.2f us, p99 %.2f us\n",
           Median(mappedReads) * 1e6, Percentile(mappedReads, 0.9) * 1e6,
           Percentile(mappedReads, 0.99) * 1e6);
    printf("payload                      %.1f MB (%.1f bytes a record)\n", payload / 1e6,
           double(payload) / double(n));
    printf("engine memory after filling  %.1f MB = %.2f x payload\n", engineMem / 1e6,
           double(engineMem) / double(payload));
    printf("working set grew by          %.1f MB = %.2f x payload\n",
           double(memAfter - memBefore) / 1e6, double(memAfter - memBefore) / double(payload));
    size_t all = payload + 20000 * (payload / n); // with the records of the write bursts
    printf("engine memory after opening  %.1f MB = %.2f x payload (and %.1f MB of file views)\n",
           openedMem / 1e6, double(openedMem) / double(all), double(mapped) / 1e6);
    DeleteFileW((folder + L"\\objstore.vol").c_str());
    DeleteFileW((folder + L"\\objstore.vol-ckpt").c_str());
    DeleteFileW((folder + L"\\objstore.vol-lock").c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
