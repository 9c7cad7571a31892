// generate --persons N [--seed S] <base name>: writes a generated family file of N persons
// (several lineages over about ten generations) through the record layer.
#include "companion/familygen/familygen.h"
#include "companion/commands.h"
#include "companion/output.h"
#include "store/storestate.h"

#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {
// A whole decimal or 0x-hex number, no sign.
bool ParseNumber(const wchar_t* text, uint64_t* out) {
    if (!text || !*text || *text == L'-' || *text == L'+' || iswspace(*text)) return false;
    wchar_t* end = nullptr;
    errno = 0;
    unsigned long long v = wcstoull(text, &end, 0);
    if (errno || *end) return false;
    *out = v;
    return true;
}

void Progress(void*, DWORD done, DWORD total) {
    fwprintf(stderr, L"\r%lu / %lu persons", static_cast<unsigned long>(done),
             static_cast<unsigned long>(total));
}
} // namespace

int CmdGenerate(int argc, wchar_t** argv) {
    uint64_t persons = 0, seed = 1;
    bool havePersons = false;
    const wchar_t* baseName = nullptr;
    for (int i = 0; i < argc; ++i) {
        std::wstring arg = argv[i];
        if ((arg == L"--persons" || arg == L"--seed") && i + 1 < argc) {
            uint64_t v;
            if (!ParseNumber(argv[++i], &v)) {
                Fail(L"not a number: \"" + std::wstring(argv[i]) + L"\"");
                return kExitUsage;
            }
            if (arg == L"--seed") {
                seed = v;
            } else {
                persons = v;
                havePersons = true;
            }
        } else if (!baseName && arg.size() && arg[0] != L'-') {
            baseName = argv[i];
        } else {
            Fail(L"usage: generate --persons N [--seed S] <base name>");
            return kExitUsage;
        }
    }
    if (!havePersons || !baseName || persons < 1 || persons > 1000000) {
        Fail(L"usage: generate --persons N (1 to 1000000) [--seed S] <base name>");
        return kExitUsage;
    }
    if (!CheckBaseName(baseName)) return kExitUsage;
    FillStoreLetters();
    g_recordHeap = HeapCreate(0, 0, 0);
    FamilyGenStats stats;
    DWORD e = GenerateFamilyFile(baseName, static_cast<DWORD>(persons), seed, &stats, Progress);
    fwprintf(stderr, L"\n");
    if (e) {
        Fail(L"cannot write \"" + std::wstring(baseName) + L"\" (error " + std::to_wstring(e) +
             L")");
        return kExitFailed;
    }
    Out(std::wstring(baseName) + L"\t" + std::to_wstring(stats.persons) + L" persons\t" +
        std::to_wstring(stats.events) + L" events\t" + std::to_wstring(stats.notePages) +
        L" note pages\t" + std::to_wstring(stats.citationPages) + L" citation pages\t" +
        std::to_wstring(stats.sources) + L" sources\t" + std::to_wstring(stats.generations) +
        L" generations\n");
    return 0;
}
