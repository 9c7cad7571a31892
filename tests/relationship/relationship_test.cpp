// The relationship search over recorded parents: which relationship is found, the phrase
// made from the resource library, and the two chains.
#include "values/relationship.h"

#include "rsrc/resource.h"
#include "store/events.h"
#include "tests/store_records/records_fixture.h"

#include <string>
#include <vector>

namespace {

using V = std::vector<CEOID>;

HMODULE g_library;

// The phrase the library's template gives with these inserts: the test's own formatting,
// so that the choice of template, words and inserts is what is checked.
std::wstring Word(UINT id) {
    wchar_t buf[64] = L"";
    LoadStringW(g_library, id, buf, 64);
    return buf;
}

std::wstring Format(UINT templateId, std::vector<std::wstring> inserts) {
    std::wstring pattern = Word(templateId);
    inserts.resize(4);
    DWORD_PTR args[4];
    for (int i = 0; i < 4; i++)
        args[i] = reinterpret_cast<DWORD_PTR>(inserts[i].c_str());
    wchar_t out[256] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, pattern.c_str(), 0,
                   0, out, 256, reinterpret_cast<va_list*>(args));
    return std::wstring(out).substr(0, kPhraseChars - 1);
}

std::wstring W(UINT word) {
    return Format(IDS_REL_TPL_WORD, {Word(word)});
}
std::wstring Great(unsigned count, UINT word) {
    return Format(IDS_REL_TPL_REPEATED, {std::to_wstring(count), Word(IDS_REL_GREAT), Word(word)});
}

V Chain(const RelationChain& c) {
    return V(c.person, c.person + c.count);
}

class Relationship : public RecordsTest {
  protected:
    static void SetUpTestSuite() {
        g_library = LoadLibraryW((ExeFolder() + L"\\KinfolioRsrc.dll").c_str());
    }
    static void TearDownTestSuite() { FreeLibrary(g_library); }
    void SetUp() override {
        RecordsTest::SetUp();
        ASSERT_NE(nullptr, g_library) << "KinfolioRsrc.dll next to the test";
        ASSERT_TRUE(PrepareRelationship(g_library, kRelationDepth, kRecordRelationLookup));
    }
    void TearDown() override {
        FreeRelationship();
        RecordsTest::TearDown();
    }
    CEOID Man(CEOID father = kNoPerson, CEOID mother = kNoPerson) {
        return Person(L"Holm", L"Ulf", 0, father, mother);
    }
    CEOID Woman(CEOID father = kNoPerson, CEOID mother = kNoPerson) {
        return Person(L"Holm", L"Siv", 1, father, mother);
    }
    // A line of n generations below top: top's child, grandchild, ...; each step's parent is
    // top's line on the father's side, unless viaMother (then on the mother's side, the
    // line's people being women). The partner of each line person is a new person. The
    // last one has the given sex. Returns the line from the bottom up, ending below top.
    V LineBelow(CEOID top, bool topIsMother, int n, WORD lastSex, bool viaMother = false) {
        V line;
        CEOID parent = top;
        bool parentIsMother = topIsMother;
        for (int i = 0; i < n; i++) {
            CEOID partner = parentIsMother ? Man() : Woman();
            CEOID father = parentIsMother ? partner : parent;
            CEOID mother = parentIsMother ? parent : partner;
            bool last = i == n - 1;
            WORD sex = last ? lastSex : (viaMother ? 1 : 0);
            CEOID child = Person(L"Holm", L"Kid", sex, father, mother);
            line.insert(line.begin(), child);
            parent = child;
            parentIsMother = sex == 1;
        }
        return line;
    }
};

TEST_F(Relationship, FatherIsFoundInTheFirstPass) {
    CEOID b = Man();
    CEOID a = Man(b);
    Relate(a, b, kRelationDepth);
    EXPECT_EQ(W(IDS_REL_FATHER), g_relation.phrase);
    EXPECT_EQ((V{a, b}), Chain(g_relation.first));
    EXPECT_EQ(0, g_relation.second.count);
    EXPECT_FALSE(g_relation.twoBranch);
}

