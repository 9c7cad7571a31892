// The person filter driven through the real program: criteria added, edited, cancelled and
// deleted, the living-only choice, applying with its filter-match bits, the person index's
// filtered list; and the year and text comparisons on their own.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"

#include "device/system/device.h"
#include "device/system/profile.h"
#include "rsrc/resource.h"
#include "screens/filter_match.h"
#include "store/filterstate.h"
#include "store/readprops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {
// Scripts refer to dialogs, controls, commands and message strings as $KEY, and WithIds turns each
// key into the id given here, so a key used in a script needs an entry. Some keys are the
// beginning of others, such as NAME and NAMES, NEW and NEW_PERSON, or FILTER and FILTER_OFF, so
// the substitution relies on a key being matched whole.
std::string Ids(const std::string& script) {
    return WithIds(script, {
                               {"INDEX", IDD_PERSON_INDEX},
                               {"LIST", IDC_PERSON_LIST},
                               {"COUNT", IDC_PERSON_COUNT},
                               {"FILTER_OFF", IDC_FILTER_OFF},
                               {"OPEN_FILTER", IDM_PERSON_FILTER},
                               {"FILTER", IDD_PERSON_FILTER},
                               {"EVERYONE", IDC_FILTER_EVERYONE},
                               {"LIVING", IDC_FILTER_LIVING},
                               {"B1", IDC_CRITERION1_BUTTON},
                               {"B2", IDC_CRITERION2_BUTTON},
                               {"B3", IDC_CRITERION3_BUTTON},
                               {"T1", IDC_CRITERION1_TEXT},
                               {"T2", IDC_CRITERION2_TEXT},
                               {"T3", IDC_CRITERION3_TEXT},
                               {"CLEAR", IDM_FILTER_CLEAR},
                               {"CRITERION", IDD_FILTER_CRITERION},
                               {"FIELD", IDC_CRITERION_FIELD},
                               {"TEXT_OP", IDC_CRITERION_TEXT_OP},
                               {"YEAR_OP", IDC_CRITERION_YEAR_OP},
                               {"VALUE_CAPTION", IDC_CRITERION_VALUE_CAPTION},
                               {"VALUE", IDC_CRITERION_VALUE},
                               {"CANCEL", IDM_CRITERION_CANCEL},
                               {"NO_VALUE_CAPTION", IDS_MSG_CRITERION_VALUE_CAPTION},
                               {"NO_VALUE", IDS_MSG_CRITERION_VALUE},
                               {"VIEW", IDD_INDIVIDUAL_VIEW},
                               {"NAME", IDC_PERSON_NAME},
                               {"NAMES", IDD_NAME_EDITOR},
                               {"SURNAME", IDC_SURNAME},
                               {"GIVEN", IDC_GIVEN_NAME1},
                               {"NEW_PERSON", IDD_NEW_PERSON},
                               {"NEW", IDM_PERSON_NEW},
                           });
}

// A run that ends with a non-zero exit code fails the test and prints the errors it collected.
// EXPECT rather than ASSERT lets the test go on, so the stored bits are still compared after a
// script has failed.
void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}

// A person with the places and dates the criteria test.
struct FilterPerson {
    // The text members are borrowed pointers: the strings must outlive the call to
    // MakeFilterFamily. Literals do; tests that generate names keep them in a vector of their own.
    const wchar_t* surname;
    const wchar_t* given;
    // kNoDate still gives the person a Birth event, only without a date. To have no Birth at all,
    // birthEvent must be false.
    DWORD birth = kNoDate;
    // Read together with the date: in the cases below 0 is an exact date, 1 before, 2 after, 3 to
    // 5 approximate, 6 and 7 a range of two dates.
    WORD birthQualifier = 0;
    const wchar_t* birthPlace = L"";
    // When false, birth, birthQualifier and birthPlace are ignored, because the person is then
    // written without any event to hold them.
    bool birthEvent = true;
    // Decides alone whether the person has died. The date and place of death are read only when it
    // is true, and both may stay empty, which gives a Died event with nothing known about it.
    bool deathEvent = false;
    DWORD death = kNoDate;
    const wchar_t* deathPlace = L"";
    const wchar_t* otherPlace = nullptr; // a further event of the person's own, with this place
};

// An event type that names only its principal.
constexpr WORD kResidenceLike = 3;

// Builds the family "Family" in the test device's stores and closes it again, so that the program
// run can open it afterwards. The device must have been made with FreshDevice first. A failing
// ASSERT leaves only this helper, not the test that called it.
void MakeFilterFamily(const std::vector<FilterPerson>& people) {
    OpenTestStores();
    ASSERT_EQ(CreateFamilyFile(L"Family"), 0u);
    ASSERT_EQ(OpenFamilyFile(L"Family"), 0u);
    for (const FilterPerson& p : people) {
        NameSet names = NameSetOf(p.surname, p.given);
        CEOID id;
        if (p.birthEvent) {
            // CreatePerson makes the Birth event along with the person but takes no place, so a
            // place has to be added to that event in a second step.
            id = CreatePerson(names, SEX_MALE, kNoPerson, kNoPerson, p.birth, kNoDate,
                              p.birthQualifier);
            // The id of the Birth event just made is read back from the person and passed to
            // WriteEventRecord, so the place goes into that same event. Passing 0, as the death
            // and the further event do, asks for a new one. With an empty place there is nothing
            // to add and the step is skipped.
            DWORD birth = 0;
            ReadLongProperty(g_stores[STORE_PERSON], id, kPersonBirth, &birth);
            if (p.birthPlace[0])
                WriteEventRecord(birth, id, kNoPerson, kNoPerson, p.birth, kNoDate, EVENT_BIRTH,
                                 p.birthQualifier, p.birthPlace, L"", false);
        } else {
            // kNoEvent in both event slots gives a person with neither birth nor death, which is
            // different from a Birth event without a date.
            id = WritePersonRecord(0, kNoEvent, kNoEvent, 0, names, L"");
        }
        // Checked before the id is used as the principal of further events.
        ASSERT_NE(id, 0u);
        if (p.deathEvent) {
            g_currentPerson = id; // a Died event becomes the current person's death event
            WriteEventRecord(0, id, kNoPerson, kNoPerson, p.death, kNoDate, EVENT_DIED, 0,
                             p.deathPlace, L"", false);
            // Reset at once, so that neither the further event below nor the events of the next
            // person are written while this one is current.
            g_currentPerson = kNoPerson;
        }
        // Null means no further event. An empty string would still write one, with an empty place.
        if (p.otherPlace)
            WriteEventRecord(0, id, kNoPerson, kNoPerson, kNoDate, kNoDate, kResidenceLike, 0,
                             p.otherPlace, L"", false);
    }
    // The family must not stay open here: the script run and Matched each open it for themselves.
    CloseFamilyFile();
}

