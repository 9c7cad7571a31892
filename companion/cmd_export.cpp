// export [--gedcom 5|7] <base name> <file.ged>: writes a family file as GEDCOM 5.5.1 (the
// default) or 7.0, in UTF-8.
#include "companion/commands.h"
#include "companion/gedcom/cli.h"
#include "companion/gedcom/store_io.h"
#include "companion/gedcom/writer.h"
#include "companion/output.h"
#include "store/familyfile.h"
#include "store/storestate.h"

#include <algorithm>
#include <cwchar>
#include <string>

using namespace gedcom;

namespace {

// Context for WriteToFile. CmdExport owns the handle and closes it. The error is kept here because
// WriteGedcomTo only says whether the writing worked, and CloseHandle may overwrite the thread's
// last error before the message is made.
struct FileSink {
    HANDLE file;
    DWORD error = 0;
};

// Writes the whole block or returns false with the reason in the sink. A block of size 0 succeeds
// without touching the file.
bool WriteToFile(void* context, const char* data, std::size_t size) {
    auto* sink = static_cast<FileSink*>(context);
    while (size > 0) {
        // WriteFile counts in a DWORD, so a block goes out in pieces of at most 16 MiB: 40 MiB is
        // written as 16, 16 and 8.
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 24)), done = 0;
        if (!WriteFile(sink->file, data, want, &done, nullptr) || done != want) {
            sink->error = GetLastError();
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

} // namespace

int CmdExport(int argc, wchar_t** argv) {
    bool version7 = false;
    // The option is taken only as the first argument and only with a value after it.
    if (argc >= 2 && wcscmp(argv[0], L"--gedcom") == 0) {
        const wchar_t* v = argv[1];
        if (wcscmp(v, L"7") == 0 || wcscmp(v, L"7.0") == 0)
            version7 = true;
        else if (wcscmp(v, L"5") != 0 && wcscmp(v, L"5.5.1") != 0)
            argc = -1; // neither: usage
        // An unknown version has set argc to -1, which becomes -3 here, so the test for two
        // arguments below fails and prints the usage.
        argc -= 2;
        argv += 2;
    }
    if (argc != 2) {
        Fail(L"usage: export [--gedcom 5|7] <base name> <file.ged>");
        return kExitUsage;
    }
    const wchar_t* baseName = argv[0];
    const wchar_t* path = argv[1];
    if (!CheckBaseName(baseName)) return kExitUsage;
    // The letters must be filled in before g_storeLetters is used for the store name below.
    FillStoreLetters();
    g_recordHeap = HeapCreate(0, 0, 0);
    wchar_t storeName[CEDB_MAXDBASENAMELEN];
    MakeStoreName(baseName, g_storeLetters[STORE_PERSON], storeName);
    // The person store stands for the whole family file. Looking for it first gives a mistyped
    // name its own message instead of an error number.
    if (!FindStore(storeName, kStoreTypes[STORE_PERSON])) {
        Fail(L"no family file named \"" + std::wstring(baseName) + L"\"");
        return kExitFailed;
    }
    if (DWORD r = OpenFamilyFile(baseName)) {
        Fail(L"cannot open \"" + std::wstring(baseName) + L"\" (error " + std::to_wstring(r) +
             L")");
        return kExitFailed;
    }
    FamilyData data;
    Report report;
    std::wstring what;
    DWORD r = ReadFamilyData(&data, &report, nullptr, &what);
    // Everything needed is in memory by now, so the family file is closed whether or not the
    // reading worked, and is not held open while the GEDCOM is written.
    CloseFamilyFile();
    if (r) {
        Fail(L"cannot read \"" + std::wstring(baseName) + L"\": " + what + L" failed (error " +
             std::to_wstring(r) + L")");
        return kExitFailed;
    }
    WriteInfo info;
    info.submitter = TextOf(baseName);
    info.version7 = version7;
    WriteCounts counts;
    // Created only after the family file has been read, because CREATE_ALWAYS empties an existing
    // file: a wrong name or a failed read leaves an older export as it was.
    FileSink file{CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr)};
    if (file.file == INVALID_HANDLE_VALUE) {
        Fail(L"\"" + std::wstring(path) + L"\": cannot create it (error " +
             std::to_wstring(GetLastError()) + L")");
        return kExitFailed;
    }
    bool written = WriteGedcomTo(data, info, &report, &counts, WriteSink{WriteToFile, &file});
    // The handle was opened without sharing, so DeleteFileW below could not remove the file while
    // it is still open.
    CloseHandle(file.file);
    if (!written) {
        DeleteFileW(path); // no half file under the name asked for
        Fail(L"\"" + std::wstring(path) + L"\": cannot write it (error " +
             std::to_wstring(file.error) + L")");
        return kExitFailed;
    }
    Out(L"Exported \"" + std::wstring(baseName) + L"\" as GEDCOM " +
        (version7 ? L"7.0" : L"5.5.1") + L" to \"" + path + L"\": " + Counted(counts.individuals) +
        L" individuals, " + Counted(counts.families) + L" families, " + Counted(counts.sources) +
        L" sources, " + Counted(counts.repositories) + L" repositories (" + Counted(counts.lines) +
        L" lines).\n");
    Out(Wide(FormatReport(report)));
    return 0;
}