TEST_F(Relationship, GreatGreatGrandmotherThroughTheMother) {
    CEOID b = Woman();
    V line = LineBelow(b, true, 4, 0, true); // a, his mother, her mother, her mother
    CEOID a = line[0];
    Relate(a, b, kRelationDepth);
    EXPECT_EQ(Great(2, IDS_REL_GREAT_GRANDMOTHER), g_relation.phrase);
    V chain = line;
    chain.push_back(b);
    EXPECT_EQ(chain, Chain(g_relation.first));
    EXPECT_EQ(5, g_relation.first.count);
}

TEST_F(Relationship, GrandchildThroughADaughter) {
    CEOID a = Man();
    CEOID daughter = Woman(a);
    CEOID b = Man(kNoPerson, daughter);
    Relate(a, b, kRelationDepth);
    EXPECT_EQ(W(IDS_REL_GRANDSON), g_relation.phrase);
    EXPECT_EQ((V{b, daughter, a}), Chain(g_relation.first));
    EXPECT_EQ(0, g_relation.second.count);
    EXPECT_FALSE(g_relation.twoBranch);
}

TEST_F(Relationship, HalfSiblingsMeetAtTheirFather) {
    CEOID father = Man();
    CEOID m1 = Woman(), m2 = Woman();
    CEOID a = Man(father, m1), b = Woman(father, m2);
    Relate(a, b, kRelationDepth);
    EXPECT_EQ(W(IDS_REL_SISTER), g_relation.phrase);
    EXPECT_EQ((V{a, father}), Chain(g_relation.first));
    EXPECT_EQ((V{b, father}), Chain(g_relation.second));
    EXPECT_TRUE(g_relation.twoBranch);
    EXPECT_EQ(m2, g_relation.topPartner); // the other parent where B's line reached him
}

// A and B below one common ancestor couple: A g generations down, B h generations down,
// both lines through sons from the top man.
struct CommonCase {
    int g, h;
    WORD sexB;
    std::wstring (*expected)();
};

void PrintTo(const CommonCase& c, std::ostream* os) {
    *os << "g=" << c.g << " h=" << c.h << " sex of B " << c.sexB;
}

class CommonAncestor : public Relationship, public ::testing::WithParamInterface<CommonCase> {};

TEST_P(CommonAncestor, PhraseAndChains) {
    const CommonCase& c = GetParam();
    CEOID top = Man(), wife = Woman();
    CEOID son1 = Man(top, wife), son2 = Man(top, wife);
    V lineA = c.g > 1 ? LineBelow(son1, false, c.g - 1, 0) : V{};
    lineA.push_back(son1);
    V lineB = c.h > 1 ? LineBelow(son2, false, c.h - 1, c.sexB) : V{};
    if (c.h == 1) {
        ASSERT_NE(0u, SetPersonSex(son2, c.sexB));
    }
    lineB.push_back(son2);
    Relate(lineA[0], lineB[0], kRelationDepth);
    EXPECT_EQ(c.expected(), g_relation.phrase);
    lineA.push_back(top);
    lineB.push_back(top);
    EXPECT_EQ(lineA, Chain(g_relation.first));
    EXPECT_EQ(lineB, Chain(g_relation.second));
    EXPECT_TRUE(g_relation.twoBranch);
    EXPECT_EQ(wife, g_relation.topPartner);
}