// The given names of the people whose filter-match bit is set.
std::set<std::wstring> Matched() {
    // Reads the bits straight from the store after the program has ended, independently of what
    // its list showed. Being a set of given names, the result loses duplicates, so a family needs
    // distinct given names for the comparison to be exact. It is also empty when the family cannot
    // be opened.
    std::set<std::wstring> out;
    OpenTestStores();
    if (OpenFamilyFile(L"Family") != 0) return out;
    HANDLE store = g_stores[STORE_PERSON];
    DWORD n = GetRecordCount(store);
    for (DWORD i = 0; i < n; ++i) {
        // Walks the store by position, so people the filtered list leaves out are visited as well.
        CEOID person = SeekToIndex(store, i);
        WORD flags = 0;
        NameSet names;
        ReadWordProperty(store, person, kPersonFlags, &flags);
        ReadPersonNames(store, person, &names, nullptr);
        if (flags & kPersonFilterMatch) out.insert(names.part[NAME_GIVEN1]);
    }
    CloseFamilyFile();
    return out;
}

// Steps that add a criterion in the free slot whose button is `button`: the field and
// operator chosen by their first letters, then the value.
std::string Add(const char* button, const char* fieldKeys, const char* opCombo, const char* opKeys,
                const char* value) {
    // An empty argument leaves that part of the dialog at its default: no fieldKeys keeps Surname,
    // no opKeys keeps the first operator, no value types nothing. The trailing "expect dialog
    // $FILTER" proves that the criterion was accepted.
    std::string s = std::string("tap ") + button + "\nexpect dialog $CRITERION\n";
    // Repeating a letter steps to the next entry that begins with it: "B" is Birth place and "BB"
    // Birth year, "D" and "DD" the same for death.
    if (fieldKeys[0]) s += std::string("type $FIELD \"") + fieldKeys + "\"\n";
    // The field has to be chosen before the operator, because it decides which of the two operator
    // combos is shown. opCombo must be the one belonging to the field: $TEXT_OP for names and
    // places, $YEAR_OP for years.
    if (opKeys[0]) s += std::string("type ") + opCombo + " \"" + opKeys + "\"\n";
    if (value[0]) s += std::string("type $VALUE \"") + value + "\"\n";
    return s + "ok\nexpect dialog $FILTER\n";
}
} // namespace

// Calls YearKeyMatches directly, with the criterion's year fixed at 1900, so that combinations of
// operator and qualifier can be tried without a store or a dialog.
TEST(FilterYearTable, OperatorsByQualifier) {
    struct Case {
        WORD op;
        // A date as digits, year first: "19000101" is 1 January 1900, and zeros stand for a
        // missing part, so "00000000" has no year. A range is two such dates in a row:
        // "1890000019010000" runs from 1890 to 1901, and with "up to 1900" it fails because its
        // second year, 1901, is too late.
        const wchar_t* key;
        WORD qualifier;
        bool match;
    } cases[] = {
        // Exact dates.
        {YEAR_IN, L"19000101", 0, true},
        {YEAR_IN, L"19010101", 0, false},
        {YEAR_UP_TO, L"18990000", 0, true},
        {YEAR_UP_TO, L"19000000", 0, true},
        {YEAR_UP_TO, L"19010000", 0, false},
        {YEAR_UP_TO, L"00000000", 0, false}, // no year is not "up to"
        {YEAR_FROM, L"19000000", 0, true},
        {YEAR_FROM, L"18990000", 0, false},
        // Before a date: "in" when the bound is at or after the year.
        {YEAR_IN, L"19050000", 1, true},
        {YEAR_IN, L"18950000", 1, false},
        {YEAR_UP_TO, L"18950000", 1, true},
        {YEAR_UP_TO, L"00000000", 1, true},
        {YEAR_FROM, L"19500000", 1, false},
        // After a date.
        {YEAR_IN, L"19000000", 2, false},
        {YEAR_UP_TO, L"18000000", 2, false},
        {YEAR_FROM, L"19000000", 2, true},
        {YEAR_FROM, L"18990000", 2, false},
        // Approximate dates match only "not known".
        {YEAR_IN, L"19000000", 3, false},
        {YEAR_UP_TO, L"18000000", 4, false},
        {YEAR_FROM, L"19500000", 5, false},
        {YEAR_UNKNOWN, L"19000000", 4, false},
        {YEAR_UNKNOWN, L"00000000", 4, true},
        // Ranges: both years for "in", the second for "up to", the first for "from".
        {YEAR_IN, L"1900010119001231", 6, true},
        {YEAR_IN, L"1900010119010101", 7, false},
        {YEAR_UP_TO, L"1890000019000000", 6, true},
        {YEAR_UP_TO, L"1890000019010000", 6, false},
        {YEAR_FROM, L"1900000019500000", 7, true},
        {YEAR_FROM, L"1899000019500000", 7, false},
        {YEAR_UNKNOWN, L"0000000019000000", 6, true},
        {YEAR_UNKNOWN, L"00000000", 0, true},
        {YEAR_UNKNOWN, L"19000000", 0, false},
    };
    // One failing row does not stop the others. The message names the operator, key and qualifier,
    // since the rows share this one line. The keys are plain digits, so copying them character by
    // character into a narrow string loses nothing.
    for (const Case& c : cases)
        EXPECT_EQ(YearKeyMatches(c.op, L"1900", c.key, c.qualifier), c.match)
            << "operator " << c.op << " key " << std::string(c.key, c.key + wcslen(c.key))
            << " qualifier " << c.qualifier;
}

