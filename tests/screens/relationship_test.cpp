// The relationship screen: the layout of its rows (one column, two columns, the top couple,
// what is underlined, the scrolled list), then the screen itself through the real program,
// opened from the individual view with the person chooser and given other people from its
// own Choose command. The driver reads each row's three places (left, "=", right) as the
// columns 0, 1 and 2 of the row; underlining and the connector line are checked on the
// layout and on the screenshots.
#include "tests/screens/views_fixture.h"
#include "tests/screens/screenshot_pixels.h"

#include "device/shell/shell.h"

#include "draw/textfit.h"

#include "screens/relationshipscreen.h"

#include <vector>

using namespace views;

namespace {
constexpr CEOID kA = 101, kB = 102, kP = 201, kQ = 202, kF = 301, kM = 302;
constexpr int kWidth = 220, kGap = 7, kHalf = (kWidth - kGap) / 2;

RelationResult Result(std::vector<CEOID> first, std::vector<CEOID> second, bool twoBranch,
                      CEOID topPartner) {
    RelationResult r{};
    for (CEOID p : first)
        r.first.person[r.first.count++] = p;
    for (CEOID p : second)
        r.second.person[r.second.count++] = p;
    r.twoBranch = twoBranch;
    r.topPartner = topPartner;
    return r;
}

struct Piece {
    CEOID person; // 0: the slot is not drawn
    int left, right;
    UINT align;
    int colour;
    bool underline;
};
struct RowCase {
    const char* what;
    RelationResult result;
    int row, topRow;
    TopCouple top;
    Piece left, equals, right;
};

void ExpectPiece(const char* what, const char* slot, const RelationPiece& got, const Piece& want) {
    SCOPED_TRACE(std::string(what) + ", " + slot);
    EXPECT_EQ(got.used, want.person != 0);
    if (!got.used || want.person == 0) return;
    EXPECT_EQ(got.person, want.person);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.align, want.align);
    EXPECT_EQ(got.colour, want.colour);
    EXPECT_EQ(got.underline, want.underline);
}
} // namespace

TEST(RelationshipRows, LayoutOfEachForm) {
    const RelationResult grandfather = Result({kA, kP, kB}, {}, false, kNoPerson);
    const RelationResult cousins = Result({kA, kP, kF}, {kB, kQ, kF}, true, kM);
    const RelationResult uncle = Result({kA, kF}, {kB, kQ, kF}, true, kM);
    const RelationResult unrelated = Result({kA}, {kB}, false, kNoPerson);
    const TopCouple man{true, kM}, woman{false, kF}, noPartner{true, kNoPerson};
    const Piece none{0, 0, 0, 0, 0, false};
    const int own = kOwnSexColour, rightLeft = kHalf + kGap, rightEnd = 2 * kHalf + kGap;
    const Piece eq{kNoPerson, 0, kWidth, DT_CENTER, 2, false};
    const RowCase cases[] = {
        // One column: B, the parent, A; both ends underlined.
        {"grandfather row 0",
         grandfather,
         0,
         0,
         man,
         {kB, 0, kWidth, DT_CENTER, own, true},
         none,
         none},
        {"grandfather row 1",
         grandfather,
         1,
         0,
         man,
         {kP, 0, kWidth, DT_CENTER, own, false},
         none,
         none},
        {"grandfather row 2",
         grandfather,
         2,
         0,
         man,
         {kA, 0, kWidth, DT_CENTER, own, true},
         none,
         none},
        // The top couple: the ancestor right-aligned left of "=", the partner in red right of it.
        {"cousins row 0",
         cousins,
         0,
         0,
         man,
         {kF, 0, kHalf, DT_RIGHT, own, false},
         eq,
         {kM, rightLeft, kWidth, DT_LEFT, 1, false}},
        {"cousins row 0, a woman at the top",
         cousins,
         0,
         0,
         woman,
         {kNoPerson, 0, kHalf, DT_RIGHT, 0, false},
         eq,
         {kF, rightLeft, kWidth, DT_LEFT, 1, false}},
        {"cousins row 0, no partner",
         cousins,
         0,
         0,
         noPartner,
         {kF, 0, kHalf, DT_RIGHT, own, false},
         eq,
         {kNoPerson, rightLeft, kWidth, DT_LEFT, 1, false}},
        // Scrolled: the ancestor alone, centred across the row.
        {"cousins row 0 scrolled",
         cousins,
         0,
         1,
         man,
         {kF, 0, kWidth, DT_CENTER, own, false},
         none,
         none},
        {"cousins row 1",
         cousins,
         1,
         0,
         man,
         {kP, 0, kHalf, DT_CENTER, own, false},
         none,
         {kQ, rightLeft, rightEnd, DT_CENTER, own, false}},
        {"cousins row 2",
         cousins,
         2,
         0,
         man,
         {kA, 0, kHalf, DT_CENTER, own, true},
         none,
         {kB, rightLeft, rightEnd, DT_CENTER, own, true}},
        // The uncle's column ends a row above his nephew's.
        {"uncle row 1",
         uncle,
         1,
         0,
         man,
         {kA, 0, kHalf, DT_CENTER, own, true},
         none,
         {kQ, rightLeft, rightEnd, DT_CENTER, own, false}},
        {"uncle row 2",
         uncle,
         2,
         0,
         man,
         none,
         none,
         {kB, rightLeft, rightEnd, DT_CENTER, own, true}},
        // Not related: A and B side by side, both underlined.
        {"unrelated",
         unrelated,
         0,
         0,
         man,
         {kA, 0, kHalf, DT_CENTER, own, true},
         none,
         {kB, rightLeft, rightEnd, DT_CENTER, own, true}},
    };
    for (const RowCase& c : cases) {
        RelationRowLayout got =
            LayoutRelationRow(c.result, kA, kB, c.row, c.topRow, kWidth, kGap, c.top);
        ExpectPiece(c.what, "left", got.piece[REL_SLOT_LEFT], c.left);
        ExpectPiece(c.what, "equals", got.piece[REL_SLOT_EQUALS], c.equals);
        ExpectPiece(c.what, "right", got.piece[REL_SLOT_RIGHT], c.right);
    }
}

