// The person index driven through the real program: its rows, count and find item, the
// emptying of the family file, deleting a person, and the reopening of the last view.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"

#include "rsrc/resource.h"

#include <gtest/gtest.h>

namespace {
// Turns the $NAME words of a script into resource numbers. The table holds names that begin other
// names, such as $EMPTY and $EMPTY_Q, $PICK and $PICK_LIST, $FILTER and $FILTER_DIALOG. It relies
// on WithIds replacing longer names first: otherwise $EMPTY_Q would become the number of $EMPTY
// followed by "_Q". A name used in a script but absent from the table stays in the script as it
// is, so a new one must be added here.
std::string Ids(const std::string& script) {
    return WithIds(script, {
                               {"INDEX", IDD_PERSON_INDEX},
                               {"LIST", IDC_PERSON_LIST},
                               {"COUNT", IDC_PERSON_COUNT},
                               {"FILTER_OFF", IDC_FILTER_OFF},
                               {"FIND", IDM_FIND},
                               {"EMPTY", IDM_EMPTY_FAMILY_FILE},
                               {"CONFIRM", IDS_MSG_CONFIRM_CAPTION},
                               {"EMPTY_Q", IDS_MSG_EMPTY_FAMILY_FILE},
                               {"VIEW", IDD_INDIVIDUAL_VIEW},
                               {"FAMILY", IDD_FAMILY_VIEW},
                               {"DELETE", IDM_DELETE_PERSON},
                               {"DELETE_Q", IDS_MSG_DELETE_PERSON},
                               {"CHOOSER", IDD_FAMILY_FILE_CHOOSER},
                               {"FILTER", IDM_PERSON_FILTER},
                               {"FILTER_DIALOG", IDD_PERSON_FILTER},
                               {"LIVING", IDC_FILTER_LIVING},
                               {"MOTHER", IDC_MOTHER_CHOOSE},
                               {"PICK", IDD_PERSON_CHOOSER},
                               {"PICK_LIST", IDC_CHOOSER_LIST},
                               {"NEW_PERSON", IDD_NEW_PERSON},
                               {"NEW", IDM_PERSON_NEW},
                               {"CREATE_OPEN", IDM_NEW_PERSON_OPEN},
                               {"CANCEL", IDM_CANCEL},
                               {"SURNAME", IDC_SURNAME},
                               {"GIVEN", IDC_GIVEN_NAME1},
                               {"MALE", IDC_SEX_MALE},
                               {"FEMALE", IDC_SEX_FEMALE},
                               {"FILES", IDC_FAMILY_FILE_LIST},
                               {"NAME", IDC_PERSON_NAME},
                           });
}

// Passes when the program ended with exit code 0, and otherwise prints what it wrote to its
// output. A run that could not start, or was stopped at the timeout, comes back as 0xDEAD and so
// fails here too. The check does not end the test, so store checks after it still run.
void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}

// Reads a store's record count in the test process, so it is called once the program has ended. A
// family file that does not open gives 0xFFFFFFFF, not 0, so that it cannot pass for an emptied
// store.
DWORD CountOf(const wchar_t* baseName, int store) {
    OpenTestStores();
    if (OpenFamilyFile(baseName) != 0) return 0xFFFFFFFF;
    DWORD n = GetRecordCount(g_stores[store]);
    // Closed before returning because each call opens the family file anew, and a later program
    // run needs it too.
    CloseFamilyFile();
    return n;
}

// Leaves the last view for the program's next start.
void SetLastView(const wchar_t* baseName, CEOID first, CEOID second) {
    // Run before RunScript, which unmounts the test's object store and starts the program that
    // reads this view.
    OpenTestStores();
    // ASSERT_EQ leaves only this helper, which must return void for that. The failure is recorded,
    // but the calling test goes on to its next statement.
    ASSERT_EQ(OpenFamilyFile(baseName), 0u);
    WriteLastView(first, second);
    CloseFamilyFile();
}
} // namespace

