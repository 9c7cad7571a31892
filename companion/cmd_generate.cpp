// generate --persons N [--seed S] <base name>: writes a generated family file of N persons
// (several lineages over about ten generations) through the record layer, as an unfinished
// family file (unfinished.h) that replaces one of that name only when it is complete.
#include "companion/familygen/familygen.h"
#include "companion/commands.h"
#include "companion/output.h"
#include "companion/unfinished.h"
#include "store/familyfile.h"
#include "store/storestate.h"

#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {
// A whole decimal or 0x-hex number, no sign.
bool ParseNumber(const wchar_t* text, uint64_t* out) {
    // wcstoull itself would skip leading spaces and accept a sign, turning "-1" into a huge
    // number, so both are refused before it runs.
    if (!text || !*text || *text == L'-' || *text == L'+' || iswspace(*text)) return false;
    wchar_t* end = nullptr;
    errno = 0;
    unsigned long long v = wcstoull(text, &end, 0);
    // errno catches a number too large for 64 bits, and *end catches text left over, as in "12x"
    // or "abc". On failure *out is left as it was.
    if (errno || *end) return false;
    *out = v;
    return true;
}

// The carriage return makes each call write over the line before it. It goes to stderr, so stdout
// holds only the result line; CmdGenerate ends the progress line after the work.
void Progress(void*, DWORD done, DWORD total) {
    fwprintf(stderr, L"\r%lu / %lu persons", static_cast<unsigned long>(done),
             static_cast<unsigned long>(total));
}
} // namespace

int CmdGenerate(int argc, wchar_t** argv) {
    // Without --seed the seed is 1, so leaving it out is the same as giving --seed 1.
    uint64_t persons = 0, seed = 1;
    bool havePersons = false;
    const wchar_t* baseName = nullptr;
    for (int i = 0; i < argc; ++i) {
        std::wstring arg = argv[i];
        // An option given last, with no value after it, fails this test. The base name branch
        // refuses a leading dash, so it ends at the usage message.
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
    // The range is checked on the 64-bit value, before the cast to DWORD below: 4294967297 would
    // otherwise be cut down to 1 and pass.
    if (!havePersons || !baseName || persons < 1 || persons > 1000000) {
        Fail(L"usage: generate --persons N (1 to 1000000) [--seed S] <base name>");
        return kExitUsage;
    }
    if (!CheckBaseName(baseName)) return kExitUsage;
    FillStoreLetters();
    g_recordHeap = HeapCreate(0, 0, 0);
    FamilyGenStats stats;
    RemoveLeftovers();
    std::wstring temp;
    // From here each step runs only while e is 0, so the first error skips the rest and reaches
    // the one failure branch below.
    DWORD e = CreateUnfinished(L"generate", &temp);
    if (!e) e = OpenFamilyFile(temp.c_str());
    if (!e) e = GenerateFamily(static_cast<DWORD>(persons), seed, &stats, Progress);
    // Closed on success and on failure alike, before the family file is given its final name or
    // deleted.
    CloseFamilyFile();
    fwprintf(stderr, L"\n");
    // The last argument is the replace flag that import takes from --replace. Here it is fixed to
    // true, so generate replaces a family file of that name without asking.
    if (!e) e = FinishUnfinished(temp, baseName, true);
    if (e) {
        std::wstring name = L"\"" + std::wstring(baseName) + L"\"";
        if (e == ERROR_SHARING_VIOLATION)
            Fail(L"the family file " + name +
                 L" is open (in Kinfolio or another program); close it there and generate "
                 L"again. Nothing was added, and " +
                 name + L" is unchanged");
        else
            Fail(L"cannot write " + name + L" (error " + std::to_wstring(e) +
                 L"); nothing was added");
        // A failed clean-up is only an extra message: the exit code is the same, and
        // RemoveLeftovers tries again in a later run.
        if (DWORD d = DeleteUnfinished(temp))
            Fail(L"the unfinished family file \"" + temp + L"\" could not be removed (error " +
                 std::to_wstring(d) + L"); the next import or generate removes it");
        return kExitFailed;
    }
    Out(std::wstring(baseName) + L"\t" + std::to_wstring(stats.persons) + L" persons\t" +
        std::to_wstring(stats.events) + L" events\t" + std::to_wstring(stats.notePages) +
        L" note pages\t" + std::to_wstring(stats.citationPages) + L" citation pages\t" +
        std::to_wstring(stats.sources) + L" sources\t" + std::to_wstring(stats.generations) +
        L" generations\n");
    return 0;
}
