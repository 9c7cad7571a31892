// Sort orders and seeks: the platform's comparison rules per type and flag, the place of
// records lacking the sort property, positional seeks and seeks by value.
#include "tests/objstore/ce_fixture.h"

#include <climits>

namespace {
// One sort case: records get a label (property 9, UI4) and maybe a sort value (property 1);
// the labels are expected in this order.
struct SortCase {
    const char* what;
    // Becomes the lower half of the sort property's identifier; a value of another type would
    // count as a different property.
    WORD type;
    DWORD flags;
    std::vector<std::vector<CEPROPVAL>> values; // empty list: the record lacks property 1
    // Labels are indexes into values, so {3, 1, 0, 2} means that values[3] sorts first.
    std::vector<DWORD> order;
};

// Takes a long long so that both 0x80000000 and INT_MIN can be passed unchanged; the cast to the
// member's type then keeps the low bits. A type not listed here leaves the value zero.
CEPROPVAL Val(WORD type, long long v) {
    CEPROPVAL p = {};
    p.propid = 0x10000 | type;
    if (type == CEVT_UI4) p.val.ulVal = ULONG(v);
    if (type == CEVT_I4) p.val.lVal = long(v);
    if (type == CEVT_UI2) p.val.uiVal = USHORT(v);
    if (type == CEVT_I2) p.val.iVal = short(v);
    return p;
}
CEPROPVAL Text(const wchar_t* s) {
    return Str(1, s);
}

class CeSort : public CeStore, public ::testing::WithParamInterface<SortCase> {};

// Writes the records in list order, then reads their labels in sort order. As the label is the
// creation index, the result shows directly how the sort rearranged them, and ties can be told
// apart.
TEST_P(CeSort, OrdersRecords) {
    const SortCase& c = GetParam();
    ASSERT_NE(0u, Create(L"SortX", 1, {{{(1u << 16) | c.type, c.flags}}}));
    HANDLE h = Open(L"SortX");
    for (size_t i = 0; i < c.values.size(); i++) {
        std::vector<CEPROPVAL> props = c.values[i];
        // The label is added to every record, so one with an empty list still exists and can be
        // found in the result without having the sort property.
        props.push_back(U4(9, DWORD(i)));
        ASSERT_NE(0u, Write(h, 0, props));
    }
    EXPECT_EQ(c.order, Column(h, 0x90013)) << c.what;
    CeCloseHandle(h);
}

const DWORD kDesc = CEDB_SORT_DESCENDING, kFirst = CEDB_SORT_UNKNOWNFIRST;
// Unsigned cases use values with the top bit set: compared as signed, 0x80000000 would come before
// 0. Descending order does not move records without the property: they stay last, or first with
// kFirst. It does not reverse ties either: for 1, 2, 1, 2 the result is labels 1, 3, 0, 2, with
// the older record first in each pair.
INSTANTIATE_TEST_SUITE_P(
    Types, CeSort,
    ::testing::Values(
        SortCase{"UI4 unsigned",
                 CEVT_UI4,
                 0,
                 {{Val(CEVT_UI4, 0x80000000)},
                  {Val(CEVT_UI4, 1)},
                  {Val(CEVT_UI4, 0xFFFFFFFF)},
                  {Val(CEVT_UI4, 0)}},
                 {3, 1, 0, 2}},
        SortCase{
            "I4 signed",
            CEVT_I4,
            0,
            {{Val(CEVT_I4, -1)}, {Val(CEVT_I4, 5)}, {Val(CEVT_I4, INT_MIN)}, {Val(CEVT_I4, 0)}},
            {2, 0, 3, 1}},
        SortCase{"UI2 unsigned",
                 CEVT_UI2,
                 0,
                 {{Val(CEVT_UI2, 0xFFFF)}, {Val(CEVT_UI2, 2)}, {Val(CEVT_UI2, 0x8000)}},
                 {1, 2, 0}},
        SortCase{"I2 signed",
                 CEVT_I2,
                 0,
                 {{Val(CEVT_I2, -2)}, {Val(CEVT_I2, 2)}, {Val(CEVT_I2, SHRT_MIN)}},
                 {2, 0, 1}},
        SortCase{"descending",
                 CEVT_UI4,
                 kDesc,
                 {{Val(CEVT_UI4, 1)}, {Val(CEVT_UI4, 3)}, {Val(CEVT_UI4, 2)}},
                 {1, 2, 0}},
        SortCase{
            "missing last", CEVT_UI4, 0, {{Val(CEVT_UI4, 5)}, {}, {Val(CEVT_UI4, 1)}}, {2, 0, 1}},
        SortCase{"missing first",
                 CEVT_UI4,
                 kFirst,
                 {{Val(CEVT_UI4, 5)}, {}, {Val(CEVT_UI4, 1)}},
                 {1, 2, 0}},
        SortCase{"descending, missing first",
                 CEVT_UI4,
                 kDesc | kFirst,
                 {{Val(CEVT_UI4, 1)}, {}, {Val(CEVT_UI4, 5)}},
                 {1, 2, 0}},
        SortCase{"descending, missing last",
                 CEVT_UI4,
                 kDesc,
                 {{}, {Val(CEVT_UI4, 1)}, {Val(CEVT_UI4, 5)}},
                 {2, 1, 0}},
        SortCase{"equal values keep creation order",
                 CEVT_UI4,
                 kDesc,
                 {{Val(CEVT_UI4, 1)}, {Val(CEVT_UI4, 2)}, {Val(CEVT_UI4, 1)}, {Val(CEVT_UI4, 2)}},
                 {1, 3, 0, 2}},
        SortCase{"text",
                 CEVT_LPWSTR,
                 0,
                 {{Text(L"pear")}, {Text(L"apple")}, {Text(L"Banana")}, {Text(L"")}},
                 {3, 1, 2, 0}},
        SortCase{"text without case",
                 CEVT_LPWSTR,
                 CEDB_SORT_CASEINSENSITIVE,
                 {{Text(L"b")}, {Text(L"A")}, {Text(L"c")}, {Text(L"B")}},
                 {1, 0, 3, 2}},
        SortCase{"text descending",
                 CEVT_LPWSTR,
                 kDesc,
                 {{Text(L"ab")}, {Text(L"abc")}, {Text(L"a")}},
                 {1, 0, 2}}));

// Gives each seek test the same five records and one open handle without auto-increment, so
// reading a label does not disturb the position.
class CeSeek : public CeStore {
  protected:
    HANDLE h = nullptr;
    // Indexed by label, not by position: oids[1] is the first record in sort order and oids[3] the
    // last.
    std::vector<CEOID> oids;
    // Owners 5, 3, 5, 7, 5 (labels 0 to 4): sorted 3(1) 5(0) 5(2) 5(4) 7(3).
    void SetUp() override {
        // The base is set up first and torn down last, so the handle is opened and closed while
        // the fixture is still in place.
        CeStore::SetUp();
        Create(L"SeekX", 3000, {{{0x13, 0}}});
        h = Open(L"SeekX");
        DWORD owners[] = {5, 3, 5, 7, 5};
        for (DWORD i = 0; i < 5; i++)
            oids.push_back(Write(h, 0, {U4(0, owners[i]), U4(9, i)}));
    }
    void TearDown() override {
        CeCloseHandle(h);
        CeStore::TearDown();
    }
    // Passes the address of a local value as the seek argument, with a count of 1. Property 0 as
    // UI4 matches the sort property, as a value seek requires.
    CEOID SeekValue(DWORD how, DWORD owner, DWORD* index = nullptr) {
        CEPROPVAL v = U4(0, owner);
        return CeSeekDatabaseEx(h, how, reinterpret_cast<DWORD_PTR>(&v), 1, index);
    }
};

TEST_F(CeSeek, ByValue) {
    DWORD index = 0;
    EXPECT_EQ(oids[0], SeekValue(CEDB_SEEK_VALUEFIRSTEQUAL, 5, &index));
    EXPECT_EQ(1u, index);
    // Continues from the record found just before, so these calls depend on their order: the 5s
    // are at indexes 1, 2 and 3, and each call moves on by one.
    EXPECT_EQ(oids[2], SeekValue(CEDB_SEEK_VALUENEXTEQUAL, 5, &index));
    EXPECT_EQ(oids[4], SeekValue(CEDB_SEEK_VALUENEXTEQUAL, 5, &index));
    EXPECT_EQ(3u, index);
    EXPECT_EQ(0u, SeekValue(CEDB_SEEK_VALUENEXTEQUAL, 5)); // the next is 7
    // The failed seek before this left the handle past the end, yet the search succeeds: it
    // depends on the value, not on the current position. The first value above 5 is 7, and the
    // last one below 5 is 3.
    EXPECT_EQ(oids[3], SeekValue(CEDB_SEEK_VALUEGREATER, 5));
    EXPECT_EQ(oids[1], SeekValue(CEDB_SEEK_VALUESMALLER, 5));
    EXPECT_EQ(0u, SeekValue(CEDB_SEEK_VALUESMALLER, 3));
    EXPECT_EQ(0u, SeekValue(CEDB_SEEK_VALUEGREATER, 7));
    EXPECT_EQ(oids[3], SeekValue(CEDB_SEEK_VALUEGREATER, 6));

    // A failed value seek leaves the handle after the last record.
    EXPECT_EQ(0u, SeekValue(CEDB_SEEK_VALUEFIRSTEQUAL, 4));
    CEOID got = 1;
    ReadU4(h, 0x90013, &got);
    EXPECT_EQ(0u, got);
    // The offset is signed although it is passed as a DWORD. One step back from the end position 5
    // is index 4, the record with 7.
    EXPECT_EQ(oids[3], CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, DWORD(-1), 0, nullptr));

