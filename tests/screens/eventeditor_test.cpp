// The event editor driven through the individual and family views: what it shows for the
// husband and for the wife, the person slots with their choosers and context menu, saving
// with the event lists kept in step, the Died event, deleting, notes, going to a person.
#include "tests/screens/views_fixture.h"

#include "device/system/profile.h"
#include "store/notes.h"

#include <vector>

using namespace views;

namespace {
// Turns the $NAME marks of a script into the numbers of the controls, commands, dialogs and
// messages. The table adds the editor's own names to those that Ids supplies: $VIEW, $LIST,
// $CHOOSER and $FAMILY are used below without being in it. Of the second date it names just the
// third field, so a script that needs the other two has to add them here first.
std::string EdIds(const std::string& script) {
    return Ids(script, {
                           {"EDITOR", std::to_string(IDD_EVENT_EDITOR)},
                           {"TYPE", std::to_string(IDC_EVENT_TYPE_NAME)},
                           {"MAIN", std::to_string(IDC_MAIN_PERSON)},
                           {"CAP1", std::to_string(IDC_SLOT1_CAPTION)},
                           {"CAP2", std::to_string(IDC_SLOT2_CAPTION)},
                           {"PICK1", std::to_string(IDC_SLOT1_CHOOSE)},
                           {"PICK2", std::to_string(IDC_SLOT2_CHOOSE)},
                           {"SLOT1", std::to_string(IDC_SLOT1_NAME)},
                           {"SLOT2", std::to_string(IDC_SLOT2_NAME)},
                           {"PLACE", std::to_string(IDC_PLACE)},
                           {"QUAL", std::to_string(IDC_DATE_QUALIFIER)},
                           {"D1A", std::to_string(IDC_DATE1_FIELD1)},
                           {"D1B", std::to_string(IDC_DATE1_FIELD2)},
                           {"D1C", std::to_string(IDC_DATE1_FIELD3)},
                           {"D2C", std::to_string(IDC_DATE2_FIELD3)},
                           {"NOTE_IND", std::to_string(IDC_NOTE_INDICATOR)},
                           {"NOTES", std::to_string(IDM_NOTES)},
                           {"NOTE_EDITOR", std::to_string(IDD_NOTE_EDITOR)},
                           {"PAGE", std::to_string(IDC_PAGE_TEXT)},
                           {"SLOT_CLEAR", std::to_string(IDM_SLOT_CLEAR)},
                           {"SLOT_CHOOSE", std::to_string(IDM_SLOT_CHOOSE)},
                           {"DEL_EVENT", std::to_string(IDM_DELETE_EVENT)},
                           {"DEL_T", std::to_string(IDS_MSG_DELETE_EVENT)},
                           {"BIRTH_C", std::to_string(IDS_MSG_BIRTH_DELETE_CAPTION)},
                           {"BIRTH_T", std::to_string(IDS_MSG_BIRTH_DELETE)},
                           {"DAY_C", std::to_string(IDS_MSG_DATE_DAY_CAPTION)},
                           {"DAY_T", std::to_string(IDS_MSG_DATE_DAY)},
                       });
}

// Fixes the date order and separator in the device profile after StartFamily, so that the field
// texts the scripts expect do not follow the machine's own setting. The result is what RunScript
// and ShotPath take as their first argument. Call it before adding people and before the first
// script.
std::wstring StartEditorFamily(const char* name) {
    std::wstring dev = StartFamily(name);
    // With order 0 the three date fields read month, day, year: EncodeDate(1955, 6, 0) shows "06",
    // "00" and "1955" in $D1A, $D1B and $D1C. Under another order the typed digits would land in a
    // different part of the date.
    DevSetProfileValue(DEVPROFILE_DATEORDER, L"0");
    DevSetProfileValue(DEVPROFILE_DATESEPARATOR, L"/");
    return dev;
}

// Identifier 0 asks for a new record. The principal goes to property 0, the other person to
// property 1 and nobody to property 2, so for Paul and Wendy the husband is in 0 and the wife in
// 1. The second date stays empty.
CEOID AddPlacedEvent(CEOID principal, WORD type, DWORD date, CEOID first, const wchar_t* place) {
    CEOID e =
        WriteEventRecord(0, principal, first, kNoPerson, date, kNoDate, type, 0, place, L"", false);
    // EXPECT and not ASSERT, because the fatal gtest macros return without a value and do not
    // compile in a function that returns one. After a failed write the test reports it and goes on
    // with identifier 0.
    EXPECT_NE(0u, e);
    return e;
}

// Paul Hill married Wendy Stone in 1955; Ruth Adams and Xena Young are the other women, Tom
// Baker the other man.
struct Marriage {
    // wed is the event record, the other five are people. The identifiers stay the same when the
    // stores are closed and reopened, which lets a test compare them after a script has run.
    CEOID paul, ruth, wendy, xena, tom, wed;
};
// The choosers sort by surname, so these names fix the rows the scripts tap: the women are Adams
// 0, Stone 1 and Young 2, the men Baker 0 and Hill 1. A person added here shifts those rows and
// the expected row counts.
Marriage AddMarriage() {
    Marriage m;
    m.paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    m.ruth = AddPerson(L"Ruth", L"Adams", SEX_FEMALE, kNoPerson, kNoPerson, 1929);
    m.wendy = AddPerson(L"Wendy", L"Stone", SEX_FEMALE, kNoPerson, kNoPerson, 1931);
    m.xena = AddPerson(L"Xena", L"Young", SEX_FEMALE, kNoPerson, kNoPerson, 1933);
    m.tom = AddPerson(L"Tom", L"Baker", SEX_MALE, kNoPerson, kNoPerson, 1928);
    // Dated after both births, so the wedding is row 1 in the list of either spouse, below the
    // birth in row 0.
    m.wed = AddPlacedEvent(m.paul, EVENT_MARRIAGE, EncodeDate(1955, 0, 0), m.wendy, L"");
    return m;
}

// Reads the reference from the person store itself, so a test sees what was saved and not what a
// view displays. The stores must be open: call it between OpenAgain and CloseAgain.
CEOID DeathOf(CEOID person) {
    DWORD death = 0;
    ReadLongProperty(g_stores[STORE_PERSON], person, kPersonDeath, &death);
    return death;
}
} // namespace

