// The ancestor and descendant charts driven through the real program, opened from the
// individual view: building and filling the trees, re-rooting, the person menu, switching
// between the charts, the unfold buttons and the questions when there are too many
// descendants.
#include "tests/screens/views_fixture.h"

#include <vector>

using namespace views;

namespace {
// Extends the fixture's Ids with the names that chart scripts use, so that a script can say
// $A_TREE instead of the number of IDC_ANCESTOR_TREE. Names such as $VIEW, $NAME, $INDEX and
// $FAMILY are not in this list and have to come from Ids itself, so a new $ name must be added in
// one of the two places. Pass the finished script in one piece: the lines from ExpectItems still
// carry $A_TREE or $D_TREE and are translated here with the rest.
std::string ChartIds(const std::string& script) {
    return Ids(script, {
                           {"ANCESTORS", std::to_string(IDD_ANCESTOR_CHART)},
                           {"DESCENDANTS", std::to_string(IDD_DESCENDANT_CHART)},
                           {"A_TREE", std::to_string(IDC_ANCESTOR_TREE)},
                           {"D_TREE", std::to_string(IDC_DESCENDANT_TREE)},
                           {"TO_ANCESTORS", std::to_string(IDM_ANCESTOR_CHART)},
                           {"TO_DESCENDANTS", std::to_string(IDM_DESCENDANT_CHART)},
                           {"SWITCH", std::to_string(IDM_SWITCH_CHART)},
                           {"UNFOLD1", std::to_string(IDC_UNFOLD_1)},
                           {"UNFOLD2", std::to_string(IDC_UNFOLD_2)},
                           {"UNFOLD3", std::to_string(IDC_UNFOLD_3)},
                           {"ROOT_FATHER", std::to_string(IDM_ROOT_FATHER)},
                           {"ROOT_MOTHER", std::to_string(IDM_ROOT_MOTHER)},
                           {"SHOW_PERSON", std::to_string(IDM_CHART_SHOW_PERSON)},
                           {"SHOW_FAMILY", std::to_string(IDM_CHART_SHOW_FAMILY)},
                           {"REDUCE_C", std::to_string(IDS_MSG_CHART_REDUCE_CAPTION)},
                           {"REDUCE_T", std::to_string(IDS_MSG_CHART_REDUCE)},
                           {"TOO_MANY_C", std::to_string(IDS_MSG_CHART_TOO_MANY_CAPTION)},
                           {"TOO_MANY_T", std::to_string(IDS_MSG_CHART_TOO_MANY)},
                       });
}

// "expect item" lines for the visible items of a tree, in order.
std::string ExpectItems(const char* tree, const std::vector<const char*>& texts) {
    // The position in texts becomes the item number, counted from 0: {"Roy Root", "Carl Root"} for
    // "$D_TREE" gives expect item $D_TREE 0 "Roy Root" and then expect item $D_TREE 1 "Carl Root".
    // Nothing is said about items after the last text, so a test that wants the whole tree also
    // checks the row count. The texts go between the quotes unescaped, so a name containing a
    // quote would break its line.
    std::string s;
    for (size_t i = 0; i < texts.size(); ++i)
        s += std::string("expect item ") + tree + " " + std::to_string(i) + " \"" + texts[i] +
             "\"\n";
    return s;
}

// A person with three complete generations of ancestors, named by their line: "F" the
// father, "FM" his mother and so on; the great-grandparents have no parents.
struct Pedigree {
    // The same person as byLine[""], since the root's line is the empty one.
    CEOID root;
    // Filled by AddLine, one entry per person: three generations above the root give 1 + 2 + 4 + 8
    // = 15 entries. Looking up a misspelt line with [] would quietly add an entry with a zero id
    // instead of failing, so tests must use lines that AddLine has built.
    std::map<std::string, CEOID> byLine;
};

// Builds the pedigree by recursion and returns the id of the person at this line. Each level
// appends F or M to the line and passes one generation fewer, so "" with 3 leads to "F" with 2,
// "FM" with 1 and "FMM" with 0, where the recursion stops and both parents stay kNoPerson. The
// caller owns the Pedigree, which collects the ids on the way.
CEOID AddLine(Pedigree* p, const std::string& line, int generationsAbove) {
    CEOID father = kNoPerson, mother = kNoPerson;
    if (generationsAbove > 0) {
        // Both parents must exist before the person does, because AddPerson takes their ids. The
        // people are therefore created from the oldest generation down, with the root last, which
        // is not the order in which the chart lists them.
        father = AddLine(p, line + "F", generationsAbove - 1);
        mother = AddLine(p, line + "M", generationsAbove - 1);
    }
    // Widens the line letter by letter, which is enough because a line consists of the letters F
    // and M only.
    std::wstring given(line.begin(), line.end());
    if (given.empty()) given = L"Root";
    // The last letter tells whether this person is somebody's father or mother, so "MF" is male
    // and "FM" female. The root has no letter and is made male, which the family test relies on
    // when it checks the root's stored sex.
    WORD sex = line.empty() || line.back() == 'F' ? SEX_MALE : SEX_FEMALE;
    // FMM, whom the driver taps at the tree's centre, has a name that reaches the centre.
    if (line == "FMM") given = L"FMM Adelaide";
    // Each generation is 30 years older than the next: the root, with 3 generations above, is born
    // in 1990 - 30 * 0 = 1990, the parents in 1960, the grandparents in 1930 and the
    // great-grandparents in 1900. The 3 in the formula matches the depth the tests start with, so
    // a deeper pedigree would shift all the years.
    CEOID person =
        AddPerson(given.c_str(), L"Line", sex, father, mother, 1990 - 30 * (3 - generationsAbove));
    p->byLine[line] = person;
    return person;
}
} // namespace