// Unlike the other tests here, this one writes no family file first. The count and the greyed Find
// are checked both before and after the emptying, so the second pass shows that emptying a file
// with no people changes neither.
TEST(PersonIndex, EmptyFamilyFileShowsZeroAndGreysFind) {
    std::wstring dev = FreshDevice("index-empty");
    // The first start creates an empty family file and opens it. Emptying it again is
    // harmless.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\n"
                              "expect text $COUNT \"0\"\nexpect rows $LIST 0\n"
                              "expect greyed command $FIND\nexpect hidden $FILTER_OFF\n"
                              "screenshot " +
                              Shot(dev, "index-empty") +
                              "\n"
                              "command $EMPTY\nexpect message $CONFIRM $EMPTY_Q\nanswer yes\n"
                              "expect text $COUNT \"0\"\nexpect greyed command $FIND\n")));
}

TEST(PersonIndex, RowsShowNamesAndLifespansInTheirColours) {
    std::wstring dev = FreshDevice("index-rows");
    // After the names come sex, birth, birth qualifier, whether there is a Birth event, whether
    // there is a Died event, death and death qualifier. The surnames are in alphabetical order, so
    // person i is row i in the script. Clark's false leaves out the Birth event, Davis has both
    // events without dates, and Evans has dates whose year is 0.
    MakeFamilyFile(L"Family",
                   {
                       {L"Adams", L"John", SEX_MALE, EncodeDate(1900, 5, 3), 0, true, true,
                        EncodeDate(1970, 1, 2)},
                       {L"Baker", L"Mary", SEX_FEMALE, EncodeDate(1850, 0, 0), 1},
                       {L"Clark", L"Pat", SEX_UNKNOWN, kNoDate, 0, false},
                       {L"Davis", L"Ann", SEX_FEMALE, kNoDate, 0, true, true, kNoDate},
                       {L"Evans", L"Tom", SEX_MALE, EncodeDate(0, 5, 3), 0, true, true,
                        EncodeDate(0, 2, 0), 3},
                       {L"Featherstonehaughs", L"Bartholomew", SEX_MALE, EncodeDate(1811, 1, 1), 5},
                   });
    Expect(RunScript(dev, Ids("expect dialog $INDEX\nexpect text $COUNT \"6\"\n"
                              "expect rows $LIST 6\nexpect enabled command $FIND\n"
                              "expect hidden $FILTER_OFF\n"
                              "expect row $LIST 0 col 0 \"Adams, John\" colour blue\n"
                              "expect row $LIST 0 col 1 \"1900\" colour black\n"
                              "expect row $LIST 0 col 2 \"-\" colour black\n"
                              "expect row $LIST 0 col 3 \"1970\" colour black\n"
                              "expect row $LIST 1 col 0 \"Baker, Mary\" colour red\n"
                              "expect row $LIST 1 col 1 \"1850\" colour green\n"
                              "expect row $LIST 1 col 3 \"\"\n"
                              // No Birth event: "????" in black; no Died event: empty.
                              "expect row $LIST 2 col 0 \"Clark, Pat\" colour black\n"
                              "expect row $LIST 2 col 1 \"????\" colour black\n"
                              "expect row $LIST 2 col 3 \"\"\n"
                              // Undated Birth and Died events.
                              "expect row $LIST 3 col 1 \"????\" colour black\n"
                              "expect row $LIST 3 col 3 \"\"\n"
                              // Dates without a year; the death's qualifier colours it.
                              "expect row $LIST 4 col 1 \"????\" colour black\n"
                              "expect row $LIST 4 col 3 \"????\" colour green\n"
                              "expect row $LIST 5 col 1 \"1811\" colour green\n"
                              "screenshot " +
                              Shot(dev, "index-rows") +
                              "\n"
                              // A tap opens the person; OK there comes back to the index.
                              "tap $LIST row 1\nexpect dialog $VIEW\nok\n"
                              "expect dialog $INDEX\nexpect rows $LIST 6\n")));
}

