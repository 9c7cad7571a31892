// The device profile and the version, platform-type, locale and screen queries it answers.
#include "device/system/profile.h"
#include "device/system/scale.h"
#include "device/system/screen.h"
#include "device/system/sysinfo.h"
#include "tests/system/fresh_device.h"

#include <gtest/gtest.h>

namespace {
// A run's screen named by KINFOLIO_SCREEN for the life of the object (none: unset), on a
// device read afresh.
struct ScreenVariable {
    std::wstring saved;
    bool had;
    explicit ScreenVariable(const wchar_t* value) {
        wchar_t buf[64];
        // The result is the length without terminator when the value fits, but the size needed
        // when it does not, so both bounds must hold before buf can be taken as the value.
        DWORD n = GetEnvironmentVariableW(L"KINFOLIO_SCREEN", buf, ARRAYSIZE(buf));
        had = n > 0 && n < ARRAYSIZE(buf);
        if (had) saved = buf;
        // A null value removes the variable, which is how the fixture gets a run without a named
        // screen.
        SetEnvironmentVariableW(L"KINFOLIO_SCREEN", value);
        DeviceReset();
    }
    ~ScreenVariable() {
        // Puts back what the constructor found, so that objects in nested scopes undo each other
        // in turn; the reset makes the next query see the restored value.
        SetEnvironmentVariableW(L"KINFOLIO_SCREEN", had ? saved.c_str() : nullptr);
        DeviceReset();
    }
};

class Profile : public ::testing::Test {
  protected:
    FreshDevice device;
    // Without this, a KINFOLIO_SCREEN set for the whole test run would override the screen values
    // the tests put in the profile. Being declared after device, it is made once the new folder is
    // current and undone before that folder is removed.
    ScreenVariable noScreen{nullptr};
};

int DisplayDpi() {
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi;
}

std::wstring PlatformType() {
    // The "?" would show a call that reports success without writing, and "<failed>" one that
    // reports failure; neither can pass for a platform name.
    wchar_t buf[64] = L"?";
    if (!DevSystemParametersInfoW(SPI_GETPLATFORMTYPE, 64, buf, 0)) return L"<failed>";
    return buf;
}

std::wstring Locale(LCTYPE type) {
    wchar_t buf[16] = L"";
    // The count includes the terminator, so even an empty setting gives 1, and 0 means failure
    // alone.
    int n = DevGetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 16);
    return n ? std::wstring(buf) : L"<failed>";
}

// Asks Windows directly, past the device layer, to give the value that an unset or uncovered
// locale query must match.
std::wstring HostLocale(LCTYPE type) {
    wchar_t buf[16] = L"";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 16);
    return buf;
}

DWORD MajorVersion() {
    OSVERSIONINFOW v = {};
    // The call checks this size first; ShortBuffersFailAsThePlatformDoes shows a size of 4 being
    // refused.
    v.dwOSVersionInfoSize = sizeof v;
    EXPECT_TRUE(DevGetVersionExW(&v));
    EXPECT_EQ((DWORD)VER_PLATFORM_WIN32_CE, v.dwPlatformId);
    return v.dwMajorVersion;
}

TEST_F(Profile, DefaultsWithoutAProfileFile) {
    EXPECT_EQ(5u, MajorVersion());
    EXPECT_EQ(L"PocketPC", PlatformType());
    // The screen is the display's as it stands.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), DevGetDeviceCaps(nullptr, HORZRES));
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), DevGetDeviceCaps(nullptr, VERTRES));
    EXPECT_EQ(DisplayDpi(), DevGetDeviceCaps(nullptr, LOGPIXELSX));
    EXPECT_EQ(HostLocale(LOCALE_IDATE), Locale(LOCALE_IDATE));
    EXPECT_EQ(HostLocale(LOCALE_SDATE), Locale(LOCALE_SDATE));
}