// Pre-order means each person is followed by the father's whole branch and then the mother's, so M
// Line comes at item 8, after the seven people of the F branch. The row count and the fifteen
// names together fix the tree completely. The second half goes to the other chart once by a tap on
// the $SWITCH button and back by the command of the same number, and the root must survive both
// ways.
TEST(AncestorChart, ThreeGenerationsInPreOrderAndSwitchingCharts) {
    std::wstring dev = StartFamily("ancestors");
    Pedigree p;
    p.root = AddLine(&p, "", 3);
    // The person given here is the one on whom the individual view opens in the next run, so the
    // chart opened from there starts at the root.
    EndFamily(p.root, 0);

    Expect(RunScript(
        dev, ChartIds("expect dialog $VIEW\n"
                      "command $TO_ANCESTORS\n"
                      "expect dialog $ANCESTORS\n"
                      "expect rows $A_TREE 15\n" +
                      ExpectItems("$A_TREE",
                                  {"Root Line", "F Line", "FF Line", "FFF Line", "FFM Line",
                                   "FM Line", "FMF Line", "FMM Adelaide Line", "M Line", "MF Line",
                                   "MFF Line", "MFM Line", "MM Line", "MMF Line", "MMM Line"}) +
                      "screenshot " + ShotPath(dev, "ancestors.png") +
                      "\n"
                      // To the descendant chart and back, through the individual view.
                      "tap $SWITCH\n"
                      "expect dialog $DESCENDANTS\n"
                      "expect item $D_TREE 0 \"Root Line\"\n"
                      "command $SWITCH\n"
                      "expect dialog $ANCESTORS\n"
                      "expect item $A_TREE 0 \"Root Line\"\n"
                      "ok\n"
                      "expect dialog $VIEW\n"
                      "expect text $NAME \"Root Line\"\n")));
}