// One script visits the same marriage twice, from Paul and then from Wendy, and saves both times.
// The stores are read afterwards, so a slot swapped or a list re-sorted by either save would show
// up.
TEST(EventEditor, MarriageForTheHusbandAndForTheWife) {
    std::wstring dev = StartEditorFamily("editor-marriage");
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    CEOID wendy = AddPerson(L"Wendy", L"Stone", SEX_FEMALE, kNoPerson, kNoPerson, 1931);
    CEOID wed = AddPlacedEvent(paul, EVENT_MARRIAGE, EncodeDate(1955, 6, 0), wendy, L"Leeds");
    // With 0 as the second person the program starts in the individual view of the first. A
    // couple, as in the family view test below, makes it start in the family view.
    EndFamily(paul, 0);
    OpenAgain();
    // Both lists are copied while the stores are open, then the stores are closed again before the
    // program runs on them.
    std::vector<CEOID> paulBefore = ListOf(paul), wendyBefore = ListOf(wendy);
    CloseAgain();

    // In the event list column 1 opens the editor and column 2 goes to the other person. A
    // marriage uses one slot, so everything of the second is hidden. In the first, the name and
    // the choose button exclude each other: a filled slot shows the name, an empty one the button.
    std::string script =
        "expect dialog $VIEW\ntap $LIST row 1 col 1\nexpect dialog $EDITOR\n"
        "expect text $TYPE \"Marriage\"\nexpect text $MAIN \"Paul Hill\"\n"
        "expect text $CAP1 \"Wife:\"\nexpect shown $CAP1\n"
        "expect text $SLOT1 \"Wendy Stone\"\nexpect shown $SLOT1\nexpect hidden $PICK1\n"
        "expect hidden $CAP2\nexpect hidden $SLOT2\nexpect hidden $PICK2\n"
        "expect text $PLACE \"Leeds\"\nexpect text $QUAL \"Exact\"\n"
        "expect text $D1A \"06\"\nexpect text $D1B \"00\"\nexpect text $D1C \"1955\"\n"
        "expect focus $D1A\nexpect hidden $NOTE_IND\n"
        "screenshot " +
        ShotPath(dev, "event-editor.png") +
        "\n"
        // A note for the event: the indicator shows once it has one.
        "command $NOTES\nexpect dialog $NOTE_EDITOR\ntype $PAGE \"Met at a dance\"\nok\n"
        "expect dialog $EDITOR\nexpect shown $NOTE_IND\n"
        "ok\nexpect dialog $VIEW\n"
        // For the wife: she is the main person, the husband is in the slot.
        "tap $LIST row 1 col 2\nexpect text $NAME \"Wendy Stone\"\n"
        "tap $LIST row 1 col 1\nexpect dialog $EDITOR\n"
        "expect text $MAIN \"Wendy Stone\"\nexpect text $CAP1 \"Husband:\"\n"
        "expect text $SLOT1 \"Paul Hill\"\nexpect shown $NOTE_IND\n"
        "clear $PLACE\ntype $PLACE \"York\"\nok\nexpect dialog $VIEW\n"
        "expect text $NAME \"Wendy Stone\"\n";
    Expect(RunScript(dev, EdIds(script)));

    OpenAgain();
    // The last save was made from Wendy's side, where she was the main person and Paul sat in the
    // slot. The record must still hold the husband in property 0 and the wife in property 1: what
    // the editor shows first does not decide what is stored first.
    EXPECT_EQ(EventSlot(wed, 0), paul);
    EXPECT_EQ(EventSlot(wed, 1), wendy);
    EXPECT_EQ(EventSlot(wed, 2), kNoPerson);
    EXPECT_EQ(PlaceOf(wed), L"York");
    EXPECT_EQ(FirstDate(wed), EncodeDate(1955, 6, 0));
    // Neither the place nor an unchanged slot touched a list.
    EXPECT_EQ(ListOf(paul), paulBefore);
    EXPECT_EQ(ListOf(wendy), wendyBefore);
    // The note belongs to the event and not to a person, which is why the indicator is also shown
    // when the editor is opened for Wendy.
    EXPECT_NE(SeekFirstOwned(g_stores[STORE_NOTE], wed), 0u);
    CloseAgain();
}