namespace {
std::string RelIds(const std::string& script) {
    return Ids(script, {
                           {"RELATION", std::to_string(IDD_RELATIONSHIP)},
                           {"ROWS", std::to_string(IDC_RELATION_LIST)},
                           {"PHRASE", std::to_string(IDC_RELATION_PHRASE)},
                           {"RELATE", std::to_string(IDM_RELATIONSHIP)},
                           {"OTHER", std::to_string(IDM_RELATION_CHOOSE)},
                       });
}

// The row of `b` in the person chooser opened for `a`, which leaves `a` out.
int ChooserRow(CEOID a, CEOID b) {
    DWORD pa = IndexOfRecord(g_stores[STORE_PERSON], a);
    DWORD pb = IndexOfRecord(g_stores[STORE_PERSON], b);
    return static_cast<int>(pb) - (pa < pb ? 1 : 0);
}

// Anna's family: her father Paul and his sister Uma are the children of Gus and Gina; Uma's
// daughter Cleo is Anna's cousin. Anna's mother Pia has Hanna by Hal and Nell by nobody
// recorded. Ned and his sister Sue are children of Fred and Fay; Sue's son is Bob. Zed is
// nobody's relation.
struct Family {
    CEOID anna, gus, cleo, hanna, nell, zed, ned, bob;
};

Family AddFamily() {
    Family f{};
    f.gus = AddPerson(L"Gus", L"Kin", SEX_MALE, kNoPerson, kNoPerson, 1900);
    CEOID gina = AddPerson(L"Gina", L"Kin", SEX_FEMALE, kNoPerson, kNoPerson, 1902);
    CEOID paul = AddPerson(L"Paul", L"Kin", SEX_MALE, f.gus, gina, 1930);
    CEOID uma = AddPerson(L"Uma", L"Kin", SEX_FEMALE, f.gus, gina, 1932);
    CEOID ulf = AddPerson(L"Ulf", L"Berg", SEX_MALE, kNoPerson, kNoPerson, 1931);
    CEOID pia = AddPerson(L"Pia", L"Moss", SEX_FEMALE, kNoPerson, kNoPerson, 1933);
    CEOID hal = AddPerson(L"Hal", L"Ford", SEX_MALE, kNoPerson, kNoPerson, 1929);
    f.anna = AddPerson(L"Anna", L"Kin", SEX_FEMALE, paul, pia, 1960);
    f.cleo = AddPerson(L"Cleo", L"Berg", SEX_FEMALE, ulf, uma, 1962);
    f.hanna = AddPerson(L"Hanna", L"Ford", SEX_FEMALE, hal, pia, 1965);
    f.nell = AddPerson(L"Nell", L"Moss", SEX_FEMALE, kNoPerson, pia, 1967);
    f.zed = AddPerson(L"Zed", L"Zorn", SEX_MALE, kNoPerson, kNoPerson, 1950);
    CEOID fred = AddPerson(L"Fred", L"Lund", SEX_MALE, kNoPerson, kNoPerson, 1920);
    CEOID fay = AddPerson(L"Fay", L"Lund", SEX_FEMALE, kNoPerson, kNoPerson, 1921);
    f.ned = AddPerson(L"Ned", L"Lund", SEX_MALE, fred, fay, 1945);
    CEOID sue = AddPerson(L"Sue", L"Lund", SEX_FEMALE, fred, fay, 1947);
    f.bob = AddPerson(L"Bob", L"Dahl", SEX_MALE, kNoPerson, sue, 1970);
    return f;
}

std::string Row(int row, int col, const char* text, const char* colour) {
    return "expect row $ROWS " + std::to_string(row) + " col " + std::to_string(col) + " \"" +
           text + "\" colour " + colour + "\n";
}
} // namespace

