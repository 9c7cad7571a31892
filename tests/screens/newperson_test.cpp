// The new-person dialog from its three kinds of opener: the person index (no parents, the
// create-and-open command), the individual view's brothers and sisters (the father's
// surname, both parents linked, the view kept on its person) and the person chooser (the
// sex it is restricted to, its excluded person kept out).
#include "tests/screens/views_fixture.h"

#include "device/system/profile.h"

using namespace views;

namespace {
// Adds the names of this dialog to those Ids supplies itself: $INDEX, $VIEW, $MALE and $CHOOSER
// are used in the scripts below but not listed here, so they must come from the shared set.
std::string NewIds(const std::string& script) {
    return Ids(script, {
                           {"NEWP", std::to_string(IDD_NEW_PERSON)},
                           {"CREATE", std::to_string(IDM_PERSON_NEW)},
                           {"OPEN", std::to_string(IDM_NEW_PERSON_OPEN)},
                           {"CANCEL", std::to_string(IDM_CANCEL)},
                           {"SURNAME", std::to_string(IDC_SURNAME)},
                           {"GIVEN1", std::to_string(IDC_GIVEN_NAME1)},
                           {"GIVEN2", std::to_string(IDC_GIVEN_NAME2)},
                           {"GIVEN3", std::to_string(IDC_GIVEN_NAME3)},
                           {"SUFFIX", std::to_string(IDC_NAME_SUFFIX)},
                           {"QUAL", std::to_string(IDC_DATE_QUALIFIER)},
                           {"D1A", std::to_string(IDC_DATE1_FIELD1)},
                           {"D1B", std::to_string(IDC_DATE1_FIELD2)},
                           {"D1C", std::to_string(IDC_DATE1_FIELD3)},
                           {"SOUNDEX", std::to_string(IDC_SOUNDEX_CODE)},
                           {"COUNT", std::to_string(IDC_PERSON_COUNT)},
                       });
}

// Starts from 0xFFFF, which none of the values compared below equals, so a read that stores
// nothing makes the comparison fail.
WORD Flags(CEOID person) {
    WORD flags = 0xFFFF;
    ReadWordProperty(g_stores[STORE_PERSON], person, kPersonFlags, &flags);
    return flags;
}
} // namespace