// Two scripts in a row on the same family: the second starts from the wedding with Xena that the
// first one saved. Each is followed by a look at the lists of those who gained or lost the event
// and of those who must not change.
TEST(EventEditor, ReplacingAndClearingASlotMovesTheEventBetweenThoseListsOnly) {
    std::wstring dev = StartEditorFamily("editor-slots");
    const Marriage m = AddMarriage();
    const CEOID paul = m.paul, ruth = m.ruth, wendy = m.wendy, xena = m.xena, wed = m.wed;
    EndFamily(paul, 0);
    OpenAgain();
    // Ruth is the control: the chooser offers her but nobody picks her, so her list has to come
    // through both scripts unchanged. Paul stays in the event, so his list must not change when
    // the wife is replaced.
    std::vector<CEOID> ruthBefore = ListOf(ruth), paulBefore = ListOf(paul);
    CloseAgain();

    // The chooser of the wife's slot offers the women: Adams Ruth, Stone Wendy, Young Xena.
    Expect(RunScript(dev, EdIds("expect dialog $VIEW\ntap $LIST row 1 col 1\n"
                                "expect dialog $EDITOR\nhold $SLOT1\nmenu $SLOT_CHOOSE\n"
                                "expect dialog $CHOOSER\nexpect rows $CHOICES 3\n"
                                "expect row $CHOICES 2 col 0 \"Young, Xena\" colour red\n"
                                "tap $CHOICES row 2\nexpect dialog $EDITOR\n"
                                "expect text $SLOT1 \"Xena Young\"\nexpect hidden $PICK1\n"
                                "ok\nexpect dialog $VIEW\n"
                                "expect row $LIST 1 col 2 \"Xena Young\" colour red\n")));
    OpenAgain();
    EXPECT_EQ(EventSlot(wed, 0), paul);
    EXPECT_EQ(EventSlot(wed, 1), xena);
    EXPECT_FALSE(ListHolds(wendy, wed));
    EXPECT_TRUE(ListHolds(xena, wed));
    // Comparing the whole list, and not just asking whether it holds the event, also catches a
    // wedding that was taken out and put back in another position.
    EXPECT_EQ(ListOf(paul), paulBefore);
    EXPECT_EQ(ListOf(ruth), ruthBefore);
    CloseAgain();

    // Clearing the slot: the choose button comes back and Xena's list loses the event.
    Expect(RunScript(dev, EdIds("expect dialog $VIEW\ntap $LIST row 1 col 1\n"
                                "expect dialog $EDITOR\nhold $SLOT1\nmenu $SLOT_CLEAR\n"
                                "expect hidden $SLOT1\nexpect shown $PICK1\n"
                                "ok\nexpect dialog $VIEW\n")));
    OpenAgain();
    EXPECT_EQ(EventSlot(wed, 1), kNoPerson);
    EXPECT_FALSE(ListHolds(xena, wed));
    // Clearing the slot empties property 1 but does not delete the event. It stays with Paul, with
    // nobody as the wife.
    EXPECT_TRUE(ListHolds(paul, wed));
    EXPECT_EQ(ListOf(ruth), ruthBefore);
    CloseAgain();
}

