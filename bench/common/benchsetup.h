// What the benchmarks on a generated family file share: their arguments, the device folder
// and the record layer's process state, and the family file Bench<N>-<S>.
#pragma once
#include <windows.h>

#include <stdint.h>

#include <string>

struct BenchArgs {
    DWORD persons = 100000;
    uint64_t seed = 1;
    int runs = 200;
    std::wstring device;  // empty when not given
    wchar_t baseName[32]; // Bench<persons>-<seed>, or the family file named by --family
};

// --persons N, --seed S (decimal, or hex with 0x), --device DIR, --runs R and --family NAME
// (a family file the device has, e.g. one of bench/taps, instead of Bench<N>-<S>) from
// argv[first] on, in pairs; others are passed over.
BenchArgs ParseBenchArgs(int argc, wchar_t** argv, int first = 1);

// A file or folder beside the executable.
std::wstring BesideProgram(const wchar_t* name);

// Makes `folder` the device of the following calls.
void UseDevice(const std::wstring& folder);

// The store letters and the record heap, as the program's entry point makes them.
void StartStore();

// Whether the device has the family file with at least `persons` persons.
bool HaveFamilyFile(const wchar_t* baseName, DWORD persons);

// Generates the family file of the arguments unless the device has it. False, said on
// stdout, when generating failed.
bool MakeFamilyFile(const BenchArgs& args);

// Opens the family file. False, said on stdout, when it cannot be opened.
bool OpenBenchFile(const wchar_t* baseName);
