// The family-file chooser driven through the real program.
#include "tests/screens/harness.h"

#include "app/settings.h"
#include "device/system/registry.h"
#include "rsrc/resource.h"
#include "screens/screens.h"
#include "store/familyfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Takes the script by value and edits that copy, replacing each $ name by its number, so "expect
// rows $LIST 1" carries the value of IDC_FAMILY_FILE_LIST. A $ name that is not in the table stays
// in the script as it is, so new names must be added below.
std::string Ids(std::string script) {
    // Scripts name identifiers by number; these keep the tests readable.
    struct {
        const char* name;
        int value;
    } ids[] = {
        {"LIST", IDC_FAMILY_FILE_LIST},
        {"CHOOSER", IDD_FAMILY_FILE_CHOOSER},
        {"INDEX", IDD_PERSON_INDEX},
        {"NAMING", IDD_FAMILY_FILE_NAME},
        {"NAME", IDC_FAMILY_FILE_NAME},
        {"NEW", IDM_FAMILY_FILE_NEW},
        {"RENAME", IDM_FAMILY_FILE_RENAME},
        {"DELETE", IDM_FAMILY_FILE_DELETE},
        {"EXIT", IDM_EXIT},
        {"CANCEL", IDM_CANCEL},
        {"CONFIRM", IDS_MSG_CONFIRM_CAPTION},
        {"DELETE_Q", IDS_MSG_DELETE_FAMILY_FILE},
        {"EMPTY_C", IDS_MSG_NAME_EMPTY_CAPTION},
        {"EMPTY_T", IDS_MSG_NAME_EMPTY},
        {"SAME_C", IDS_MSG_NAME_SAME_CAPTION},
        {"SAME_T", IDS_MSG_NAME_SAME},
        {"USED_C", IDS_MSG_NAME_IN_USE_CAPTION},
        {"USED_T", IDS_MSG_NAME_IN_USE},
        {"SLASH_C", IDS_MSG_NAME_BACKSLASH_CAPTION},
        {"SLASH_T", IDS_MSG_NAME_BACKSLASH},
    };
    // Longer names first, so that $DELETE_Q is not read as $DELETE.
    std::sort(std::begin(ids), std::end(ids),
              [](const auto& a, const auto& b) { return strlen(a.name) > strlen(b.name); });
    for (auto& id : ids) {
        std::string key = std::string("$") + id.name;
        // Searches from the start after each replacement until the key is gone. This ends because
        // the number put in contains no $ and so cannot form the key again.
        for (size_t at; (at = script.find(key)) != std::string::npos;)
            script.replace(at, key.size(), std::to_string(id.value));
    }
    return script;
}

// Reads the remembered family file name straight from the device's registry, without going through
// the program's settings code. The two failures give texts of their own: "?" if the key cannot be
// opened and "(missing)" if the value cannot be read, so neither passes for a remembered name in a
// comparison.
std::wstring LastDbName() {
    HKEY key;
    wchar_t name[64] = L"?";
    if (DevRegOpenKeyExW(HKEY_LOCAL_MACHINE, KF_APP_KEY, 0, 0, &key) == ERROR_SUCCESS) {
        // The registry call counts in bytes, not characters, so the size of the whole array is
        // passed.
        DWORD size = sizeof name, type = 0;
        if (DevRegQueryValueExW(key, KF_VALUE_LASTDBNAME, nullptr, &type,
                                reinterpret_cast<BYTE*>(name), &size) != ERROR_SUCCESS)
            lstrcpyW(name, L"(missing)");
        DevRegCloseKey(key);
    }
    return name;
}

// A script that fails ends the run with a non-zero exit code, and the errors it collected are
// printed with the failure. The test goes on afterwards, so later checks of the stores still
// report.
void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}
} // namespace

TEST(Chooser, FirstStartCreatesKinfolioAndOpensIt) {
    std::wstring dev = FreshDevice("first-start");
    Expect(RunScript(dev, Ids("expect dialog $INDEX\nok\nexpect dialog $CHOOSER\n"
                              "expect rows $LIST 1\n"
                              "expect row $LIST 0 col 0 \"Kinfolio\"\n"
                              "expect row $LIST 0 col 2 \"0\"\n")));
    // The stores of a family file carry its name plus a letter, so finding KinfolioP shows that
    // the file exists on the device and not just in the list.
    EXPECT_NE(FindStore(L"KinfolioP", 1000), 0u);
}

