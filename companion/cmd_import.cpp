// import <file.ged> <base name> [--replace]: reads a GEDCOM file into a new family file.
// The family file is written as an unfinished one (unfinished.h) and takes its own name only
// when it is complete; an existing one of that name is replaced only with --replace, and
// never while it is open.
#include "companion/commands.h"
#include "companion/gedcom/progressbar.h"
#include "companion/gedcom/reader.h"
#include "companion/gedcom/cli.h"
#include "companion/gedcom/store_io.h"
#include "companion/output.h"
#include "companion/unfinished.h"
#include "store/familyfile.h"
#include "store/storestate.h"

#include <cwchar>
#include <string>
#include <vector>

using namespace gedcom;

namespace {

// A file of exactly 1073741824 bytes is still accepted; one byte more is refused.
constexpr std::uint64_t kMaxFileBytes = 1ull << 30;
// The progress bar appears only above this count: 10000 lines show none, 10001 do.
constexpr std::uint64_t kProgressLines = 10000;

// Reads the file into memory in one go. On false, *why holds the reason and *data may be partly
// filled, so it must not be used. Sharing only for reading keeps other programs from writing to
// the file meanwhile, so the size asked for below stays right.
bool ReadWholeFile(const wchar_t* path, std::vector<std::uint8_t>* data, std::wstring* why) {
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        *why = L"cannot open it (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(f, &size) != 0;
    // Tested before the resize, so a file that is too large costs no memory.
    if (ok && static_cast<std::uint64_t>(size.QuadPart) > kMaxFileBytes) {
        *why = L"it is larger than 1 GB";
        CloseHandle(f);
        return false;
    }
    if (ok) {
        data->resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t got = 0;
        // ReadFile counts in a DWORD, so the file comes in pieces of at most 16 MiB: 20 MiB takes
        // at least two reads. An empty file skips the loop and succeeds with no bytes.
        while (ok && got < data->size()) {
            DWORD chunk = 0;
            DWORD want = static_cast<DWORD>(std::min<std::size_t>(data->size() - got, 1u << 24));
            // A read that succeeds with 0 bytes means the file ended early. Without the test for
            // it, got would stop growing and the loop would never end.
            ok = ReadFile(f, data->data() + got, want, &chunk, nullptr) && chunk > 0;
            got += chunk;
        }
    }
    // The error is fetched before CloseHandle, which could replace it.
    if (!ok) *why = L"cannot read it (error " + std::to_wstring(GetLastError()) + L")";
    CloseHandle(f);
    return ok;
}

// Looks only for the person store, which stands for the whole family file. FillStoreLetters must
// have run, since the name is built from g_storeLetters.
bool FamilyFileExists(const wchar_t* baseName) {
    wchar_t name[CEDB_MAXDBASENAMELEN];
    MakeStoreName(baseName, g_storeLetters[STORE_PERSON], name);
    return FindStore(name, kStoreTypes[STORE_PERSON]) != 0;
}

// Lines of the file, counted from its line-end bytes (also right for UTF-16).
std::uint64_t CountLines(const std::vector<std::uint8_t>& data) {
    // CR LF counts once, at the LF, and a CR without an LF after it counts by itself:
    // "a\r\nb\rc\n" gives 3. A last line without a line end is not counted. The result only
    // decides whether the bar is shown; the final message uses the reader's own count.
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 >= data.size() || data[i + 1] != '\n')))
            ++n;
    return n;
}

// Reading and writing share one bar: reading is given the part from 0 to 20, and WriteStep the
// part from 20 to 100.
void ReadStep(void* context, std::size_t done, std::size_t total) {
    static_cast<ProgressBar*>(context)->Show(done, total, 0, 20);
}

// The label is set on each call because the bar still carries the one for reading when the writing
// starts.
void WriteStep(void* context, std::uint64_t done, std::uint64_t total) {
    auto* bar = static_cast<ProgressBar*>(context);
    bar->label = L"writing the family file";
    bar->Show(done, total, 20, 100);
}

// Says why the finished family file could not take its name (FinishUnfinished's result).
void FailToName(DWORD r, const wchar_t* baseName) {
    std::wstring name = L"\"" + std::wstring(baseName) + L"\"";
    // CmdImport has tested for this already, but a family file of that name can appear while the
    // GEDCOM is being read and written.
    if (r == ERROR_ALREADY_EXISTS)
        Fail(L"a family file named " + name + L" exists already; give --replace to replace it");
    else if (r == ERROR_SHARING_VIOLATION)
        Fail(L"the family file " + name +
             L" is open (in Kinfolio or another program); close it there and import again. "
             L"Nothing was imported, and " +
             name + L" is unchanged");
    else if (r == ERROR_DUP_NAME)
        Fail(L"a database that is not part of a family file has one of the names of " + name +
             L"; nothing was imported");
    else
        Fail(L"cannot name the new family file " + name + L" (error " + std::to_wstring(r) +
             L"); nothing was imported");
}

