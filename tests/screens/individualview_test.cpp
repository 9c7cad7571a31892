// The individual view driven through the real program: rows and taps, brothers and
// sisters, parents through the chooser and the context menu, the sex rules.
#include "tests/screens/views_fixture.h"

#include "store/citations.h"
#include "store/notes.h"
#include "store/pages.h"

using namespace views;

// Builds a small family in the store, lets one long script walk it in the running program, then
// reopens the store to see what the run left behind. The script is a chain: each tap relies on the
// person the one before it brought up, going Paul, Wendy, Paul, Hanna, Frank, so a changed step
// shifts the meaning of those after it.
TEST(IndividualView, RowsTapsAndBrothersAndSisters) {
    std::wstring dev = StartFamily("view-rows");
    CEOID frank = AddPerson(L"Frank", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1900);
    CEOID mary = AddPerson(L"Mary", L"Hill", SEX_FEMALE, kNoPerson, kNoPerson, 1902);
    // Paul is the centre of the test. His birth in 1930 and the marriage below give the two rows
    // expected at the start, birth in row 0 and marriage in row 1.
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, frank, mary, 1930);
    AddPerson(L"Ben", L"Hill", SEX_MALE, frank, mary, 1932);          // in both parents' lists
    AddPerson(L"Hanna", L"Hill", SEX_FEMALE, frank, kNoPerson, 1935); // through the father
    // Wendy has no parents, so her view must offer both choosers and count 0 brothers and sisters.
    // Her own birth takes row 0, which puts the marriage in row 1 for her as well.
    CEOID wendy = AddPerson(L"Wendy", L"Stone", SEX_FEMALE, kNoPerson, kNoPerson, 1931);
    // One marriage event serves both partners: Paul's row names Wendy in red, Wendy's names Paul
    // in blue. The script uses this to go to her and back by tapping the same cell.
    AddEvent(paul, EVENT_MARRIAGE, 1955, wendy);
    // The note and the citation exist to make Paul's two indicators show; Wendy gets no note, so
    // hers must be hidden. A result of 0 means nothing was written, and the test stops there
    // because the script would then fail for the wrong reason.
    ASSERT_NE(WriteNoteRecord(0, paul, 0, kOwnerPerson, L"Born at home"), 0u);
    ASSERT_NE(WriteEmptyCitation(paul, 0, kOwnerPerson), 0u);
    // The program comes up on the view of the person given here, which is why the script begins
    // with $VIEW and not with the index.
    EndFamily(paul, 0);

    // After the tap on Hanna the single row shows that the list is back on events: she has one,
    // her birth, while her brothers Paul and Ben would make two rows. Frank's four rows are his
    // own birth in 1900 and those of Paul, Ben and Hanna in 1930, 1932 and 1935, so Paul is in row
    // 1 and Hanna in row 3.
    Expect(RunScript(dev, Ids("expect dialog $VIEW\n"
                              "expect text $NAME \"Paul Hill\"\n"
                              "expect checked $MALE\n"
                              "expect text $FATHER \"Frank Hill\"\n"
                              "expect text $MOTHER \"Mary Hill\"\n"
                              "expect hidden $CHOOSE_FATHER\n"
                              "expect hidden $CHOOSE_MOTHER\n"
                              "expect text $SIBLINGS \"2\"\n"
                              "expect shown $NOTE_IND\n"
                              "expect shown $CIT_IND\n"
                              "expect rows $LIST 2\n"
                              "expect row $LIST 1 col 2 \"Wendy Stone\" colour red\n"
                              "screenshot " +
                              ShotPath(dev, "individual.png") +
                              "\n"
                              // The date column of the marriage opens its editor on the
                              // date; the own birth row's third column opens the editor on
                              // the place, not the father.
                              "tap $LIST row 1 col 1\n"
                              "expect dialog $EDITOR\n"
                              "expect focus $DATE1\n"
                              "ok\n"
                              "expect dialog $VIEW\n"
                              "tap $LIST row 0 col 2\n"
                              "expect dialog $EDITOR\n"
                              "expect focus $PLACE\n"
                              "ok\n"
                              "expect dialog $VIEW\n"
                              "expect text $NAME \"Paul Hill\"\n"
                              // The marriage's third column goes to the wife.
                              "tap $LIST row 1 col 2\n"
                              "expect text $NAME \"Wendy Stone\"\n"
                              "expect checked $FEMALE\n"
                              "expect shown $CHOOSE_FATHER\n"
                              "expect shown $CHOOSE_MOTHER\n"
                              "expect text $SIBLINGS \"0\"\n"
                              "expect hidden $NOTE_IND\n"
                              "expect row $LIST 1 col 2 \"Paul Hill\" colour blue\n"
                              "screenshot " +
                              ShotPath(dev, "no-parents.png") +
                              "\n"
                              "tap $LIST row 1 col 2\n"
                              "expect text $NAME \"Paul Hill\"\n"
                              // Ben, named by both parents' lists, is listed once; Hanna
                              // is related through the father only.
                              "tap $TABS tab 2\n"
                              "expect rows $LIST 2\n"
                              "expect row $LIST 0 col 0 \"Sib\"\n"
                              "expect row $LIST 0 col 2 \"Ben Hill\" colour blue\n"
                              "expect row $LIST 1 col 0 \"SibF\"\n"
                              "expect row $LIST 1 col 2 \"Hanna Hill\" colour red\n"
                              "screenshot " +
                              ShotPath(dev, "siblings.png") +
                              "\n"
                              "tap $LIST row 1 col 0\n"
                              "expect text $NAME \"Hanna Hill\"\n"
                              "expect rows $LIST 1\n"
                              "expect hidden $MOTHER\n"
                              "expect shown $CHOOSE_MOTHER\n"
                              "expect text $SIBLINGS \"2\"\n"
                              // Up to the father: his children's births on the events tab.
                              "tap $FATHER\n"
                              "expect text $NAME \"Frank Hill\"\n"
                              "expect rows $LIST 4\n"
                              "expect row $LIST 1 col 2 \"Paul Hill\" colour blue\n"
                              "expect row $LIST 3 col 2 \"Hanna Hill\" colour red\n"
                              "expect text $SIBLINGS \"0\"\n")));
    // The stored state is read after the run has ended, since the last view is settled by the
    // program's exit.
    OpenAgain();
    CEOID first, second;
    StoredLastView(&first, &second);
    // Both ids are already in locals, so the store can be closed before they are compared.
    CloseAgain();
    // The driver ends with Exit: the last view is the person shown then.
    EXPECT_EQ(first, frank);
    // A run that ends on an individual view leaves no second id.
    EXPECT_EQ(second, 0u);
}

