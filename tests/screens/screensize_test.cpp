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
                           {"EDITOR", std::to_string(IDD_EVENT_EDITOR)},
                           {"SLOT1", std::to_string(IDC_SLOT1_NAME)},
                           {"MAIN", std::to_string(IDC_MAIN_PERSON)},
                           {"PLACE", std::to_string(IDC_PLACE)},
                           {"NOTES", std::to_string(IDM_NOTES)},
                           {"NOTE_EDITOR", std::to_string(IDD_NOTE_EDITOR)},
                           {"CITATIONS", std::to_string(IDM_CITATIONS)},
                           {"CITATION_EDITOR", std::to_string(IDD_CITATION_EDITOR)},
                           {"DETAILS_CMD", std::to_string(IDM_CITATION_DETAILS)},
                           {"DETAILS", std::to_string(IDD_CITATION_DETAILS)},
                           {"SOURCE", std::to_string(IDC_SOURCE_CHOOSE)},
                           {"QUALITY4", std::to_string(IDC_QUALITY_4)},
                           {"DETAIL", std::to_string(IDC_CITATION_DETAIL)},
                           {"PAGE", std::to_string(IDC_PAGE_TEXT)},
                           {"EDIT_NAME", std::to_string(IDM_EDIT_NAME)},
                           {"NAMES", std::to_string(IDD_NAME_EDITOR)},
                           {"FIND", std::to_string(IDM_FIND)},
                           {"FINDER", std::to_string(IDD_FIND_PERSON)},
                           {"SOUNDEX_CMD", std::to_string(IDM_SOUNDEX)},
                           {"SOUNDEX", std::to_string(IDD_SOUNDEX)},
                           {"FILTER_CMD", std::to_string(IDM_PERSON_FILTER)},
                           {"FILTER", std::to_string(IDD_PERSON_FILTER)},
                           {"B1", std::to_string(IDC_CRITERION1_BUTTON)},
                           {"CRITERION", std::to_string(IDD_FILTER_CRITERION)},
                           {"FIELD", std::to_string(IDC_CRITERION_FIELD)},
                           {"VALUE", std::to_string(IDC_CRITERION_VALUE)},
                       });
}

std::string OnScreen(std::initializer_list<const char*> ids) {
    std::string s;
    for (const char* id : ids)
        s += std::string("expect onscreen $") + id + "\n";
    return s;
}

// Paul Hill, married to Wendy Stone in 1955 at Leeds; his view is the last one shown.
std::wstring StartHills(const char* name) {
    std::wstring dev = StartFamily(name);
    DevSetProfileValue(DEVPROFILE_DATEORDER, L"0");
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    CEOID wendy = AddPerson(L"Wendy", L"Stone", SEX_FEMALE, kNoPerson, kNoPerson, 1931);
    CEOID wed = WriteEventRecord(0, paul, wendy, kNoPerson, EncodeDate(1955, 6, 0), kNoDate,
                                 EVENT_MARRIAGE, 0, L"Leeds", L"", false);
    EXPECT_NE(0u, wed);
    EndFamily(paul, 0);
    return dev;
}