TEST(PersonIndex, EmptyingTheFamilyFile) {
    std::wstring dev = FreshDevice("index-emptying");
    std::vector<TestPerson> people;
    for (int i = 0; i < 250; ++i)
        people.push_back({L"Wood", i % 2 ? L"Ann" : L"Bob", static_cast<WORD>(i % 2),
                          EncodeDate(1800 + i, 1, 1)});
    // MakeFamilyFile returns an empty list when the file cannot be created or opened, and the test
    // stops here in that case. The size does not show that each record was written, since a CEOID
    // is added to the list whatever its value; the count of 250 in the script covers that.
    ASSERT_EQ(MakeFamilyFile(L"Family", people).size(), 250u);
    // The question is answered no first and the 250 rows must still be there, then yes. Reopening
    // from the chooser makes the program read the family file again, so the zero rows at the end
    // do not come merely from a cleared list.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\nexpect text $COUNT \"250\"\n"
                              "command $EMPTY\nexpect message $CONFIRM $EMPTY_Q\nanswer no\n"
                              "expect rows $LIST 250\nexpect text $COUNT \"250\"\n"
                              "command $EMPTY\nexpect message $CONFIRM $EMPTY_Q\nanswer yes\n"
                              "expect rows $LIST 0\nexpect text $COUNT \"0\"\n"
                              "expect greyed command $FIND\n"
                              // The emptied family file opens empty again.
                              "ok\nexpect dialog $CHOOSER\ntap $FILES row 0\nexpect dialog $INDEX\n"
                              "expect rows $LIST 0\n")));
    // The dialog counts persons only. The people were made with Birth events, so the event stores
    // are read directly to show that nothing of them stays behind.
    EXPECT_EQ(CountOf(L"Family", STORE_PERSON), 0u);
    EXPECT_EQ(CountOf(L"Family", STORE_EVENT), 0u);
    EXPECT_EQ(CountOf(L"Family", STORE_EVENTLIST), 0u);
}

TEST(PersonIndex, DeletingAPersonFromTheViewRemovesTheRow) {
    std::wstring dev = FreshDevice("index-delete");
    std::vector<CEOID> ids = MakeFamilyFile(
        L"Family", {{L"Adams", L"John"}, {L"Baker", L"Mary", SEX_FEMALE}, {L"Clark", L"Pat"}});
    // Row 1 is Baker. Answering no must leave the individual view open, as the second delete
    // command is given from there; answering yes goes back to the index, where Clark moves up from
    // row 2 to row 1.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\nexpect text $COUNT \"3\"\n"
                              "tap $LIST row 1\nexpect dialog $VIEW\ncommand $DELETE\n"
                              "expect message $CONFIRM $DELETE_Q\nanswer no\n"
                              "expect dialog $VIEW\ncommand $DELETE\n"
                              "expect message $CONFIRM $DELETE_Q\nanswer yes\n"
                              "expect dialog $INDEX\nexpect rows $LIST 2\n"
                              "expect text $COUNT \"2\"\n"
                              "expect row $LIST 0 col 0 \"Adams, John\"\n"
                              "expect row $LIST 1 col 0 \"Clark, Pat\"\n")));
    // Compares CEOIDs, not names: the two people left must be the same records as before, in sort
    // order. A family file that does not open gives an empty list, which fails the comparison.
    std::vector<CEOID> left = PersonsInOrder(L"Family");
    EXPECT_EQ(left, (std::vector<CEOID>{ids[0], ids[2]}));
}

TEST(PersonIndex, ReopensTheLastView) {
    std::wstring dev = FreshDevice("index-last-view");
    std::vector<CEOID> ids =
        MakeFamilyFile(L"Family", {{L"Adams", L"John"}, {L"Baker", L"Mary", SEX_FEMALE}});
    // The pair is what WriteLastView stores. A second value of 0 stands for a single person, and
    // kNoPartner in the first for a family without a husband. 0x00FFFFF0 serves as a CEOID that no
    // person has. In those cases the script waits and looks at the index again, so that a view
    // opening late would be noticed.
    struct Case {
        const char* what;
        CEOID first, second;
        const char* script;
    } cases[] = {
        {"a person: the individual view", ids[1], 0,
         "expect dialog $VIEW\nok\nexpect dialog $INDEX\nexpect rows $LIST 2\n"},
        {"no husband and a wife who exists: the family view", kNoPartner, ids[1],
         "expect dialog $FAMILY\nok\nexpect dialog $INDEX\nexpect rows $LIST 2\n"},
        {"a couple: the family view", ids[0], ids[1],
         "expect dialog $FAMILY\nok\nexpect dialog $INDEX\n"},
        {"a person who no longer exists: the index", 0x00FFFFF0, 0,
         "expect dialog $INDEX\nwait 300\nexpect dialog $INDEX\nexpect rows $LIST 2\n"},
        {"a couple with a missing partner: the index", ids[0], 0x00FFFFF0,
         "expect dialog $INDEX\nwait 300\nexpect dialog $INDEX\n"},
    };
    // The cases share one device and family file. Each writes its own last view before its run,
    // because the run before has gone back to the index and may have changed the stored one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastView(L"Family", c.first, c.second);
        Expect(RunScript(dev, Ids(c.script)));
    }
}