TEST(RelationshipScreen, AncestorCousinsHalfSistersAndNobody) {
    std::wstring dev = StartFamily("relationship");
    Family f = AddFamily();
    const int gus = ChooserRow(f.anna, f.gus), cleo = ChooserRow(f.anna, f.cleo),
              hanna = ChooserRow(f.anna, f.hanna), nell = ChooserRow(f.anna, f.nell),
              zed = ChooserRow(f.anna, f.zed);
    EndFamily(f.anna, 0);
    auto choose = [](int row) {
        return "expect dialog $CHOOSER\ntap $CHOICES row " + std::to_string(row) +
               "\nexpect dialog $RELATION\n";
    };

    Expect(RunScript(
        dev,
        RelIds("expect dialog $VIEW\n"
               "command $RELATE\n" +
               choose(gus) +
               // Her grandfather: one column from Gus down to Anna.
               "expect text $PHRASE \"Grandfather\"\n"
               "expect rows $ROWS 3\n" +
               Row(0, 0, "Gus Kin", "blue") + Row(1, 0, "Paul Kin", "blue") +
               Row(2, 0, "Anna Kin", "red") + "screenshot " + ShotPath(dev, "grandfather.png") +
               "\n"
               // Her cousin: the couple at the top, then the two lines.
               "command $OTHER\n" +
               choose(cleo) + "expect text $PHRASE \"Cousin\"\n" + "expect rows $ROWS 3\n" +
               Row(0, 0, "Gus Kin", "blue") + Row(0, 1, "=", "black") +
               Row(0, 2, "Gina Kin", "red") + Row(1, 0, "Paul Kin", "blue") +
               Row(1, 2, "Uma Kin", "red") + Row(2, 0, "Anna Kin", "red") +
               Row(2, 2, "Cleo Berg", "red") + "screenshot " + ShotPath(dev, "cousins.png") +
               "\n"
               // A half-sister through the mother: the mother herself right of "=",
               // although the search records Hanna's father as the partner.
               "command $OTHER\n" +
               choose(hanna) + "expect text $PHRASE \"Sister\"\n" + "expect rows $ROWS 2\n" +
               Row(0, 0, "(unknown)", "blue") + Row(0, 1, "=", "black") +
               Row(0, 2, "Pia Moss", "red") + Row(1, 0, "Anna Kin", "red") +
               Row(1, 2, "Hanna Ford", "red") + "screenshot " + ShotPath(dev, "half-sister.png") +
               "\n"
               // The same mother without a father on the other side.
               "command $OTHER\n" +
               choose(nell) + "expect text $PHRASE \"Sister\"\n" + Row(0, 0, "(unknown)", "blue") +
               Row(0, 2, "Pia Moss", "red") + Row(1, 2, "Nell Moss", "red") +
               // Nobody: one row, the two people side by side.
               "command $OTHER\n" + choose(zed) +
               "expect text $PHRASE \"Not related within 10 generations\"\n" +
               "expect rows $ROWS 1\n" + Row(0, 0, "Anna Kin", "red") +
               Row(0, 2, "Zed Zorn", "blue") + "screenshot " + ShotPath(dev, "unrelated.png") +
               "\n"
               // Cancelling the chooser keeps what is shown.
               "command $OTHER\n"
               "expect dialog $CHOOSER\n"
               "ok\n"
               "expect dialog $RELATION\n"
               "expect rows $ROWS 1\n"
               "expect text $PHRASE \"Not related within 10 generations\"\n"
               "ok\n"
               "expect dialog $VIEW\n"
               "expect text $NAME \"Anna Kin\"\n")));
}

TEST(RelationshipScreen, UnclesColumnEndsARowAbove) {
    std::wstring dev = StartFamily("relationship-uncle");
    Family f = AddFamily();
    const int bob = ChooserRow(f.ned, f.bob);
    EndFamily(f.ned, 0);
    Expect(RunScript(dev, RelIds("expect dialog $VIEW\n"
                                 "command $RELATE\n"
                                 "expect dialog $CHOOSER\n"
                                 "tap $CHOICES row " +
                                 std::to_string(bob) +
                                 "\n"
                                 "expect dialog $RELATION\n"
                                 "expect text $PHRASE \"Nephew\"\n"
                                 "expect rows $ROWS 3\n" +
                                 Row(0, 0, "Fred Lund", "blue") + Row(0, 2, "Fay Lund", "red") +
                                 Row(1, 0, "Ned Lund", "blue") + Row(1, 2, "Sue Lund", "red") +
                                 Row(2, 2, "Bob Dahl", "blue") + "screenshot " +
                                 ShotPath(dev, "uncle.png") + "\n")));
}