// With no father recorded for either, a brother shares only the mother: "SibM", not "SibF".
TEST(IndividualView, ChildrenOfAMotherAloneAreRelatedThroughHer) {
    std::wstring dev = StartFamily("view-sibm");
    CEOID mary = AddPerson(L"Mary", L"Hill", SEX_FEMALE, kNoPerson, kNoPerson, 1902);
    // Both sons have kNoPerson as father. Two missing fathers must not count as the same father,
    // or Ben would be labelled as a full brother or as one through the father.
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, mary, 1930);
    AddPerson(L"Ben", L"Hill", SEX_MALE, kNoPerson, mary, 1932);
    EndFamily(paul, 0);
    // The count beside the name and the rows of the tab are checked together, as both must find
    // Ben through the mother's side.
    Expect(RunScript(dev, Ids("expect dialog $VIEW\nexpect text $NAME \"Paul Hill\"\n"
                              "expect text $SIBLINGS \"1\"\ntap $TABS tab 2\nexpect rows $LIST 1\n"
                              "expect row $LIST 0 col 0 \"SibM\"\n"
                              "expect row $LIST 0 col 2 \"Ben Hill\" colour blue\n")));
}

// Checks the limit on both places that show brothers and sisters: the count turns into "20+" and
// the tab stops at 20 rows. With 25 of them, C00 to C19 are listed and C20 to C24 are left out.
TEST(IndividualView, TwentyFiveBrothersAndSistersShowTwentyAndPlus) {
    std::wstring dev = StartFamily("view-limit");
    CEOID father = AddPerson(L"Adam", L"Berg", SEX_MALE);
    CEOID mother = AddPerson(L"Eve", L"Berg", SEX_FEMALE);
    // Aaron is the parents' 26th child and the person viewed; he must not appear among his own
    // brothers and sisters, so row 0 is C00.
    CEOID first = AddPerson(L"Aaron", L"Berg", SEX_MALE, father, mother, 1900);
    for (int k = 0; k < 25; ++k) {
        // "C" and two digits take three characters and the terminator, well within the eight.
        wchar_t given[8];
        swprintf(given, 8, L"C%02d", k);
        // Number, sex and birth year all follow from k, so a row tells which child it holds. Even
        // numbers are male and odd ones female: C00, born 1901, is blue in row 0, and C19, born
        // 1920, is red in row 19.
        AddPerson(given, L"Berg", k % 2 ? SEX_FEMALE : SEX_MALE, father, mother, 1901 + k);
    }
    EndFamily(first, 0);
    Expect(RunScript(dev, Ids("expect dialog $VIEW\n"
                              "expect text $NAME \"Aaron Berg\"\n"
                              "expect text $SIBLINGS \"20+\"\n"
                              "tap $TABS tab 2\n"
                              "expect rows $LIST 20\n"
                              "expect row $LIST 0 col 2 \"C00 Berg\" colour blue\n"
                              "expect row $LIST 19 col 2 \"C19 Berg\" colour red\n")));
}