// The driver taps and holds the eighth item, FMM, on its name (a tap selects on the name
// only), which stands on the screen at every size.
TEST(AncestorChart, KeysDoNothingHoldShowsThePersonTapReRoots) {
    std::wstring dev = StartFamily("ancestors-tap");
    Pedigree p;
    p.root = AddLine(&p, "", 3);
    // FMM is item 7 of the tree: Root, F, FF, FFF, FFM, FM and FMF come before her. Her id is kept
    // for comparing with what the store holds after the run.
    const CEOID fmm = p.byLine["FMM"];
    EndFamily(p.root, 0);

    Expect(RunScript(dev, ChartIds("expect dialog $VIEW\n"
                                   "command $TO_ANCESTORS\n"
                                   "expect dialog $ANCESTORS\n"
                                   "expect rows $A_TREE 15\n"
                                   // Typing moves the selection by the keyboard: refused.
                                   "type $A_TREE \"M\"\n"
                                   "wait 300\n"
                                   "expect rows $A_TREE 15\n"
                                   "expect item $A_TREE 0 \"Root Line\"\n"
                                   // Show person: the individual view moves to FMM.
                                   "hold $A_TREE item 7\n"
                                   "menu $SHOW_PERSON\n"
                                   "expect dialog $VIEW\n"
                                   "expect text $NAME \"FMM Adelaide Line\"\n"
                                   "expect checked $FEMALE\n")));
    // The script ran in the program, so the stores are opened again to see what it left behind.
    // Showing FMM must have recorded her as the last viewed person without changing her sex.
    OpenAgain();
    EXPECT_EQ(StoredSex(fmm), SEX_FEMALE);
    CEOID first, second;
    StoredLastView(&first, &second);
    EXPECT_EQ(first, fmm);
    // The first run left FMM as the last viewed person. Setting the root again lets the second run
    // start from the full tree of 15; starting from FMM, the chart would have one row and no item
    // 7 to tap.
    EndFamily(p.root, 0);

    // A tap re-roots on FMM, who has no parents; OK shows her in the individual view.
    Expect(RunScript(dev, ChartIds("expect dialog $VIEW\n"
                                   "command $TO_ANCESTORS\n"
                                   "expect dialog $ANCESTORS\n"
                                   "tap $A_TREE item 7\n"
                                   "expect rows $A_TREE 1\n"
                                   "expect item $A_TREE 0 \"FMM Adelaide Line\"\n"
                                   "ok\n"
                                   "expect dialog $VIEW\n"
                                   "expect text $NAME \"FMM Adelaide Line\"\n")));
}

// FMM has no parents, so the family that opens is the one in which she is the wife, with FMF as
// the husband. Holding an item must not re-root the chart as a tap does, or the menu would be
// lost.
TEST(AncestorChart, ShowFamilyOpensTheHeldPersonsFamilyAndKeepsEveryonesSex) {
    std::wstring dev = StartFamily("ancestors-family");
    Pedigree p;
    p.root = AddLine(&p, "", 3);
    const CEOID fmm = p.byLine["FMM"];
    EndFamily(p.root, 0);
    Expect(RunScript(dev, ChartIds("expect dialog $VIEW\n"
                                   "command $TO_ANCESTORS\n"
                                   "expect dialog $ANCESTORS\n"
                                   "hold $A_TREE item 7\n"
                                   "menu $SHOW_FAMILY\n"
                                   "expect dialog $FAMILY\n"
                                   "expect text $WIFE \"FMM Adelaide Line\"\n"
                                   "expect text $HUSBAND \"FMF Line\"\n"
                                   // OK on the family view goes back to the person index.
                                   "ok\n"
                                   "expect dialog $INDEX\n")));
    // The sexes are read from the store because the texts of the family view would not reveal a
    // wrong one. FMM and the root differ in sex, so writing the state of one person's view to the
    // other's record would show up in one of the two checks.
    OpenAgain();
    // The individual view still shows the root when the chart asks for FMM's family.
    EXPECT_EQ(StoredSex(fmm), SEX_FEMALE);
    EXPECT_EQ(StoredSex(p.root), SEX_MALE);
    CloseAgain();
}

// Both charts must still show the person as a single row instead of an empty tree. With no parents
// known, the commands for re-rooting on the father or the mother are greyed, and with no children
// the unfold buttons read 0.
TEST(Charts, PersonWithoutBirthEventHasNoAncestorsAndNoParentButtons) {
    std::wstring dev = StartFamily("charts-no-birth");
    CEOID lone = AddPersonWithoutBirth(L"Lone", L"Walker", SEX_MALE);
    EndFamily(lone, 0);
    Expect(RunScript(dev, ChartIds("expect dialog $VIEW\n"
                                   "command $TO_ANCESTORS\n"
                                   "expect dialog $ANCESTORS\n"
                                   "expect rows $A_TREE 1\n"
                                   "expect item $A_TREE 0 \"Lone Walker\"\n"
                                   "tap $SWITCH\n"
                                   "expect dialog $DESCENDANTS\n"
                                   "expect rows $D_TREE 1\n"
                                   "expect greyed command $ROOT_FATHER\n"
                                   "expect greyed command $ROOT_MOTHER\n"
                                   "expect text $UNFOLD1 \"0\"\n"
                                   "expect text $UNFOLD3 \"0\"\n")));
}