// Two cousins of one name, whose fathers, brothers, also share a name: on the screenshot the
// left column's names look exactly like the right column's, shifted by half the row and the
// gap, first pixel column and all, and neither reaches out of its half. The underlined names
// at the bottom are fitted in the underlined font they are drawn in.
TEST(RelationshipScreen, NamesStayInTheirHalvesAndOnTheScreen) {
    std::wstring dev = StartFamily("relationship-halves");
    auto add = [](const NameSet& names, CEOID father, CEOID mother, unsigned year) {
        CEOID p = CreatePerson(names, SEX_MALE, father, mother, Year(year), kNoDate, 0);
        EXPECT_NE(0u, p);
        return p;
    };
    CEOID gus = AddPerson(L"Gus", L"Kin", SEX_MALE, kNoPerson, kNoPerson, 1900);
    CEOID gina = AddPerson(L"Gina", L"Kin", SEX_FEMALE, kNoPerson, kNoPerson, 1902);
    const NameSet parent = NameSetOf(L"Hohenlandsberg", L"Sebastian", L"Alexander");
    const NameSet child = NameSetOf(L"Schwarzenberg", L"Johann", L"Hjalmar");
    CEOID paul = add(parent, gus, gina, 1930), uwe = add(parent, gus, gina, 1932);
    CEOID a = add(child, paul, kNoPerson, 1960), b = add(child, uwe, kNoPerson, 1962);
    const int row = ChooserRow(a, b);
    EndFamily(a, 0);
    const std::string shot = ShotPath(dev, "halves.png");
    Expect(RunScript(dev, RelIds("expect dialog $VIEW\ncommand $RELATE\nexpect dialog $CHOOSER\n"
                                 "tap $CHOICES row " +
                                 std::to_string(row) +
                                 "\nexpect dialog $RELATION\nexpect text $PHRASE \"Cousin\"\n"
                                 "expect rows $ROWS 3\nscreenshot " +
                                 shot + "\n")));
    ScreenPixels pixels = ReadScreenshot(shot);
    const DevScreen screen = TestScreen();
    ASSERT_EQ(pixels.width, screen.width);

    // The row's width is the list's less the scroll bar; the gap is the width of "=" in the
    // list's font (Tahoma 8) and 2 pixels (at 96 DPI).
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontW(FontHeightOfPoints(8), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, L"Tahoma");
    HGDIOBJ old = SelectObject(dc, font);
    const int gap = TextWidth(dc, L"=") + SCALEX(2);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    const int width = screen.width - GetSystemMetrics(SM_CXVSCROLL);
    const int half = (width - gap) / 2, shift = half + gap;
    // Below the navigation bar, the list's top (49) and its top border (1).
    const int listTop = SHELL_NAVBAR_HEIGHT + SCALEY(49) + SCALEY(1), rowHeight = SCALEY(15);
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r == 1 ? "the fathers" : "the cousins, underlined");
        const int y0 = listTop + r * rowHeight, y1 = y0 + rowHeight;
        const int leftStart = pixels.InkLeft(0, half, y0, y1),
                  leftEnd = pixels.InkRight(0, half, y0, y1);
        const int rightStart = pixels.InkLeft(shift, width, y0, y1);
        const int rightEnd = pixels.InkRight(shift, width, y0, y1);
        ASSERT_GE(rightStart, shift);
        EXPECT_LT(rightEnd, shift + half) << "the right name stays in its half";
        for (int x = half; x < shift; ++x) {
            if (x >= width / 2 && x < width / 2 + SCALEX(1)) continue; // the connector line
            EXPECT_EQ(pixels.InkLeft(x, x + 1, y0, y1), -1) << "gap column " << x;
        }
        EXPECT_EQ(leftStart, rightStart - shift) << "the left name begins on the screen";
        EXPECT_EQ(leftEnd, rightEnd - shift);
        int differing = 0;
        for (int x = rightStart; x <= rightEnd; ++x)
            for (int y = y0; y < y1; ++y)
                differing += pixels.Ink(x, y) != (x - shift >= 0 && pixels.Ink(x - shift, y));
        EXPECT_EQ(differing, 0) << "the two names look alike";
    }
}