// Takes a father away, chooses another and changes him back, then gives a mother to someone
// without a birth event. The screen is checked on the way; the store is checked afterwards,
// because a parent is kept both in the child's birth event and in the parent's own event list, and
// the two must agree.
TEST(IndividualView, ParentsRemovedChosenAndChanged) {
    std::wstring dev = StartFamily("view-parents");
    // George sorts first among the men, so he is row 0 of the father chooser; Frank is row 1 and
    // Quinn row 2. Adding a man to this family would move these rows and the expected count of 3.
    CEOID george = AddPerson(L"George", L"Bell", SEX_MALE);
    CEOID frank = AddPerson(L"Frank", L"Hill", SEX_MALE);
    // Mary is the one woman here, hence the single row when Quinn's mother is chosen.
    CEOID mary = AddPerson(L"Mary", L"Hill", SEX_FEMALE);
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, frank, kNoPerson, 1930);
    // Without a birth event Quinn starts with an empty list, so the row that appears after the
    // choice must be the event made by it.
    CEOID quinn = AddPersonWithoutBirth(L"Quinn", L"Ray", SEX_MALE);
    // The id is taken before the run so that the checks below can tell an edited birth event from
    // a replaced one.
    CEOID birth = PersonBirth(paul);
    EndFamily(paul, 0);

    // Index rows: Bell George, Hill Frank, Hill Mary, Hill Paul, Ray Quinn.
    Expect(RunScript(dev, Ids("expect dialog $VIEW\n"
                              "expect text $FATHER \"Frank Hill\"\n"
                              "hold $FATHER\n"
                              "menu $REMOVE\n"
                              "expect shown $CHOOSE_FATHER\n"
                              "expect hidden $FATHER\n"
                              // The chooser of a father offers the men but Paul.
                              "tap $CHOOSE_FATHER\n"
                              "expect dialog $CHOOSER\n"
                              "expect rows $CHOICES 3\n"
                              "tap $CHOICES row 0\n"
                              "expect dialog $VIEW\n"
                              "expect text $FATHER \"George Bell\"\n"
                              "expect hidden $CHOOSE_FATHER\n"
                              "hold $FATHER\n"
                              "menu $CHANGE\n"
                              "expect dialog $CHOOSER\n"
                              "tap $CHOICES row 1\n"
                              "expect dialog $VIEW\n"
                              "expect text $FATHER \"Frank Hill\"\n"
                              // Quinn has no Birth event: choosing his mother makes one.
                              "ok\n"
                              "expect dialog $INDEX\n"
                              "tap $PEOPLE row 4\n"
                              "expect dialog $VIEW\n"
                              "expect text $NAME \"Quinn Ray\"\n"
                              "expect rows $LIST 0\n"
                              "tap $CHOOSE_MOTHER\n"
                              "expect dialog $CHOOSER\n"
                              "expect rows $CHOICES 1\n"
                              "tap $CHOICES row 0\n"
                              "expect dialog $VIEW\n"
                              "expect text $MOTHER \"Mary Hill\"\n"
                              "expect shown $CHOOSE_FATHER\n"
                              "expect rows $LIST 1\n"
                              "ok\n"
                              "expect dialog $INDEX\n")));
    OpenAgain();
    // Slot 1 of a birth holds the father. It went from Frank to nobody, to George and back to
    // Frank, so the last choice must be the one stored.
    EXPECT_EQ(EventSlot(birth, 1), frank);
    EXPECT_TRUE(ListHolds(frank, birth));
    // Changing the father has to take the birth out of the former father's list too; otherwise
    // George would still list Paul's birth among his events.
    EXPECT_FALSE(ListHolds(george, birth));
    // Paul's first entry is still the id noted before the run: his parents were changed within the
    // same event.
    EXPECT_EQ(ListEntry(paul, 0), birth);

    // Looked up afresh, because this event did not exist before the run.
    CEOID made = PersonBirth(quinn);
    // The checks that follow read this event, so they make no sense without it.
    ASSERT_NE(made, kNoEvent);
    EventLinks e{};
    ASSERT_TRUE(ReadEventLinksOf(made, &e));
    EXPECT_EQ(e.principal, quinn);
    EXPECT_EQ(e.type, EVENT_BIRTH);
    // Choosing the mother fills the second place alone; the father's place stays empty, matching
    // the father chooser still shown on screen.
    EXPECT_EQ(e.first, kNoPerson);
    EXPECT_EQ(e.second, mary);
    DWORD d1, d2;
    WORD q;
    // A result of 0 means the dates were read. The event made for the mother's sake must carry no
    // date rather than an invented one.
    EXPECT_EQ(ReadEventDates(made, &d1, &d2, &q, nullptr), 0u);
    EXPECT_EQ(d1, kNoDate);
    // The new birth has to be linked from both ends, from Quinn's own list and from Mary's.
    EXPECT_EQ(ListEntry(quinn, 0), made);
    EXPECT_TRUE(ListHolds(mary, made));
    CloseAgain();
}