// The count is the thread through the script: 1 at the start, still 1 after the cancelled dialog,
// 2 after OK and 3 after create-and-open. The store is then read directly to see that the same
// three people were written.
TEST(NewPerson, FromTheIndexWithoutParentsAndCreateAndOpen) {
    std::wstring dev = StartFamily("newperson-index");
    // Must be set before the program runs. With this order the fields typed as 7, 14 and 1890 are
    // month, day and year, which is why the stored date is compared with 14 July 1890.
    DevSetProfileValue(DEVPROFILE_DATEORDER, L"0");
    AddPerson(L"Paul", L"Hill", SEX_MALE);
    // With no person to return to, the program starts on the index and not in an individual view.
    EndFamily(0, 0);
    // The surname typed has 22 characters and keeps 20; the suffix has 11 and keeps 10. The cut
    // texts are expected in the fields and again in the store.
    std::string script =
        "expect dialog $INDEX\nexpect text $COUNT \"1\"\n"
        // Cancelled: nothing is created.
        "command $CREATE\nexpect dialog $NEWP\ntype $SURNAME \"Gone\"\ncommand $CANCEL\n"
        "expect dialog $INDEX\nexpect text $COUNT \"1\"\n"
        "command $CREATE\nexpect dialog $NEWP\n"
        "expect text $SURNAME \"\"\nexpect focus $SURNAME\nexpect checked $MALE\n"
        "expect enabled command $OPEN\n"
        // Names longer than their parts are cut while typed; no Soundex code here.
        "type $SURNAME \"Abernathy-Fitzwilliams\"\n"
        "expect text $SURNAME \"Abernathy-Fitzwillia\"\n"
        "type $GIVEN1 \"Clara\"\ntype $GIVEN2 \"Maud\"\ntype $GIVEN3 \"Ida\"\n"
        "type $SUFFIX \"the Younger\"\nexpect text $SUFFIX \"the Younge\"\n"
        "tap $FEMALE\nexpect checked $FEMALE\nexpect unchecked $MALE\n"
        "type $D1A \"7\"\ntype $D1B \"14\"\ntype $D1C \"1890\"\n"
        "screenshot " +
        ShotPath(dev, "newperson.png") +
        "\n"
        "ok\nexpect dialog $INDEX\nexpect text $COUNT \"2\"\n"
        // Create and open: the person index shows the new person.
        "command $CREATE\nexpect dialog $NEWP\ntap $UNKNOWN\n"
        "type $SURNAME \"Zeller\"\ntype $GIVEN1 \"Zoe\"\n"
        "command $OPEN\nexpect dialog $VIEW\nexpect text $NAME \"Zoe Zeller\"\n"
        "expect checked $UNKNOWN\nok\nexpect dialog $INDEX\nexpect text $COUNT \"3\"\n";
    Expect(RunScript(dev, NewIds(script)));

    // The stores can be read only between OpenAgain and CloseAgain, after the program run has
    // ended.
    OpenAgain();
    EXPECT_EQ(GetRecordCount(g_stores[STORE_PERSON]), 3u);
    // Searching by the cut surname is itself a check: had the full 22 characters been stored,
    // nobody would be found and the test would stop here.
    CEOID clara = FindPerson(L"Abernathy-Fitzwillia", L"Clara");
    ASSERT_NE(clara, 0u);
    NameSet names;
    ReadPersonNames(g_stores[STORE_PERSON], clara, &names, nullptr);
    EXPECT_STREQ(names.part[NAME_GIVEN2], L"Maud");
    EXPECT_STREQ(names.part[NAME_GIVEN3], L"Ida");
    EXPECT_STREQ(names.part[NAME_SUFFIX], L"the Younge");
    // 0x100 belongs to the tap on $FEMALE; Zoe, created with $UNKNOWN, has 0x200 below.
    EXPECT_EQ(Flags(clara), 0x100);
    CEOID birth = PersonBirth(clara);
    // The person's birth link and the first entry of the event list must name one and the same
    // record, and its slot 0 must point back. Slots 1 and 2 take the father and the mother, so
    // both are kNoPerson for a person created from the index.
    EXPECT_EQ(ListEntry(clara, 0), birth);
    EXPECT_EQ(EventSlot(birth, 0), clara);
    EXPECT_EQ(EventSlot(birth, 1), kNoPerson);
    EXPECT_EQ(EventSlot(birth, 2), kNoPerson);
    DWORD d1, d2;
    WORD q;
    int colour;
    ASSERT_EQ(ReadEventDates(birth, &d1, &d2, &q, &colour), 0u);
    EXPECT_EQ(d1, EncodeDate(1890, 7, 14));
    EXPECT_EQ(d2, kNoDate);
    CEOID zoe = FindPerson(L"Zeller", L"Zoe");
    ASSERT_NE(zoe, 0u);
    EXPECT_EQ(Flags(zoe), 0x200);
    // Empty date fields still give a Birth event, without a date.
    ASSERT_EQ(ReadEventDates(PersonBirth(zoe), &d1, &d2, &q, &colour), 0u);
    // The variable held Clara's date before this second read, so kNoDate has to come from Zoe's
    // own event.
    EXPECT_EQ(d1, kNoDate);
    CloseAgain();
}