// The second script looks for the chooser, waits and looks again, so that a family file opening by
// itself a little later would also be noticed.
TEST(Chooser, OneFamilyFileOpensByItselfTwoStayInTheChooser) {
    std::wstring dev = FreshDevice("auto-open");
    ASSERT_EQ(RunCommand(dev, L"CREATEDBSET,Smith"), 0u);
    Expect(RunScript(dev, Ids("expect dialog $INDEX\nok\nexpect dialog $CHOOSER\n")));
    ASSERT_EQ(RunCommand(dev, L"CREATEDBSET,Jones"), 0u);
    // CREATEDBSET forgets the remembered name: with two family files nothing opens.
    Expect(RunScript(dev, Ids("expect dialog $CHOOSER\nwait 300\nexpect dialog $CHOOSER\n"
                              "expect rows $LIST 2\n")));
}

// Jones is expected in row 0 although Smith was created first: the list is in order of name.
// Leaving with Exit and leaving with OK on the chooser have opposite effects on the remembered
// name, so they run as separate starts with a look at the registry after each.
TEST(Chooser, RemembersTheLastFamilyFileUntilOkClosesTheChooser) {
    std::wstring dev = FreshDevice("remembered");
    ASSERT_EQ(RunCommand(dev, L"CREATEDBSET,Smith"), 0u);
    ASSERT_EQ(RunCommand(dev, L"CREATEDBSET,Jones"), 0u);
    // Open Jones by a tap, then leave with Exit from inside: the name is remembered.
    Expect(RunScript(dev, Ids("expect dialog $CHOOSER\nexpect rows $LIST 2\n"
                              "expect row $LIST 0 col 0 \"Jones\"\n"
                              "tap $LIST row 0\nexpect dialog $INDEX\ncommand $EXIT\n")));
    EXPECT_EQ(LastDbName(), L"Jones");
    // The next start reopens it; OK on the chooser then forgets it.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\nok\nexpect dialog $CHOOSER\nok\n")));
    EXPECT_EQ(LastDbName(), L"");
}

// After a refusal the naming dialog stays open with its text, which is why the script clears the
// field before typing the next name. The long name has 36 characters and the field keeps 30,
// ending in 0123. The store found at the end has the shortened name plus P, so the cut name is
// also the one saved.
TEST(Chooser, NamingDialogRefusesEmptySameAndUsedNames) {
    std::wstring dev = FreshDevice("naming");
    ASSERT_EQ(RunCommand(dev, L"CREATEDBSET,Smith"), 0u);
    ASSERT_EQ(RunCommand(dev, L"CREATEDBSET,Jones"), 0u);
    Expect(RunScript(dev,
                     Ids("expect dialog $CHOOSER\n"
                         "command $NEW\nexpect dialog $NAMING\n"
                         "ok\nexpect message $EMPTY_C $EMPTY_T\nanswer ok\nexpect dialog $NAMING\n"
                         "type $NAME \"Smith\"\nok\nexpect message $USED_C $USED_T\nanswer ok\n"
                         "clear $NAME\ntype $NAME \"abcdefghijklmnopqrstuvwxyz0123456789\"\n"
                         "expect text $NAME \"abcdefghijklmnopqrstuvwxyz0123\"\n"
                         "ok\nexpect dialog $CHOOSER\nexpect rows $LIST 3\n"
                         // Renaming to the same name is refused with its own message.
                         "hold $LIST row 0\nmenu $RENAME\nexpect dialog $NAMING\n"
                         "ok\nexpect message $SAME_C $SAME_T\nanswer ok\ncommand $CANCEL\n"
                         "expect dialog $CHOOSER\n")));
    EXPECT_NE(FindStore(L"abcdefghijklmnopqrstuvwxyz0123P", 1000), 0u);
}