TEST(PersonIndex, NewPersonJoinsTheListOrOpensInTheView) {
    std::wstring dev = FreshDevice("index-new-person");
    MakeFamilyFile(L"Family", {{L"Baker", L"Mary", SEX_FEMALE}});
    // The list grows from 1 row to 2 and then 3. Zoe needs the tap on $FEMALE because male is
    // checked at first, while Tom keeps that default and so appears in blue. Adams sorts before
    // Baker and takes row 0; Clark comes last, at row 2.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\nexpect rows $LIST 1\n"
                              // Cancelled: nothing changes.
                              "command $NEW\nexpect dialog $NEW_PERSON\nexpect checked $MALE\n"
                              "command $CANCEL\nexpect dialog $INDEX\nexpect rows $LIST 1\n"
                              // Created with OK: a new row in name order, the count follows.
                              "command $NEW\nexpect dialog $NEW_PERSON\n"
                              "type $SURNAME \"Adams\"\ntype $GIVEN \"Zoe\"\ntap $FEMALE\nok\n"
                              "expect dialog $INDEX\nexpect rows $LIST 2\n"
                              "expect text $COUNT \"2\"\n"
                              "expect row $LIST 0 col 0 \"Adams, Zoe\" colour red\n"
                              "expect row $LIST 0 col 1 \"????\" colour black\n"
                              // Created and opened: the new person's view, then the index.
                              "command $NEW\nexpect dialog $NEW_PERSON\n"
                              "type $SURNAME \"Clark\"\ntype $GIVEN \"Tom\"\n"
                              "command $CREATE_OPEN\nexpect dialog $VIEW\nok\n"
                              "expect dialog $INDEX\nexpect rows $LIST 3\n"
                              "expect row $LIST 2 col 0 \"Clark, Tom\" colour blue\n")));
    // The view opened for the person just created wrote that person as the last view.
    OpenTestStores();
    ASSERT_EQ(OpenFamilyFile(L"Family"), 0u);
    ReadLastView(L"Family");
    // Position 2 in sort order, after Adams and Baker. It must be read while the family file is
    // open.
    CEOID clark = SeekToIndex(g_stores[STORE_PERSON], 2);
    CloseFamilyFile();
    EXPECT_NE(clark, 0u);
    // The first entry is expected to be 0, not Clark's CEOID: leaving the view with OK clears what
    // its opening stored.
    EXPECT_EQ(g_lastView[0], 0u) << "the view's OK went back to the index";
}

