// The family view driven through the real program: forming and adjusting the couple, the
// partner menus, up to the parents, down to a child, the last view of the couple.
#include "tests/screens/views_fixture.h"

using namespace views;

// Walks through two ways of being without a partner. Uma starts with an empty husband and, after a
// marriage with nobody chosen, has an unrecorded one, shown with the text for no name. Kim, of
// unknown sex, stands in the husband's place but is refused both a couple event and a child, each
// with its own message.
TEST(FamilyView, OnePersonAloneAndAHusbandOfUnknownSex) {
    std::wstring dev = StartFamily("family-alone");
    // Kim's identifier is not kept, because the script reaches Kim by the index row. The index
    // sorts by surname and then given name, so Kim Cole is row 0 and Uma Cole row 1.
    AddPerson(L"Kim", L"Cole", SEX_UNKNOWN, kNoPerson, kNoPerson, 1948);
    // Uma's birth gives her the year 1950 and the dash, with nothing after it as she has no death.
    // It does not count among the family's events, so the event list starts with 0 rows and has 1
    // after the marriage.
    CEOID uma = AddPerson(L"Uma", L"Cole", SEX_FEMALE, kNoPerson, kNoPerson, 1950);
    EndFamily(uma, 0);

    // Index rows: Cole Kim, Cole Uma.
    Expect(RunScript(dev, Ids("expect dialog $VIEW\n"
                              "command $TO_FAMILY\n"
                              "expect dialog $FAMILY\n"
                              // A woman without couple event or child: wife, no husband.
                              "expect text $WIFE \"Uma Cole\"\n"
                              "expect text $W_BORN \"1950\"\n"
                              "expect text $W_DIED \"\"\n"
                              "expect shown $W_DASH\n"
                              "expect text $HUSBAND \"\"\n"
                              "expect text $H_BORN \"\"\n"
                              "expect hidden $H_DASH\n"
                              "expect hidden $HUSBAND_UP\n"
                              "expect hidden $WIFE_UP\n"
                              "expect hidden $WIVES\n"
                              "expect hidden $HUSBANDS\n"
                              "expect rows $EVENTS 0\n"
                              "expect rows $CHILDREN 0\n"
                              "screenshot " +
                              ShotPath(dev, "alone.png") +
                              "\n"
                              // Her first couple event (Marriage: row 2 of the couple
                              // events) makes a couple with an unrecorded husband.
                              "command $NEW_COUPLE\n"
                              "expect dialog $TYPES_DLG\n"
                              "tap $TYPES row 2\n"
                              "expect dialog $EDITOR\n"
                              "expect focus $DATE1\n"
                              "ok\n"
                              "expect dialog $FAMILY\n"
                              "expect rows $EVENTS 1\n"
                              "expect text $HUSBAND \"" +
                              ResourceText(IDS_LBL_NO_NAME) +
                              "\"\n"
                              "expect text $WIFE \"Uma Cole\"\n"
                              "ok\n"
                              "expect dialog $INDEX\n"
                              // A person of unknown sex is a husband with no partner, who
                              // can have neither a couple event nor a child.
                              "tap $PEOPLE row 0\n"
                              "expect dialog $VIEW\n"
                              "command $TO_FAMILY\n"
                              "expect dialog $FAMILY\n"
                              "expect text $HUSBAND \"Kim Cole\"\n"
                              "expect text $WIFE \"\"\n"
                              "command $NEW_COUPLE\n"
                              "expect message $COUPLE_C $NOSEX_EVENT\n"
                              "answer ok\n"
                              "command $NEW_CHILD\n"
                              "expect message $COUPLE_C $NOSEX_CHILD\n"
                              "answer ok\n"
                              // The husband's name opens his individual view.
                              "tap $HUSBAND\n"
                              "expect dialog $VIEW\n"
                              "expect text $NAME \"Kim Cole\"\n")));
}

