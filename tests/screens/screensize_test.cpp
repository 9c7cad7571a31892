// The screens on every device screen (240 x 320, 480 x 640, 320 x 240, 640 x 480): what a
// person types into or taps stands where it can be seen, above the menu bar and the input
// panel; and turning the screen lays the open screen out again, keeping what was typed.
#include "tests/screens/views_fixture.h"

#include "device/system/profile.h"

using namespace views;

namespace {
std::string SizeIds(const std::string& script) {
    return Ids(script, {
                           {"NEWP", std::to_string(IDD_NEW_PERSON)},
                           {"CREATE", std::to_string(IDM_PERSON_NEW)},
                           {"SURNAME", std::to_string(IDC_SURNAME)},
                           {"GIVEN1", std::to_string(IDC_GIVEN_NAME1)},
                           {"GIVEN2", std::to_string(IDC_GIVEN_NAME2)},
                           {"GIVEN3", std::to_string(IDC_GIVEN_NAME3)},
                           {"SUFFIX", std::to_string(IDC_NAME_SUFFIX)},
                           {"QUAL", std::to_string(IDC_DATE_QUALIFIER)},
                           {"D1A", std::to_string(IDC_DATE1_FIELD1)},
                           {"D1B", std::to_string(IDC_DATE1_FIELD2)},
                           {"D1C", std::to_string(IDC_DATE1_FIELD3)},
                           {"D2C", std::to_string(IDC_DATE2_FIELD3)},
                       });
}

// Every control of the new-person dialog a person types into or taps.
std::string NewPersonOnScreen() {
    std::string s;
    for (const char* id : {"SURNAME", "GIVEN1", "GIVEN2", "GIVEN3", "SUFFIX", "MALE", "FEMALE",
                           "UNKNOWN", "QUAL", "D1A", "D1B", "D1C"})
        s += std::string("expect onscreen $") + id + "\n";
    return s;
}

CEOID FindPerson(const wchar_t* surname, const wchar_t* given) {
    HANDLE persons = g_stores[STORE_PERSON];
    DWORD n = GetRecordCount(persons);
    for (DWORD i = 0; i < n; ++i) {
        CEOID p = SeekToIndex(persons, i);
        NameSet names;
        if (ReadPersonNames(persons, p, &names, nullptr) == 0 &&
            wcscmp(names.part[NAME_SURNAME], surname) == 0 &&
            wcscmp(names.part[NAME_GIVEN1], given) == 0)
            return p;
    }
    return 0;
}
} // namespace

// The new-person dialog takes text: every field above the input panel on every screen, the
// range row too once the qualifier asks for a second date.
TEST(ScreenSize, TheNewPersonDialogStandsAboveTheInputPanel) {
    std::wstring dev = StartFamily("size-newperson");
    EndFamily(0, 0);
    Expect(RunScript(dev, SizeIds("expect dialog $INDEX\ncommand $CREATE\nexpect dialog $NEWP\n" +
                                  NewPersonOnScreen() +
                                  // "Between" shows the second date row.
                                  "type $QUAL \"BB\"\nexpect onscreen $D2C\n")));
}

// Turned while a person is being entered: the dialog takes its landscape layout, every field
// on the screen, and what was typed and chosen stays; OK creates the person from it.
TEST(ScreenSize, TurningTheScreenKeepsWhatWasTypedInTheNewPersonDialog) {
    if (TestScreen().width > TestScreen().height)
        GTEST_SKIP() << "Wine's virtual desktop turns a portrait screen to landscape only";
    std::wstring dev = StartFamily("size-turn-newperson");
    DevSetProfileValue(DEVPROFILE_DATEORDER, L"0");
    EndFamily(0, 0);
    Expect(RunScript(
        dev, SizeIds("expect dialog $INDEX\ncommand $CREATE\nexpect dialog $NEWP\n"
                     "type $SURNAME \"Abernathy\"\ntype $GIVEN1 \"Clara\"\ntype $GIVEN3 \"Ida\"\n"
                     "tap $FEMALE\ntype $D1A \"7\"\ntype $D1B \"14\"\n"
                     "rotate\n"
                     "expect text $SURNAME \"Abernathy\"\nexpect text $GIVEN1 \"Clara\"\n"
                     "expect text $GIVEN3 \"Ida\"\nexpect checked $FEMALE\n"
                     "expect text $D1A \"7\"\nexpect text $D1B \"14\"\n" +
                     NewPersonOnScreen() + "type $D1C \"1890\"\nscreenshot " +
                     ShotPath(dev, "turned-newperson.png") + "\nok\nexpect dialog $INDEX\n")));
    OpenAgain();
    CEOID clara = FindPerson(L"Abernathy", L"Clara");
    ASSERT_NE(0u, clara);
    NameSet names;
    ASSERT_EQ(0u, ReadPersonNames(g_stores[STORE_PERSON], clara, &names, nullptr));
    EXPECT_STREQ(L"Ida", names.part[NAME_GIVEN3]);
    CloseAgain();
}