// The reverse of the test above: the editor is opened for the person in property 1, so the slot on
// the screen stands for property 0. Writing the chosen man to property 1 would overwrite Wendy,
// the main person.
TEST(EventEditor, ReplacingTheHusbandForTheWifeWritesTheNewHusbandToPropertyZero) {
    std::wstring dev = StartEditorFamily("editor-husband");
    const Marriage m = AddMarriage();
    const CEOID paul = m.paul, tom = m.tom, wendy = m.wendy, wed = m.wed;
    EndFamily(wendy, 0);
    OpenAgain();
    std::vector<CEOID> paulBefore = ListOf(paul), wendyBefore = ListOf(wendy),
                       ruthBefore = ListOf(m.ruth), xenaBefore = ListOf(m.xena);
    CloseAgain();

    // Shown for Wendy, the slot holds the husband; the chooser offers the men.
    Expect(RunScript(dev, EdIds("expect dialog $VIEW\ntap $LIST row 1 col 1\n"
                                "expect dialog $EDITOR\nexpect text $MAIN \"Wendy Stone\"\n"
                                "expect text $CAP1 \"Husband:\"\n"
                                "expect text $SLOT1 \"Paul Hill\"\n"
                                "hold $SLOT1\nmenu $SLOT_CHOOSE\nexpect dialog $CHOOSER\n"
                                "expect rows $CHOICES 2\n"
                                "expect row $CHOICES 0 col 0 \"Baker, Tom\" colour blue\n"
                                "tap $CHOICES row 0\nexpect dialog $EDITOR\n"
                                "expect text $SLOT1 \"Tom Baker\"\nok\nexpect dialog $VIEW\n"
                                "expect text $NAME \"Wendy Stone\"\n"
                                "expect row $LIST 1 col 2 \"Tom Baker\" colour blue\n")));
    OpenAgain();
    // Tom takes Paul's place in property 0 while Wendy keeps property 1, and property 2 stays
    // empty.
    EXPECT_EQ(EventSlot(wed, 0), tom);
    EXPECT_EQ(EventSlot(wed, 1), wendy);
    EXPECT_EQ(EventSlot(wed, 2), kNoPerson);
    EXPECT_TRUE(ListHolds(tom, wed));
    // Paul's expected list is his old one without the wedding, the rest in the same order: {birth,
    // wed} becomes {birth}. The comparison fails if the event is still there or if anything else
    // was removed with it.
    paulBefore.erase(std::remove(paulBefore.begin(), paulBefore.end(), wed), paulBefore.end());
    EXPECT_EQ(ListOf(paul), paulBefore);
    EXPECT_EQ(ListOf(wendy), wendyBefore);
    EXPECT_EQ(ListOf(m.ruth), ruthBefore);
    EXPECT_EQ(ListOf(m.xena), xenaBefore);
    CloseAgain();
}