std::wstring Cousin(UINT tpl, const wchar_t* ordinal, UINT word, const wchar_t* removal = L"") {
    return Format(tpl, {ordinal, Word(word), removal});
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, CommonAncestor,
    ::testing::Values(
        CommonCase{1, 1, 0, [] { return W(IDS_REL_BROTHER); }},
        CommonCase{1, 1, 2, [] { return W(IDS_REL_SISTER); }}, // unknown sex: second form
        CommonCase{2, 1, 0, [] { return W(IDS_REL_UNCLE); }},
        CommonCase{3, 1, 1, [] { return W(IDS_REL_GREAT_AUNT); }},
        CommonCase{4, 1, 0, [] { return W(IDS_REL_GREAT_GREAT_UNCLE); }},
        CommonCase{5, 1, 0, [] { return Great(2, IDS_REL_GREAT_GREAT_UNCLE); }},
        CommonCase{1, 2, 1, [] { return W(IDS_REL_NIECE); }},
        CommonCase{1, 3, 0, [] { return W(IDS_REL_GRAND_NEPHEW); }},
        CommonCase{1, 4, 1, [] { return W(IDS_REL_GREAT_GRAND_NIECE); }},
        CommonCase{1, 6, 0, [] { return Great(3, IDS_REL_GREAT_GRAND_NEPHEW); }},
        // First cousins: the bare word; second cousins: the ordinal template.
        CommonCase{2, 2, 1, [] { return Word(IDS_REL_COUSIN_F); }},
        CommonCase{3, 3, 0,
                   [] { return Cousin(IDS_REL_TPL_NTH_COUSIN, L"2nd", IDS_REL_COUSIN_M); }},
        // A's grandfather is B's great-grandfather: first cousin once removed.
        CommonCase{2, 3, 0,
                   [] { return Cousin(IDS_REL_TPL_ONCE_REMOVED_M, L"1st", IDS_REL_COUSIN_M); }},
        CommonCase{3, 2, 1,
                   [] { return Cousin(IDS_REL_TPL_ONCE_REMOVED_F, L"1st", IDS_REL_COUSIN_F); }},
        CommonCase{
            2, 5, 0,
            [] { return Cousin(IDS_REL_TPL_TIMES_REMOVED_M, L"1st", IDS_REL_COUSIN_M, L"3"); }},
        CommonCase{
            7, 4, 1,
            [] { return Cousin(IDS_REL_TPL_TIMES_REMOVED_F, L"3rd", IDS_REL_COUSIN_F, L"3"); }},
        CommonCase{10, 10, 0,
                   [] { return Cousin(IDS_REL_TPL_NTH_COUSIN, L"9th", IDS_REL_COUSIN_M); }}),
    [](const ::testing::TestParamInfo<CommonCase>& info) {
        const CommonCase& c = info.param;
        return "g" + std::to_string(c.g) + "h" + std::to_string(c.h) + "sex" +
               std::to_string(c.sexB);
    });

struct LineCase {
    int generations;
    bool viaMother; // the whole line through mothers, else through fathers
    std::wstring (*expected)();
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.generations << (c.viaMother ? " through mothers" : " through fathers");
}

class DirectLine : public Relationship, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DirectLine, AncestorPhraseTakesItsFormFromTheSide) {
    const LineCase& c = GetParam();
    CEOID b = c.viaMother ? Woman() : Man();
    V line = LineBelow(b, c.viaMother, c.generations, 0, c.viaMother);
    Relate(line[0], b, kRelationDepth);
    EXPECT_EQ(c.expected(), g_relation.phrase);
    EXPECT_EQ(c.generations + 1, g_relation.first.count);
}

INSTANTIATE_TEST_SUITE_P(
    Ancestors, DirectLine,
    ::testing::Values(LineCase{1, false, [] { return W(IDS_REL_FATHER); }},
                      LineCase{1, true, [] { return W(IDS_REL_MOTHER); }},
                      LineCase{2, false, [] { return W(IDS_REL_GRANDFATHER); }},
                      LineCase{2, true, [] { return W(IDS_REL_GRANDMOTHER); }},
                      LineCase{3, true, [] { return W(IDS_REL_GREAT_GRANDMOTHER); }},
                      LineCase{4, false, [] { return Great(2, IDS_REL_GREAT_GRANDFATHER); }},
                      LineCase{10, false, [] { return Great(8, IDS_REL_GREAT_GRANDFATHER); }}),
    [](const ::testing::TestParamInfo<LineCase>& info) {
        return std::to_string(info.param.generations) +
               (info.param.viaMother ? "ThroughMothers" : "ThroughFathers");
    });