TEST_F(Profile, ValuesSetByATestAreAnsweredAndKeptInTheFile) {
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_MAJORVERSION, L"3"));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_PLATFORMTYPE, L"Smartphone"));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_DATEORDER, L"1"));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_DATESEPARATOR, L"."));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_SCREENWIDTH, L"480"));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_SCREENHEIGHT, L"640"));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_SCREENDPI, L"192"));
    // The first pass is answered from what this process holds, and the reset at its end forces the
    // second to come from the file, so a value that was kept in memory but not saved fails in the
    // second pass.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "read from the file" : "this process's copy");
        EXPECT_EQ(3u, MajorVersion());
        EXPECT_EQ(L"Smartphone", PlatformType());
        EXPECT_EQ(L"1", Locale(LOCALE_IDATE));
        EXPECT_EQ(L".", Locale(LOCALE_SDATE));
        EXPECT_EQ(480, DevGetDeviceCaps(nullptr, HORZRES));
        EXPECT_EQ(640, DevGetDeviceCaps(nullptr, VERTRES));
        EXPECT_EQ(192, DevGetDeviceCaps(nullptr, LOGPIXELSY));
        // At 192 dpi the factor is 192 / 96 = 2, so 26 becomes 52.
        EXPECT_EQ(52, SCALEY(26));
        DeviceReset(); // the next pass reads profile.ini again
    }
    // Removing a key brings its default back.
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_MAJORVERSION, nullptr));
    EXPECT_EQ(5u, MajorVersion());
}

TEST_F(Profile, UnreadableNumbersFallBackToDefaults) {
    // Covers words and an empty string: each is accepted when set and ignored when asked for, so
    // the setter does not validate.
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_MAJORVERSION, L"four"));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_SCREENWIDTH, L""));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_SCREENDPI, L"high"));
    EXPECT_EQ(5u, MajorVersion());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), DevGetDeviceCaps(nullptr, HORZRES));
    EXPECT_EQ(DisplayDpi(), DevGetDeviceCaps(nullptr, LOGPIXELSX));
}

TEST(ScreenText, SizesAndTheirDpi) {
    // In these cases a side of 100 or 4096 is accepted while 99 and 5000 are refused. The dpi
    // follows the shorter side: 480x640 gives 192, but 480x479 and 100x4096 give 96. The x may be
    // in either case, with no spaces and nothing after the second number.
    struct Case {
        const wchar_t* text;
        bool ok;
        int width, height, dpi;
    } cases[] = {
        {L"240x320", true, 240, 320, 96},
        {L"320x240", true, 320, 240, 96},
        {L"480x640", true, 480, 640, 192},
        {L"640X480", true, 640, 480, 192},
        {L"480x479", true, 480, 479, 96},
        {L"800x600", true, 800, 600, 192},
        {L"100x4096", true, 100, 4096, 96},
        {L"99x320", false, 0, 0, 0},
        {L"240x5000", false, 0, 0, 0},
        {L"240", false, 0, 0, 0},
        {L"240x", false, 0, 0, 0},
        {L"x320", false, 0, 0, 0},
        {L"240x320x96", false, 0, 0, 0},
        {L"240 x 320", false, 0, 0, 0},
        {L"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
        // The -1 values cannot come from a parsed text, so they show whether a refused one wrote
        // to the structure.
        DevScreen s{-1, -1, -1};
        ASSERT_EQ(c.ok, DevParseScreen(c.text, &s));
        if (!c.ok) {
            EXPECT_EQ(-1, s.width); // left alone
            continue;
        }
        EXPECT_EQ(c.width, s.width);
        EXPECT_EQ(c.height, s.height);
        EXPECT_EQ(c.dpi, s.dpi);
    }
}

TEST_F(Profile, TheRunsScreenOverridesTheProfilesAndAnUnreadableOneIsIgnored) {
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_SCREENWIDTH, L"320"));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_SCREENHEIGHT, L"240"));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_SCREENDPI, L"96"));
    {
        // The inner scope ends this override before the next one starts, so the profile's 320 by
        // 240 is what must come through afterwards.
        ScreenVariable vga(L"480x640");
        EXPECT_EQ(480, DevGetDeviceCaps(nullptr, HORZRES));
        EXPECT_EQ(640, DevGetDeviceCaps(nullptr, VERTRES));
        EXPECT_EQ(192, DevGetDeviceCaps(nullptr, LOGPIXELSX));
        EXPECT_EQ(192, ScaleDpi());
    }
    // The text lacks the x separator. Were the earlier 480x640 still remembered, the width below
    // would be 480 instead of 320.
    ScreenVariable unreadable(L"480by640");
    EXPECT_EQ(320, DevGetDeviceCaps(nullptr, HORZRES));
    EXPECT_EQ(240, DevGetDeviceCaps(nullptr, VERTRES));
    EXPECT_EQ(96, ScaleDpi());
}