// The list is put out of date order on purpose, so that sorting leaves a trace. The first script
// changes just the place and must leave the wrong order alone, the second retypes the year and
// must correct it.
TEST(EventEditor, OnlyADateChangeResortsTheLists) {
    std::wstring dev = StartEditorFamily("editor-resort");
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    CEOID grad = AddEvent(paul, 5, 1950);    // Graduation
    CEOID census = AddEvent(paul, 38, 1960); // Census
    // Another program moved the graduation to 1970 without re-sorting the list, so the list
    // shows it out of date order: birth, graduation 1970, census 1960.
    ASSERT_NE(0u, WriteEventRecord(grad, paul, kNoPerson, kNoPerson, EncodeDate(1970, 0, 0),
                                   kNoDate, 5, 0, L"", L"", false));
    EndFamily(paul, 0);
    OpenAgain();
    CEOID birth = PersonBirth(paul);
    // The precondition of the test: had the rewrite above sorted the list already, the check after
    // the first script could not tell whether the editor had left the order alone.
    ASSERT_EQ(ListOf(paul), (std::vector<CEOID>{birth, grad, census}));
    CloseAgain();

    // The graduation is still in row 1, although its date of 1970 would put it after the census of
    // 1960.
    Expect(RunScript(dev, EdIds("expect dialog $VIEW\ntap $LIST row 1 col 1\n"
                                "expect dialog $EDITOR\nexpect text $TYPE \"Graduation\"\n"
                                "type $PLACE \"Oxford\"\nok\nexpect dialog $VIEW\n")));
    OpenAgain();
    EXPECT_EQ(PlaceOf(grad), L"Oxford");
    EXPECT_EQ(ListOf(paul), (std::vector<CEOID>{birth, grad, census}));
    CloseAgain();

    // Retyping the year counts as a change of the date: the list is put in order.
    Expect(RunScript(dev, EdIds("expect dialog $VIEW\ntap $LIST row 1 col 1\n"
                                "expect dialog $EDITOR\nclear $D1C\ntype $D1C \"1970\"\n"
                                "ok\nexpect dialog $VIEW\n")));
    OpenAgain();
    // The typed year equals the stored one, so the value of the date does not change. Retyping
    // alone brings the sort about: 1930, 1960, 1970.
    EXPECT_EQ(ListOf(paul), (std::vector<CEOID>{birth, census, grad}));
    CloseAgain();
}