TEST_F(Relationship, DescendantPhraseTakesItsFormFromTheSecondPersonsSex) {
    struct {
        int h;
        WORD sex;
        std::wstring expected;
    } cases[] = {
        {1, 1, W(IDS_REL_DAUGHTER)},
        {1, 2, W(IDS_REL_DAUGHTER)},
        {3, 0, W(IDS_REL_GREAT_GRANDSON)},
        {4, 1, Great(2, IDS_REL_GREAT_GRANDDAUGHTER)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.h);
        CEOID a = Man();
        V line = LineBelow(a, false, c.h, c.sex);
        Relate(a, line[0], kRelationDepth);
        EXPECT_EQ(c.expected, g_relation.phrase);
        V chain = line;
        chain.push_back(a);
        EXPECT_EQ(chain, Chain(g_relation.first));
        EXPECT_FALSE(g_relation.twoBranch);
    }
}

TEST_F(Relationship, ElevenGenerationsApartIsNotRelatedWithinTen) {
    CEOID top = Man(), wife = Woman();
    // Two sons of the top couple; A and B ten generations below them, eleven below the top.
    V lineA = LineBelow(Man(top, wife), false, 10, 0);
    V lineB = LineBelow(Man(top, wife), false, 10, 1);
    CEOID a = lineA[0], b = lineB[0];
    g_relation.topPartner = 12345;
    Relate(a, b, kRelationDepth);
    EXPECT_EQ(Format(IDS_REL_TPL_NOT_RELATED, {L"10"}), g_relation.phrase);
    EXPECT_EQ((V{a}), Chain(g_relation.first));
    EXPECT_EQ((V{b}), Chain(g_relation.second));
    EXPECT_FALSE(g_relation.twoBranch);
    EXPECT_EQ(12345u, g_relation.topPartner); // kept when nothing is found
    // The top man, eleven generations up, is out of reach as an ancestor too.
    Relate(a, top, kRelationDepth);
    EXPECT_EQ(Format(IDS_REL_TPL_NOT_RELATED, {L"10"}), g_relation.phrase);
    // Ten generations up he is in reach.
    Relate(lineA[1], top, kRelationDepth);
    EXPECT_EQ(Great(8, IDS_REL_GREAT_GRANDFATHER), g_relation.phrase);
}

TEST_F(Relationship, TheFathersSideIsSearchedFirstEvenWhenTheMothersIsCloser) {
    // A distant common ancestor through B's father, six generations up from both.
    CEOID top = Man(), wife = Woman();
    V lineA = LineBelow(Man(top, wife), false, 4, 0); // a ... up to a child of top: g = 6
    V lineB = LineBelow(Man(top, wife), false, 4, 0); // b's father's line: h = 6
    CEOID a0 = lineA[0], b0 = lineB[0];
    // A and B as children of those, with mothers who are sisters: first cousins too.
    CEOID grandpa = Man(), grandma = Woman();
    CEOID sisterA = Woman(grandpa, grandma), sisterB = Woman(grandpa, grandma);
    CEOID a = Man(a0, sisterA), b = Man(b0, sisterB);
    Relate(a, b, kRelationDepth);
    EXPECT_EQ(Format(IDS_REL_TPL_NTH_COUSIN, {L"5th", Word(IDS_REL_COUSIN_M)}), g_relation.phrase);
    EXPECT_EQ(top, g_relation.first.person[g_relation.first.count - 1]);
    EXPECT_EQ(7, g_relation.first.count);
    EXPECT_EQ(7, g_relation.second.count);
}

TEST_F(Relationship, AMotherWithoutARecordedFatherIsHerOwnTopPartner) {
    CEOID mother = Woman();
    CEOID a = Man(kNoPerson, mother), b = Woman(kNoPerson, mother);
    Relate(a, b, kRelationDepth);
    EXPECT_EQ(W(IDS_REL_SISTER), g_relation.phrase);
    EXPECT_EQ(mother, g_relation.topPartner);
}