    // The value must have the sort property's type.
    CEPROPVAL text = Str(0, L"5");
    EXPECT_EQ(0u, CeSeekDatabaseEx(h, CEDB_SEEK_VALUEFIRSTEQUAL, DWORD_PTR(&text), 1, nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

// Each relative seek starts where the previous one stopped, so the lines cannot be reordered. The
// indexes run 0, 1, 3, 2; seeking from the end then gives 4 for offset 0 and 3 for offset 1.
TEST_F(CeSeek, ByPosition) {
    DWORD index = 0;
    EXPECT_EQ(oids[1], CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, &index));
    EXPECT_EQ(0u, index);
    EXPECT_EQ(oids[0], CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 0, &index));
    EXPECT_EQ(1u, index);
    EXPECT_EQ(oids[4], CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 2, 0, &index));
    EXPECT_EQ(oids[2], CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, DWORD(-1), 0, &index));
    EXPECT_EQ(2u, index);
    EXPECT_EQ(oids[3], CeSeekDatabaseEx(h, CEDB_SEEK_END, 0, 0, &index));
    EXPECT_EQ(4u, index);
    EXPECT_EQ(oids[4], CeSeekDatabaseEx(h, CEDB_SEEK_END, 1, 0, nullptr));
    // From index 3, two steps lead to 5, one past the last record. In the same way, offset 5 from
    // the beginning is out of range with five records.
    EXPECT_EQ(0u, CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 2, 0, nullptr));
    EXPECT_EQ(0u, CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 5, 0, nullptr));
    // Puts the handle back on a known record after the failed seeks, so that the checks below have
    // a position to preserve.
    EXPECT_EQ(oids[2], CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oids[2], 0, &index));
    EXPECT_EQ(2u, index);
    EXPECT_EQ(2u, ReadU4(h, 0x90013));
    // An unknown CEOID fails and leaves the current record as it was.
    EXPECT_EQ(0u, CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, 0x7FFFFFF0, 0, nullptr));
    EXPECT_EQ(2u, ReadU4(h, 0x90013));
    EXPECT_EQ(0u, CeSeekDatabaseEx(h, 0x1234, 0, 0, nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST_F(CeStore, TextSeeksFollowThePlatformComparison) {
    const DWORD f = CEDB_SORT_CASEINSENSITIVE | CEDB_SORT_IGNORENONSPACE;
    // All three sort properties are text, but no record here has property 5. Seeks can still give
    // just the first one or two values.
    Create(L"NamesP", 1000, {{{0x3001F, f}, {0x4001F, f}, {0x5001F, f}}});
    HANDLE h = Open(L"NamesP", CEDB_AUTOINCREMENT);
    CEOID mueller = Write(h, 0, {Str(3, L"M\u00FCller"), Str(4, L"Anna"), U4(9, 0)});
    CEOID zoe = Write(h, 0, {Str(3, L"Adams"), Str(4, L"Zo\u00EB"), U4(9, 1)});
    CEOID adam = Write(h, 0, {Str(3, L"Adams"), Str(4, L"John"), U4(9, 2)});
    Write(h, 0, {Str(3, L"Mueller"), U4(9, 3)});
    // "Mueller" sorts before "Müller", which is "Muller" when accents do not count.
    EXPECT_EQ((std::vector<DWORD>{2, 1, 3, 0}), Column(h, 0x90013));

    // With case and accents ignored, MULLER equals Müller and zoe equals Zoë. Mueller has an extra
    // letter and does not match.
    CEPROPVAL key[2] = {Str(3, L"MULLER"), Str(4, L"zoe")};
    // The count of 1 leaves key[1] out of the comparison; Anna would not match zoe.
    EXPECT_EQ(mueller, CeSeekDatabaseEx(h, CEDB_SEEK_VALUEFIRSTEQUAL, DWORD_PTR(key), 1, nullptr));
    key[0] = Str(3, L"ADAMS");
    // Two values narrow the match to Zoë Adams. With one value, as below, the first Adams is John,
    // who sorts before Zoë although he was written later.
    EXPECT_EQ(zoe, CeSeekDatabaseEx(h, CEDB_SEEK_VALUEFIRSTEQUAL, DWORD_PTR(key), 2, nullptr));
    EXPECT_EQ(adam, CeSeekDatabaseEx(h, CEDB_SEEK_VALUEFIRSTEQUAL, DWORD_PTR(key), 1, nullptr));
    CeCloseHandle(h);

    // Where case counts, "adams" is not "Adams".
    Create(L"CaseS", 4000, {{{0x3001F, 0}}});
    h = Open(L"CaseS");
    Write(h, 0, {Str(3, L"Adams")});
    // Reuses the key array with a database whose sort flags are 0, so the only difference left is
    // the case of the first letter.
    key[0] = Str(3, L"adams");
    EXPECT_EQ(0u, CeSeekDatabaseEx(h, CEDB_SEEK_VALUEFIRSTEQUAL, DWORD_PTR(key), 1, nullptr));
    CeCloseHandle(h);
}

TEST_F(CeStore, SeeksByTheFirstOfTwoSortProperties) {
    Create(L"PagesN", 5000, {{{0x13, 0}, {0x10012, 0}}});
    HANDLE h = Open(L"PagesN");
    Write(h, 0, {U4(0, 8), U2(1, 2), U4(9, 0)});
    CEOID first = Write(h, 0, {U4(0, 8), U2(1, 0), U4(9, 1)});
    Write(h, 0, {U4(0, 3), U2(1, 1), U4(9, 2)});
    Write(h, 0, {U4(0, 8), U2(1, 1), U4(9, 3)});
    // 3 comes before the 8s, and the second property orders those as 0, 1, 2, which are labels 1,
    // 3 and 0.
    EXPECT_EQ((std::vector<DWORD>{2, 1, 3, 0}), Column(h, 0x90013));
    CEPROPVAL owner = U4(0, 8);
    DWORD index = 0;
    // One value is enough to seek in a two-property order. It finds the first record of owner 8,
    // at index 1, not the 8 that was written first.
    EXPECT_EQ(first, CeSeekDatabaseEx(h, CEDB_SEEK_VALUEFIRSTEQUAL, DWORD_PTR(&owner), 1, &index));
    EXPECT_EQ(1u, index);
    CeCloseHandle(h);
}

TEST_F(CeStore, OpensInAnotherSortOrder) {
    // The second values are ten times the first, so ascending by one and descending by the other
    // give exactly opposite label orders.
    SortProp byA = {0x13, 0}, byB = {0x10013, CEDB_SORT_DESCENDING};
    Create(L"TwoOrders", 1, {{byA}, {byB}});
    HANDLE h = Open(L"TwoOrders");
    for (DWORD i = 0; i < 4; i++)
        Write(h, 0, {U4(0, i), U4(1, i * 10), U4(9, i)});
    // Names one of the orders the database was created with. Both the property and its flags have
    // to match, as the last open in this test shows.
    SORTORDERSPECEX spec = {};
    spec.wVersion = 1;
    spec.wNumProps = 1;
    spec.rgPropID[0] = byB.id;
    spec.rgdwFlags[0] = byB.flags;
    CEOID oid = 0;
    HANDLE second =
        CeOpenDatabaseEx2(&vol, &oid, const_cast<LPWSTR>(L"TwoOrders"), &spec, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, second);
    // Both handles are open on the same records at once, and each lists them in its own order.
    EXPECT_EQ((std::vector<DWORD>{0, 1, 2, 3}), Column(h, 0x90013));
    EXPECT_EQ((std::vector<DWORD>{3, 2, 1, 0}), Column(second, 0x90013));
    spec.rgdwFlags[0] = 0; // not one of the database's orders
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CeOpenDatabaseEx2(&vol, &oid, const_cast<LPWSTR>(L"TwoOrders"), &spec, 0, nullptr));
    CeCloseHandle(second);
    CeCloseHandle(h);
}
} // namespace