// Follows the sex buttons through three cases: free for Sam, refused for the married Mark, and
// stored when the view is left, whether by OK or by going to a parent. Mark's view then serves for
// the refusal to add a brother or sister and for deleting a person, first answered no, then yes.
TEST(IndividualView, SexChangesRefusedForPartnersWrittenOnLeaving) {
    std::wstring dev = StartFamily("view-sex");
    CEOID mark = AddPerson(L"Mark", L"Dale", SEX_MALE);
    CEOID wilma = AddPerson(L"Wilma", L"Dale", SEX_FEMALE);
    // The marriage makes Mark a partner, so both other choices, female and unknown, must bring the
    // message and put the mark back on male.
    AddEvent(mark, EVENT_MARRIAGE, 1950, wilma);
    // Sam has his birth and no other event, so his sex may change. The refused marriage must leave
    // his list at that one row.
    CEOID sam = AddPerson(L"Sam", L"Dale", SEX_MALE, mark, wilma, 1952);
    EndFamily(sam, 0);

    // Index rows: Dale Mark, Dale Sam, Dale Wilma.
    Expect(RunScript(dev, Ids("expect dialog $VIEW\n"
                              "expect text $NAME \"Sam Dale\"\n"
                              // A man without partners or children may become unknown.
                              "tap $UNKNOWN\n"
                              "expect checked $UNKNOWN\n"
                              "expect unchecked $MALE\n"
                              // A couple event needs a man or a woman (Marriage is row 5 of
                              // the general events).
                              "command $NEW\n"
                              "expect dialog $TYPES_DLG\n"
                              "tap $TYPES row 5\n"
                              "expect message $COUPLE_C $COUPLE_T\n"
                              "answer ok\n"
                              "expect dialog $VIEW\n"
                              "expect rows $LIST 1\n"
                              "ok\n"
                              "expect dialog $INDEX\n"
                              "tap $PEOPLE row 1\n"
                              "expect dialog $VIEW\n"
                              "expect checked $UNKNOWN\n"
                              // From unknown any sex is allowed; going to a parent writes it.
                              "tap $FEMALE\n"
                              "expect checked $FEMALE\n"
                              "tap $FATHER\n"
                              "expect text $NAME \"Mark Dale\"\n"
                              // A married man stays a man.
                              "tap $FEMALE\n"
                              "expect message $SEX_C $SEX_T\n"
                              "answer ok\n"
                              "expect checked $MALE\n"
                              "expect unchecked $FEMALE\n"
                              "expect focus $MALE\n"
                              "tap $UNKNOWN\n"
                              "expect message $SEX_C $SEX_T\n"
                              "answer ok\n"
                              "expect checked $MALE\n"
                              // No parents: no brother or sister can be added.
                              "tap $TABS tab 2\n"
                              "command $NEW\n"
                              "expect message $NOPARENTS_C $NOPARENTS_T\n"
                              "answer ok\n"
                              "command $DELETE\n"
                              "expect message $CONFIRM $DELETE_Q\n"
                              "answer no\n"
                              "expect dialog $VIEW\n"
                              "command $DELETE\n"
                              "expect message $CONFIRM $DELETE_Q\n"
                              "answer yes\n"
                              "expect dialog $INDEX\n"
                              "expect rows $PEOPLE 2\n")));
    OpenAgain();
    // Sam was stored as unknown by OK, seen so on the second visit, then set to female and left by
    // a tap on his father. Finding female here shows that this way out writes the change as well.
    EXPECT_EQ(StoredSex(sam), SEX_FEMALE);
    // Wilma keeps her sex although her husband was deleted.
    EXPECT_EQ(StoredSex(wilma), SEX_FEMALE);
    // The answer yes removed Mark's record itself, not just his row in the index; Sam and Wilma
    // make up the two rows that remain.
    EXPECT_EQ(IndexOfRecord(g_stores[STORE_PERSON], mark), kNoPosition);
    CloseAgain();
}
