// What the screens share, on the pixels a person sees: the title strip's black line, the
// empty progress band, a fitted list's last row drawn whole, and fitted texts that use their
// column to its edge.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"
#include "tests/screens/screenshot_pixels.h"

#include "device/shell/shell.h"
#include "draw/listfit.h"
#include "rsrc/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Ids(const std::string& script) {
    return WithIds(script, {
                               {"INDEX", IDD_PERSON_INDEX},
                               {"LIST", IDC_PERSON_LIST},
                               {"VIEW", IDD_INDIVIDUAL_VIEW},
                               {"MOTHER", IDC_MOTHER_CHOOSE},
                               {"PICK", IDD_PERSON_CHOOSER},
                               {"FILTER_DIALOG", IDD_PERSON_FILTER},
                               {"FILTER", IDM_PERSON_FILTER},
                               {"SOURCES_DIALOG", IDD_SOURCE_LIST},
                               {"SOURCES", IDM_SOURCE_LIST},
                               {"CHOOSER", IDD_FAMILY_FILE_CHOOSER},
                               {"FILES", IDC_FAMILY_FILE_LIST},
                           });
}

void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}

std::string Pixel(int x, int y, const std::string& rgb) {
    return "expect pixel " + std::to_string(x) + " " + std::to_string(y) + " " + rgb + "\n";
}

// Where the screens' lists stand on the screen the tests run on (screen coordinates; pixels at
// 96 DPI scaled): below the navigation bar and the 20-pixel title strip, whole rows of 15 down
// to a margin of 32 above the screen's bottom (the menu bar and the progress band), a border
// of 1 round them. On the 240 x 320 screen: 16 rows from row 47, the bottom border on row 287.
struct ListPlace {
    DevScreen screen = TestScreen();
    int top = SHELL_NAVBAR_HEIGHT + SCALEY(20);
    int rowHeight = SCALEY(15);
    int rows = FittedRows(screen.height - SHELL_MENUBAR_HEIGHT, SCALEY(20), SCALEY(32), SCALEY(2),
                          rowHeight);
    int firstRow = top + SCALEY(1);
    int bottomBorder = firstRow + rows * rowHeight;
};

// A title strip's line (dialog y 20) across the screen.
std::string TitleLine() {
    ListPlace p;
    const int y = p.top;
    return Pixel(SCALEX(4), y, "0 0 0") + Pixel(p.screen.width / 2, y, "0 0 0") +
           Pixel(p.screen.width - SCALEX(5), y, "0 0 0");
}
// The empty band's fill, which stands on the list's bottom border (6 pixels high inside its
// outline), or 7 pixels above the menu bar where a screen has no list.
std::string EmptyBand(bool underList = true) {
    ListPlace p;
    const int bandTop =
        underList ? p.bottomBorder : p.screen.height - SHELL_MENUBAR_HEIGHT - SCALEY(7);
    const int y = bandTop + SCALEY(1) + SCALEY(3);
    return Pixel(SCALEX(4), y, "216 204 192") + Pixel(p.screen.width / 2, y, "216 204 192");
}

std::string Rgb(COLORREF c) {
    return std::to_string(GetRValue(c)) + " " + std::to_string(GetGValue(c)) + " " +
           std::to_string(GetBValue(c));
}

std::vector<TestPerson> People(int count) {
    static const wchar_t* const kGiven[] = {L"Ann", L"Bob", L"Cai", L"Dan", L"Eva", L"Fay"};
    std::vector<TestPerson> people;
    for (int i = 0; i < count; ++i)
        people.push_back(
            {L"Wood", kGiven[i % 6], static_cast<WORD>(i % 2), EncodeDate(1800 + i, 1, 1)});
    return people;
}