namespace {
// Root and Wilma with four children: Cyd, whose Birth event has no date (so it comes first
// in the event store), Carl (1925) and the twins Cleo and Cora (the same day); Carl's son Gus and
// Cleo's daughter Gwen, cousins, have a son Dan, a descendant through both parents. Root's own
// parents are Rolf and Ruth.
struct Descendants {
    // The wife Wilma and the partners Xena and Yves are left out, as no test needs their ids. They
    // are not descendants of Roy and so never appear in his tree.
    CEOID rolf, ruth, root, carl, cleo, cora, cyd, gus, gwen, dan;
    bool twinsInOrder; // Cleo's Birth event comes before Cora's in the event store
};

// Creates the family in the open stores, so it has to be called between StartFamily and EndFamily.
// Parents are always added before their children, since the children's records need the ids.
Descendants AddDescendants() {
    Descendants d{};
    d.rolf = AddPerson(L"Rolf", L"Root", SEX_MALE, kNoPerson, kNoPerson, 1870);
    d.ruth = AddPerson(L"Ruth", L"Root", SEX_FEMALE, kNoPerson, kNoPerson, 1872);
    d.root = AddPerson(L"Roy", L"Root", SEX_MALE, d.rolf, d.ruth, 1900);
    CEOID wilma = AddPerson(L"Wilma", L"Root", SEX_FEMALE, kNoPerson, kNoPerson, 1902);
    // Roy's children are created in the order Cyd, Cora, Cleo, Carl, while the chart is expected
    // to show Cyd, Carl and then the twins. Carl is added last on purpose of the check: a chart
    // that listed children as they were created would put him after the twins and fail.
    d.cyd = CreatePerson(Names(L"Cydney Alexandra", L"Root"), SEX_MALE, d.root, wilma, kNoDate,
                         kNoDate, 0);
    // Both twins get 5 May 1930, so the date cannot decide which of them comes first.
    d.cora = CreatePerson(Names(L"Cora", L"Root"), SEX_FEMALE, d.root, wilma,
                          EncodeDate(1930, 5, 5), kNoDate, 0);
    d.cleo = CreatePerson(Names(L"Cleo", L"Root"), SEX_FEMALE, d.root, wilma,
                          EncodeDate(1930, 5, 5), kNoDate, 0);
    d.carl = AddPerson(L"Carl", L"Root", SEX_MALE, d.root, wilma, 1925);
    CEOID xena = AddPerson(L"Xena", L"Stone", SEX_FEMALE, kNoPerson, kNoPerson, 1926);
    CEOID yves = AddPerson(L"Yves", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1928);
    d.gus = AddPerson(L"Gus", L"Root", SEX_MALE, d.carl, xena, 1950);
    d.gwen = AddPerson(L"Gwen", L"Hill", SEX_FEMALE, yves, d.cleo, 1952);
    // Dan closes the loop: his father Gus descends from Roy through Carl, his mother Gwen through
    // Cleo. A walk down from Roy meets him twice, which is what tests that he is listed once.
    d.dan = AddPerson(L"Dan", L"Root", SEX_MALE, d.gus, d.gwen, 1975);
    // The order of events with equal dates is read from the store instead of being assumed, and
    // the tests build their expectations from it. This has to happen here, while the stores are
    // open.
    DWORD cleoAt = IndexOfRecord(g_stores[STORE_EVENT], PersonBirth(d.cleo));
    DWORD coraAt = IndexOfRecord(g_stores[STORE_EVENT], PersonBirth(d.cora));
    d.twinsInOrder = cleoAt < coraAt;
    return d;
}
} // namespace