// After the rename the list reads Brown, Smith, so row 1 is Smith in both delete steps. Answering
// no first shows that the question really guards the deletion: the count stays at 2 and falls to 1
// only after yes.
TEST(Chooser, RenameAndDeleteThroughTheContextMenu) {
    std::wstring dev = FreshDevice("rename-delete");
    ASSERT_EQ(RunCommand(dev, L"CREATEDBSET,Smith"), 0u);
    ASSERT_EQ(RunCommand(dev, L"CREATEDBSET,Jones"), 0u);
    Expect(RunScript(
        dev,
        Ids("expect dialog $CHOOSER\nexpect row $LIST 0 col 0 \"Jones\"\n"
            "hold $LIST row 0\nmenu $RENAME\nexpect dialog $NAMING\nexpect text $NAME \"Jones\"\n"
            "clear $NAME\ntype $NAME \"Brown\"\nok\nexpect dialog $CHOOSER\n"
            "hold $LIST row 1\nmenu $DELETE\nexpect message $CONFIRM $DELETE_Q\nanswer no\n"
            "expect rows $LIST 2\n"
            "hold $LIST row 1\nmenu $DELETE\nexpect message $CONFIRM $DELETE_Q\nanswer yes\n"
            "expect rows $LIST 1\n")));
    // Jones must be gone as well as Smith: renaming moves the stores to the new name and leaves
    // none under the old one.
    EXPECT_EQ(FindStore(L"JonesP", 1000), 0u);
    EXPECT_EQ(FindStore(L"SmithP", 1000), 0u);
    EXPECT_NE(FindStore(L"BrownP", 1000), 0u);
}

// A new name differing only in letter case names the same family file: allowed, while the
// other family file's name stays in use whatever its case. A backslash is refused.
TEST(Chooser, RenameChangingOnlyLetterCaseIsAllowed) {
    std::wstring dev = FreshDevice("rename-case");
    ASSERT_EQ(RunCommand(dev, L"CREATEDBSET,smith"), 0u);
    ASSERT_EQ(RunCommand(dev, L"CREATEDBSET,Jones"), 0u);
    // The doubled backslashes in the C++ text reach the script as two characters before the
    // closing quote. The backslash is tried both when renaming and when creating, as both ways use
    // the naming dialog. The last row count shows that the refused Brown was not created.
    Expect(
        RunScript(dev, Ids("expect dialog $CHOOSER\nexpect row $LIST 1 col 0 \"smith\"\n"
                           "hold $LIST row 1\nmenu $RENAME\nexpect dialog $NAMING\n"
                           "clear $NAME\ntype $NAME \"JONES\"\nok\nexpect message $USED_C $USED_T\n"
                           "answer ok\nclear $NAME\ntype $NAME \"Smith\\\\\"\nok\n"
                           "expect message $SLASH_C $SLASH_T\nanswer ok\nexpect dialog $NAMING\n"
                           "clear $NAME\ntype $NAME \"Smith\"\nok\nexpect dialog $CHOOSER\n"
                           "expect rows $LIST 2\nexpect row $LIST 1 col 0 \"Smith\"\n"
                           "command $NEW\nexpect dialog $NAMING\ntype $NAME \"Brown\\\\\"\nok\n"
                           "expect message $SLASH_C $SLASH_T\nanswer ok\ncommand $CANCEL\n"
                           "expect dialog $CHOOSER\nexpect rows $LIST 2\n")));
    // Compares the names exactly, including case, so a rename that was accepted but left "smith"
    // in place would fail. Sorting first keeps the check independent of the order in which
    // ListFamilyFiles returns the entries.
    std::vector<std::wstring> names;
    for (const FamilyFileEntry& e : ListFamilyFiles())
        names.push_back(e.baseName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Jones", L"Smith"}));
}

TEST(Chooser, SizesInKilobytesBelowOneMegabyte) {
    // The cases sit on both sides of each change of unit. Sizes are cut, not rounded: 1023 bytes
    // give 0K, and 1048575 bytes, one short of a megabyte, give 1023K. The largest DWORD,
    // 4294967295, is just under 4096 megabytes and gives 4095M, which also shows that nothing
    // overflows on the way.
    const struct {
        DWORD bytes;
        const wchar_t* shown;
    } cases[] = {{0, L"0K"},       {1023, L"0K"},     {1024, L"1K"},         {1048575, L"1023K"},
                 {1048576, L"1M"}, {5u << 20, L"5M"}, {0xFFFFFFFF, L"4095M"}};
    for (const auto& c : cases) {
        wchar_t text[16];
        FormatFamilyFileSize(c.bytes, text);
        EXPECT_STREQ(text, c.shown) << c.bytes;
    }
}
