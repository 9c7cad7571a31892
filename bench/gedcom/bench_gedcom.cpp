// GEDCOM benchmarks on a generated family file: the export (reading the family file,
// writing GEDCOM) and the import of that file (reading GEDCOM, writing a new family file),
// each phase timed with QueryPerformanceCounter, with the process's peak memory. Figures go
// to bench/gedcom/README.md.
//   bench_gedcom export|import [--persons N] [--seed S]
// Run export first: it generates the family file on a fresh device (the generation is not
// timed) and writes bench-<N>-<S>.ged beside the executable, which import then reads into
// a fresh device of its own. Each mode in its own process, so that each peak is its own.
// Both use devices of their own because mounting a volume on which records or family files
// were deleted before is slow in the object store (see README.md).
#include "bench/records/familygen.h"
#include "companion/gedcom/charset.h"
#include "companion/gedcom/reader.h"
#include "companion/gedcom/store_io.h"
#include "companion/gedcom/writer.h"
#include "device/system/device.h"
#include "store/familyfile.h"
#include "store/storestate.h"
#include "tests/system/fresh_device.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace gedcom;

namespace {

double g_ticksPerSecond;

double Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / g_ticksPerSecond;
}

void Phase(const char* what, double seconds) {
    printf("%-44s %8.2f s\n", what, seconds);
    fflush(stdout);
}

void Memory(const char* when) {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    printf("%-44s %8.1f MB now, %8.1f MB peak\n", when, pmc.PagefileUsage / 1048576.0,
           pmc.PeakPagefileUsage / 1048576.0);
}

void PeakMemory() {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    printf("%-44s %8.1f MB (working set %.1f MB)\n", "peak memory (private bytes)",
           pmc.PeakPagefileUsage / 1048576.0, pmc.PeakWorkingSetSize / 1048576.0);
}

int Export(const std::wstring& base, const std::wstring& path, DWORD persons, uint64_t seed) {
    FreshDevice device;
    printf("generating %lu persons (seed %llu)...\n", static_cast<unsigned long>(persons),
           static_cast<unsigned long long>(seed));
    FamilyGenStats stats;
    if (DWORD e = GenerateFamilyFile(base.c_str(), persons, seed, &stats)) {
        printf("generation failed (error %lu)\n", static_cast<unsigned long>(e));
        return 1;
    }
    Memory("memory after generating");
    double t0 = Now();
    if (DWORD e = OpenFamilyFile(base.c_str())) {
        printf("cannot open (error %lu)\n", static_cast<unsigned long>(e));
        return 1;
    }
    FamilyData data;
    Report report;
    std::wstring what;
    DWORD r = ReadFamilyData(&data, &report, nullptr, &what);
    CloseFamilyFile();
    double t1 = Now();
    Memory("memory after reading the family file");
    if (r) return printf("reading failed (error %lu)\n", static_cast<unsigned long>(r)), 1;
    WriteCounts counts;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return printf("cannot create the file\n"), 1;
    auto write = [](void* context, const char* bytes, std::size_t size) {
        DWORD done = 0;
        return WriteFile(static_cast<HANDLE>(context), bytes, static_cast<DWORD>(size), &done,
                         nullptr) &&
               done == size;
    };
    bool ok = WriteGedcomTo(data, WriteInfo(), &report, &counts, WriteSink{write, f});
    CloseHandle(f);
    double t2 = Now();
    if (!ok) return printf("cannot write the file\n"), 1;
    printf("%zu persons, %zu events, %lu families; %llu lines\n", data.persons.size(),
           data.events.size(), static_cast<unsigned long>(counts.families),
           static_cast<unsigned long long>(counts.lines));
    Phase("export: reading the family file", t1 - t0);
    Phase("export: writing the GEDCOM file", t2 - t1);
    Phase("export: total", t2 - t0);
    PeakMemory();
    return 0;
}

int Import(const std::wstring& path) {
    double t0 = Now();
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) return printf("no file: run export first\n"), 1;
    LARGE_INTEGER size;
    GetFileSizeEx(f, &size);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(f);
    double t1 = Now();
    FamilyData data;
    Report report;
    ReadInfo info;
    Error error;
    if (!ReadGedcomFile(std::move(bytes), &data, &report, &info, &error))
        return printf("%s\n", Describe(error).c_str()), 1;
    double t2 = Now();
    Phase("import: reading GEDCOM", t2 - t1);
    Memory("memory after reading GEDCOM");
    // A device of its own: on a volume where family files were deleted before, the object
    // store's writes are several times slower (see README.md).
    FreshDevice device;
    const wchar_t* base = L"BenchImport";
    StoreCounts counts;
    std::wstring what;
    DWORD r = CreateFamilyFile(base);
    if (!r) r = OpenFamilyFile(base);
    if (!r) r = WriteFamilyData(data, nullptr, &counts, &what);
    CloseFamilyFile();
    double t3 = Now();
    data = FamilyData();
    double t4 = Now();
    if (r) return printf("writing failed (error %lu)\n", static_cast<unsigned long>(r)), 1;
    printf("%lu persons, %lu events, %lu note pages, %lu citation pages, %lu sources\n",
           static_cast<unsigned long>(counts.persons), static_cast<unsigned long>(counts.events),
           static_cast<unsigned long>(counts.notePages),
           static_cast<unsigned long>(counts.citationPages),
           static_cast<unsigned long>(counts.sources));
    Phase("import: reading the file", t1 - t0);
    Phase("import: writing the family file", t3 - t2);
    Phase("import: freeing the contents", t4 - t3);
    Phase("import: total", t4 - t0);
    PeakMemory();
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    g_ticksPerSecond = static_cast<double>(freq.QuadPart);
    std::wstring mode = argc > 1 ? argv[1] : L"";
    DWORD persons = 100000;
    uint64_t seed = 1;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::wstring arg = argv[i];
        if (arg == L"--persons")
            persons = wcstoul(argv[i + 1], nullptr, 10);
        else if (arg == L"--seed")
            seed = wcstoull(argv[i + 1], nullptr, 10);
    }
    if ((mode != L"export" && mode != L"import") || persons == 0) {
        printf("usage: bench_gedcom export|import [--persons N] [--seed S]\n");
        return 2;
    }
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe, n);
    dir = dir.substr(0, dir.find_last_of(L"\\/"));
    FillStoreLetters();
    g_recordHeap = HeapCreate(0, 0, 0);
    std::wstring tag = std::to_wstring(persons) + L"-" + std::to_wstring(seed);
    std::wstring path = dir + L"\\bench-" + tag + L".ged";
    return mode == L"export" ? Export(L"Bench" + tag, path, persons, seed) : Import(path);
}