// Tries the text operators without a dialog. The value and the text are given in differing case on
// purpose: "sM" must find "SMITH", and "YORK" must find "yorkshire".
TEST(FilterTextMatch, OperatorsIgnoreLetterCase) {
    struct Case {
        WORD op;
        const wchar_t* value;
        const wchar_t* text;
        bool match;
    } cases[] = {
        {TEXT_BEGINS, L"Sm", L"Smith", true},
        {TEXT_BEGINS, L"sM", L"SMITH", true},
        {TEXT_BEGINS, L"Smith", L"Smit", false},
        {TEXT_BEGINS, L"mi", L"Smith", false},
        {TEXT_BEGINS, L"Smith", L"Smith", true},
        {TEXT_CONTAINS, L"york", L"New York", true},
        {TEXT_CONTAINS, L"YORK", L"yorkshire", true},
        {TEXT_CONTAINS, L"york", L"Boston", false},
        {TEXT_CONTAINS, L"york", L"", false},
        {TEXT_EMPTY, L"", L"", true},
        {TEXT_EMPTY, L"", L"York", false},
    };
    for (const Case& c : cases) {
        // FIELD_SURNAME is only a filler here: the text to compare is passed to TextMatches
        // directly rather than read from a person.
        Criterion criterion{FIELD_SURNAME, c.op, {}, {}};
        // The value is an array inside the criterion, so the case texts must fit it with their
        // terminator.
        wcscpy(criterion.value, c.value);
        // Folding has to come after the value is filled in and before TextMatches. Only the
        // criterion is folded here; the text is handed over in its own case.
        FoldCriterionValue(&criterion);
        EXPECT_EQ(TextMatches(criterion, c.text), c.match)
            << "operator " << c.op << " value " << std::string(c.value, c.value + wcslen(c.value))
            << " text " << std::string(c.text, c.text + wcslen(c.text));
    }
}

// The criteria are surname begins with "Sm", birth place contains "york" and birth year in or
// before 1900. Each of the five people left out fails exactly one of them, so a criterion that was
// ignored would let somebody extra through.
TEST(Filter, ThreeCriteriaKeepOnlyThePeopleWhoMeetThemAll) {
    std::wstring dev = FreshDevice("filter-three");
    // John, Ann and Eve pass. Ann's year equals the limit, and Eve's "before 1895" counts as up to
    // 1900. Bob is a year too late, Ivy has the wrong surname, Carl the wrong place, Dan no year
    // at all, and Gus only an approximate date, which the year comparison does not accept.
    MakeFilterFamily({
        {L"Smith", L"John", EncodeDate(1890, 4, 1), 0, L"New York"},
        {L"smithers", L"Ann", EncodeDate(1900, 0, 0), 0, L"YORKSHIRE"},
        {L"Small", L"Eve", EncodeDate(1895, 0, 0), 1, L"york"}, // before 1895
        {L"Smith", L"Bob", EncodeDate(1901, 1, 1), 0, L"New York"},
        {L"Jones", L"Ivy", EncodeDate(1880, 1, 1), 0, L"York"},
        {L"Smith", L"Carl", EncodeDate(1850, 1, 1), 0, L"Boston"},
        {L"Smith", L"Dan", kNoDate, 0, L"York"},
        {L"Smith", L"Gus", EncodeDate(1890, 1, 1), 3, L"York"}, // about 1890
    });
    // The expected rows also fix the order of the filtered list: "smithers" comes after "Smith"
    // and not behind all capitals, so the index sorts without regard to case. The third criterion
    // is opened again before applying, to prove that the dialog shows what was stored.
    std::string script =
        "expect dialog $INDEX\nexpect rows $LIST 8\nexpect hidden $FILTER_OFF\n"
        "command $OPEN_FILTER\nexpect dialog $FILTER\n"
        "expect checked $EVERYONE\nexpect unchecked $LIVING\n"
        "expect shown $B1\nexpect hidden $B2\nexpect hidden $B3\nexpect text $T1 \"\"\n" +
        // A new criterion starts as surname, begins with, no value.
        std::string("tap $B1\nexpect dialog $CRITERION\nexpect text $FIELD \"Surname\"\n"
                    "expect text $TEXT_OP \"begins with\"\nexpect shown $TEXT_OP\n"
                    "expect hidden $YEAR_OP\nexpect text $VALUE \"\"\nexpect focus $VALUE\n"
                    "type $VALUE \"Sm\"\nok\nexpect dialog $FILTER\n") +
        "expect text $T1 \"Surname\"\nexpect text $B1 \"Delete\"\nexpect shown $B2\n"
        "expect hidden $B3\n" +
        Add("$B2", "B", "$TEXT_OP", "c", "york") + Add("$B3", "BB", "$YEAR_OP", "i", "1900") +
        "expect text $T2 \"Birth place\"\nexpect text $T3 \"Birth year\"\n"
        "expect text $B2 \"Delete\"\nexpect text $B3 \"Delete\"\n"
        "screenshot " +
        Shot(dev, "filter") +
        "\n"
        // The third criterion as stored: birth year, in or before, 1900.
        "tap $T3\nexpect dialog $CRITERION\nexpect text $FIELD \"Birth year\"\n"
        "expect text $YEAR_OP \"in or before\"\nexpect shown $YEAR_OP\nexpect hidden $TEXT_OP\n"
        "expect text $VALUE \"1900\"\n"
        "screenshot " +
        Shot(dev, "criterion") +
        "\n"
        "command $CANCEL\nexpect dialog $FILTER\n"
        "ok\nexpect dialog $INDEX\nexpect rows $LIST 3\nexpect text $COUNT \"3\"\n"
        "expect shown $FILTER_OFF\n"
        "expect row $LIST 0 col 0 \"Small, Eve\"\n"
        "expect row $LIST 1 col 0 \"Smith, John\"\n"
        "expect row $LIST 2 col 0 \"smithers, Ann\"\n"
        "tap $FILTER_OFF\nexpect rows $LIST 8\nexpect hidden $FILTER_OFF\n";
    Expect(RunScript(dev, Ids(script)));
    // The script has already switched the filter off and seen all eight rows again, yet the bits
    // are still set: switching off changes what is listed, not what was evaluated.
    EXPECT_EQ(Matched(), (std::set<std::wstring>{L"John", L"Ann", L"Eve"}));
}