// The eight rows are Roy, four children, two grandchildren and Dan, so the unfold buttons read 4,
// 2 and 1. Carl comes before the twins, so Dan is met first under Gus, and Gwen is listed without
// a child. After the step up to Rolf the count is again 8, though the people differ: Rolf has
// joined and Dan has dropped out. Only the names and the new button texts 1, 4 and 2 tell the two
// trees apart.
TEST(DescendantChart, BirthOrderOneEntryPerPersonUnfoldAndReRoot) {
    std::wstring dev = StartFamily("descendants");
    Descendants d = AddDescendants();
    EndFamily(d.root, 0);
    const char* first = d.twinsInOrder ? "Cleo Root" : "Cora Root";
    const char* second = d.twinsInOrder ? "Cora Root" : "Cleo Root";
    // Gwen follows her mother Cleo directly. If Cleo is the first twin, the tree ends Cleo, Gwen,
    // Cora; if she is the second, it ends Cora, Cleo, Gwen. A null here stands for the second
    // case, in which Gwen is added at the very end.
    const char* gwenUnder = d.twinsInOrder ? "Gwen Hill" : nullptr;

    // Siblings in the order of their Births in the event store: the undated one first.
    std::vector<const char*> all = {
        "Roy Root", "Cydney Alexandra Root", "Carl Root", "Gus Root", "Dan Root", first};
    if (gwenUnder) all.push_back(gwenUnder);
    all.push_back(second);
    if (!gwenUnder) all.push_back("Gwen Hill");
    // What stays visible after the first unfold button: Roy and his children. Item 3 is now the
    // first twin where Gus stood before, so the fixed item numbers prove that the grandchildren
    // are folded away.
    std::vector<const char*> children = {"Roy Root", "Cydney Alexandra Root", "Carl Root", first,
                                         second};

    Expect(RunScript(dev,
                     ChartIds("expect dialog $VIEW\n"
                              "command $TO_DESCENDANTS\n"
                              "expect dialog $DESCENDANTS\n"
                              // Dan, whose father and mother both descend from Roy, is there once.
                              "expect rows $D_TREE 8\n" +
                              ExpectItems("$D_TREE", all) +
                              "expect text $UNFOLD1 \"4\"\n"
                              "expect text $UNFOLD2 \"2\"\n"
                              "expect text $UNFOLD3 \"1\"\n"
                              "expect checked $UNFOLD3\n"
                              "expect enabled $UNFOLD1\n"
                              "expect enabled command $ROOT_FATHER\n"
                              "expect enabled command $ROOT_MOTHER\n"
                              "screenshot " +
                              ShotPath(dev, "descendants.png") +
                              "\n"
                              // Children only: the grandchildren fold away.
                              "tap $UNFOLD1\n"
                              "expect checked $UNFOLD1\n" +
                              ExpectItems("$D_TREE", children) + "screenshot " +
                              ShotPath(dev, "children.png") +
                              "\n"
                              // Two generations: Dan stays folded under Gus.
                              "tap $UNFOLD2\n"
                              "expect item $D_TREE 3 \"Gus Root\"\n"
                              "expect item $D_TREE 4 \"" +
                              first +
                              "\"\n"
                              "tap $UNFOLD3\n"
                              "expect item $D_TREE 4 \"Dan Root\"\n"
                              // Up to Roy's father: three generations below Rolf leave Dan out.
                              "command $ROOT_FATHER\n"
                              "expect item $D_TREE 0 \"Rolf Root\"\n"
                              "expect item $D_TREE 1 \"Roy Root\"\n"
                              "expect rows $D_TREE 8\n"
                              "expect text $UNFOLD1 \"1\"\n"
                              "expect text $UNFOLD2 \"4\"\n"
                              "expect text $UNFOLD3 \"2\"\n"
                              "expect greyed command $ROOT_FATHER\n"
                              "ok\n"
                              "expect dialog $VIEW\n"
                              "expect text $NAME \"Rolf Root\"\n")));
}

TEST(DescendantChart, TapReRootsOnTheItemAtTheCentre) {
    // The script taps the tree without naming an item, which hits its centre. Which item lies
    // there depends on the height of the screen, so the expectation holds for upright screens
    // only.
    if (TestScreen().width > TestScreen().height)
        GTEST_SKIP() << "on a turned screen the tree's centre is another item "
                        "(TapReRootsOnTheTappedItem taps one by its place)";
    std::wstring dev = StartFamily("descendants-centre");
    Descendants d = AddDescendants();
    // The centre of the tree is its eighth item, the last: the second twin, or Gwen (with
    // her son Dan) when she stands under the second twin. Long names reach the centre.
    ASSERT_NE(0u, WritePersonNames(d.cora, Names(L"Coralie Josephine", L"Root")));
    ASSERT_NE(0u, WritePersonNames(d.gwen, Names(L"Gwendolyn Maud", L"Hill")));
    EndFamily(d.root, 0);
    const std::string last = d.twinsInOrder ? "Coralie Josephine Root" : "Gwendolyn Maud Hill";
    // Cora has no children and stands alone after the tap. Gwen's tree has two rows because Dan is
    // now reached through her: in Roy's tree he was listed under Gus, who is not in hers.
    const std::string rows = d.twinsInOrder ? "1" : "2";
    Expect(RunScript(dev, ChartIds("expect dialog $VIEW\n"
                                   "command $TO_DESCENDANTS\n"
                                   "expect dialog $DESCENDANTS\n"
                                   "expect rows $D_TREE 8\n"
                                   "expect item $D_TREE 7 \"" +
                                   last +
                                   "\"\n"
                                   "tap $D_TREE\n"
                                   "expect item $D_TREE 0 \"" +
                                   last +
                                   "\"\n"
                                   "expect rows $D_TREE " +
                                   rows +
                                   "\n"
                                   "ok\n"
                                   "expect dialog $VIEW\n"
                                   "expect text $NAME \"" +
                                   last + "\"\n")));
}