// Every control of the new-person dialog a person types into or taps.
std::string NewPersonOnScreen() {
    std::string s;
    for (const char* id : {"SURNAME", "GIVEN1", "GIVEN2", "GIVEN3", "SUFFIX", "MALE", "FEMALE",
                           "UNKNOWN", "QUAL", "D1A", "D1B", "D1C"})
        s += std::string("expect onscreen $") + id + "\n";
    return s;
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

// Every screen that takes text shows what a person types into or taps above the input panel
// on every screen: each is reached from Paul's individual view or the person index.
TEST(ScreenSize, EveryEditorStandsAboveTheInputPanel) {
    const std::string view = "expect dialog $VIEW\n", index = view + "ok\nexpect dialog $INDEX\n";
    const struct {
        const char* screen;
        std::string reach, checks;
    } cases[] = {
        {"event editor", view + "tap $LIST row 1\nexpect dialog $EDITOR\n",
         OnScreen({"MAIN", "SLOT1", "QUAL", "D1A", "D1B", "D1C", "PLACE"})},
        {"note editor", view + "command $NOTES\nexpect dialog $NOTE_EDITOR\n", OnScreen({"PAGE"})},
        {"citation details",
         view + "command $CITATIONS\nexpect dialog $CITATION_EDITOR\ncommand $DETAILS_CMD\n"
                "expect dialog $DETAILS\n",
         OnScreen({"SOURCE", "QUALITY4", "QUAL", "D1A", "D1C", "DETAIL"})},
        {"name editor", view + "command $EDIT_NAME\nexpect dialog $NAMES\n",
         OnScreen({"SURNAME", "GIVEN1", "GIVEN2", "GIVEN3", "SUFFIX"})},
        {"find", index + "command $FIND\nexpect dialog $FINDER\n", OnScreen({"SURNAME", "GIVEN1"})},
        {"Soundex calculator", index + "command $SOUNDEX_CMD\nexpect dialog $SOUNDEX\n",
         OnScreen({"SURNAME"})},
        {"filter criterion",
         index + "command $FILTER_CMD\nexpect dialog $FILTER\ntap $B1\nexpect dialog $CRITERION\n",
         OnScreen({"FIELD", "VALUE"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        std::wstring dev = StartHills("size-editors");
        Expect(RunScript(dev, SizeIds(c.reach + c.checks)));
    }
}

// Turned with a place typed into the event editor: its landscape layout, everything on the
// screen, the place kept and saved with OK.
TEST(ScreenSize, TurningTheEventEditorKeepsTheTypedPlace) {
    if (TestScreen().width > TestScreen().height)
        GTEST_SKIP() << "Wine's virtual desktop turns a portrait screen to landscape only";
    std::wstring dev = StartHills("size-turn-editor");
    Expect(RunScript(dev,
                     SizeIds("expect dialog $VIEW\ntap $LIST row 1\nexpect dialog $EDITOR\n"
                             "clear $PLACE\ntype $PLACE \"York\"\nrotate\n"
                             "expect text $PLACE \"York\"\n" +
                             OnScreen({"MAIN", "SLOT1", "QUAL", "D1A", "D1C", "PLACE"}) +
                             "expect text $SLOT1 \"Wendy Stone\"\nscreenshot " +
                             ShotPath(dev, "turned-editor.png") + "\nok\nexpect dialog $VIEW\n")));
    OpenAgain();
    CEOID paul = FindPerson(L"Hill", L"Paul");
    ASSERT_NE(0u, paul);
    bool found = false;
    std::vector<CEOID> events = ListOf(paul);
    for (CEOID e : events) {
        wchar_t place[64] = L"";
        ReadStringProperty(g_stores[STORE_EVENT], e, kEventPlace, place, 64);
        if (wcscmp(place, L"York") == 0) found = true;
    }
    EXPECT_TRUE(found) << "the typed place was not saved";
    CloseAgain();
}

// The note editor turned with text typed: the text kept, its edit above the panel again; and
// the individual view behind it laid out for the turned screen when it comes back.
TEST(ScreenSize, TurningTheNoteEditorKeepsItsTextAndTheViewFollows) {
    if (TestScreen().width > TestScreen().height)
        GTEST_SKIP() << "Wine's virtual desktop turns a portrait screen to landscape only";
    std::wstring dev = StartHills("size-turn-note");
    Expect(
        RunScript(dev, SizeIds("expect dialog $VIEW\ncommand $NOTES\nexpect dialog $NOTE_EDITOR\n"
                               "type $PAGE \"Came to the town\"\nrotate\n"
                               "expect text $PAGE \"Came to the town\"\n" +
                               OnScreen({"PAGE"}) + "type $PAGE \" as a child.\"\nscreenshot " +
                               ShotPath(dev, "turned-note.png") + "\nok\nexpect dialog $VIEW\n" +
                               OnScreen({"NAME", "LIST"}) +
                               "expect row $LIST 1 col 2 \"Wendy Stone\"\nscreenshot " +
                               ShotPath(dev, "turned-view.png") + "\nok\nexpect dialog $INDEX\n" +
                               OnScreen({"PEOPLE"}) +
                               "tap $PEOPLE row 1\nexpect dialog $VIEW\n"
                               "expect text $NAME \"Wendy Stone\"\n")));
}
