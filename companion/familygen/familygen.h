// Generates a family file with a realistic shape through the record layer: several
// lineages over about ten generations, marriages (some people with two partners),
// children whose Birth names both parents (some one), deaths, attributes and other events,
// notes, citations and a handful of sources. The same seed gives the same family file.
#pragma once
#include "device/objstore/objstore.h"

#include <stdint.h>

#include <vector>

struct FamilyGenStats {
    DWORD persons;
    DWORD events;
    DWORD notePages;
    DWORD citationPages;
    DWORD sources;
    DWORD generations;
};

// Reports progress: persons created so far out of the total. May be null.
typedef void (*FamilyGenProgress)(void* context, DWORD done, DWORD total);

// Writes `persons` persons with their events, notes, citations and sources into the open
// family file. 0, or the platform's error code of the first write that failed.
DWORD GenerateFamily(DWORD persons, uint64_t seed, FamilyGenStats* stats,
                     FamilyGenProgress progress = nullptr, void* context = nullptr);

// Creates the family file (replacing one of that name), opens it, generates into it and
// closes it. 0 or the error code.
DWORD GenerateFamilyFile(const wchar_t* baseName, DWORD persons, uint64_t seed,
                         FamilyGenStats* stats, FamilyGenProgress progress = nullptr,
                         void* context = nullptr);

// splitmix64: the generator's own pseudo-random numbers, also for benchmarks that pick
// persons of a generated file.
struct SplitMix64 {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1 (n > 0).
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) * n >> 32); }
    // lo to hi inclusive.
    int Between(int lo, int hi) {
        return lo + static_cast<int>(Below(static_cast<uint32_t>(hi - lo + 1)));
    }
    bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }
};