// Adam's surname is never typed: it comes prefilled from Frank. His record enters the index ahead
// of Paul's, moving Paul from row 2 to row 3, so a view that remembered a row would now show Mary.
TEST(NewPerson, BrotherFromTheIndividualViewTakesTheFathersSurnameAndBothParents) {
    std::wstring dev = StartFamily("newperson-child");
    CEOID frank = AddPerson(L"Frank", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1900);
    CEOID mary = AddPerson(L"Mary", L"Stone", SEX_FEMALE, kNoPerson, kNoPerson, 1902);
    // Paul has his mother's surname: the new brother's comes from the father.
    CEOID paul = AddPerson(L"Paul", L"Stone", SEX_MALE, frank, mary, 1930);
    // Gives Paul a dated event of his own, to show afterwards that adding a brother leaves his
    // list intact.
    CEOID wed = AddEvent(paul, EVENT_MARRIAGE, 1955);
    EndFamily(paul, 0);
    // Index order: Hill Frank, Stone Mary, Stone Paul. Adam Hill sorts before Paul, and his
    // undated Birth before Paul's dated events: the view keeps showing Paul.
    std::string script = "expect dialog $VIEW\nexpect text $NAME \"Paul Stone\"\n"
                         "tap $TABS tab 2\nexpect text $SIBLINGS \"0\"\n"
                         "command $NEW\nexpect dialog $NEWP\n"
                         "expect text $SURNAME \"Hill\"\nexpect greyed command $OPEN\n"
                         "type $GIVEN1 \"Adam\"\nok\n"
                         "expect dialog $VIEW\nexpect text $NAME \"Paul Stone\"\n"
                         "expect text $SIBLINGS \"1\"\n"
                         "expect row $LIST 0 col 2 \"Adam Hill\" colour blue\n";
    Expect(RunScript(dev, NewIds(script)));

    OpenAgain();
    CEOID adam = FindPerson(L"Hill", L"Adam");
    ASSERT_NE(adam, 0u);
    CEOID birth = PersonBirth(adam);
    EXPECT_EQ(EventSlot(birth, 0), adam);
    EXPECT_EQ(EventSlot(birth, 1), frank);
    EXPECT_EQ(EventSlot(birth, 2), mary);
    // A birth is listed with the child and both parents but not with a brother, although the
    // dialog was opened from Paul's view.
    EXPECT_TRUE(ListHolds(frank, birth));
    EXPECT_TRUE(ListHolds(mary, birth));
    EXPECT_FALSE(ListHolds(paul, birth));
    EXPECT_TRUE(ListHolds(paul, wed));
    CEOID first, second;
    // The last view kept in the file must name Paul too, not whoever now has his former row.
    StoredLastView(&first, &second);
    EXPECT_EQ(first, paul);
    CloseAgain();
}

// Before the dialog the index is Mary, Wendy and the chooser hides row 1. Alice makes it Alice,
// Mary, Wendy, so the hidden row must become 2; if it stayed 1, Mary would vanish and Wendy could
// be chosen as her own mother.
TEST(NewPerson, InsideTheChooserOfWomenKeepsTheCurrentPersonOut) {
    std::wstring dev = StartFamily("newperson-chooser");
    AddPerson(L"Mary", L"Hill", SEX_FEMALE);
    CEOID wendy = AddPerson(L"Wendy", L"Stone", SEX_FEMALE);
    EndFamily(wendy, 0);
    // Alice Able sorts before Wendy: the chooser's excluded row follows Wendy.
    std::string script = "expect dialog $VIEW\ntap $CHOOSE_MOTHER\nexpect dialog $CHOOSER\n"
                         "expect rows $CHOICES 1\n"
                         "command $CREATE\nexpect dialog $NEWP\n"
                         "expect checked $FEMALE\nexpect text $SURNAME \"\"\n"
                         "expect greyed command $OPEN\n"
                         "type $SURNAME \"Able\"\ntype $GIVEN1 \"Alice\"\nok\n"
                         "expect dialog $CHOOSER\nexpect rows $CHOICES 2\n"
                         "expect row $CHOICES 0 col 0 \"Able, Alice\" colour red\n"
                         "expect row $CHOICES 1 col 0 \"Hill, Mary\" colour red\n"
                         "tap $CHOICES row 0\nexpect dialog $VIEW\n"
                         "expect text $NAME \"Wendy Stone\"\n"
                         "expect text $MOTHER \"Alice Able\"\n";
    Expect(RunScript(dev, NewIds(script)));
    OpenAgain();
    CEOID alice = FindPerson(L"Able", L"Alice");
    ASSERT_NE(alice, 0u);
    CEOID father, mother;
    // The tap on Alice's row must have reached the store and not only the $MOTHER text.
    GetParents(wendy, &father, &mother);
    EXPECT_EQ(mother, alice);
    CloseAgain();
}