// Separates "no death event" from "a death event with nothing filled in". An empty place or an
// unknown year matches Blank, who has died, but not Alive. The birth year behaves differently:
// there, a person without a Birth event does count as not known.
TEST(Filter, DeathFieldsNeverMatchAPersonWithoutADeathEvent) {
    // The key strings go to Add unchanged. "ii" chooses the second year operator beginning with
    // "i", so "year-from" asks for 1900 or later and finds the death in 1950, while a single "i"
    // asks for 2000 or earlier.
    struct Case {
        const char* name;
        const char* fieldKeys;
        const char* opCombo;
        const char* opKeys;
        const char* value;
        std::set<std::wstring> matched;
    } cases[] = {
        {"place-empty", "D", "$TEXT_OP", "i", "", {L"Blank"}},
        {"place-begins", "D", "$TEXT_OP", "", "Pa", {L"Dated"}},
        {"year-unknown", "DD", "$YEAR_OP", "n", "", {L"Blank"}},
        {"year-from", "DD", "$YEAR_OP", "ii", "1900", {L"Dated"}},
        {"year-up-to", "DD", "$YEAR_OP", "i", "2000", {L"Dated"}},
    };
    // Each case gets a device and a family of its own, named after the case, so bits and criteria
    // from one case cannot influence the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring dev = FreshDevice((std::string("filter-death-") + c.name).c_str());
        // Three people, one for each state: no death, a death without date or place, and a death
        // in Paris in 1950. "Up to 2000" must not take Blank, since a missing year is not an early
        // one.
        MakeFilterFamily({
            {L"Alive", L"Alive", EncodeDate(1900, 1, 1)},
            {L"Dead", L"Blank", EncodeDate(1900, 1, 1), 0, L"", true, true},
            {L"Dead", L"Dated", EncodeDate(1900, 1, 1), 0, L"", true, true, EncodeDate(1950, 1, 1),
             L"Paris"},
        });
        // The number of rows is derived from the expected set, so the list and the stored bits are
        // held to the same answer.
        Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPEN_FILTER\n"
                                  "expect dialog $FILTER\n" +
                                  Add("$B1", c.fieldKeys, c.opCombo, c.opKeys, c.value) +
                                  "ok\nexpect dialog $INDEX\n"
                                  "expect rows $LIST " +
                                  std::to_string(c.matched.size()) + "\n")));
        EXPECT_EQ(Matched(), c.matched);
    }
}

namespace {
// Birth years known, missing from an exact date, missing from an approximate one, and no
// Birth event at all.
void MakeYearFamily() {
    // EncodeDate with year 0 gives a date whose month and day are known but not its year. Dated
    // and About carry the year 1900; the other four have no year, each for a different reason. The
    // tests on this family differ in how they treat Guessed, whose date is approximate.
    MakeFilterFamily({
        {L"Adams", L"Dated", EncodeDate(1900, 1, 1)},
        {L"Adams", L"Undated", kNoDate},
        {L"Adams", L"Yearless", EncodeDate(0, 5, 3)},
        {L"Adams", L"About", EncodeDate(1900, 0, 0), 3},
        {L"Adams", L"Guessed", EncodeDate(0, 2, 0), 3},
        {L"Adams", L"Unborn", kNoDate, 0, L"", false},
    });
}
} // namespace

TEST(Filter, UnknownYearMatchesNoYearAndNoBirthEvent) {
    std::wstring dev = FreshDevice("filter-unknown-year");
    MakeYearFamily();
    // The operator is typed after "BB" because the year combo only appears once a year field is
    // chosen. Accepting the dialog with no value must work here, as the operator needs none.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPEN_FILTER\n"
                              "tap $B1\nexpect dialog $CRITERION\ntype $FIELD \"BB\"\n"
                              "expect shown $VALUE\ntype $YEAR_OP \"n\"\n"
                              "expect text $YEAR_OP \"not known\"\n"
                              // The operator compares with nothing: no value field.
                              "expect hidden $VALUE\nexpect hidden $VALUE_CAPTION\n"
                              "ok\nexpect dialog $FILTER\nexpect text $T1 \"Birth year\"\n"
                              "ok\nexpect dialog $INDEX\nexpect rows $LIST 4\n")));
    // Guessed is included: an approximate date never equals a year, but it can still be one whose
    // year is not known.
    EXPECT_EQ(Matched(), (std::set<std::wstring>{L"Undated", L"Yearless", L"Guessed", L"Unborn"}));
}

// An empty year is the year "0000", that of dates without one: not refused.
TEST(Filter, AnEmptyYearIsTakenAsYearZero) {
    std::wstring dev = FreshDevice("filter-empty-year");
    MakeYearFamily();
    // Neither operator nor value is touched, so the first year operator is stored with an empty
    // field. Opening the criterion again shows "0000", which proves that the empty value was
    // filled up to four digits when it was accepted.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPEN_FILTER\n"
                              "tap $B1\nexpect dialog $CRITERION\ntype $FIELD \"BB\"\n"
                              "expect shown $VALUE\nexpect text $VALUE \"\"\nok\n"
                              "expect dialog $FILTER\nexpect text $T1 \"Birth year\"\n"
                              "tap $T1\nexpect dialog $CRITERION\nexpect text $VALUE \"0000\"\n"
                              "command $CANCEL\nexpect dialog $FILTER\n"
                              "ok\nexpect dialog $INDEX\nexpect rows $LIST 3\n")));
    // Operator 0 (equals): exact dates of year "0000" and no Birth at all; an approximate
    // date never equals.
    EXPECT_EQ(Matched(), (std::set<std::wstring>{L"Undated", L"Yearless", L"Unborn"}));
}

