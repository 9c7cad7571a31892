// The find search over the person list's rows, with and without a person index map.
#include "tests/index/index_fixture.h"

#include "app/globals.h"
#include "screens/find.h"
#include "store/records.h"

#include <string>
#include <vector>

namespace {
// Each test gets the twelve people listed plus forty more Browns, 52 in all, added out of name
// order so that their rows come from the store's sorting and not from the order of creation.
class FindSearch : public IndexTest {
  protected:
    void SetUp() override {
        IndexTest::SetUp();
        const wchar_t* people[][2] = {
            {L"Adams", L"Zoe"},    {L"Smale", L"Tom"},      {L"Smith", L"Paul"},
            {L"Smith", L"Anna"},   {L"Smith", L"Johanna"},  {L"Smith", L"John"},
            {L"Smith", L"Joseph"}, {L"Smith", L"Jonathan"}, {L"Smythe", L"Ann"},
            {L"Young", L"Al"},     {L"Muller", L"Hans"},    {L"Brown", L"Amos"},
        };
        for (auto& p : people)
            Person(p[0], p[1], SEX_MALE);
        // Many people of one name: the search steps back to the first of them.
        for (int i = 0; i < 40; ++i)
            Person(L"Brown", i % 2 ? L"Jo" : L"Joe", SEX_FEMALE);
        // Read after the last person is added. The filtered test later lowers it to the length of
        // the map, and FirstMatch follows because it scans only this many rows.
        rows = GetRecordCount(g_stores[STORE_PERSON]);
    }
    // The map is a global that Part and the search both look at, so it has to be cleared or the
    // next test would read its rows through freed memory. LocalFree accepts null for the tests
    // that made no map.
    void TearDown() override {
        LocalFree(g_personIndexMap);
        g_personIndexMap = nullptr;
        IndexTest::TearDown();
    }

    // Names of the person a row shows (through the map while there is one).
    std::wstring Surname(DWORD row) { return Part(row, NAME_SURNAME); }
    std::wstring Given(DWORD row) { return Part(row, NAME_GIVEN1); }
    std::wstring Part(DWORD row, int part) {
        // With a map of 0, 1, 3, row 2 shows the person at store position 3; without a map, row
        // and position are the same number.
        DWORD position = g_personIndexMap ? g_personIndexMap[row] : row;
        NameSet names;
        ReadPersonNames(g_stores[STORE_PERSON], SeekToIndex(g_stores[STORE_PERSON], position),
                        &names, nullptr);
        return names.part[part];
    }
    static bool Begins(const std::wstring& text, const std::wstring& start) {
        // Only as much of the text as the beginning is long gets compared. A shorter text is
        // compared whole and fails: "Jo" does not begin with "Joe".
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.c_str(),
                              static_cast<int>(std::min(text.size(), start.size())), start.c_str(),
                              static_cast<int>(start.size())) == CSTR_EQUAL;
    }
    // The first row whose names begin with the surname and given beginning, or -1.
    long FirstMatch(const std::wstring& s, const std::wstring& g, bool wholeSurname) {
        // A plain scan from the top gives the answer to hold the search against; it relies on
        // nothing about the order of the rows.
        for (DWORD r = 0; r < rows; ++r) {
            std::wstring sn = Surname(r);
            bool surnameOk = wholeSurname
                                 ? CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, sn.c_str(),
                                                  -1, s.c_str(), -1) == CSTR_EQUAL
                                 : Begins(sn, s);
            if (surnameOk && Begins(Given(r), g)) return static_cast<long>(r);
        }
        return -1;
    }

    DWORD rows = 0;
};
} // namespace

TEST_F(FindSearch, LandsOnTheFirstMatch) {
    struct Case {
        const wchar_t* surname;
        const wchar_t* given;
    } cases[] = {
        {L"Smith", L"Jo"}, {L"smith", L"JOHN"}, {L"Smith", L"Anna"},
        {L"Smith", L"P"},  {L"Brown", L"Jo"},   {L"Brown", L"Joe"},
        {L"Brown", L"A"},  {L"Adams", L"Z"},    {L"Young", L"Al"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.surname) + L" / " + c.given);
        // For Smith and "Jo" the rows run Anna, Johanna, John, Jonathan, Joseph, Paul, so Johanna
        // is expected. For Brown and "Joe" the first match comes after twenty rows of "Jo".
        long expected = FirstMatch(c.surname, c.given, true);
        // A case without any match would compare against -1, so the table must hold only names
        // that are present.
        ASSERT_GE(expected, 0);
        EXPECT_EQ(static_cast<long>(FindPersonRow(rows, c.surname, c.given)), expected);
    }
}

