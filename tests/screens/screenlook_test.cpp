// What the screens share, on the pixels a person sees: the title strip's black line, the
// empty progress band, a fitted list's last row drawn whole, and fitted texts that use their
// column to its edge.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"
#include "tests/screens/screenshot_pixels.h"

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

// Screen coordinates: the dialogs begin below the 26-pixel navigation bar, so a title strip's
// line (dialog y 20) is screen row 46; the empty band's fill runs over rows 288 to 293.
const std::string kTitleLine = "expect pixel 4 46 0 0 0\nexpect pixel 120 46 0 0 0\n"
                               "expect pixel 235 46 0 0 0\n";
const std::string kEmptyBand = "expect pixel 4 290 216 204 192\nexpect pixel 120 290 216 204 192\n";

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
        {"family-file chooser", "", kTitleLine + kEmptyBand},
        {"person index", index, kTitleLine + kEmptyBand},
        {"person filter", index + "command $FILTER\nexpect dialog $FILTER_DIALOG\n", kEmptyBand},
        {"source list", index + "command $SOURCES\nexpect dialog $SOURCES_DIALOG\n", kTitleLine},
        {"person chooser",
         index + "tap $LIST row 1\nexpect dialog $VIEW\ntap $MOTHER\nexpect dialog $PICK\n",
         kTitleLine + kEmptyBand},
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

// The person index holds 16 whole rows of 15 pixels: with the 16th row chosen by the keys,
// its highlight reaches its bottom line (screen row 286), right above the black line at
// the list's bottom edge.
TEST(ScreenLook, TheLastVisibleRowOfAFittedListIsWhole) {
    std::wstring dev = FreshDevice("look-rows");
    MakeFamilyFile(L"Family", People(40));
    const std::string highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    Expect(RunScript(dev, Ids("expect dialog $INDEX\nkey down 16\nexpect top $LIST 0\n"
                              "expect pixel 120 286 " +
                              highlight + "\nexpect pixel 200 286 " + highlight +
                              "\nexpect pixel 120 272 " + highlight +
                              "\nexpect pixel 120 287 0 0 0\n"
                              "screenshot " +
                              Shot(dev, "last-row") + "\n")));
}

// Family-file names too long for the chooser's first column end in an ellipsis that stands
// at the column's right edge: the names are measured as they are drawn.
TEST(ScreenLook, FittedNamesUseTheirColumnToItsEdge) {
    std::wstring dev = FreshDevice("look-fitting");
    for (int i = 10; i < 28; ++i) {
        std::wstring name =
            L"Gro\u00DFfamilie \u00D8deg\u00E5rd-Nr " + std::to_wstring(i) + L" S\u00FCd";
        MakeFamilyFile(name.c_str(), People(1));
    }
    const std::string shot = Shot(dev, "fitting");
    Expect(RunScript(
        dev, Ids("expect dialog $CHOOSER\nexpect rows $FILES 18\nscreenshot " + shot + "\n")));
    ScreenPixels pixels = ReadScreenshot(shot);
    ASSERT_EQ(pixels.width, 240);
    // Column 0 is the list's width less the scroll bar and the other two columns; its texts
    // end 3 pixels before its right edge. The list's rows start below its top border.
    const int columnRight = 240 - GetSystemMetrics(SM_CXVSCROLL) - 79 - 3;
    const int firstRow = 26 + 20 + 1;
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        const int top = firstRow + row * 15;
        int right = pixels.InkRight(0, columnRight + 3, top, top + 15);
        EXPECT_LE(right, columnRight - 1);
        EXPECT_GE(right, columnRight - 1 - 5) << "the ellipsis stops short of the column's edge";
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
    ASSERT_EQ(a.width, 240);
    ASSERT_EQ(b.width, 240);
    int differing = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); i += 3)
        differing +=
            a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    EXPECT_EQ(differing, 0) << "pixels that changed after the screenshot";
}

} // namespace
