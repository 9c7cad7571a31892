// Checks that the Windows test executables run under the emulator at all.
#include <windows.h>
#include <gtest/gtest.h>

TEST(Smoke, RunsOnWin32) {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNORENONSPACE, L"M\u00fcller",
                             -1, L"MULLER", -1),
              CSTR_EQUAL);
}