// Every screen whose list sits under its title strip shows the strip's black line (the
// list's top border) rather than a grey border or a first row; the screens with a progress
// bar show its empty band. Each screen is reached from the chooser of two family files.
TEST(ScreenLook, TitleLineAndEmptyBandWhereTheScreensAskForThem) {
    const std::string index = "tap $FILES row 0\nexpect dialog $INDEX\n";
    const struct {
        const char* screen;
        std::string reach, checks;
    } cases[] = {
        {"family-file chooser", "", TitleLine() + EmptyBand()},
        {"person index", index, TitleLine() + EmptyBand()},
        {"person filter", index + "command $FILTER\nexpect dialog $FILTER_DIALOG\n",
         EmptyBand(false)},
        {"source list", index + "command $SOURCES\nexpect dialog $SOURCES_DIALOG\n", TitleLine()},
        {"person chooser",
         index + "tap $LIST row 1\nexpect dialog $VIEW\ntap $MOTHER\nexpect dialog $PICK\n",
         TitleLine() + EmptyBand()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // A device of its own: the chooser opens the family file left last otherwise.
        std::wstring dev = FreshDevice("look-strips");
        MakeFamilyFile(L"Family", People(5));
        MakeFamilyFile(L"Second", People(5));
        Expect(RunScript(dev, Ids("expect dialog $CHOOSER\n" + c.reach + c.checks)));
    }
}

// The person index holds whole rows of 15 pixels (16 on the 240 x 320 screen): with the last
// of them chosen by the keys, its highlight reaches its bottom line (screen row 286 there),
// right above the black line at the list's bottom edge.
TEST(ScreenLook, TheLastVisibleRowOfAFittedListIsWhole) {
    std::wstring dev = FreshDevice("look-rows");
    MakeFamilyFile(L"Family", People(40));
    const std::string highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    ListPlace p;
    const int last = p.bottomBorder - 1, mid = p.screen.width / 2;
    Expect(RunScript(
        dev,
        Ids("expect dialog $INDEX\nkey down " + std::to_string(p.rows) + "\nexpect top $LIST 0\n" +
            Pixel(mid, last, highlight) + Pixel(p.screen.width * 5 / 6, last, highlight) +
            Pixel(mid, last - SCALEY(14), highlight) + Pixel(mid, p.bottomBorder, "0 0 0") +
            "screenshot " + Shot(dev, "last-row") + "\n")));
}

// Family-file names too long for the chooser's first column end in an ellipsis that stands
// at the column's right edge: the names are measured as they are drawn.
TEST(ScreenLook, FittedNamesUseTheirColumnToItsEdge) {
    ListPlace p;
    // Column 0 is the list's width less the scroll bar and the other two columns (79 pixels at
    // 96 DPI); its texts end 3 pixels before its right edge.
    const int columnRight =
        p.screen.width - GetSystemMetrics(SM_CXVSCROLL) - SCALEX(79) - SCALEX(3);
    auto nameOf = [](int i) {
        return L"Gro\u00DFfamilie \u00D8deg\u00E5rd-Nr " + std::to_wstring(i) + L" S\u00FCd";
    };
    {
        // The names outgrow the column of an upright screen; a turned one's holds them.
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font = CreateFontW(FontHeightOfPoints(8), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
        HGDIOBJ old = SelectObject(dc, font);
        const std::wstring name = nameOf(10);
        SIZE size{};
        GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        if (size.cx <= columnRight)
            GTEST_SKIP() << "the names fit the column of this screen (" << size.cx << " of "
                         << columnRight << " pixels)";
    }
    std::wstring dev = FreshDevice("look-fitting");
    for (int i = 10; i < 28; ++i)
        MakeFamilyFile(nameOf(i).c_str(), People(1));
    const std::string shot = Shot(dev, "fitting");
    Expect(RunScript(
        dev, Ids("expect dialog $CHOOSER\nexpect rows $FILES 18\nscreenshot " + shot + "\n")));
    ScreenPixels pixels = ReadScreenshot(shot);
    ASSERT_EQ(pixels.width, p.screen.width);
    // The list's rows start below its top border.
    for (int row = 0; row < p.rows && row < 18; ++row) {
        SCOPED_TRACE(row);
        const int top = p.firstRow + row * p.rowHeight;
        int right = pixels.InkRight(0, columnRight + SCALEX(3), top, top + p.rowHeight);
        EXPECT_LE(right, columnRight - 1);
        EXPECT_GE(right, columnRight - 1 - SCALEX(5))
            << "the ellipsis stops short of the column's edge";
    }
}

// A screenshot taken right after a tap shows what the tap led to, painted: the same as one
// taken a second later.
TEST(ScreenLook, AScreenshotAfterATapWaitsForThePaint) {
    std::wstring dev = FreshDevice("look-screenshot");
    MakeFamilyFile(L"Family", People(20));
    const std::string now = Shot(dev, "tapped"), later = Shot(dev, "later");
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ntap $LIST row 2\nscreenshot " + now +
                              "\nwait 1000\nexpect dialog $VIEW\nscreenshot " + later + "\n")));
    ScreenPixels a = ReadScreenshot(now), b = ReadScreenshot(later);
    ASSERT_EQ(a.width, TestScreen().width);
    ASSERT_EQ(b.width, TestScreen().width);
    int differing = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); i += 3)
        differing +=
            a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    EXPECT_EQ(differing, 0) << "pixels that changed after the screenshot";
}

} // namespace