// The tapped items lie before the twins, at places 0 to 4, so this test does not depend on which
// twin comes first. Two taps in a row also check that item numbers are taken from the refilled
// tree: item 1 was Cyd in Roy's tree and is Dan in Gus's.
TEST(DescendantChart, TapReRootsOnTheTappedItem) {
    std::wstring dev = StartFamily("descendants-tap");
    Descendants d = AddDescendants();
    EndFamily(d.root, 0);
    // Items: Roy, Cyd, Carl, Gus, Dan, ...; Gus's tree holds him and Dan, Dan's only Dan.
    Expect(RunScript(dev, ChartIds("expect dialog $VIEW\n"
                                   "command $TO_DESCENDANTS\n"
                                   "expect dialog $DESCENDANTS\n"
                                   "expect rows $D_TREE 8\n"
                                   "expect item $D_TREE 3 \"Gus Root\"\n"
                                   "tap $D_TREE item 3\n"
                                   "expect item $D_TREE 0 \"Gus Root\"\n"
                                   "expect rows $D_TREE 2\n"
                                   "expect text $UNFOLD1 \"1\"\n"
                                   "tap $D_TREE item 1\n"
                                   "expect item $D_TREE 0 \"Dan Root\"\n"
                                   "expect rows $D_TREE 1\n"
                                   "expect text $UNFOLD1 \"0\"\n"
                                   "ok\n"
                                   "expect dialog $VIEW\n"
                                   "expect text $NAME \"Dan Root\"\n")));
}

namespace {
// A parent with `n` children, born a year apart.
CEOID AddChildren(CEOID father, CEOID mother, int n, const wchar_t* surname) {
    // Returns the id of the youngest child, or 0 if n is not positive. Either parent may be
    // kNoPerson, which the tests use to hang a large group of children on one person.
    CEOID last = 0;
    for (int i = 0; i < n; ++i) {
        // "Child", up to ten digits and the terminator fill exactly 16 characters, so any
        // non-negative int fits.
        wchar_t given[16];
        swprintf(given, 16, L"Child%03d", i);
        // The sex alternates with the lowest bit of i, and the year rises with i, so no two
        // children of one call share a birth date: 98 children are born from 1900 to 1997.
        last = AddPerson(given, surname, static_cast<WORD>(i & 1), father, mother, 1900 + i);
    }
    return last;
}
} // namespace

