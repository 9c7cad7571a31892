// The device profile and the version, platform-type, locale and screen queries it answers.
#include "device/system/profile.h"
#include "device/system/sysinfo.h"
#include "tests/system/fresh_device.h"

#include <gtest/gtest.h>

namespace {
class Profile : public ::testing::Test {
  protected:
    // Built anew for each test, so a value set through DevSetProfileValue in one test is not meant
    // to reach the next.
    FreshDevice device;
};

std::wstring PlatformType() {
    // The question mark survives if the call reports success but writes nothing, so that case
    // reads differently from "<failed>".
    wchar_t buf[64] = L"?";
    if (!DevSystemParametersInfoW(SPI_GETPLATFORMTYPE, 64, buf, 0)) return L"<failed>";
    return buf;
}

std::wstring Locale(LCTYPE type) {
    wchar_t buf[16] = L"";
    int n = DevGetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 16);
    return n ? std::wstring(buf) : L"<failed>";
}

// Asks the host's own Windows, so the expected texts follow the machine the tests run on instead
// of assuming one locale.
std::wstring HostLocale(LCTYPE type) {
    wchar_t buf[16] = L"";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 16);
    return buf;
}

DWORD MajorVersion() {
    OSVERSIONINFOW v = {};
    // The size has to be filled in before the call: a wrong one is refused, as the last check of
    // ShortBuffersFailAsThePlatformDoes shows.
    v.dwOSVersionInfoSize = sizeof v;
    EXPECT_TRUE(DevGetVersionExW(&v));
    EXPECT_EQ((DWORD)VER_PLATFORM_WIN32_CE, v.dwPlatformId);
    return v.dwMajorVersion;
}

TEST_F(Profile, DefaultsWithoutAProfileFile) {
    EXPECT_EQ(5u, MajorVersion());
    EXPECT_EQ(L"PocketPC", PlatformType());
    EXPECT_EQ(240, DevGetDeviceCaps(nullptr, HORZRES));
    EXPECT_EQ(320, DevGetDeviceCaps(nullptr, VERTRES));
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
    // The first pass may be answered from memory. The reset at its end makes the second pass prove
    // that the six values reached the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "read from the file" : "this process's copy");
        EXPECT_EQ(3u, MajorVersion());
        EXPECT_EQ(L"Smartphone", PlatformType());
        EXPECT_EQ(L"1", Locale(LOCALE_IDATE));
        EXPECT_EQ(L".", Locale(LOCALE_SDATE));
        EXPECT_EQ(480, DevGetDeviceCaps(nullptr, HORZRES));
        EXPECT_EQ(640, DevGetDeviceCaps(nullptr, VERTRES));
        DeviceReset(); // the next pass reads profile.ini again
    }
    // Removing a key brings its default back.
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_MAJORVERSION, nullptr));
    EXPECT_EQ(5u, MajorVersion());
}

TEST_F(Profile, UnreadableNumbersFallBackToDefaults) {
    // Neither a word nor an empty text counts as a number, so both queries give the same answers
    // as with no profile at all.
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_MAJORVERSION, L"four"));
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_SCREENWIDTH, L""));
    EXPECT_EQ(5u, MajorVersion());
    EXPECT_EQ(240, DevGetDeviceCaps(nullptr, HORZRES));
}

TEST_F(Profile, ShortBuffersFailAsThePlatformDoes) {
    wchar_t buf[8] = L"";
    SetLastError(0);
    // "PocketPC" has 8 characters and its terminator makes 9, so a buffer of 8 is one short.
    EXPECT_FALSE(DevSystemParametersInfoW(SPI_GETPLATFORMTYPE, 8, buf, 0)); // needs 9
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_TRUE(DevSystemParametersInfoW(SPI_GETPLATFORMTYPE, 9, buf, 0));

    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_DATESEPARATOR, L"-/"));
    // A null buffer of size 0 asks for the length: two characters of "-/" plus the terminator give
    // 3. A buffer of 2 therefore fails with 0.
    EXPECT_EQ(3, DevGetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, nullptr, 0));
    EXPECT_EQ(0, DevGetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, buf, 2));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(3, DevGetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, buf, 3));
    EXPECT_STREQ(L"-/", buf);

    OSVERSIONINFOW v = {};
    v.dwOSVersionInfoSize = 4;
    EXPECT_FALSE(DevGetVersionExW(&v));
}

TEST_F(Profile, OtherQueriesAreTheDesktops) {
    // A locale query the profile does not cover goes to the host unchanged.
    EXPECT_EQ(HostLocale(LOCALE_STIME), Locale(LOCALE_STIME));
    // Sets the short date order to show that it does not leak into LOCALE_ILDATE, the long date
    // order, which still comes from the host.
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_DATEORDER, L"2"));
    EXPECT_EQ(HostLocale(LOCALE_ILDATE), Locale(LOCALE_ILDATE));
}
} // namespace