// The year is compared as text of four digits, so a shorter entry needs leading zeros: "950"
// becomes "0950", which equals the start of the date in the year 950 and not that of 1950.
TEST(Filter, AYearValueIsKeptAsFourDigits) {
    std::wstring dev = FreshDevice("filter-year-digits");
    // The two years share the digits 950, so comparing without the leading zero, or only the last
    // digits, would pick the wrong person or both.
    MakeFilterFamily(
        {{L"Old", L"Early", EncodeDate(950, 1, 1)}, {L"Old", L"Late", EncodeDate(1950, 1, 1)}});
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPEN_FILTER\n" +
                              Add("$B1", "BB", "", "", "950") +
                              "tap $T1\nexpect dialog $CRITERION\nexpect text $VALUE \"0950\"\n"
                              "command $CANCEL\nexpect dialog $FILTER\n"
                              "ok\nexpect dialog $INDEX\nexpect rows $LIST 1\n")));
    EXPECT_EQ(Matched(), (std::set<std::wstring>{L"Early"}));
}

TEST(Filter, AnyPlaceMatchesWhenOneOfThePersonsEventsDoes) {
    std::wstring dev = FreshDevice("filter-any-place");
    // Born, Lived and Died each have "leeds" in a different kind of event, and Lived was born in
    // York, so a search that stopped at the birth would miss two of them. Never has three events
    // with other places, which shows that having many events is not enough.
    MakeFilterFamily({
        {L"Hill", L"Born", kNoDate, 0, L"Leeds"},
        {L"Hill", L"Lived", kNoDate, 0, L"York", true, false, kNoDate, L"", L"Leeds Road"},
        {L"Hill", L"Died", kNoDate, 0, L"", true, true, kNoDate, L"leeds"},
        {L"Hill", L"Never", kNoDate, 0, L"York", true, true, kNoDate, L"Hull", L"Selby"},
        {L"Lee", L"Nobody", kNoDate, 0, L"Leeds"},
    });
    // Any place contains "leeds" (the birth, the death or a further event); the surname
    // criterion leaves out Lee.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPEN_FILTER\n" +
                              Add("$B1", "A", "$TEXT_OP", "c", "LEEDS") +
                              Add("$B2", "", "$TEXT_OP", "", "Hi") +
                              "ok\nexpect dialog $INDEX\nexpect rows $LIST 3\n")));
    // Nobody was born in Leeds too and is missing only because the surname criterion, begins with
    // "Hi", has to hold as well.
    EXPECT_EQ(Matched(), (std::set<std::wstring>{L"Born", L"Lived", L"Died"}));
}

// Living only is a choice apart from the criteria: it filters the list by itself, counts as an
// active filter (the off button appears) and is switched off by the same button.
TEST(Filter, LivingOnlyWithoutCriteriaListsPeopleWithoutADeathEvent) {
    std::wstring dev = FreshDevice("filter-living");
    // Bob's Died event has neither date nor place and still makes him not living; the event
    // counts, not its contents.
    MakeFilterFamily({
        {L"Adams", L"Ann"},
        {L"Baker", L"Bob", kNoDate, 0, L"", true, true},
        {L"Clark", L"Cat"},
    });
    Expect(
        RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPEN_FILTER\nexpect dialog $FILTER\n"
                           // The checked choice tapped again stays as it is.
                           "tap $EVERYONE\nexpect checked $EVERYONE\nexpect unchecked $LIVING\n"
                           "tap $LIVING\nexpect checked $LIVING\nok\n"
                           "expect dialog $INDEX\nexpect rows $LIST 2\nexpect text $COUNT \"2\"\n"
                           "expect shown $FILTER_OFF\n"
                           "expect row $LIST 0 col 0 \"Adams, Ann\"\n"
                           "expect row $LIST 1 col 0 \"Clark, Cat\"\n"
                           // The choice shows when the dialog opens again; an unchanged
                           // dialog leaves the list.
                           "command $OPEN_FILTER\nexpect checked $LIVING\nok\n"
                           "expect dialog $INDEX\nexpect rows $LIST 2\n"
                           "tap $FILTER_OFF\nexpect rows $LIST 3\nexpect text $COUNT \"3\"\n"
                           "expect hidden $FILTER_OFF\n"
                           "command $OPEN_FILTER\nexpect checked $EVERYONE\nok\n"
                           "expect dialog $INDEX\nexpect rows $LIST 3\n")));
    // No criterion: no evaluation, so no bit was set; the choice was switched off again.
    EXPECT_TRUE(Matched().empty());
    // The choice is kept in the registry flags rather than in the family, so it is checked there.
    // Tapping the off button must have cleared it, not merely hidden its effect.
    EXPECT_EQ(RegistryFlags() & kOptionLivingOnly, 0u);
}

// The three slots are kept without gaps: deleting one moves the later ones up together with their
// values, and the last slot becomes free again. The delete button acts at once, without a question
// in between.
TEST(Filter, DeletingTheFirstOfThreeCriteriaMovesTheOthersUp) {
    std::wstring dev = FreshDevice("filter-delete");
    // Both people have given names beginning with "J", and only John has a birth place.
    MakeFilterFamily({{L"Smith", L"John", kNoDate, 0, L"Leeds"}, {L"Smith", L"Jim"}});
    // Surname "Z" matches nobody, so a row can only appear if that criterion is really gone. What
    // remains, given name "J" and birth place "Lee", leaves John alone. The bytes \xE2\x80\xA6 are
    // the UTF-8 form of the ellipsis in the button's text; a hex escape runs on over following hex
    // digits, so no letter from a to f and no digit may come directly after it.
    Expect(RunScript(
        dev, Ids("expect dialog $INDEX\ncommand $OPEN_FILTER\n" + Add("$B1", "", "", "", "Z") +
                 Add("$B2", "G", "", "", "J") + Add("$B3", "B", "", "", "Lee") +
                 "expect text $B3 \"Delete\"\n"
                 "tap $B1\nexpect dialog $FILTER\n"
                 "expect text $T1 \"Given name\"\nexpect text $T2 \"Birth place\"\n"
                 "expect text $T3 \"\"\n"
                 "expect text $B1 \"Delete\"\nexpect text $B2 \"Delete\"\nexpect shown $B3\n"
                 "expect text $B3 \"Add\xE2\x80\xA6\"\n"
                 "expect text $T3 \"\"\n"
                 // The moved criteria keep their values.
                 "tap $T1\nexpect dialog $CRITERION\nexpect text $FIELD \"Given name\"\n"
                 "expect text $VALUE \"J\"\ncommand $CANCEL\n"
                 "tap $T2\nexpect dialog $CRITERION\nexpect text $VALUE \"Lee\"\n"
                 "command $CANCEL\nexpect dialog $FILTER\n"
                 // A free slot's text does nothing.
                 "tap $T3\nexpect dialog $FILTER\n"
                 "ok\nexpect dialog $INDEX\nexpect rows $LIST 1\n"
                 "expect row $LIST 0 col 0 \"Smith, John\"\n"
                 // Clear removes every criterion.
                 "command $OPEN_FILTER\ncommand $CLEAR\nexpect hidden $B2\nexpect text $T1 \"\"\n"
                 "ok\nexpect dialog $INDEX\nexpect rows $LIST 2\nexpect hidden $FILTER_OFF\n")));
}

