// Full-screen screens: placement, the navigation bar's title and OK button, the white
// background.
#include "tests/shell/shelltest.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks how SHInitDialog places a screen and how the single navigation bar follows the screens
// that exist. The tests make screens with MakeScreen, whose ScreenLog carries the shell flags in
// and counts the messages that arrive, then compare rectangles, the bar's text and
// ShellActiveScreen. The bar outlives a single test, so screens are destroyed at the end, a nested
// one before its outer one.
const DlgItemSpec kLabel = {L"STATIC", L"Name", 1001, SS_LEFT, 4, 4, 60, 10};

std::wstring Text(HWND hwnd) {
    wchar_t buf[128] = L"";
    GetWindowTextW(hwnd, buf, 128);
    return buf;
}

TEST(InitDialog, PlacesTheScreenBetweenNavBarAndMenuBar) {
    // A screen with a menu bar stops above it; one without reaches the screen's bottom.
    struct Case {
        DWORD flags;
        // The display is 320 pixels high: 294 leaves 26 for the menu bar, 320 leaves nothing.
        LONG bottom;
    } cases[] = {{SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_DONEBUTTON, 294},
                 {SHIDIF_FULLSCREENNOMENUBAR | SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN, 320}};
    for (const Case& c : cases) {
        ScreenLog log;
        log.shellFlags = c.flags;
        HWND dlg = MakeScreen(L"Family files", &kLabel, 1, &log);
        ASSERT_NE(nullptr, dlg);
        ExpectRect(WindowRect(dlg), 0, 26, 240, c.bottom);
        // The bar shows the title, so the screen keeps no caption of its own. The client area then
        // equals the whole window, for example 294 - 26 = 268 pixels high in the first case.
        EXPECT_FALSE(GetWindowLongPtrW(dlg, GWL_STYLE) & WS_CAPTION);
        RECT client;
        GetClientRect(dlg, &client);
        EXPECT_EQ(240, client.right);
        EXPECT_EQ(c.bottom - 26, client.bottom);

        HWND bar = ShellNavBarWindow();
        ASSERT_NE(nullptr, bar);
        EXPECT_TRUE(IsWindowVisible(bar));
        ExpectRect(WindowRect(bar), 0, 0, 240, 26);
        EXPECT_EQ(L"Family files", Text(bar));
        EXPECT_EQ(dlg, ShellActiveScreen());
        DestroyWindow(dlg);
        Pump(20);
    }
}

TEST(InitDialog, WithoutSizeFlagsLeavesThePlaceAlone) {
    ScreenLog log;
    log.shellFlags = 0;
    HWND dlg = MakeScreen(L"Small", &kLabel, 1, &log);
    RECT before = WindowRect(dlg);
    // The done button is no size flag, so the call succeeds but must not move the window.
    SHINITDLGINFO info = {SHIDIM_FLAGS, dlg, SHIDIF_DONEBUTTON};
    EXPECT_TRUE(SHInitDialog(&info));
    RECT after = WindowRect(dlg);
    EXPECT_TRUE(EqualRect(&before, &after));
    DestroyWindow(dlg);
}

TEST(InitDialog, RefusesMissingRecordMaskOrWindow) {
    EXPECT_FALSE(SHInitDialog(nullptr));
    // The desktop window is a valid handle, which leaves the zero mask as the only reason to
    // refuse this record. The next record reverses this: good mask, no window.
    SHINITDLGINFO noMask = {0, GetDesktopWindow(), SHIDIF_SIZEDLGFULLSCREEN};
    EXPECT_FALSE(SHInitDialog(&noMask));
    SHINITDLGINFO noWindow = {SHIDIM_FLAGS, nullptr, SHIDIF_SIZEDLGFULLSCREEN};
    EXPECT_FALSE(SHInitDialog(&noWindow));
}

TEST(NavBar, FollowsTheInnermostScreen) {
    ScreenLog outerLog, innerLog;
    HWND outer = MakeScreen(L"Person index", &kLabel, 1, &outerLog);
    HWND inner = MakeScreen(L"Individual", &kLabel, 1, &innerLog, outer);
    HWND bar = ShellNavBarWindow();
    EXPECT_EQ(L"Individual", Text(bar));
    EXPECT_EQ(inner, ShellActiveScreen());

    SetWindowTextW(inner, L"Ann Smith");
    // Read without pumping first: a new title has to reach the bar within SetWindowTextW itself.
    EXPECT_EQ(L"Ann Smith", Text(bar));

    DestroyWindow(inner);
    Pump(20);
    EXPECT_EQ(L"Person index", Text(bar));
    EXPECT_EQ(outer, ShellActiveScreen());
    EXPECT_TRUE(IsWindowVisible(bar));

    DestroyWindow(outer);
    Pump(20);
    // With the last screen gone there is nothing to name, so the bar hides instead of keeping an
    // old title.
    EXPECT_EQ(nullptr, ShellActiveScreen());
    EXPECT_FALSE(IsWindowVisible(bar));
}

