// The attribute editor (dialog 1011) driven through the individual view's attributes tab:
// what it shows of a fact, saving its value, place and date with the event list kept in
// order, and deleting it.
#include "tests/screens/views_fixture.h"

#include "device/system/profile.h"

using namespace views;

namespace {
// Names missing from this table, such as $VIEW, $TABS, $LIST, $PLACE and $CONFIRM, have to come
// from Ids itself. A control that Ids does not know needs an entry here before a script can use
// it.
std::string AttrIds(const std::string& script) {
    return Ids(script, {
                           {"FACT", std::to_string(IDD_ATTRIBUTE_EDITOR)},
                           {"FACT_TYPE", std::to_string(IDC_ATTRIBUTE_TYPE_NAME)},
                           {"VALUE", std::to_string(IDC_ATTRIBUTE_VALUE)},
                           {"MAIN", std::to_string(IDC_MAIN_PERSON)},
                           {"D1A", std::to_string(IDC_DATE1_FIELD1)},
                           {"D1B", std::to_string(IDC_DATE1_FIELD2)},
                           {"D1C", std::to_string(IDC_DATE1_FIELD3)},
                           {"D2A", std::to_string(IDC_DATE2_FIELD1)},
                           {"DEL_FACT", std::to_string(IDM_DELETE_EVENT)},
                           {"DEL_T", std::to_string(IDS_MSG_DELETE_EVENT)},
                       });
}

// The scripts tie these stored numbers to their texts: 45 has to appear as "Occupation" and 47 as
// "Religion".
constexpr WORD kOccupation = 45, kReligion = 47;

// The id 0 asks for a new record, whereas AddFacts passes an existing id to rewrite one. EXPECT is
// used because ASSERT cannot stand in a function that returns a value, so after a failure the
// caller carries on with id 0.
CEOID AddFact(CEOID person, WORD type, unsigned year, const wchar_t* place, const wchar_t* value) {
    CEOID e = WriteEventRecord(0, person, kNoPerson, kNoPerson, Year(year), kNoDate, type, 0, place,
                               value, false);
    EXPECT_NE(0u, e);
    return e;
}

// The links start zeroed, so a read that fills in nothing yields type 0, which matches neither
// fact type.
WORD TypeOf(CEOID event) {
    EventLinks e{};
    ReadEventLinksOf(event, &e);
    return e.type;
}

// Paul Hill, born 1930: Graduation 1950, Religion "Quaker" 1955 and Occupation "Carpenter"
// in Leeds, which another program has moved to 1940 without re-sorting Paul's list.
struct Facts {
    CEOID paul, grad, religion, occupation;
};

Facts AddFacts() {
    Facts f;
    f.paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    // Graduation is not a fact, so the attributes tab leaves it out and tab 0 shows it beside the
    // birth. Paul's four events therefore make two rows on each tab.
    f.grad = AddEvent(f.paul, 5, 1950);
    f.religion = AddFact(f.paul, kReligion, 1955, L"", L"Quaker");
    // The year 1960 puts the occupation at the end of the list. The rewrite below then changes
    // only its date to 1940, which leaves the record behind Religion 1955 and the list out of date
    // order.
    f.occupation = AddFact(f.paul, kOccupation, 1960, L"Leeds", L"Carpenter");
    EXPECT_NE(0u, WriteEventRecord(f.occupation, f.paul, kNoPerson, kNoPerson, Year(1940), kNoDate,
                                   kOccupation, 0, L"Leeds", L"Carpenter", false));
    return f;
}

// The profile values fix the layout of the date fields, so that the scripts can rely on the year
// being in $D1C. EndFamily comes last because it names Paul as the person the program opens on,
// and the records must be written by then.
std::wstring StartFacts(const char* name, Facts* f) {
    std::wstring dev = StartFamily(name);
    DevSetProfileValue(DEVPROFILE_DATEORDER, L"0");
    DevSetProfileValue(DEVPROFILE_DATESEPARATOR, L"/");
    *f = AddFacts();
    EndFamily(f->paul, 0);
    return dev;
}
} // namespace