// Covers both uses of cancel: an existing criterion keeps its field, operator and value, and a new
// one leaves its slot free.
TEST(Filter, CancellingTheCriterionDialogLeavesTheCriterionAsItWas) {
    std::wstring dev = FreshDevice("filter-cancel");
    MakeFilterFamily({{L"Smith", L"John"}, {L"Jones", L"Ann"}});
    // Choosing another field empties the value in the dialog, so the "mit" seen on reopening must
    // come from the stored criterion. The cancelled second one would have asked for surnames
    // beginning with "J"; had it counted, no row would be left, because nobody has both that and
    // "mit".
    Expect(
        RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPEN_FILTER\n" +
                           Add("$B1", "", "$TEXT_OP", "c", "mit") +
                           // Field, operator and value changed, then cancelled.
                           "tap $T1\nexpect dialog $CRITERION\nexpect text $TEXT_OP \"contains\"\n"
                           "type $FIELD \"BB\"\nexpect text $VALUE \"\"\n"
                           "type $YEAR_OP \"n\"\nexpect hidden $VALUE\n"
                           "command $CANCEL\nexpect dialog $FILTER\nexpect text $T1 \"Surname\"\n"
                           "tap $T1\nexpect dialog $CRITERION\nexpect text $FIELD \"Surname\"\n"
                           "expect text $TEXT_OP \"contains\"\nexpect text $VALUE \"mit\"\n"
                           // A new criterion cancelled is not counted.
                           "command $CANCEL\ntap $B2\nexpect dialog $CRITERION\n"
                           "type $VALUE \"J\"\ncommand $CANCEL\nexpect dialog $FILTER\n"
                           "expect text $B2 \"Add\xE2\x80\xA6\"\nexpect text $T2 \"\"\n"
                           "ok\nexpect dialog $INDEX\nexpect rows $LIST 1\n"
                           "expect row $LIST 0 col 0 \"Smith, John\"\n")));
    // "mit" lies inside "Smith" and not at its start, so John also proves that the operator was
    // still "contains".
    EXPECT_EQ(Matched(), (std::set<std::wstring>{L"John"}));
}

TEST(Filter, ACriterionWithoutTheValueItsOperatorNeedsIsRefused) {
    std::wstring dev = FreshDevice("filter-no-value");
    // Ann has no surname, so she is the one person whom the surname with the "is empty" operator
    // can match. Her row shows the given name alone, without a comma.
    MakeFilterFamily({{L"Smith", L"John"}, {L"", L"Ann"}});
    // After the refusal the criterion dialog stays open and can be corrected. Of "19a0567" the
    // letter is dropped and the digits beyond the fourth are ignored, leaving "1905". Going back
    // to a text field empties the value again, so the operator that follows is accepted with no
    // value at all.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPEN_FILTER\ntap $B1\n"
                              "expect dialog $CRITERION\nok\n"
                              "expect message $NO_VALUE_CAPTION $NO_VALUE\nanswer ok\n"
                              "expect dialog $CRITERION\n"
                              // Digits only, four at most.
                              "type $FIELD \"BB\"\n"
                              "type $VALUE \"19a0567\"\nexpect text $VALUE \"1905\"\n"
                              // An operator without a value needs none.
                              "type $FIELD \"S\"\nexpect text $VALUE \"\"\n"
                              "type $TEXT_OP \"i\"\nexpect hidden $VALUE\nok\n"
                              "expect dialog $FILTER\nexpect text $T1 \"Surname\"\n"
                              "ok\nexpect dialog $INDEX\nexpect rows $LIST 1\n"
                              "expect row $LIST 0 col 0 \"Ann\"\n")));
    EXPECT_EQ(Matched(), (std::set<std::wstring>{L"Ann"}));
}

TEST(Filter, ARenamedPersonKeepsTheBitUntilTheFilterIsAppliedAgain) {
    // Applies "Sm", then renames the only match through the name editor. The steps begin and end
    // at the person index, so the second part of the test can append further steps to them.
    const std::string rename =
        "expect dialog $INDEX\ncommand $OPEN_FILTER\n" + Add("$B1", "", "", "", "Sm") +
        "ok\nexpect dialog $INDEX\nexpect rows $LIST 1\n"
        "tap $LIST row 0\nexpect dialog $VIEW\ntap $NAME\n"
        "expect dialog $NAMES\nclear $SURNAME\ntype $SURNAME \"Brown\"\n"
        "ok\nexpect dialog $VIEW\nexpect text $NAME \"John Brown\"\nok\nexpect dialog $INDEX\n";
    // Renamed only: Brown no longer meets the criterion but keeps the bit.
    std::wstring dev = FreshDevice("filter-rename");
    MakeFilterFamily({{L"Smith", L"John"}, {L"Jones", L"Ann"}});
    // The list is not checked after the rename, only the bit in the store.
    Expect(RunScript(dev, Ids(rename)));
    EXPECT_EQ(Matched(), (std::set<std::wstring>{L"John"}));
    // Applied again after the rename: Brown is evaluated anew and leaves the list.
    dev = FreshDevice("filter-rename-apply");
    // A new device with the same family, so the second run starts without bits or criteria left by
    // the first.
    MakeFilterFamily({{L"Smith", L"John"}, {L"Jones", L"Ann"}});
    // The dialog is accepted without a change, and that is enough to evaluate everybody again:
    // Brown does not begin with "Sm", Jones never did, and the list becomes empty with a count of
    // 0.
    Expect(RunScript(dev, Ids(rename + "command $OPEN_FILTER\nok\nexpect dialog $INDEX\n"
                                       "expect rows $LIST 0\nexpect text $COUNT \"0\"\n")));
    EXPECT_TRUE(Matched().empty());
}

