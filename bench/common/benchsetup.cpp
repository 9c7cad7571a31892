// What the benchmarks on a generated family file share.
#include "bench/common/benchsetup.h"

#include "companion/familygen/familygen.h"
#include "device/system/device.h"
#include "store/familyfile.h"
#include "store/storestate.h"

#include <cstdio>
#include <cwchar>

// Takes a benchmark from its command line to an open family file: the arguments fix a base name,
// the file is generated only when the device lists none that serves, and opening it comes last.
// UseDevice and StartStore belong before the calls on family files, since they select the device
// and create the record heap.
BenchArgs ParseBenchArgs(int argc, wchar_t** argv, int first) {
    BenchArgs args;
    std::wstring family;
    // Options are read in pairs, so a last one without a value is skipped and keeps its default.
    for (int i = first; i + 1 < argc; i += 2) {
        std::wstring arg = argv[i];
        if (arg == L"--persons")
            args.persons = wcstoul(argv[i + 1], nullptr, 10);
        else if (arg == L"--seed")
            args.seed = wcstoull(argv[i + 1], nullptr, 0);
        else if (arg == L"--device")
            args.device = argv[i + 1];
        else if (arg == L"--runs")
            args.runs = _wtoi(argv[i + 1]);
        else if (arg == L"--family")
            family = argv[i + 1];
    }
    // Without --family the name carries the size and the seed, so that different data sets get
    // different files: the defaults give Bench100000-1.
    if (!family.empty())
        swprintf(args.baseName, 32, L"%ls", family.c_str());
    else
        swprintf(args.baseName, 32, L"Bench%lu-%llu", static_cast<unsigned long>(args.persons),
                 static_cast<unsigned long long>(args.seed));
    return args;
}

std::wstring BesideProgram(const wchar_t* name) {
    // The device's \Windows folder is the executable's.
    return MapDevicePath((std::wstring(L"\\Windows\\") + name).c_str());
}

void UseDevice(const std::wstring& folder) {
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", folder.c_str());
    DeviceReset();
}

void StartStore() {
    FillStoreLetters();
    g_recordHeap = HeapCreate(0, 0, 0);
}

bool HaveFamilyFile(const wchar_t* baseName, DWORD persons) {
    // A file of that name with fewer persons than asked does not count, and MakeFamilyFile then
    // runs the generator for the same name.
    for (const FamilyFileEntry& e : ListFamilyFiles())
        if (wcscmp(e.baseName, baseName) == 0 && e.personCount >= persons) return true;
    return false;
}

bool MakeFamilyFile(const BenchArgs& args) {
    if (HaveFamilyFile(args.baseName, args.persons)) return true;
    printf("generating %ls ...\n", args.baseName);
    fflush(stdout);
    FamilyGenStats stats;
    if (DWORD e = GenerateFamilyFile(args.baseName, args.persons, args.seed, &stats)) {
        printf("generating failed: %lu\n", static_cast<unsigned long>(e));
        return false;
    }
    return true;
}

bool OpenBenchFile(const wchar_t* baseName) {
    if (DWORD e = OpenFamilyFile(baseName)) {
        printf("cannot open %ls: %lu\n", baseName, static_cast<unsigned long>(e));
        return false;
    }
    return true;
}
