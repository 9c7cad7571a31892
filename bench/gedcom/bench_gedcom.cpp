// GEDCOM benchmarks on a generated family file: the export (reading the family file,
// writing GEDCOM) and the import of that file (reading GEDCOM, writing a new family file),
// each phase timed with QueryPerformanceCounter, with the process's peak memory. Figures go
// to bench/gedcom/README.md.
//   bench_gedcom generate|export|import [--persons N] [--seed S]
// generate writes the family file Bench<N>-<S> into the device folder bench-gedcom-device
// beside the executable (made anew); export reads it there and writes bench-<N>-<S>.ged
// beside the executable; import reads that file into a family file on a fresh device of
// its own. Each mode in its own process, so that each peak is its own.
#include "bench/common/benchclock.h"
#include "bench/common/benchsetup.h"
#include "companion/familygen/familygen.h"
#include "companion/gedcom/charset.h"
#include "companion/gedcom/reader.h"
#include "companion/gedcom/store_io.h"
#include "companion/gedcom/writer.h"
#include "device/system/device.h"
#include "store/familyfile.h"
#include "tests/system/fresh_device.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace gedcom;

namespace {

// A phase's microseconds, in seconds.
void Phase(const char* what, double us) {
    printf("%-44s %8.2f s\n", what, us / 1e6);
    fflush(stdout);
}

PROCESS_MEMORY_COUNTERS MemoryCounters() {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc;
}

constexpr double kMB = 1048576.0;

// Working set and private bytes now.
void Memory(const char* when) {
    PROCESS_MEMORY_COUNTERS pmc = MemoryCounters();
    printf("%-44s %8.1f MB working set, %8.1f MB private\n", when, pmc.WorkingSetSize / kMB,
           pmc.PagefileUsage / kMB);
}

void PeakMemory() {
    PROCESS_MEMORY_COUNTERS pmc = MemoryCounters();
    printf("%-44s %8.1f MB working set, %8.1f MB private\n", "peak memory",
           pmc.PeakWorkingSetSize / kMB, pmc.PeakPagefileUsage / kMB);
}

// The device folder of the generated family file: made anew by generate.
void UseBenchDevice(const std::wstring& folder, bool fresh) {
    if (fresh) RemoveTree(folder);
    UseDevice(folder);
    DeviceFolder();
}

int Generate(const std::wstring& base, DWORD persons, uint64_t seed) {
    printf("generating %lu persons (seed %llu)...\n", static_cast<unsigned long>(persons),
           static_cast<unsigned long long>(seed));
    double t0 = Now();
    FamilyGenStats stats;
    if (DWORD e = GenerateFamilyFile(base.c_str(), persons, seed, &stats)) {
        printf("generation failed (error %lu)\n", static_cast<unsigned long>(e));
        return 1;
    }
    printf("%lu persons, %lu events, %lu note pages, %lu citation pages, %lu sources\n",
           static_cast<unsigned long>(stats.persons), static_cast<unsigned long>(stats.events),
           static_cast<unsigned long>(stats.notePages),
           static_cast<unsigned long>(stats.citationPages),
           static_cast<unsigned long>(stats.sources));
    Phase("generation", Now() - t0);
    return 0;
}

int Export(const std::wstring& base, const std::wstring& path) {
    Memory("memory at the start");
    double t0 = Now();
    if (DWORD e = OpenFamilyFile(base.c_str())) {
        printf("cannot open (error %lu): run generate first\n", static_cast<unsigned long>(e));
        return 1;
    }
    double tOpen = Now();
    Memory("memory after opening the family file");
    FamilyData data;
    gedcom::Report report;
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
    Phase("export: opening the family file (mount)", tOpen - t0);
    Phase("export: reading the family file", t1 - tOpen);
    Phase("export: writing the GEDCOM file", t2 - t1);
    Phase("export: total", t2 - t0);
    PeakMemory();
    return 0;
}

int Import(const std::wstring& path) {
    Memory("memory at the start");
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
    gedcom::Report report;
    ReadInfo info;
    Error error;
    if (!ReadGedcomFile(std::move(bytes), &data, &report, &info, &error))
        return printf("%s\n", Describe(error).c_str()), 1;
    double t2 = Now();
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
    Memory("memory after writing the family file");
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
    Phase("import: reading GEDCOM", t2 - t1);
    Phase("import: writing the family file", t3 - t2);
    Phase("import: freeing the contents", t4 - t3);
    Phase("import: total", t4 - t0);
    PeakMemory();
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring mode = argc > 1 ? argv[1] : L"";
    BenchArgs args = ParseBenchArgs(argc, argv, 2);
    if ((mode != L"generate" && mode != L"export" && mode != L"import") || args.persons == 0) {
        printf("usage: bench_gedcom generate|export|import [--persons N] [--seed S]\n");
        return 2;
    }
    StartStore();
    std::wstring tag = std::to_wstring(args.persons) + L"-" + std::to_wstring(args.seed);
    std::wstring path = BesideProgram((L"bench-" + tag + L".ged").c_str());
    if (mode == L"import") return Import(path);
    UseBenchDevice(BesideProgram(L"bench-gedcom-device"), mode == L"generate");
    return mode == L"generate" ? Generate(args.baseName, args.persons, args.seed)
                               : Export(args.baseName, path);
}