// With criteria active, a person is evaluated on creation, without the filter being applied again.
// One new person who matches and one who does not are needed to tell this from setting the bit on
// everyone new.
TEST(Filter, ANewPersonIsEvaluatedWhileCriteriaAreActive) {
    std::wstring dev = FreshDevice("filter-new-person");
    MakeFilterFamily({{L"Smith", L"John"}, {L"Jones", L"Ann"}});
    // Smart meets "Sm" and is listed before Smith, as the index orders them; Brown is saved but
    // stays out of the list, so two rows remain.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPEN_FILTER\n" +
                              Add("$B1", "", "", "", "Sm") +
                              "ok\nexpect dialog $INDEX\nexpect rows $LIST 1\n"
                              "command $NEW\nexpect dialog $NEW_PERSON\n"
                              "type $SURNAME \"Smart\"\ntype $GIVEN \"Sue\"\nok\n"
                              "expect dialog $INDEX\n"
                              "command $NEW\nexpect dialog $NEW_PERSON\n"
                              "type $SURNAME \"Brown\"\ntype $GIVEN \"Bea\"\nok\n"
                              "expect dialog $INDEX\nexpect rows $LIST 2\n"
                              "expect row $LIST 0 col 0 \"Smart, Sue\"\n"
                              "expect row $LIST 1 col 0 \"Smith, John\"\n")));
    // Bea is in the store without the bit, and Ann was already left out by the first evaluation.
    EXPECT_EQ(Matched(), (std::set<std::wstring>{L"John", L"Sue"}));
}

// A family of several evaluation runs (2,048 persons each), criteria on events before those on
// names, and living only: the bits and the rows come out as the criteria say, the rows as the
// index lists them; an unchanged dialog leaves them as they are.
TEST(Filter, AFamilyOfManyRunsIsFilteredExactly) {
    const wchar_t* surnames[] = {L"Smith", L"smith", L"Stone",      L"Sanders",
                                 L"Jones", L"Brown", L"\u0160imek", L"Ash"};
    // Only Bath and Paris contain an "a"; the empty place stands for an event whose place was
    // never filled in.
    const wchar_t* places[] = {L"Bath", L"York", L"Hull", L"Paris", L""};
    std::vector<std::wstring> given;
    std::vector<FilterPerson> people;
    std::set<std::wstring> expected;
    std::wstring first; // the first row: the lowest surname, then given name, that matches
    const int count = 5000;
    // FilterPerson keeps pointers into these strings. If the vector grew by reallocating, short
    // strings stored inside the string objects would move and the pointers would dangle, so room
    // for all of them is reserved first.
    given.reserve(count);
    for (int i = 0; i < count; ++i) {
        wchar_t name[16];
        // Padding to four digits makes text order equal to number order up to 4999, which the
        // search for the first row below relies on.
        swprintf(name, 16, L"G%04d", i);
        given.push_back(name);
        FilterPerson p{surnames[i % 8], given.back().c_str()};
        // The place changes only after all eight surnames have had it, so each surname meets each
        // place within 40 people. Taking i % 5 would also mix them, but in an order harder to
        // follow.
        p.birthPlace = places[(i / 8) % 5];
        // Every third person has died. Since 3 and 40 share no factor, the dead are spread over
        // all pairs of surname and place, and the pattern repeats after 120 people.
        p.deathEvent = i % 3 == 0;
        people.push_back(p);
        const std::wstring surname = p.surname, place = p.birthPlace;
        bool placeHasA = place.find_first_of(L"aA") != std::wstring::npos;
        // Begins with "s" in either case; the accented capital is another letter.
        if (placeHasA && (surname[0] == L'S' || surname[0] == L's') && !p.deathEvent) {
            expected.insert(given.back());
            // Sanders is the lowest matching surname and the given names rise with i, so the first
            // one found is the first row. Numbers 3 and 27 have died and 11, 19 and 35 have places
            // without an "a", which makes it "Sanders, G0043".
            if (surname == L"Sanders" && first.empty()) first = L"Sanders, " + given.back();
        }
    }
    std::wstring dev = FreshDevice("filter-many-runs");
    MakeFilterFamily(people);
    const std::string rows = std::to_string(expected.size());
    const std::string firstRow(first.begin(), first.end()); // ASCII
    // The place criterion is put in the first slot and the surname in the second, so an event has
    // to be looked up before the name. The dialog is then opened and accepted unchanged, and the
    // count and the first row must stay as they were.
    Expect(RunScript(dev, Ids("expect dialog $INDEX\nexpect rows $LIST 5000\n"
                              "command $OPEN_FILTER\nexpect dialog $FILTER\n" +
                              Add("$B1", "B", "$TEXT_OP", "c", "a") + Add("$B2", "", "", "", "s") +
                              "tap $LIVING\nok\nexpect dialog $INDEX\n"
                              "expect rows $LIST " +
                              rows + "\nexpect text $COUNT \"" + rows +
                              "\"\n"
                              "expect row $LIST 0 col 0 \"" +
                              firstRow +
                              "\"\n"
                              "command $OPEN_FILTER\nexpect dialog $FILTER\nok\n"
                              "expect dialog $INDEX\nexpect rows $LIST " +
                              rows + "\nexpect row $LIST 0 col 0 \"" + firstRow + "\"\n")));
    // The bits do not depend on the living-only choice: every person meeting both criteria.
    std::set<std::wstring> bits;
    // The same test as above without the condition on death. Four surnames and two places match in
    // each block of 40, so 1000 people get the bit, while 666 of them are living and listed.
    for (int i = 0; i < count; ++i) {
        const std::wstring surname = people[i].surname, place = people[i].birthPlace;
        if (place.find_first_of(L"aA") != std::wstring::npos &&
            (surname[0] == L'S' || surname[0] == L's'))
            bits.insert(given[i]);
    }
    EXPECT_EQ(Matched(), bits);
    // Guards the test data: if the two sets were equal, the living-only choice would have had
    // nothing to remove and the check above would prove little.
    EXPECT_LT(expected.size(), bits.size());
}