// Covers the choosers by role: father, mother, and the partner of a person of unknown sex. It also
// checks that a chooser closed without a choice leaves its slot empty, and that the delete command
// on a birth leads to a message and back to the editor.
TEST(EventEditor, ChildEventSlotsChooseByRoleAndTheBirthStays) {
    std::wstring dev = StartEditorFamily("editor-child");
    CEOID frank = AddPerson(L"Frank", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1900);
    CEOID mary = AddPerson(L"Mary", L"Hill", SEX_FEMALE, kNoPerson, kNoPerson, 1902);
    // The people are picked for the row counts. Besides Frank, John is the one man and Mary the
    // one woman, so the father's and the mother's chooser have one row each. Kim, of unknown sex,
    // is in neither. Kim's own chooser then offers the other three.
    AddPerson(L"John", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1870);
    CEOID kim = AddPerson(L"Kim", L"Cole", SEX_UNKNOWN, kNoPerson, kNoPerson, 1948);
    // No partner and no date: the slot starts with its choose button, and the event still comes
    // after Kim's birth, in row 1. The underscore is there because union is a C++ keyword.
    CEOID union_ = AddPlacedEvent(kim, EVENT_MARRIAGE, kNoDate, kNoPerson, L"");
    EndFamily(frank, 0);

    // Frank's own birth: father (men only, not Frank) and mother (women only).
    Expect(RunScript(dev, EdIds("expect dialog $VIEW\ntap $LIST row 0 col 1\n"
                                "expect dialog $EDITOR\nexpect text $TYPE \"Birth\"\n"
                                "expect text $CAP1 \"Father:\"\nexpect text $CAP2 \"Mother:\"\n"
                                "expect shown $PICK1\nexpect shown $PICK2\n"
                                "expect hidden $SLOT1\nexpect hidden $SLOT2\n"
                                "expect text $D1C \"1900\"\n"
                                "tap $PICK1\nexpect dialog $CHOOSER\nexpect rows $CHOICES 1\n"
                                "expect row $CHOICES 0 col 0 \"Hill, John\" colour blue\n"
                                "ok\nexpect dialog $EDITOR\nexpect shown $PICK1\n"
                                "tap $PICK2\nexpect dialog $CHOOSER\nexpect rows $CHOICES 1\n"
                                "tap $CHOICES row 0\nexpect dialog $EDITOR\n"
                                "expect text $SLOT2 \"Mary Hill\"\nexpect hidden $PICK2\n"
                                "screenshot " +
                                ShotPath(dev, "birth-editor.png") +
                                "\n"
                                // A birth is never deleted from the editor.
                                "command $DEL_EVENT\nexpect message $BIRTH_C $BIRTH_T\n"
                                "answer ok\nexpect dialog $EDITOR\n"
                                "ok\nexpect dialog $VIEW\nexpect text $MOTHER \"Mary Hill\"\n")));
    OpenAgain();
    CEOID birth = PersonBirth(frank);
    EXPECT_TRUE(EventExists(birth));
    // The father's chooser was closed with ok and no row tapped, so property 1 stays empty and
    // Mary goes to property 2. The slots are tied to their roles and do not move up to fill a gap.
    EXPECT_EQ(EventSlot(birth, 1), kNoPerson);
    EXPECT_EQ(EventSlot(birth, 2), mary);
    // Choosing a parent puts the child's birth into that parent's list too.
    EXPECT_TRUE(ListHolds(mary, birth));
    EXPECT_EQ(ListEntry(frank, 0), birth);
    // Kim, of unknown sex, is shown the marriage: the partner may be anyone but Kim.
    WriteLastView(kim, 0);
    CloseAgain();
    Expect(RunScript(dev, EdIds("expect dialog $VIEW\nexpect text $NAME \"Kim Cole\"\n"
                                "tap $LIST row 1 col 1\nexpect dialog $EDITOR\n"
                                "expect text $MAIN \"Kim Cole\"\nexpect shown $PICK1\n"
                                "tap $PICK1\nexpect dialog $CHOOSER\nexpect rows $CHOICES 3\n"
                                "ok\nexpect dialog $EDITOR\nok\nexpect dialog $VIEW\n")));
    OpenAgain();
    EXPECT_EQ(EventSlot(union_, 0), kim);
    EXPECT_EQ(EventSlot(union_, 1), kNoPerson);
    CloseAgain();
}