TEST_F(FindSearch, SurnameBeginningAlone) {
    for (const wchar_t* s : {L"Sm", L"Smi", L"Smith", L"Smy", L"Br", L"A", L"y", L"Mu"}) {
        SCOPED_TRACE(s);
        DWORD row = FindPersonRow(rows, s, L"");
        // With no given name the test asks only for a row with a fitting surname, not for the
        // first such row.
        ASSERT_LT(row, rows);
        EXPECT_TRUE(Begins(Surname(row), s)) << "landed on " << Surname(row).c_str();
    }
    // Accents are ignored as the person store ignores them.
    EXPECT_EQ(Surname(FindPersonRow(rows, L"Müller", L"")), L"Muller");
    EXPECT_EQ(Surname(FindPersonRow(rows, L"MÜLLER", L"Hans")), L"Muller");
}

TEST_F(FindSearch, NoMatchLandsOnANeighbour) {
    // Either neighbour is accepted, since no row is the right one. "Jz" would sort between Joseph
    // and Paul, so both neighbours are Smiths.
    struct Case {
        const wchar_t* surname;
        const wchar_t* given;
        const wchar_t* before; // the surnames of the rows on each side of where it would sort
        const wchar_t* after;
    } cases[] = {
        {L"Sn", L"", L"Smythe", L"Young"},
        {L"Smith", L"Jz", L"Smith", L"Smith"},
        {L"Mz", L"", L"Muller", L"Smale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surname);
        std::wstring landed = Surname(FindPersonRow(rows, c.surname, c.given));
        EXPECT_TRUE(landed == c.before || landed == c.after) << "landed on " << landed.c_str();
    }
    // A name before all others gives row 0 and one after all others the last row, not rows itself,
    // so the result can be selected in any list that has rows.
    EXPECT_EQ(FindPersonRow(rows, L"Aaa", L""), 0u);
    EXPECT_EQ(FindPersonRow(rows, L"Zz", L""), rows - 1);
    EXPECT_EQ(FindPersonRow(rows, L"Zz", L"Q"), rows - 1);
    // The count passed in bounds the search: told of one row, it must stay on row 0 although the
    // store holds more.
    EXPECT_EQ(FindPersonRow(1, L"Zz", L""), 0u);
    EXPECT_EQ(FindPersonRow(0, L"Smith", L""), 0u) << "an empty list is not searched";
}

TEST_F(FindSearch, FilteredListSearchesOnlyItsRows) {
    // The filtered list: every other person of the store, so rows and positions differ.
    DWORD all = rows;
    // LocalAlloc matches the LocalFree in TearDown, and the block has room for the whole store
    // because the number of rows kept is not known yet.
    g_personIndexMap = static_cast<DWORD*>(LocalAlloc(LMEM_FIXED, all * sizeof(DWORD)));
    ASSERT_NE(g_personIndexMap, nullptr);
    rows = 0;
    for (DWORD p = 0; p < all; ++p) {
        NameSet names;
        ReadPersonNames(g_stores[STORE_PERSON], SeekToIndex(g_stores[STORE_PERSON], p), &names,
                        nullptr);
        // Leave out John and Johanna Smith, and half of the Browns.
        std::wstring given = names.part[NAME_GIVEN1];
        // Positions are kept in rising order, so the filtered rows are still sorted by name. Of
        // the Joes, those at a position divisible by 3 go.
        if (given == L"John" || given == L"Johanna" || (given == L"Joe" && p % 3 == 0)) continue;
        g_personIndexMap[rows++] = p;
    }
    for (const wchar_t* g : {L"Jo", L"Jon", L"Joe", L"A"}) {
        for (const wchar_t* s : {L"Smith", L"Brown"}) {
            long expected = FirstMatch(s, g, true);
            // Some pairs have no match, such as Smith with "Joe", which Joseph does not begin
            // with. They are passed over because this test is about exact landings.
            if (expected < 0) continue;
            SCOPED_TRACE(std::wstring(s) + L" / " + g);
            EXPECT_EQ(static_cast<long>(FindPersonRow(rows, s, g)), expected);
        }
    }
    // Without John and Johanna, the place for John lies between Anna and Jonathan, so either
    // neighbour is still a Smith.
    DWORD row = FindPersonRow(rows, L"Smith", L"John");
    EXPECT_EQ(Surname(row), L"Smith");
    EXPECT_NE(Given(row), L"John") << "John is not in the filtered list";
}