// Hal has two wives with one child each, so every change of wife must change the event and the
// child shown. The first script ends with the exit command in another family, and the second
// checks that the program comes back to it.
TEST(FamilyView, TwoWivesThroughTheMenuThenDownToAChildAndBackAfterExit) {
    std::wstring dev = StartFamily("family-wives");
    CEOID hal = AddPerson(L"Hal", L"Ames", SEX_MALE, kNoPerson, kNoPerson, 1875);
    CEOID ann = AddPerson(L"Ann", L"Gray", SEX_FEMALE); // before Bea: the lower identifier
    CEOID bea = AddPerson(L"Bea", L"Fox", SEX_FEMALE);
    // The menu order depends on this. By identifier Ann comes before Bea, by marriage date Bea
    // comes before Ann, so the script can tell the two rules apart: the view opens with Bea, yet
    // entry 1 of the menu is Ann.
    ASSERT_LT(ann, bea);
    AddEvent(hal, EVENT_MARRIAGE, 1900, bea); // the first marriage forms the couple
    AddEvent(hal, EVENT_MARRIAGE, 1910, ann);
    AddPerson(L"Carl", L"Ames", SEX_MALE, hal, bea, 1902);
    // Dora's birth names Ann as the mother. Going up from Dora must therefore lead to Hal and Ann,
    // and not to Hal and Bea, the couple his first marriage would give.
    CEOID dora = AddPerson(L"Dora", L"Ames", SEX_FEMALE, hal, ann, 1912);
    CEOID earl = AddPerson(L"Earl", L"Hunt", SEX_MALE);
    // Through this marriage Earl appears beside Dora when the script goes down to her. Earl has no
    // parents recorded, so only the wife's up button is shown there.
    AddEvent(earl, EVENT_MARRIAGE, 1930, dora);
    EndFamily(hal, 0);

    // Menu entries are counted from 1 but list rows from 0. The wait keeps the partner menu open
    // for its screenshot before an entry is chosen.
    Expect(RunScript(dev, Ids("expect dialog $VIEW\n"
                              "command $TO_FAMILY\n"
                              "expect dialog $FAMILY\n"
                              "expect text $HUSBAND \"Hal Ames\"\n"
                              "expect text $H_BORN \"1875\"\n"
                              "expect text $WIFE \"Bea Fox\"\n"
                              "expect text $W_BORN \"????\"\n"
                              "expect shown $WIVES\n"
                              "expect text $WIVES \"2\"\n"
                              "expect hidden $HUSBANDS\n"
                              "expect rows $EVENTS 1\n"
                              "expect row $EVENTS 0 col 0 \"Marr\"\n"
                              "expect rows $CHILDREN 1\n"
                              "expect row $CHILDREN 0 col 0 \"Carl Ames\" colour blue\n"
                              "screenshot " +
                              ShotPath(dev, "family.png") +
                              "\n"
                              // The menu lists Ann, then Bea (by identifier); Bea, the
                              // current wife, is highlighted.
                              "tap $WIVES\n"
                              "wait 300\n"
                              "screenshot " +
                              ShotPath(dev, "partners.png") +
                              "\n"
                              "menu 1\n"
                              "expect text $WIFE \"Ann Gray\"\n"
                              "expect rows $EVENTS 1\n"
                              "expect rows $CHILDREN 1\n"
                              "expect row $CHILDREN 0 col 0 \"Dora Ames\" colour red\n"
                              // The marriage's third column opens its editor on the place,
                              // a child's date column the child's Birth on the date.
                              "tap $EVENTS row 0 col 2\n"
                              "expect dialog $EDITOR\n"
                              "expect focus $PLACE\n"
                              "ok\n"
                              "expect dialog $FAMILY\n"
                              "tap $CHILDREN row 0 col 1\n"
                              "expect dialog $EDITOR\n"
                              "expect focus $DATE1\n"
                              "ok\n"
                              "expect dialog $FAMILY\n"
                              "expect text $WIFE \"Ann Gray\"\n"
                              // Down to Dora: her husband becomes the other spouse.
                              "tap $CHILDREN row 0 col 0\n"
                              "expect text $HUSBAND \"Earl Hunt\"\n"
                              "expect text $WIFE \"Dora Ames\"\n"
                              "expect shown $WIFE_UP\n"
                              "expect hidden $HUSBAND_UP\n"
                              "expect rows $EVENTS 1\n"
                              "expect rows $CHILDREN 0\n"
                              "command $EXIT\n")));
    OpenAgain();
    CEOID first, second;
    StoredLastView(&first, &second);
    CloseAgain();
    // The husband is stored first and the wife second, although the script came to this family
    // through Dora.
    EXPECT_EQ(first, earl);
    EXPECT_EQ(second, dora);

    // The next start reopens that couple; up to the wife's parents from there.
    Expect(RunScript(dev, Ids("expect dialog $FAMILY\n"
                              "expect text $HUSBAND \"Earl Hunt\"\n"
                              "expect text $WIFE \"Dora Ames\"\n"
                              "tap $WIFE_UP\n"
                              "expect text $HUSBAND \"Hal Ames\"\n"
                              "expect text $WIFE \"Ann Gray\"\n"
                              "expect row $CHILDREN 0 col 0 \"Dora Ames\" colour red\n"
                              "ok\n"
                              "expect dialog $INDEX\n")));
    OpenAgain();
    StoredLastView(&first, &second);
    CloseAgain();
    // This time the script left the family view with ok and ended in the index, which clears the
    // last view. The exit command in the first script kept it.
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0u);
}

