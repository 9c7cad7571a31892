// The service commands: CREATEDBSET makes a family file's six stores and nothing else
// happens on bad input; other words are recognised or ignored; the exit code is the result.
#include "app/cmdline.h"
#include "tests/store_familyfile/fixture.h"

namespace {
class CommandLine : public FamilyFileTest {};

struct Case {
    std::wstring line;
    int exitCode;
    const wchar_t* created; // the family file that then exists, or none
};

TEST_F(CommandLine, Commands) {
    const std::wstring b30(30, L'b'), c31(31, L'c');
    const Case cases[] = {
        {L"CREATEDBSET,Smith", 0, L"Smith"},
        {L"createdbset,Smith", 0, L"Smith"},
        {L"CreateDbSet,Smith Family,ignored", 0, L"Smith Family"},
        {L"CREATEDBSET,,Smith", 0, L"Smith"}, // empty tokens are skipped
        {L"CREATEDBSET," + b30, 0, b30.c_str()},
        {L"CREATEDBSET", ERROR_INVALID_PARAMETER, nullptr},
        {L"CREATEDBSET,", ERROR_INVALID_PARAMETER, nullptr},
        {L"CREATEDBSET,,,", ERROR_INVALID_PARAMETER, nullptr},
        {L"CREATEDBSET," + c31, ERROR_INVALID_PARAMETER, nullptr},
        {L"CREATEDBSETX,Smith", 0, nullptr},
        {L"SETRAPI", 0, nullptr},
        {L"resetrapi", 0, nullptr}, // after SETRAPI (below): a policy was saved
        {L"HELLO,World", 0, nullptr},
        {L",,,", 0, nullptr},
        {L" ", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FreshDevice fresh;
        if (c.line == L"resetrapi") {
            ASSERT_EQ(0, RunCommandLine(L"SETRAPI"));
        }
        EXPECT_EQ(c.exitCode, RunCommandLine(c.line.c_str()));
        std::vector<FamilyFileEntry> files = ListFamilyFiles();
        if (c.created) {
            ASSERT_EQ(1u, files.size());
            EXPECT_STREQ(c.created, files[0].baseName);
            EXPECT_EQ(6, StoresPresent(c.created));
        } else {
            EXPECT_TRUE(files.empty());
        }
        for (HANDLE h : g_stores)
            EXPECT_EQ(nullptr, h);
    }
}

TEST_F(CommandLine, CreateOverAnExistingFamilyLeavesItEmpty) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Smith")});
    CloseFamilyFile();
    EXPECT_EQ(0, RunCommandLine(L"CREATEDBSET,Smith"));
    CEDBASEINFOEX info;
    ASSERT_TRUE(Describe(L"SmithP", 1000, &info));
    EXPECT_EQ(0u, info.dwNumRecords);
}
// The creation's error is the exit code; the remembered name and the policy stay as they were.
TEST_F(CommandLine, FailedCreationIsTheExitCodeAndChangesNothingElse) {
    ASSERT_EQ(0, RunCommandLine(L"CREATEDBSET,Smith"));
    std::string before, policyBefore;
    ASSERT_EQ(0, RunCaptured(L"kinfolio-companion.exe", L"registry", &before, nullptr));
    ASSERT_EQ(0, RunCaptured(L"kinfolio-companion.exe", L"policy 4097", &policyBefore, nullptr));
    {
        FailCreation fail(L'E');
        EXPECT_EQ(ERROR_DISK_FULL, RunCommandLine(L"CREATEDBSET,Jones"));
    }
    EXPECT_EQ(0, StoresPresent(L"Jones"));
    std::string after, policyAfter;
    ASSERT_EQ(0, RunCaptured(L"kinfolio-companion.exe", L"registry", &after, nullptr));
    ASSERT_EQ(0, RunCaptured(L"kinfolio-companion.exe", L"policy 4097", &policyAfter, nullptr));
    EXPECT_NE(std::string::npos, before.find("LASTDBNAME")) << before;
    EXPECT_EQ(before, after);
    EXPECT_EQ(policyBefore, policyAfter);
}
} // namespace
