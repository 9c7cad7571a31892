// The person chooser, opened from the individual view's parent buttons: restricted to one
// sex, never the current person, and the chosen person's position handed back.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"

#include "rsrc/resource.h"

#include <gtest/gtest.h>

namespace {
// Scripts name dialogs, controls and commands as $NAME, and WithIds puts the resource identifier
// from this table in its place. A script that uses another control needs its pair added here
// first.
std::string Ids(const std::string& script) {
    return WithIds(script, {
                               {"INDEX", IDD_PERSON_INDEX},
                               {"LIST", IDC_PERSON_LIST},
                               {"VIEW", IDD_INDIVIDUAL_VIEW},
                               {"FATHER", IDC_FATHER_CHOOSE},
                               {"MOTHER", IDC_MOTHER_CHOOSE},
                               {"CHOOSER", IDD_PERSON_CHOOSER},
                               {"ROWS", IDC_CHOOSER_LIST},
                               {"FIND", IDM_FIND},
                               {"FINDER", IDD_FIND_PERSON},
                               {"SURNAME", IDC_SURNAME},
                               {"CANCEL", IDM_CANCEL},
                               {"NEW_PERSON", IDD_NEW_PERSON},
                               {"NEW", IDM_PERSON_NEW},
                               {"GIVEN", IDC_GIVEN_NAME1},
                               {"MALE", IDC_SEX_MALE},
                               {"FEMALE", IDC_SEX_FEMALE},
                               {"CREATE_OPEN", IDM_NEW_PERSON_OPEN},
                           });
}

// The whole script is judged by the program's exit code, and the program's error text is shown
// when it is not 0. EXPECT rather than ASSERT lets the checks on the stored family still run after
// a failed script.
void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}

// Reads the parents back from the store, so it belongs after RunScript has returned. If the file
// cannot be opened both stay 0, which is a different value from kNoPerson, so a failed open cannot
// pass for a person without parents.
std::pair<CEOID, CEOID> ParentsOf(CEOID person) {
    OpenTestStores();
    CEOID father = 0, mother = 0;
    if (OpenFamilyFile(L"Family") == 0) {
        GetParents(person, &father, &mother);
        CloseFamilyFile();
    }
    return {father, mother};
}
} // namespace

// Goes through both choosers in one run: the mothers' chooser is left without a choice and the
// fathers' chooser is left by tapping a row, so the final check covers both ways out.
TEST(PersonChooser, ListsOneSexWithoutTheCurrentPersonAndReturnsTheChoice) {
    std::wstring dev = FreshDevice("chooser-sex");
    // The people are given in surname order, so an index into ids is also the row in the person
    // index. Kim Dale, of unknown sex, must appear in neither chooser: the women are Baker and
    // Carter once Frost is left out, the men Adams and Evans.
    std::vector<CEOID> ids = MakeFamilyFile(L"Family", {
                                                           {L"Adams", L"John", SEX_MALE},
                                                           {L"Baker", L"Mary", SEX_FEMALE},
                                                           {L"Carter", L"Ann", SEX_FEMALE},
                                                           {L"Dale", L"Kim", SEX_UNKNOWN},
                                                           {L"Evans", L"Tom", SEX_MALE},
                                                           {L"Frost", L"Sue", SEX_FEMALE},
                                                       });
    // Sue Frost (row 5) is a woman: the chooser of mothers lists the other two women only.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ntap $LIST row 5\nexpect dialog $VIEW\n"
                              "tap $MOTHER\nexpect dialog $CHOOSER\nexpect rows $ROWS 2\n"
                              "expect row $ROWS 0 col 0 \"Baker, Mary\" colour red\n"
                              "expect row $ROWS 1 col 0 \"Carter, Ann\" colour red\n"
                              "screenshot " +
                              Shot(dev, "chooser") +
                              "\n"
                              // Leaving with OK chooses nothing.
                              "ok\nexpect dialog $VIEW\n"
                              "tap $FATHER\nexpect dialog $CHOOSER\nexpect rows $ROWS 2\n"
                              "expect row $ROWS 0 col 0 \"Adams, John\" colour blue\n"
                              "expect row $ROWS 1 col 0 \"Evans, Tom\" colour blue\n"
                              "expect row $ROWS 1 col 1 \"????\" colour black\n"
                              // Find inside the chooser, then cancelled.
                              "command $FIND\nexpect dialog $FINDER\ncommand $CANCEL\n"
                              "expect dialog $CHOOSER\n"
                              "tap $ROWS row 1\nexpect dialog $VIEW\nok\nexpect dialog $INDEX\n")));
    // Row 1 of the restricted list is Tom Evans, who is row 4 of the full index. Getting ids[4]
    // shows that the tapped row was translated through the restriction; taken as a row of the full
    // index, 1 would have been Mary Baker. The mother is still kNoPerson because that chooser was
    // left with OK.
    EXPECT_EQ(ParentsOf(ids[5]), std::make_pair(ids[4], kNoPerson));
}