// Two separate matters in one family file: going up to a father when no mother is recorded, and a
// partner menu with more wives than it takes. Ted has ten wives, but the count on the button is 9.
TEST(FamilyView, ParentsOfAFatherOnlyBirthAndNineCandidatesOfTen) {
    std::wstring dev = StartFamily("family-parents");
    CEOID fred = AddPerson(L"Fred", L"Nash", SEX_MALE, kNoPerson, kNoPerson, 1900);
    // Sid's birth has a father and no mother, which is enough for the husband's up button. The
    // couple it leads to has an unrecorded wife and no couple event, but does have Sid as its
    // child.
    CEOID sid = AddPerson(L"Sid", L"Nash", SEX_MALE, fred, kNoPerson, 1925);
    // Tina has no parents recorded, so her up button stays hidden while her husband's is shown.
    CEOID tina = AddPerson(L"Tina", L"Ott", SEX_FEMALE);
    AddEvent(sid, EVENT_MARRIAGE, 1950, tina);
    CEOID ted = AddPerson(L"Ted", L"Ross", SEX_MALE);
    // W0 has both the lowest identifier and the earliest marriage, 1960, so she is the wife shown
    // first and also entry 1 of the menu. W3 is then entry 4. The years run up to 1969 for W9.
    for (int k = 0; k < 10; ++k) {
        // Room for W, up to two digits and the terminator. With k from 0 to 9 three of the four
        // characters are used; a loop past 99 would need a longer array.
        wchar_t given[4];
        swprintf(given, 4, L"W%d", k);
        // The wife is created as an argument of the call, so she exists before the marriage that
        // refers to her is written. All ten share Ted's surname and sort after him, which keeps
        // Ted in index row 3.
        AddEvent(ted, EVENT_MARRIAGE, 1960 + k, AddPerson(given, L"Ross", SEX_FEMALE));
    }
    // Starts the program in the family view of Sid and Tina. Ted is reached later through the
    // index.
    EndFamily(sid, tina);

    // Index rows: Nash Fred, Nash Sid, Ott Tina, Ross Ted, Ross W0 ...
    Expect(RunScript(dev, Ids("expect dialog $FAMILY\n"
                              "expect text $HUSBAND \"Sid Nash\"\n"
                              "expect text $WIFE \"Tina Ott\"\n"
                              "expect shown $HUSBAND_UP\n"
                              "expect hidden $WIFE_UP\n"
                              "screenshot " +
                              ShotPath(dev, "up.png") +
                              "\n"
                              "tap $HUSBAND_UP\n"
                              // Sid's Birth names only a father: the wife is -1.
                              "expect text $HUSBAND \"Fred Nash\"\n"
                              "expect text $WIFE \"" +
                              ResourceText(IDS_LBL_NO_NAME) +
                              "\"\n"
                              "expect text $W_BORN \"\"\n"
                              "expect hidden $W_DASH\n"
                              "expect hidden $WIVES\n"
                              "expect rows $EVENTS 0\n"
                              "expect rows $CHILDREN 1\n"
                              "expect row $CHILDREN 0 col 0 \"Sid Nash\" colour blue\n"
                              "screenshot " +
                              ShotPath(dev, "unknown-wife.png") +
                              "\n"
                              "ok\n"
                              "expect dialog $INDEX\n"
                              "tap $PEOPLE row 3\n"
                              "expect dialog $VIEW\n"
                              "expect text $NAME \"Ted Ross\"\n"
                              "command $TO_FAMILY\n"
                              "expect dialog $FAMILY\n"
                              "expect text $WIFE \"W0 Ross\"\n"
                              "expect text $WIVES \"9\"\n"
                              "expect rows $EVENTS 1\n"
                              // The menu opens on the current wife: entry 4 (W3) from W0,
                              // W3 again while it is highlighted, then round to entry 1.
                              "tap $WIVES\nmenu 4\nexpect text $WIFE \"W3 Ross\"\n"
                              "tap $WIVES\nmenu 4\nexpect text $WIFE \"W3 Ross\"\n"
                              "tap $WIVES\nmenu 1\nexpect text $WIFE \"W0 Ross\"\n"
                              "expect rows $EVENTS 1\n")));
}
