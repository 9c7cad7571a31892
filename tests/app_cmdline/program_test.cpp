// kinfolio.exe run as a service command by a second process: its exit code, and a volume
// that the process holding a family file open and the command both see the same way.
#include "store/records.h"
#include "tests/store_familyfile/fixture.h"

#include <set>
#include <sstream>

namespace {
class Program : public FamilyFileTest {};

long RunProgram(const std::wstring& args) {
    return RunHelper(L"kinfolio.exe", args);
}

TEST_F(Program, ExitCodeIsTheCommandsResult) {
    EXPECT_EQ(0, RunProgram(L"CREATEDBSET,Jones"));
    EXPECT_EQ(6, StoresPresent(L"Jones"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RunProgram(L"CREATEDBSET"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RunProgram(L"CREATEDBSET," + std::wstring(31, L'x')));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RunProgram(L"CREATEDBSET,Jones\\"));
    EXPECT_EQ(6, StoresPresent(L"Jones"));
    EXPECT_EQ(0, RunProgram(L"SETRAPI"));
    EXPECT_EQ(0, RunProgram(L"whatever"));
    EXPECT_EQ(1u, ListFamilyFiles().size());
}

// A command line of blanks is a command line: no window, exit code 0 at once. (The runtime's
// own copy of the line drops the blanks, and the interactive program started.)
TEST_F(Program, ACommandLineOfBlanksRunsNoInteractiveProgram) {
    for (const wchar_t* blanks : {L"   ", L" \t "}) {
        PROCESS_INFORMATION child;
        ASSERT_EQ(0, RunHelper(L"kinfolio.exe", blanks, &child));
        bool ended = WaitForSingleObject(child.hProcess, 20000) == WAIT_OBJECT_0;
        if (!ended) TerminateProcess(child.hProcess, 99);
        EXPECT_TRUE(ended) << "the interactive program started";
        EXPECT_EQ(0, WaitHelper(child));
    }
    EXPECT_TRUE(ListFamilyFiles().empty()); // nor did it create the first family file
}

// The databases the companion lists: "CEOID\ttype\trecords\tsize\tname" lines.
std::set<std::wstring> CompanionView() {
    std::string out;
    EXPECT_EQ(0, RunCaptured(L"kinfolio-companion.exe", L"databases", &out, nullptr));
    std::set<std::wstring> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.insert(std::wstring(line.begin(), line.end())); // the names here are ASCII
    return lines;
}

std::set<std::wstring> OwnView() {
    std::set<std::wstring> lines;
    for (const auto& [oid, d] : ListedDatabases(0))
        lines.insert(std::to_wstring(oid) + L"\t" + std::to_wstring(d.dwDbaseType) + L"\t" +
                     std::to_wstring(d.dwNumRecords) + L"\t" + std::to_wstring(d.dwSize) + L"\t" +
                     d.szDbaseName);
    return lines;
}

// A family file open and being written here while CREATEDBSET runs in another process.
TEST_F(Program, CreateWhileAnotherProcessHoldsAFamilyOpen) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    PROCESS_INFORMATION child;
    ASSERT_EQ(0, RunHelper(L"kinfolio.exe", L"CREATEDBSET,Jones", &child));
    std::vector<CEOID> written;
    for (DWORD i = 0; i < 200; ++i) {
        CEOID e = AddRecord(g_stores[STORE_EVENT], {LongValue(0x30013, i)});
        ASSERT_NE(0u, e);
        written.push_back(e);
    }
    ASSERT_EQ(0, WaitHelper(child));

    // This process sees the new family file, and its own records in place.
    EXPECT_EQ(6, StoresPresent(L"Jones"));
    EXPECT_EQ(200u, GetRecordCount(g_stores[STORE_EVENT]));
    for (DWORD i = 0; i < 200; i += 37)
        EXPECT_EQ(i, IndexOfRecord(g_stores[STORE_EVENT], written[i]));
    ASSERT_NE(0u, AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Smith")}));
    // A third process sees exactly what this one sees.
    EXPECT_EQ(OwnView(), CompanionView());

    CloseFamilyFile();
    EXPECT_EQ(OwnView(), CompanionView());
}

// CREATEDBSET of the very family file held open here: whatever the command's result, the
// two processes agree on the volume afterwards, and the open handles fail cleanly.
TEST_F(Program, ReplacingAFamilyHeldOpenElsewhereKeepsTheVolumeConsistent) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    for (DWORD i = 0; i < 20; ++i)
        AddRecord(g_stores[STORE_EVENT], {LongValue(0x30013, i)});
    long code = RunProgram(L"CREATEDBSET,Smith");
    DWORD count = GetRecordCount(g_stores[STORE_EVENT]);
    EXPECT_TRUE(count == 20u || (code == 0 && (count == 0u || count == 0xFFFFFFFFu)))
        << "exit " << code << ", count " << count;
    EXPECT_EQ(OwnView(), CompanionView());
    CloseFamilyFile();
    EXPECT_EQ(OwnView(), CompanionView());
}
} // namespace