TEST(PersonChooser, EmptyRestrictedListSearchesNothing) {
    std::wstring dev = FreshDevice("chooser-empty");
    // Ned Gale is in the file but is a man, so searching for his surname from the mothers' chooser
    // must neither add him to the list nor choose him.
    std::vector<CEOID> ids =
        MakeFamilyFile(L"Family", {{L"Frost", L"Sue", SEX_FEMALE}, {L"Gale", L"Ned", SEX_MALE}});
    // The only woman is the current person: no mother to choose; find comes back with 0.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ntap $LIST row 0\nexpect dialog $VIEW\n"
                              "tap $MOTHER\nexpect dialog $CHOOSER\nexpect rows $ROWS 0\n"
                              "command $FIND\nexpect dialog $FINDER\ntype $SURNAME \"Gale\"\n"
                              "ok\nexpect dialog $CHOOSER\nexpect rows $ROWS 0\n"
                              "ok\nexpect dialog $VIEW\nok\n")));
    // Both parents are compared, so a find that picked Ned by mistake would show up whichever
    // parent it was written to.
    EXPECT_EQ(ParentsOf(ids[0]), std::make_pair(kNoPerson, kNoPerson));
}

TEST(PersonChooser, NewPersonOfTheWrongSexStaysOut) {
    std::wstring dev = FreshDevice("chooser-new");
    // Sue Frost is row 1 and the current person, which leaves Mary Baker as the one row of the
    // mothers' chooser at the start.
    std::vector<CEOID> ids = MakeFamilyFile(
        L"Family", {{L"Baker", L"Mary", SEX_FEMALE}, {L"Frost", L"Sue", SEX_FEMALE}});
    // Bob is kept out of the chooser but still stored: the closing count of 4 in the index is
    // Mary, Sue, Bob and Ann. The second new person needs no tap on a sex button, since the form
    // starts as a woman again.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ntap $LIST row 1\nexpect dialog $VIEW\n"
                              "tap $MOTHER\nexpect dialog $CHOOSER\nexpect rows $ROWS 1\n"
                              // The chooser of women starts the new person as a woman; made a man,
                              // he does not join the list.
                              "command $NEW\nexpect dialog $NEW_PERSON\nexpect checked $FEMALE\n"
                              "expect greyed command $CREATE_OPEN\n"
                              "tap $MALE\ntype $SURNAME \"Adams\"\ntype $GIVEN \"Bob\"\nok\n"
                              "expect dialog $CHOOSER\nexpect rows $ROWS 1\n"
                              "expect row $ROWS 0 col 0 \"Baker, Mary\" colour red\n"
                              // A woman who sorts before Sue joins it; Sue stays left out.
                              "command $NEW\nexpect dialog $NEW_PERSON\n"
                              "type $SURNAME \"Able\"\ntype $GIVEN \"Ann\"\nok\n"
                              "expect dialog $CHOOSER\nexpect rows $ROWS 2\n"
                              "expect row $ROWS 0 col 0 \"Able, Ann\" colour red\n"
                              "expect row $ROWS 1 col 0 \"Baker, Mary\" colour red\n"
                              "tap $ROWS row 0\nexpect dialog $VIEW\nok\nexpect dialog $INDEX\n"
                              "expect rows $LIST 4\n")));
    OpenTestStores();
    // ASSERT stops here because every read below needs the open file.
    ASSERT_EQ(OpenFamilyFile(L"Family"), 0u);
    // The script never learns the new woman's identifier, so she is found by position: in surname
    // order Able comes before Adams, Baker and Frost, which puts her at 0. The surname check below
    // confirms that this is the right record.
    CEOID able = SeekToIndex(g_stores[STORE_PERSON], 0);
    CEOID mother = 0, father = 0;
    GetParents(ids[1], &father, &mother);
    NameSet names;
    ReadPersonNames(g_stores[STORE_PERSON], able, &names, nullptr);
    CloseFamilyFile();
    EXPECT_STREQ(names.part[NAME_SURNAME], L"Able");
    EXPECT_EQ(mother, able) << "the new woman, tapped, became Sue's mother";
}