// Pixel values scale by the DPI over 96, to the nearest pixel; fonts come from points.
TEST_F(Profile, PixelValuesAndFontsScaleWithTheDpi) {
    // Halves round away from zero: at 144 dpi 1 becomes 1.5 and then 2, and -3 becomes -4.5 and
    // then -5. Font heights are points times dpi over 72, negated as LOGFONT wants for character
    // height: 8 points at 96 dpi is 10.67, so -11.
    struct Case {
        const wchar_t* dpi;
        int x, scaled, points, fontHeight;
    } cases[] = {
        {L"96", 26, 26, 8, -11},  {L"96", -3, -3, 9, -12},   {L"192", 26, 52, 8, -21},
        {L"192", -3, -6, 9, -24}, {L"192", 0, 0, 12, -32},   {L"144", 1, 2, 8, -16},
        {L"144", 3, 5, 9, -18},   {L"144", -3, -5, 10, -20}, {L"120", 26, 33, 8, -13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dpi " << c.dpi << " value " << c.x);
        ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_SCREENDPI, c.dpi));
        // Drops what was worked out for the previous case, so that this one is measured at its own
        // dpi.
        DeviceReset();
        EXPECT_EQ(c.scaled, SCALEX(c.x));
        EXPECT_EQ(c.scaled, SCALEY(c.x));
        // Rounding up must not stop the way back: at 120 dpi 26 scales to 33, and 33 * 96 / 120 =
        // 26.4 returns to 26.
        EXPECT_EQ(c.x, UNSCALEX(c.scaled));
        EXPECT_EQ(c.x, UNSCALEY(c.scaled));
        EXPECT_EQ(c.fontHeight, FontHeightOfPoints(c.points));
        LOGFONTW system;
        DevGetSystemFont(&system);
        // The system font is nine points at whatever dpi is set, so -12 at 96 and -24 at 192.
        EXPECT_EQ(FontHeightOfPoints(9), system.lfHeight);
    }
}

TEST_F(Profile, TurningTakesTheFourOrientationsOnly) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    // The four orientations are numbered 0 to 3, which makes 4 the first value out of range.
    // CDS_TEST asks whether a mode would be accepted without applying it.
    mode.dmDisplayOrientation = 4;
    EXPECT_EQ(DISP_CHANGE_BADPARAM,
              DevChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr));
    // The display as it stands is the device screen's own orientation.
    DEVMODEW current{};
    current.dmSize = sizeof current;
    ASSERT_TRUE(DevEnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current));
    EXPECT_TRUE(current.dmFields & DM_DISPLAYORIENTATION);
    EXPECT_EQ((DWORD)DMDO_DEFAULT, current.dmDisplayOrientation);
    // Asking for the orientation it has changes nothing.
    mode.dmDisplayOrientation = DMDO_180;
    EXPECT_EQ(DISP_CHANGE_SUCCESSFUL,
              DevChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr));
}

TEST_F(Profile, ShortBuffersFailAsThePlatformDoes) {
    wchar_t buf[8] = L"";
    // Cleared first, so the error checked below must come from this call.
    SetLastError(0);
    EXPECT_FALSE(DevSystemParametersInfoW(SPI_GETPLATFORMTYPE, 8, buf, 0)); // needs 9
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_TRUE(DevSystemParametersInfoW(SPI_GETPLATFORMTYPE, 9, buf, 0));

    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_DATESEPARATOR, L"-/"));
    // A null buffer of size 0 asks for the room needed: two characters and the terminator make 3,
    // which is why 2 fails below and 3 succeeds.
    EXPECT_EQ(3, DevGetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, nullptr, 0));
    EXPECT_EQ(0, DevGetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, buf, 2));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(3, DevGetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, buf, 3));
    EXPECT_STREQ(L"-/", buf);

    OSVERSIONINFOW v = {};
    // Too small to hold the structure, so the call must refuse it and not fill in a part.
    v.dwOSVersionInfoSize = 4;
    EXPECT_FALSE(DevGetVersionExW(&v));
}

TEST_F(Profile, OtherQueriesAreTheDesktops) {
    // A locale query the profile does not cover goes to the host unchanged.
    EXPECT_EQ(HostLocale(LOCALE_STIME), Locale(LOCALE_STIME));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_DATEORDER, L"2"));
    // The long date has an order of its own; setting the short date's order in the profile must
    // not leak into it.
    EXPECT_EQ(HostLocale(LOCALE_ILDATE), Locale(LOCALE_ILDATE));
}
} // namespace