TEST(PersonIndex, LivingOnlyFilterAndItsOffButton) {
    std::wstring dev = FreshDevice("index-filter");
    const DWORD died = EncodeDate(1950, 1, 1);
    // Three of the five have a Died event, so the filter leaves Baker and Dale. Clark is the only
    // man, which lets the mother chooser show that it selects by sex.
    MakeFamilyFile(L"Family", {
                                  {L"Adams", L"Ann", SEX_FEMALE, kNoDate, 0, true, true, died},
                                  {L"Baker", L"Bea", SEX_FEMALE},
                                  {L"Clark", L"Cal", SEX_MALE, kNoDate, 0, true, true, died},
                                  {L"Dale", L"Dot", SEX_FEMALE},
                                  {L"Evans", L"Eve", SEX_FEMALE, kNoDate, 0, true, true, died},
                              });
    // Row 1 of the filtered list is Dale. The chooser then offers Adams, Baker and Evans, 3 rows;
    // if the living-only filter applied there too, only Baker would be left.
    Expect(RunScript(dev,
                     Ids("expect dialog $INDEX\nexpect hidden $FILTER_OFF\n"
                         "command $FILTER\nexpect dialog $FILTER_DIALOG\ntap $LIVING\nok\n"
                         "expect dialog $INDEX\nexpect rows $LIST 2\nexpect text $COUNT \"2\"\n"
                         "expect shown $FILTER_OFF\n"
                         "expect row $LIST 0 col 0 \"Baker, Bea\"\n"
                         "expect row $LIST 1 col 0 \"Dale, Dot\"\n"
                         "screenshot " +
                         Shot(dev, "index-filtered") +
                         "\n"
                         // The chooser lists every woman but the current one, not only the living.
                         "tap $LIST row 1\nexpect dialog $VIEW\ntap $MOTHER\nexpect dialog $PICK\n"
                         "expect rows $PICK_LIST 3\n"
                         "expect row $PICK_LIST 0 col 0 \"Adams, Ann\"\n"
                         "expect row $PICK_LIST 2 col 0 \"Evans, Eve\"\n"
                         "ok\nexpect dialog $VIEW\nok\n"
                         // Back in the index, which is still filtered.
                         "expect dialog $INDEX\nexpect rows $LIST 2\nexpect shown $FILTER_OFF\n"
                         "expect row $LIST 1 col 0 \"Dale, Dot\"\n"
                         "tap $FILTER_OFF\nexpect rows $LIST 5\nexpect text $COUNT \"5\"\n"
                         "expect hidden $FILTER_OFF\nexpect row $LIST 4 col 0 \"Evans, Eve\"\n")));
}

// The keys work the list as in any list: after a tapped person the arrow and page keys go on
// from that row, and the action key opens the selected person instead of closing the family
// file.
TEST(PersonIndex, ArrowPageAndActionKeys) {
    std::wstring dev = FreshDevice("index-keys");
    std::vector<TestPerson> people;
    std::vector<std::wstring> given;
    // Starting at 10 keeps the numbers at two digits, P10 to P69, so that name order is also
    // number order; P9 would sort after P10.
    for (int i = 0; i < 60; ++i)
        given.push_back(L"P" + std::to_wstring(10 + i)); // row i shows P(10 + i)
    // A second loop, because TestPerson keeps only a pointer to the text. Adding to `given` can
    // move its strings and leave earlier pointers dangling, so it must be complete before c_str()
    // is taken, and must outlive the MakeFamilyFile call.
    for (const std::wstring& g : given)
        people.push_back({L"Wood", g.c_str(), SEX_MALE});
    ASSERT_EQ(MakeFamilyFile(L"Family", people).size(), 60u);
    // The action key on the row below the tapped one, then the page keys over a page of whole
    // rows (16 on the 240 x 320 screen): row 31 ends the page, a page further on it begins it.
    const int page = ListPageRows();
    // Page down selects the last row of the page that begins at row 31, which is 31 + page - 1,
    // and three steps up take off 3. Row i shows P(10 + i), so the number is 10 + 31 + page - 1 -
    // 3 = 37 + page. With 16 rows to a page that is row 43, P53.
    const std::string afterPage = "P" + std::to_string(37 + page) + " Wood";
    // With 16 rows to a page, the selected row 31 is at the bottom when the top is 32 - 16 = 16.
    // The three steps up stay within the page, so the top remains 31; that needs a page of at
    // least 4 rows.
    Expect(
        RunScript(dev, Ids("expect dialog $INDEX\ntap $LIST row 30\nexpect dialog $VIEW\n"
                           "expect text $NAME \"P40 Wood\"\nok\nexpect dialog $INDEX\n"
                           "key down\nkey return\nexpect dialog $VIEW\n"
                           "expect text $NAME \"P41 Wood\"\nok\nexpect dialog $INDEX\n"
                           "expect top $LIST " +
                           std::to_string(32 - page) +
                           "\n"
                           "key pagedown\nexpect top $LIST 31\n"
                           "key up 3\nexpect top $LIST 31\n"
                           "key return\nexpect dialog $VIEW\nexpect text $NAME \"" +
                           afterPage +
                           "\"\n"
                           "ok\nexpect dialog $INDEX\n"
                           "key home\nexpect top $LIST 0\n"
                           "key return\nexpect dialog $VIEW\nexpect text $NAME \"P10 Wood\"\nok\n"
                           "expect dialog $INDEX\nexpect rows $LIST 60\n")));
}