TEST(AttributeEditor, ShowsTheFactAndSavesValueAndPlaceWithoutResortingTheList) {
    Facts f;
    std::wstring dev = StartFacts("facts-save", &f);
    OpenAgain();
    CEOID birth = PersonBirth(f.paul);
    // By year this is 1930, 1950, 1955, 1940. The assertion on it stops the test if the list is
    // already sorted, since the later check for an unchanged order would then prove nothing.
    const std::vector<CEOID> unsorted = {birth, f.grad, f.religion, f.occupation};
    ASSERT_EQ(ListOf(f.paul), unsorted);
    CloseAgain();

    // The tab lists the facts alone, in list order: abbreviation and value.
    std::string script = "expect dialog $VIEW\ntap $TABS tab 1\nexpect rows $LIST 2\n"
                         "expect row $LIST 0 col 0 \"Reli\"\n"
                         "expect row $LIST 0 col 1 \"Quaker\"\n"
                         "expect row $LIST 1 col 0 \"Occu\"\n"
                         "expect row $LIST 1 col 1 \"Carpenter\"\n"
                         "tap $LIST row 1 col 1\nexpect dialog $FACT\n"
                         "expect text $FACT_TYPE \"Occupation\"\n"
                         "expect text $MAIN \"Paul Hill\"\n"
                         "expect text $VALUE \"Carpenter\"\nexpect focus $VALUE\n"
                         "expect text $PLACE \"Leeds\"\nexpect text $QUAL \"Exact\"\n"
                         "expect text $D1A \"00\"\nexpect text $D1B \"00\"\n"
                         "expect text $D1C \"1940\"\nexpect hidden $D2A\n"
                         "screenshot " +
                         ShotPath(dev, "attribute-editor.png") +
                         "\n"
                         "clear $VALUE\ntype $VALUE \"Joiner\"\n"
                         "clear $PLACE\ntype $PLACE \"York\"\nok\n"
                         "expect dialog $VIEW\nexpect rows $LIST 2\n"
                         "expect row $LIST 1 col 1 \"Joiner\"\n";
    Expect(RunScript(dev, AttrIds(script)));
    OpenAgain();
    EXPECT_EQ(EventText(f.occupation, kEventValue), L"Joiner");
    EXPECT_EQ(PlaceOf(f.occupation), L"York");
    // The script left the date fields alone, so both the date and the faulty list order must
    // survive the save.
    EXPECT_EQ(FirstDate(f.occupation), Year(1940));
    EXPECT_EQ(TypeOf(f.occupation), kOccupation);
    EXPECT_EQ(EventSlot(f.occupation, 0), f.paul);
    EXPECT_EQ(ListOf(f.paul), unsorted);
    CloseAgain();

    // Retyping the year is a change of the date: the list is put in date order.
    Expect(RunScript(dev, AttrIds("expect dialog $VIEW\ntap $TABS tab 1\n"
                                  "tap $LIST row 1 col 0\nexpect dialog $FACT\n"
                                  "clear $D1C\ntype $D1C \"1940\"\nok\n"
                                  "expect dialog $VIEW\n"
                                  "expect row $LIST 0 col 1 \"Joiner\"\n"
                                  "expect row $LIST 1 col 1 \"Quaker\"\n")));
    OpenAgain();
    // The years now run 1930, 1940, 1950, 1955. The year typed was the one already stored, so it
    // is the editing of the field that triggers the sort, not a different value.
    EXPECT_EQ(ListOf(f.paul), (std::vector<CEOID>{birth, f.occupation, f.grad, f.religion}));
    EXPECT_EQ(EventText(f.occupation, kEventValue), L"Joiner");
    CloseAgain();
}

TEST(AttributeEditor, DeletingAFactAfterConfirming) {
    Facts f;
    std::wstring dev = StartFacts("facts-delete", &f);
    // Answering no must leave the editor open with its value intact, so the same command can be
    // given again and answered yes.
    Expect(RunScript(dev, AttrIds("expect dialog $VIEW\ntap $TABS tab 1\n"
                                  "tap $LIST row 0 col 0\nexpect dialog $FACT\n"
                                  "expect text $FACT_TYPE \"Religion\"\n"
                                  "command $DEL_FACT\nexpect message $CONFIRM $DEL_T\n"
                                  "answer no\nexpect dialog $FACT\n"
                                  "expect text $VALUE \"Quaker\"\n"
                                  "command $DEL_FACT\nexpect message $CONFIRM $DEL_T\n"
                                  "answer yes\nexpect dialog $VIEW\nexpect rows $LIST 1\n"
                                  "expect row $LIST 0 col 1 \"Carpenter\"\n"
                                  "tap $TABS tab 0\nexpect rows $LIST 2\n")));
    OpenAgain();
    EXPECT_FALSE(EventExists(f.religion));
    // The remaining years are 1930, 1950, 1940: deleting takes one entry out and does not sort the
    // rest.
    EXPECT_EQ(ListOf(f.paul), (std::vector<CEOID>{PersonBirth(f.paul), f.grad, f.occupation}));
    EXPECT_EQ(EventText(f.occupation, kEventValue), L"Carpenter");
    CloseAgain();
}