// Follows the death reference of the person through saving and deleting. Saving a Died event in
// the editor sets the reference, deleting that event clears it, and deleting the graduation in
// between must not touch it.
TEST(EventEditor, DiedEventAndDeleting) {
    std::wstring dev = StartEditorFamily("editor-died");
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    CEOID grad = AddEvent(paul, 5, 1950);
    // Written without a current person: nobody's death event yet.
    CEOID died = AddEvent(paul, EVENT_DIED, 1990);
    EndFamily(paul, 0);
    OpenAgain();
    // Checked first, since otherwise the later check could pass on a reference that AddEvent had
    // set and the editor had nothing to do with.
    ASSERT_EQ(DeathOf(paul), kNoEvent);
    CloseAgain();

    // Rows: birth, graduation, died.
    Expect(RunScript(dev, EdIds("expect dialog $VIEW\nexpect rows $LIST 3\n"
                                "tap $LIST row 2 col 1\nexpect dialog $EDITOR\n"
                                "expect text $TYPE \"Died\"\nexpect hidden $CAP1\n"
                                "expect hidden $PICK1\nexpect hidden $PICK2\n"
                                "clear $D1C\ntype $D1C \"1991\"\nok\nexpect dialog $VIEW\n"
                                "tap $LIST row 1 col 1\nexpect dialog $EDITOR\n"
                                "command $DEL_EVENT\nexpect message $CONFIRM $DEL_T\n"
                                "answer no\nexpect dialog $EDITOR\n"
                                "command $DEL_EVENT\nexpect message $CONFIRM $DEL_T\n"
                                "answer yes\nexpect dialog $VIEW\nexpect rows $LIST 2\n")));
    OpenAgain();
    EXPECT_EQ(DeathOf(paul), died);
    EXPECT_EQ(FirstDate(died), EncodeDate(1991, 0, 0));
    // The first delete was answered with no and returned to the editor with the event still there,
    // the second with yes. With the graduation gone, the Died event moves up from row 2 to row 1,
    // where the next script taps it.
    EXPECT_FALSE(EventExists(grad));
    EXPECT_FALSE(ListHolds(paul, grad));
    CloseAgain();

    // Deleting the Died event through the editor clears the death event reference.
    Expect(RunScript(dev, EdIds("expect dialog $VIEW\ntap $LIST row 1 col 1\n"
                                "expect dialog $EDITOR\nexpect text $TYPE \"Died\"\n"
                                "command $DEL_EVENT\nanswer yes\nexpect dialog $VIEW\n"
                                "expect rows $LIST 1\n")));
    OpenAgain();
    EXPECT_EQ(DeathOf(paul), kNoEvent);
    EXPECT_FALSE(EventExists(died));
    CloseAgain();
}

// Tapping the name in a filled slot saves the event and leaves for that person, with no ok in
// between. The save is checked like any other, so an impossible date keeps the user in the editor.
TEST(EventEditor, GoingToASlotsPersonSavesFirst) {
    std::wstring dev = StartEditorFamily("editor-goto");
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    CEOID wendy = AddPerson(L"Wendy", L"Stone", SEX_FEMALE, kNoPerson, kNoPerson, 1931);
    // Without a date the fields can be typed into at once. Just the corrected day needs a clear
    // first.
    CEOID wed = AddPlacedEvent(paul, EVENT_MARRIAGE, kNoDate, wendy, L"");
    EndFamily(paul, 0);
    // A refused date: its message, then the editor stays with what was typed, nothing
    // saved; put right, the event is saved before the view goes to the slot's person.
    Expect(RunScript(dev, EdIds("expect dialog $VIEW\ntap $LIST row 1 col 1\n"
                                "expect dialog $EDITOR\ntype $PLACE \"Hull\"\n"
                                "type $D1A \"02\"\ntype $D1B \"30\"\n"
                                "tap $SLOT1\nexpect message $DAY_C $DAY_T\nanswer ok\n"
                                "expect dialog $EDITOR\nexpect text $PLACE \"Hull\"\n"
                                "expect text $D1B \"30\"\n"
                                "clear $D1B\ntype $D1B \"28\"\ntap $SLOT1\n"
                                "expect dialog $VIEW\nexpect text $NAME \"Wendy Stone\"\n")));
    OpenAgain();
    EXPECT_EQ(PlaceOf(wed), L"Hull");
    // The year was never typed and is stored as 0. The day is checked against the month even so:
    // 30 February was refused, 28 February is accepted.
    EXPECT_EQ(FirstDate(wed), EncodeDate(0, 2, 28));
    CEOID first, second;
    StoredLastView(&first, &second);
    EXPECT_EQ(first, wendy);
    CloseAgain();
}