namespace {
// The store positions of the people whose filter-match bit is set.
std::vector<DWORD> MatchedPositions() {
    // Positions come out in rising store order, so they can be compared entry by entry with the
    // map that EvaluateEveryPerson fills.
    std::vector<DWORD> out;
    OpenTestStores();
    if (OpenFamilyFile(L"Family") != 0) return out;
    HANDLE store = g_stores[STORE_PERSON];
    DWORD n = GetRecordCount(store);
    for (DWORD i = 0; i < n; ++i) {
        WORD flags = 0;
        ReadWordProperty(store, SeekToIndex(store, i), kPersonFlags, &flags);
        if (flags & kPersonFilterMatch) out.push_back(i);
    }
    CloseFamilyFile();
    return out;
}

// What the object store's files take: the volume and the checkpoint beside it.
long long VolumeBytes() {
    // Both files count towards the limit that OpenWithRoom sets, so both are measured.
    return FileSize(DeviceFile(L"objstore.vol")) + FileSize(DeviceFile(L"objstore.vol-ckpt"));
}

// The family file open in this process on a device with room for `room` bytes more than the
// compacted volume and its checkpoint take.
void OpenWithRoom(int64_t room) {
    // Compacting comes before measuring: otherwise space that could still be reclaimed would add
    // to the room and the device would not fill up where the test expects it. The stores are
    // unmounted around it, so they have to be opened again below.
    ObjStoreUnmount();
    ASSERT_TRUE(ObjStoreCompact());
    ObjStoreUnmount();
    // The limit is a total size, not free space: what the files take now plus the room wanted. The
    // profile holds it as text.
    std::wstring limit = std::to_wstring(VolumeBytes() + room);
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_OBJECTSTOREBYTES, limit.c_str()));
    OpenTestStores();
    // The family is left open for the caller, who has to close it.
    ASSERT_EQ(OpenFamilyFile(L"Family"), 0u);
}
} // namespace

// The bits of each evaluation run are written as one group: on a device that fills up, the runs
// that fit have their bits, the others keep the bits they had, and the rows are those of the
// bits as stored.
TEST(FilterEvaluation, OnAFullDeviceTheRowsAreThoseOfTheStoredBits) {
    std::vector<std::wstring> given;
    std::vector<FilterPerson> people;
    const int count = 5048; // three runs, the last of 952
    // As with the other large family, the reservation keeps the c_str pointers in people valid
    // while names are added.
    given.reserve(count);
    for (int i = 0; i < count; ++i) {
        wchar_t name[16];
        swprintf(name, 16, L"G%04d", i);
        given.push_back(name);
        people.push_back({L"Smith", given.back().c_str()});
    }
    FreshDevice("filter-full-device");
    MakeFilterFamily(people);
    Criterion c{FIELD_SURNAME, TEXT_BEGINS, L"S", {}};
    // The criterion goes into the globals by hand instead of through the dialog, so the folding
    // must be done here, before the copy into g_criteria.
    FoldCriterionValue(&c);
    g_criteria[0] = c;
    // Makes slot 0 count as active. Everyone is a Smith and meets "S", so with enough space all
    // 5048 would match, and a smaller number can only come from bits that could not be written.
    g_filterCriteriaCount = 1;
    ProgressBar bar;
    PrepareProgress(&bar, 0, 6, 240, 0, 0xFFFFFFFF); // never drawn
    // Sized for the whole family, the most rows an evaluation could return.
    std::vector<DWORD> map(count);
    // No room at all, then room for whole runs but not all three (a group holds about 90
    // bytes a person: a run's bits take about 180 KB).
    for (int64_t room : {int64_t(0), int64_t(300000)}) {
        SCOPED_TRACE(room);
        OpenWithRoom(room);
        // A value no correct result could have in either round, so a row count that was never
        // written would show up, even where 0 is expected.
        DWORD rows = 12345;
        // A full device is not reported as a failure: the call still returns true, and rows and
        // map describe what was stored.
        EXPECT_TRUE(EvaluateEveryPerson(&bar, map.data(), count, &rows));
        CloseFamilyFile();
        // The limit is lifted before the bits are read back, so that opening the stores again is
        // not itself short of space.
        ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_OBJECTSTOREBYTES, nullptr));
        const std::vector<DWORD> stored = MatchedPositions();
        // Must hold before the next comparison: it reads as many map entries as there are stored
        // positions, and entries past rows mean nothing.
        ASSERT_EQ(rows, stored.size());
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), map.begin()));
        // With 300000 bytes one run of about 180 KB fits and two, about 360 KB, do not, so the
        // result lies strictly between nothing and everyone. The check allows for any such number,
        // as the size per person is only approximate.
        if (room == 0)
            EXPECT_EQ(rows, 0u);
        else
            EXPECT_TRUE(rows > 0 && rows < count) << rows;
        // MatchedPositions has closed the family, so it is opened again for the next round and for
        // the final close. No criterion is active during the opening; the count is put back to 1
        // afterwards for the next evaluation.
        g_filterCriteriaCount = 0;
        OpenTestStores();
        ASSERT_EQ(OpenFamilyFile(L"Family"), 0u);
        g_filterCriteriaCount = 1;
    }
    CloseFamilyFile();
    // The criteria are globals of the test process, so they are switched off again for the tests
    // that follow.
    g_filterCriteriaCount = 0;
}