// Checks both sides of the limit in one family file. With 98 children the tree has 99 rows, the
// root included, and opens without a question; with 99 children the program asks. All 99 are
// direct children, so leaving out generations cannot help: after two times yes one generation is
// left, still with 99 people, and the program gives up with the other message.
TEST(DescendantChart, NinetyEightFitNinetyNineAskAndNoClosesTheChart) {
    std::wstring dev = StartFamily("descendants-limit");
    CEOID fits = AddPerson(L"Fits", L"Many", SEX_MALE, kNoPerson, kNoPerson, 1870);
    AddChildren(fits, kNoPerson, 98, L"Many");
    CEOID over = AddPerson(L"Over", L"More", SEX_FEMALE, kNoPerson, kNoPerson, 1871);
    AddChildren(kNoPerson, over, 99, L"More");
    EndFamily(fits, 0);
    Expect(RunScript(dev, ChartIds("expect dialog $VIEW\n"
                                   "command $TO_DESCENDANTS\n"
                                   "expect dialog $DESCENDANTS\n"
                                   "expect rows $D_TREE 99\n"
                                   "expect text $UNFOLD1 \"98\"\n"
                                   "expect text $UNFOLD2 \"0\"\n"
                                   "ok\n"
                                   "expect dialog $VIEW\n")));

    // The stores must be open again before the start person can be moved from fits to over for the
    // second script.
    OpenAgain();
    EndFamily(over, 0);
    // No on first opening: the chart closes and the view stays as it was.
    Expect(RunScript(dev, ChartIds("expect dialog $VIEW\n"
                                   "command $TO_DESCENDANTS\n"
                                   "expect message $REDUCE_C $REDUCE_T\n"
                                   "screenshot " +
                                   ShotPath(dev, "reduce.png") +
                                   "\n"
                                   "answer no\n"
                                   "expect dialog $VIEW\n"
                                   "expect text $NAME \"Over More\"\n"
                                   // Yes to both questions: even the children are too many.
                                   "command $TO_DESCENDANTS\n"
                                   "expect message $REDUCE_C $REDUCE_T\n"
                                   "answer yes\n"
                                   "expect message $REDUCE_C $REDUCE_T\n"
                                   "answer yes\n"
                                   "expect message $TOO_MANY_C $TOO_MANY_T\n"
                                   "answer ok\n"
                                   "expect dialog $VIEW\n"
                                   "expect text $NAME \"Over More\"\n")));
}

TEST(DescendantChart, FewerGenerationsWhenTheUserAgrees) {
    std::wstring dev = StartFamily("descendants-reduce");
    CEOID root = AddPerson(L"Ida", L"Wide", SEX_FEMALE, kNoPerson, kNoPerson, 1850);
    CEOID lastChild = AddChildren(kNoPerson, root, 60, L"Wide");
    // The 60 children and these 40 grandchildren make 100 descendants, more than the 98 that fit.
    // Three generations and two generations both hold all 100, so the question comes twice; one
    // generation holds 60, and the chart opens with 61 rows.
    AddChildren(lastChild, kNoPerson, 40, L"Next");
    EndFamily(root, 0);
    // The dash on the second and third buttons means that these generations were left out of the
    // chart. It differs from the 0 in the other tests, where the generation was looked for and is
    // empty, and it goes with greyed buttons.
    Expect(RunScript(dev, ChartIds("expect dialog $VIEW\n"
                                   "command $TO_DESCENDANTS\n"
                                   "expect message $REDUCE_C $REDUCE_T\n"
                                   "answer yes\n"
                                   "expect message $REDUCE_C $REDUCE_T\n"
                                   "answer yes\n"
                                   "expect dialog $DESCENDANTS\n"
                                   "expect rows $D_TREE 61\n"
                                   "expect text $UNFOLD1 \"60\"\n"
                                   "expect text $UNFOLD2 \"-\"\n"
                                   "expect text $UNFOLD3 \"-\"\n"
                                   "expect checked $UNFOLD1\n"
                                   "expect greyed $UNFOLD2\n"
                                   "expect greyed $UNFOLD3\n"
                                   "screenshot " +
                                   ShotPath(dev, "one-generation.png") + "\n")));
}

// The chart starts at a child without descendants, so it opens with one row and no question. The
// question comes only on moving up to Mona, who has 99 children. After no, the chart closes as it
// does on first opening, but the individual view shows Mona, not the child from whom the chart was
// opened: the new root is already taken over when the question is asked.
TEST(DescendantChart, ReRootWithTooManyDescendantsShowsTheNewRoot) {
    std::wstring dev = StartFamily("descendants-reroot-refused");
    CEOID mother = AddPerson(L"Mona", L"Many", SEX_FEMALE, kNoPerson, kNoPerson, 1870);
    CEOID child = AddChildren(kNoPerson, mother, 99, L"Many");
    EndFamily(child, 0);
    Expect(RunScript(dev, ChartIds("expect dialog $VIEW\n"
                                   "command $TO_DESCENDANTS\n"
                                   "expect dialog $DESCENDANTS\n"
                                   "expect rows $D_TREE 1\n"
                                   "expect greyed command $ROOT_FATHER\n"
                                   "command $ROOT_MOTHER\n"
                                   "expect message $REDUCE_C $REDUCE_T\n"
                                   "answer no\n"
                                   "expect dialog $VIEW\n"
                                   "expect text $NAME \"Mona Many\"\n")));
}