// Replacing the wife from the family view changes the couple on display. The view has to follow to
// Paul and Xena: the wedding is no longer an event of Paul and Wendy, and the script expects one
// event row after the save.
TEST(EventEditor, FromTheFamilyViewAChangedWifeBecomesTheLastView) {
    std::wstring dev = StartEditorFamily("editor-couple");
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    CEOID wendy = AddPerson(L"Wendy", L"Stone", SEX_FEMALE, kNoPerson, kNoPerson, 1931);
    CEOID xena = AddPerson(L"Xena", L"Young", SEX_FEMALE, kNoPerson, kNoPerson, 1933);
    CEOID wed = AddPlacedEvent(paul, EVENT_MARRIAGE, EncodeDate(1955, 0, 0), wendy, L"Leeds");
    // Starts in the family view, whose list holds couple events and no births. The wedding is
    // therefore row 0 here and not row 1.
    EndFamily(paul, wendy);
    Expect(RunScript(dev, EdIds("expect dialog $FAMILY\nexpect text $WIFE \"Wendy Stone\"\n"
                                "tap $EVENTS row 0 col 1\nexpect dialog $EDITOR\n"
                                "expect text $MAIN \"Paul Hill\"\n"
                                "hold $SLOT1\nmenu $SLOT_CHOOSE\nexpect dialog $CHOOSER\n"
                                "tap $CHOICES row 1\nexpect dialog $EDITOR\n"
                                "expect text $SLOT1 \"Xena Young\"\nok\n"
                                "expect dialog $FAMILY\nexpect rows $EVENTS 1\n")));
    OpenAgain();
    EXPECT_EQ(EventSlot(wed, 1), xena);
    CEOID first, second;
    StoredLastView(&first, &second);
    EXPECT_EQ(first, paul);
    // The second person of the stored view is the new wife, so the next start would not go back to
    // Wendy.
    EXPECT_EQ(second, xena);
    CloseAgain();
}

// A year above 9999 (the value holds 14 bits) shows whole; OK keeps every part nobody
// touched, so only a retyped field changes the date.
TEST(EventEditor, UntouchedDateFieldsKeepTheStoredDate) {
    // Three scripts build on each other's saved date: 12345-03-05 stays as it is, then becomes
    // 12345-03-07, then 1907-03-07.
    std::wstring dev = StartEditorFamily("editor-far-year");
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    // 14 bits reach up to 16383, so 12345 fits. Its five digits reveal a field or a save that
    // stops at four.
    CEOID grad = WriteEventRecord(0, paul, kNoPerson, kNoPerson, EncodeDate(12345, 3, 5), kNoDate,
                                  5, 0, L"", L"", false);
    ASSERT_NE(0u, grad);
    EndFamily(paul, 0);
    // The way to the graduation, shared by the three scripts. Each run starts the program again in
    // Paul's individual view.
    const std::string open = "expect dialog $VIEW\ntap $LIST row 1 col 1\nexpect dialog $EDITOR\n";

    Expect(RunScript(dev, EdIds(open +
                                "expect text $D1A \"03\"\nexpect text $D1B \"05\"\n"
                                "expect text $D1C \"12345\"\nscreenshot " +
                                ShotPath(dev, "far-year.png") + "\nok\nexpect dialog $VIEW\n")));
    OpenAgain();
    EXPECT_EQ(FirstDate(grad), EncodeDate(12345, 3, 5));
    CloseAgain();

    Expect(RunScript(dev, EdIds(open + "type $PLACE \"Leeds\"\nclear $D1B\ntype $D1B \"07\"\n"
                                       "ok\nexpect dialog $VIEW\n")));
    OpenAgain();
    EXPECT_EQ(PlaceOf(grad), L"Leeds");
    // Just the day was retyped. Month 3 and year 12345 must come from the stored date.
    EXPECT_EQ(FirstDate(grad), EncodeDate(12345, 3, 7));
    CloseAgain();

    Expect(
        RunScript(dev, EdIds(open + "clear $D1C\ntype $D1C \"1907\"\nok\nexpect dialog $VIEW\n")));
    OpenAgain();
    // Now the year alone is retyped, and the day is still the 7 from the script before.
    EXPECT_EQ(FirstDate(grad), EncodeDate(1907, 3, 7));
    CloseAgain();
}