// Removes the unfinished family file of a failed import; false (and said) when it stays.
bool RemoveUnfinished(const std::wstring& temp) {
    DWORD d = DeleteUnfinished(temp);
    if (d)
        Fail(L"the unfinished family file \"" + temp + L"\" could not be removed (error " +
             std::to_wstring(d) + L"); the next import or generate removes it");
    return d == 0;
}

} // namespace

int CmdImport(int argc, wchar_t** argv) {
    const wchar_t* path = nullptr;
    const wchar_t* baseName = nullptr;
    bool replace = false;
    // --replace may stand anywhere among the arguments. A third name clears path and ends the
    // loop, so the test below prints the usage.
    for (int i = 0; i < argc; ++i) {
        if (wcscmp(argv[i], L"--replace") == 0 && !replace)
            replace = true;
        else if (!path)
            path = argv[i];
        else if (!baseName)
            baseName = argv[i];
        else
            path = nullptr, i = argc;
    }
    if (!path || !baseName) {
        Fail(L"usage: import <file.ged> <base name> [--replace]");
        return kExitUsage;
    }
    if (!CheckBaseName(baseName)) return kExitUsage;
    FillStoreLetters();
    g_recordHeap = HeapCreate(0, 0, 0);
    // Tested early so that nobody waits for a long import that cannot take its name.
    // FinishUnfinished is given the same flag and decides again at the end.
    if (FamilyFileExists(baseName) && !replace) {
        Fail(L"a family file named \"" + std::wstring(baseName) +
             L"\" exists already; give --replace to replace it");
        return kExitFailed;
    }
    std::vector<std::uint8_t> bytes;
    std::wstring why;
    if (!ReadWholeFile(path, &bytes, &why)) {
        Fail(L"\"" + std::wstring(path) + L"\": " + why);
        return kExitFailed;
    }
    ProgressBar bar;
    // The lines must be counted here, because the bytes are moved into the reader below and are
    // gone from this vector afterwards.
    bar.shown = CountLines(bytes) > kProgressLines;
    bar.label = L"reading the GEDCOM file";
    ReadProgress readProgress{ReadStep, &bar};
    FamilyData data;
    Report report;
    ReadInfo info;
    Error error;
    bool read = ReadGedcomFile(std::move(bytes), &data, &report, &info, &error,
                               bar.shown ? &readProgress : nullptr);
    // The device's stores have not been written to yet, so a GEDCOM file that cannot be read
    // leaves nothing to remove.
    if (!read) {
        bar.End();
        Fail(std::wstring(path) + L": " + Wide(Describe(error)) + L"; nothing was imported");
        return kExitFailed;
    }

    // The first change to the device: what earlier failed runs left behind is removed, then the
    // new family file is begun under a temporary name.
    RemoveLeftovers();
    std::wstring temp;
    DWORD r = CreateUnfinished(L"import", &temp);
    if (!r) r = OpenFamilyFile(temp.c_str());
    StoreCounts counts;
    // Names the step for the failure message. This text serves when creating or opening fails;
    // WriteFamilyData is given the string to name its own steps.
    std::wstring what = L"creating the family file";
    if (!r) {
        StoreProgress writeProgress{WriteStep, &bar};
        r = WriteFamilyData(data, &writeProgress, &counts, &what);
    }
    // Closed whether or not the writing worked, before the family file is renamed or removed.
    CloseFamilyFile();
    bar.End();
    if (r) {
        Fail(L"cannot write the family file: " + what + L" failed (error " + std::to_wstring(r) +
             L"); nothing was imported");
        RemoveUnfinished(temp);
        return kExitFailed;
    }
    // Only now does the import appear under the name asked for. If it cannot take that name, the
    // complete but unnamed family file is thrown away.
    if (DWORD n = FinishUnfinished(temp, baseName, replace)) {
        FailToName(n, baseName);
        RemoveUnfinished(temp);
        return kExitFailed;
    }
    // Stays empty when the reader found no version, so the message then has no gap or stray comma.
    std::wstring version = info.version.empty() ? L"" : L", GEDCOM " + Wide(info.version);
    Out(L"Imported \"" + std::wstring(path) + L"\" (" + Wide(CharsetName(info.charset)) + version +
        L", " + Counted(info.lines) + L" lines) into \"" + baseName + L"\": " +
        Counted(counts.persons) + L" persons, " + Counted(counts.events) + L" events, " +
        Counted(counts.notePages) + L" note pages, " + Counted(counts.citationPages) +
        L" citation pages, " + Counted(counts.sources) + L" sources.\n");
    Out(Wide(FormatReport(report)));
    return 0;
}