TEST_F(Relationship, NoParentsRecordedIsNotRelated) {
    CEOID a = Man(), b = Woman();
    Relate(a, b, kRelationDepth);
    EXPECT_EQ(Format(IDS_REL_TPL_NOT_RELATED, {L"10"}), g_relation.phrase);
}

// The library's own wording, end to end.
TEST_F(Relationship, PhrasesReadAsTheLibraryWordsThem) {
    CEOID b = Woman();
    V line = LineBelow(b, true, 4, 0, true);
    Relate(line[0], b, kRelationDepth);
    EXPECT_STREQ(L"2x Great-grandmother", g_relation.phrase);

    CEOID top = Man(), wife = Woman();
    V lineA = LineBelow(Man(top, wife), false, 1, 0); // A's grandfather is the top
    V lineB = LineBelow(Man(top, wife), false, 2, 1); // B's great-grandfather
    Relate(lineA[0], lineB[0], kRelationDepth);
    EXPECT_STREQ(L"1st Cousin once removed", g_relation.phrase);
    Relate(lineA[0], lineB[1], kRelationDepth);
    EXPECT_STREQ(L"Cousin", g_relation.phrase);
    V lineC = LineBelow(lineA[0], false, 1, 0);
    Relate(lineC[0], lineB[0], kRelationDepth);
    EXPECT_STREQ(L"2nd Cousin", g_relation.phrase);

    Relate(Man(), Woman(), kRelationDepth);
    EXPECT_STREQ(L"Not related within 10 generations", g_relation.phrase);
}

// The search reads only the look-up it is handed: a table without any store.
namespace table {
struct Row {
    CEOID person, father, mother;
    WORD sex;
};
// 3 is the father of 2, who is the father of 1; 4 is 1's mother.
const Row kRows[] = {
    {1, 2, 4, 0}, {2, 3, kNoPerson, 0}, {3, kNoPerson, kNoPerson, 0}, {4, kNoPerson, kNoPerson, 1}};
const Row* Find(CEOID p) {
    for (const Row& r : kRows)
        if (r.person == p) return &r;
    return nullptr;
}
void Parents(CEOID p, CEOID* father, CEOID* mother) {
    const Row* r = Find(p);
    *father = r ? r->father : kNoPerson;
    *mother = r ? r->mother : kNoPerson;
}
WORD Sex(CEOID p) {
    const Row* r = Find(p);
    return r ? r->sex : 2;
}
} // namespace table

TEST(RelationshipLookup, TheSearchWalksTheTableItIsHanded) {
    HMODULE library = LoadLibraryW((ExeFolder() + L"\\KinfolioRsrc.dll").c_str());
    ASSERT_NE(nullptr, library);
    ASSERT_TRUE(PrepareRelationship(library, kRelationDepth, {table::Parents, table::Sex}));
    g_library = library;
    Relate(1, 3, kRelationDepth);
    EXPECT_EQ(W(IDS_REL_GRANDFATHER), g_relation.phrase);
    EXPECT_EQ((V{1, 2, 3}), Chain(g_relation.first));
    Relate(3, 1, kRelationDepth);
    EXPECT_EQ(W(IDS_REL_GRANDSON), g_relation.phrase);
    FreeRelationship();
    g_library = nullptr;
    FreeLibrary(library);
}

TEST(Ordinal, SuffixByLastDigit) {
    const std::pair<unsigned, const wchar_t*> cases[] = {{1, L"1st"},  {2, L"2nd"}, {3, L"3rd"},
                                                         {4, L"4th"},  {9, L"9th"}, {21, L"21st"},
                                                         {30, L"30th"}};
    for (auto& [n, text] : cases) {
        wchar_t out[16];
        Ordinal(n, out, 16);
        EXPECT_STREQ(text, out);
    }
}

} // namespace