TEST(NavBar, ActivatingAnotherScreenMakesItsTitleShow) {
    ScreenLog firstLog, secondLog;
    HWND first = MakeScreen(L"First", &kLabel, 1, &firstLog);
    // Neither screen is given an outer one, so only activation can decide between them; the newest
    // leads at first.
    HWND second = MakeScreen(L"Second", &kLabel, 1, &secondLog);
    EXPECT_EQ(L"Second", Text(ShellNavBarWindow()));
    SetForegroundWindow(first);
    SetActiveWindow(first);
    Pump(50);
    EXPECT_EQ(L"First", Text(ShellNavBarWindow()));
    DestroyWindow(second);
    DestroyWindow(first);
    Pump(20);
}

TEST(NavBar, OkButtonSendsIdokToTheInnermostScreen) {
    ScreenLog outerLog, innerLog;
    HWND outer = MakeScreen(L"Outer", &kLabel, 1, &outerLog);
    HWND inner = MakeScreen(L"Inner", &kLabel, 1, &innerLog, outer);
    RECT ok;
    ASSERT_TRUE(ShellNavBarOkRect(&ok));
    EXPECT_GE(ok.top, 0);
    EXPECT_LE(ok.bottom, 26);
    // 120 is the middle of the 240-pixel bar.
    EXPECT_GT(ok.left, 120); // at the right end
    Tap(Center(ok));
    EXPECT_TRUE(PumpUntil([&] { return innerLog.Count(WM_COMMAND, IDOK) == 1; }));
    // The wait ends at the first IDOK; pumping on gives a wrongly repeated one time to arrive and
    // be counted.
    Pump(50);
    EXPECT_EQ(1, innerLog.Count(WM_COMMAND, IDOK));
    EXPECT_EQ(0, outerLog.Count(WM_COMMAND, IDOK));
    // The pen on the bar does not take the activation from the screen.
    EXPECT_EQ(inner, GetActiveWindow());

    // A disabled screen (under a modal window) is left alone.
    EnableWindow(inner, FALSE);
    Tap(Center(ok));
    Pump(100);
    // Still the one from the first tap.
    EXPECT_EQ(1, innerLog.Count(WM_COMMAND, IDOK));
    EnableWindow(inner, TRUE);

    // Pressing on OK and lifting the pen elsewhere is no tap.
    PenDown(Center(ok));
    // The height stays within the bar, so only the sideways distance from the button can cancel
    // the tap.
    PenMove(POINT{40, 13});
    PenUp(POINT{40, 13});
    Pump(100);
    EXPECT_EQ(1, innerLog.Count(WM_COMMAND, IDOK));
    DestroyWindow(inner);
    DestroyWindow(outer);
    Pump(20);
}

TEST(NavBar, NoOkButtonWithoutDoneFlag) {
    ScreenLog log;
    log.shellFlags = SHIDIF_SIPDOWN;
    HWND dlg = MakeScreen(L"No done", &kLabel, 1, &log);
    RECT ok;
    EXPECT_FALSE(ShellNavBarOkRect(&ok));
    // No rectangle is available here, so the tap goes to a fixed point at the right end of the
    // bar.
    Tap(POINT{225, 13});
    Pump(100);
    EXPECT_EQ(0, log.Count(WM_COMMAND, IDOK));
    DestroyWindow(dlg);
    Pump(20);
}

TEST(InitDialog, DefaultGreyBecomesWhiteButOwnBrushesStay) {
    HDC dc = GetDC(nullptr);
    ScreenLog plain;
    HWND dlg = MakeScreen(L"White", &kLabel, 1, &plain);
    HWND label = GetDlgItem(dlg, 1001);
    // Stock objects have one fixed handle in the process, so comparing handles is enough to
    // recognise the white brush.
    EXPECT_EQ((LRESULT)GetStockObject(WHITE_BRUSH),
              SendMessageW(dlg, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)label));
    EXPECT_EQ((LRESULT)GetStockObject(WHITE_BRUSH),
              SendMessageW(dlg, WM_CTLCOLORDLG, (WPARAM)dc, (LPARAM)dlg));
    // The brush alone is not enough: text is painted over the DC's background colour, and grey
    // left there would show as boxes behind the letters.
    EXPECT_EQ(RGB(255, 255, 255), GetBkColor(dc));
    DestroyWindow(dlg);

    ScreenLog own;
    own.ownBrush = CreateSolidBrush(RGB(255, 0, 0));
    dlg = MakeScreen(L"Own", &kLabel, 1, &own);
    EXPECT_EQ((LRESULT)own.ownBrush,
              SendMessageW(dlg, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)GetDlgItem(dlg, 1001)));
    DestroyWindow(dlg);
    // Deleted only after the screen is gone, because the screen hands this brush out whenever it
    // is asked for its colours.
    DeleteObject(own.ownBrush);
    ReleaseDC(nullptr, dc);
    Pump(20);
}

} // namespace
