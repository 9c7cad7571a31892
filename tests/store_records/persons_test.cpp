// Person records: the nine properties, names cut to their buffers, sex bits, creation with
// its Birth event and the filter hook.
#include "tests/store_records/records_fixture.h"

#include "store/readprops.h"
#include "store/uihooks.h"

#include <string>

namespace {

using PersonRecords = RecordsTest;

// A sex code and the flags word expected for it, which is the code shifted left by eight bits: 2
// gives 0x200.
struct SexCase {
    WORD sex;
    WORD flags;
};

TEST_F(PersonRecords, SexCodeIsStoredInBits8And9) {
    for (SexCase c : {SexCase{0, 0}, SexCase{1, 0x100}, SexCase{2, 0x200}}) {
        SCOPED_TRACE(c.sex);
        CEOID p = Person(L"Ames", L"Kit", c.sex);
        EXPECT_EQ(c.flags, WordOf(STORE_PERSON, p, kPersonFlags));
        EXPECT_EQ(c.sex, GetPersonSex(p));
        NameSet names;
        // No valid code, so a read that left the output untouched would fail the comparison.
        WORD sex = 99;
        ASSERT_EQ(0u, ReadPersonNames(g_stores[STORE_PERSON], p, &names, &sex));
        EXPECT_EQ(c.sex, sex);
    }
}

// The sex is replaced, not merged in: going from 2 to 1 has to clear 0x200 as well as set 0x100,
// giving 0x0101 beside the filter bit and not 0x0301. Bit 0 and the filter bit are set beforehand
// to show that both changes leave them alone.
TEST_F(PersonRecords, SetPersonSexKeepsTheOtherFlagBits) {
    CEOID p = Person(L"Ames", L"Kit", 0);
    ASSERT_NE(0u, WriteWordProperty(g_stores[STORE_PERSON], p, kPersonFlags,
                                    kPersonFilterMatch | 0x0001));
    ASSERT_NE(0u, SetPersonSex(p, 2));
    EXPECT_EQ(kPersonFilterMatch | 0x0201, WordOf(STORE_PERSON, p, kPersonFlags));
    ASSERT_NE(0u, SetPersonSex(p, 1));
    EXPECT_EQ(kPersonFilterMatch | 0x0101, WordOf(STORE_PERSON, p, kPersonFlags));
    EXPECT_EQ(1, GetPersonSex(p));
    // The sex the flags hold already: nothing to write, and success; no record, a failure.
    EXPECT_EQ(p, SetPersonSex(p, 1));
    EXPECT_EQ(kPersonFilterMatch | 0x0101, WordOf(STORE_PERSON, p, kPersonFlags));
    EXPECT_EQ(0u, SetPersonSex(p + 100000, 1));
}

TEST_F(PersonRecords, EveryRecordHoldsAllNinePropertiesWithAnEmptyReservedText) {
    // The event values 7 and 8 are mere markers with no events behind them; the test expects them
    // back just as they were given.
    CEOID p = WritePersonRecord(0, 7, 8, 0x100, Names(L"Lind", L"Åsa", L"Maj"), L"");
    ASSERT_NE(0u, p);
    RecordProps props;
    ASSERT_NE(0u, ReadRecordProps(g_stores[STORE_PERSON], p, 0, nullptr, nullptr, &props));
    EXPECT_EQ(9, props.count);
    ASSERT_NE(nullptr, FindProp(props, kPersonReserved));
    EXPECT_STREQ(L"", PropText(props, kPersonReserved));
    EXPECT_EQ(7u, PropLong(props, kPersonBirth, 0));
    EXPECT_EQ(8u, PropLong(props, kPersonDeath, 0));
    EXPECT_STREQ(L"Åsa", PropText(props, kPersonGiven1));
    // The texts are compared before this call, since they belong to the properties it releases.
    FreeRecordProps(&props);
}

// A record written by another program may hold name parts longer than the buffers.
TEST_F(PersonRecords, LongStoredNamePartsAreCutToTheirBuffers) {
    // Both lengths exceed the 20 characters a part can return, by different amounts; "Ann" and the
    // empty text between them show that short parts come through unchanged.
    std::wstring long30(30, L'x'), long25(25, L'y');
    CEPROPVAL v[5] = {};
    const wchar_t* texts[5] = {long30.c_str(), L"Ann", long25.c_str(), L"", long30.c_str()};
    for (int k = 0; k < 5; k++) {
        v[k].propid = PersonNameProp(k);
        v[k].val.lpwstr = const_cast<LPWSTR>(texts[k]);
    }
    // Written straight to the database, past the record layer's own writing functions, with the
    // five names alone. Identifier 0 asks for a new record.
    CEOID p = CeWriteRecordProps(g_stores[STORE_PERSON], 0, 5, v);
    ASSERT_NE(0u, p);
    // The guard follows the names in memory, so a suffix copied past the end of its buffer would
    // overwrite the # characters.
    struct {
        NameSet names;
        wchar_t guard[8];
    } block;
    wmemset(block.guard, L'#', 8);
    ASSERT_EQ(0u, ReadPersonNames(g_stores[STORE_PERSON], p, &block.names, nullptr));
    EXPECT_EQ(std::wstring(20, L'x'), block.names.part[NAME_SURNAME]);
    EXPECT_STREQ(L"Ann", block.names.part[NAME_GIVEN1]);
    EXPECT_EQ(std::wstring(20, L'y'), block.names.part[NAME_GIVEN2]);
    EXPECT_STREQ(L"", block.names.part[NAME_GIVEN3]);
    EXPECT_EQ(std::wstring(20, L'x'), block.names.part[NAME_SUFFIX]);
    EXPECT_EQ(std::wstring(8, L'#'), std::wstring(block.guard, 8));

    // The row reader is a second way to the same names and has to cut them as well.
    PersonRow row;
    ASSERT_EQ(p, ReadPersonRow(IndexOfRecord(g_stores[STORE_PERSON], p), &row));
    EXPECT_EQ(std::wstring(20, L'x'), row.names.part[NAME_SURNAME]);
}

TEST_F(PersonRecords, ReadingAMissingPersonFailsWithEmptyNames) {
    CEOID p = Person(L"Ames", L"Kit");
    DeletePerson(p);
    // Filled beforehand, so the test sees whether a failed read clears all five parts instead of
    // leaving the last person's names in place.
    NameSet names = Names(L"stale", L"stale");
    EXPECT_NE(0u, ReadPersonNames(g_stores[STORE_PERSON], p, &names, nullptr));
    for (auto& part : names.part)
        EXPECT_STREQ(L"", part);
}

TEST_F(PersonRecords, NamesAreRewrittenAndResorted) {
    CEOID a = Person(L"Berg", L"Ola");
    CEOID b = Person(L"Cole", L"Ann");
    EXPECT_LT(IndexOfRecord(g_stores[STORE_PERSON], a), IndexOfRecord(g_stores[STORE_PERSON], b));
    WORD flagsBefore = WordOf(STORE_PERSON, a, kPersonFlags);
    // The same identifier comes back: the record is changed in place and keeps its flags, while
    // its sort position moves. Berg stood before Cole; as Dahl it stands after.
    ASSERT_EQ(a, WritePersonNames(a, Names(L"Dahl", L"Ola")));
    EXPECT_GT(IndexOfRecord(g_stores[STORE_PERSON], a), IndexOfRecord(g_stores[STORE_PERSON], b));
    EXPECT_EQ(flagsBefore, WordOf(STORE_PERSON, a, kPersonFlags));
    NameSet n;
    ASSERT_EQ(0u, ReadPersonNames(g_stores[STORE_PERSON], a, &n, nullptr));
    EXPECT_STREQ(L"Dahl", n.part[NAME_SURNAME]);
}

TEST_F(PersonRecords, TheIndexPositionFollowsAPersonInTheStore) {
    CEOID cole = Person(L"Cole", L"Ann");
    CEOID berg = Person(L"Berg", L"Ola");
    // With two persons the valid positions are 0 and 1, so 7 cannot pass for a result. Cole is
    // created first yet ends at 1, because positions follow the sort order and not the order of
    // creation.
    g_currentIndexPosition = 7;
    FollowPersonInIndex(berg);
    EXPECT_EQ(0u, g_currentIndexPosition);
    FollowPersonInIndex(cole);
    EXPECT_EQ(1u, g_currentIndexPosition);
    FollowPersonInIndex(cole ^ 0x5A5A5A); // not in the store: the position stays
    EXPECT_EQ(1u, g_currentIndexPosition);
    FollowPersonInIndex(kNoPerson);
    EXPECT_EQ(1u, g_currentIndexPosition);
}

// The three surnames must compare as equal, leaving Anna, Bruno, Carla to decide. They are created
// in another order, so the order of creation cannot produce the expected result.
TEST_F(PersonRecords, SurnamesDifferingInCaseOrAccentsSortByGivenNames) {
    CEOID b = Person(L"MULLER", L"Bruno");
    CEOID c = Person(L"Müller", L"Carla");
    CEOID a = Person(L"muller", L"Anna");
    HANDLE h = g_stores[STORE_PERSON];
    EXPECT_LT(IndexOfRecord(h, a), IndexOfRecord(h, b));
    EXPECT_LT(IndexOfRecord(h, b), IndexOfRecord(h, c));
}

TEST_F(PersonRecords, CreatePersonWritesTheBirthEventAndItsReference) {
    CEOID father = Person(L"Roy", L"Jon", 0);
    CEOID mother = Person(L"Roy", L"Eva", 1);
    // A zero month and day give a date with just a year, so the two dates cover a full and a
    // partial one.
    DWORD d1 = EncodeDate(1900, 3, 5), d2 = EncodeDate(1901, 0, 0);
    CEOID child = CreatePerson(Names(L"Roy", L"Liv"), 1, father, mother, d1, d2, 6);
    ASSERT_NE(0u, child);
    CEOID birth = LongOf(STORE_PERSON, child, kPersonBirth);
    EXPECT_EQ(kNoEvent, LongOf(STORE_PERSON, child, kPersonDeath));
    ASSERT_TRUE(Exists(STORE_EVENT, birth));
    EXPECT_EQ(child, LongOf(STORE_EVENT, birth, kEventPrincipal));
    EXPECT_EQ(father, LongOf(STORE_EVENT, birth, kEventFirst));
    EXPECT_EQ(mother, LongOf(STORE_EVENT, birth, kEventSecond));
    EXPECT_EQ(d1, LongOf(STORE_EVENT, birth, kEventDate1));
    EXPECT_EQ(d2, LongOf(STORE_EVENT, birth, kEventDate2));
    EXPECT_EQ(1, WordOf(STORE_EVENT, birth, kEventType));
    EXPECT_EQ(6, WordOf(STORE_EVENT, birth, kEventQualifier));
    // The list holds the Birth and nothing else.
    EXPECT_EQ(std::vector<CEOID>{birth}, ListOf(child));
    EXPECT_EQ(birth, FindOwnEvent(child, 1));
    CEOID f = 0, m = 0;
    GetParents(child, &f, &m);
    EXPECT_EQ(father, f);
    EXPECT_EQ(mother, m);
}

TEST_F(PersonRecords, PersonWithoutBirthEventHasNoParents) {
    // WritePersonRecord writes the person record alone, whereas CreatePerson adds a Birth; this is
    // how a person without one comes about.
    CEOID p = WritePersonRecord(0, kNoEvent, kNoEvent, 0, Names(L"Roy", L"Al"), L"");
    CEOID f = 0, m = 0;
    GetParents(p, &f, &m);
    EXPECT_EQ(kNoPerson, f);
    EXPECT_EQ(kNoPerson, m);
    EXPECT_EQ(kNoEvent, FindOwnEvent(p, 1));
}

TEST_F(PersonRecords, CreatePersonFailsWithoutLeavingAPersonWhenTheBirthCannotBeWritten) {
    DWORD persons = GetRecordCount(g_stores[STORE_PERSON]);
    HANDLE events = g_stores[STORE_EVENT];
    // Without a store handle the Birth cannot be written, which forces the failure after the names
    // and parents were accepted as input.
    g_stores[STORE_EVENT] = nullptr;
    CEOID p = CreatePerson(Names(L"Roy", L"Al"), 0, kNoPerson, kNoPerson, kNoDate, kNoDate, 0);
    // Put back before the checks, so that whatever runs next, the fixture's cleanup included,
    // finds the store again.
    g_stores[STORE_EVENT] = events;
    EXPECT_EQ(0u, p);
    // An unchanged count shows that no person record stays behind without its Birth.
    EXPECT_EQ(persons, GetRecordCount(g_stores[STORE_PERSON]));
}

// The hook receives just the person, so the calls are collected in a global, which the test has to
// empty before use.
std::vector<CEOID> g_evaluated;
void RecordEvaluation(CEOID person) {
    g_evaluated.push_back(person);
}

TEST_F(PersonRecords, TheFilterHookRunsOnlyWhileTheFilterHasCriteria) {
    g_evaluated.clear();
    g_evaluatePersonFilter = RecordEvaluation;
    CEOID a = Person(L"Ames", L"Kit");
    g_filterCriteriaCount = 2;
    CEOID b = Person(L"Ames", L"Lou");
    // Both globals are reset ahead of the checks: a failing ASSERT leaves the test at once and
    // would otherwise hand the hook on to later tests.
    g_filterCriteriaCount = 0;
    g_evaluatePersonFilter = nullptr;
    ASSERT_NE(0u, a);
    EXPECT_EQ(std::vector<CEOID>{b}, g_evaluated);
}

TEST_F(PersonRecords, ARowReadsNamesSexAndTheBirthAndDeathDates) {
    CEOID p = Person(L"Nuñez", L"José", 0, kNoPerson, kNoPerson, 1890);
    g_currentPerson = p;
    // An event of type 2 is the Death; its year is what the row must show as the death date.
    Event(p, 2, 1950);
    g_currentPerson = kNoPerson;
    CEOID q = Person(L"Nuñez", L"Zoë", 1);
    PersonRow row;
    ASSERT_EQ(p, ReadPersonRow(IndexOfRecord(g_stores[STORE_PERSON], p), &row));
    EXPECT_STREQ(L"Nuñez", row.names.part[NAME_SURNAME]);
    EXPECT_STREQ(L"José", row.names.part[NAME_GIVEN1]);
    EXPECT_EQ(0, row.sex);
    EXPECT_EQ(EncodeDate(1890, 0, 0), row.birthDate);
    EXPECT_EQ(EncodeDate(1950, 0, 0), row.deathDate);
    // The second person has neither a birth year nor a Death. Reusing the same row shows that the
    // first person's dates are replaced by kNoDate.
    ASSERT_EQ(q, ReadPersonRow(IndexOfRecord(g_stores[STORE_PERSON], q), &row));
    EXPECT_EQ(1, row.sex);
    EXPECT_EQ(kNoDate, row.birthDate);
    EXPECT_EQ(kNoDate, row.deathDate);
    // Positions run from 0 to the count less one, so the count itself is the first position past
    // the end and gives 0.
    EXPECT_EQ(0u, ReadPersonRow(GetRecordCount(g_stores[STORE_PERSON]), &row));
}

} // namespace
