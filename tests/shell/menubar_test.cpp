// Menu bars from MENUEX resources: buttons, commands, popups, states, images.
#include "tests/shell/shelltest.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Builds menu bars from the test resources with SHCreateMenuBar and drives them as a user would,
// by tapping and by sending toolbar messages. MakeBar attaches a bar to a screen, ButtonRect gives
// the screen position to tap, and the screen's ScreenLog shows which WM_COMMAND messages came
// back. BarScreen ties one screen and its bar to a scope. Popup menus run a modal loop that blocks
// the test, so a timer callback presses their keys meanwhile.
const DlgItemSpec kEdit = {L"STATIC", L"Bar test", 1001, SS_LEFT, 4, 4, 100, 12};

HWND MakeBar(HWND parent, UINT id, int bmp = 0, int images = 0, DWORD cbSize = 0, DWORD flags = 0) {
    SHMENUBARINFO mb = {};
    mb.cbSize = cbSize ? cbSize : sizeof mb;
    mb.hwndParent = parent;
    mb.dwFlags = flags;
    mb.nToolBarId = id;
    mb.hInstRes = GetModuleHandleW(nullptr);
    mb.nBmpId = bmp;
    mb.cBmpImages = images;
    if (!SHCreateMenuBar(&mb)) return nullptr;
    Pump(20);
    return mb.hwndMB;
}

RECT ButtonRect(HWND bar, int id) {
    RECT rc = {};
    // TB_GETRECT looks the button up by command id, not by position, and answers in the bar's
    // client coordinates.
    SendMessageW(bar, TB_GETRECT, id, (LPARAM)&rc);
    // A RECT is laid out as two POINTs, so both corners are mapped in one call. Taps need screen
    // coordinates.
    MapWindowPoints(bar, nullptr, (POINT*)&rc, 2);
    return rc;
}

std::wstring ButtonText(HWND bar, int id) {
    wchar_t text[64] = L"";
    // The message takes no buffer length, so labels must fit in 64 characters with their zero. A
    // button without text leaves the result empty.
    SendMessageW(bar, TB_GETBUTTONTEXTW, id, (LPARAM)text);
    return text;
}

// A screen with the test menu bar.
struct BarScreen {
    ScreenLog log;
    HWND dlg = nullptr;
    HWND bar = nullptr;
    explicit BarScreen(UINT id = IDM_TESTBAR, int bmp = 0, int images = 0) {
        dlg = MakeScreen(L"Menu bar", &kEdit, 1, &log);
        bar = MakeBar(dlg, id, bmp, images);
    }
    ~BarScreen() {
        // Done in the destructor's body, while log still exists: the screen was given its address,
        // and members are destroyed only after the body.
        DestroyWindow(dlg);
        Pump(20);
    }
};

TEST(MenuBar, IsAToolbarAlongTheBottomWithTheResourceButtons) {
    BarScreen s;
    ASSERT_NE(nullptr, s.bar);
    wchar_t cls[64];
    GetClassNameW(s.bar, cls, 64);
    EXPECT_STREQ(TOOLBARCLASSNAMEW, cls);
    // The bar stands in the shell's menu-bar window, below the screen.
    EXPECT_EQ(s.bar, SHFindMenuBar(s.dlg));
    EXPECT_EQ(ShellMenuBarWindow(), GetParent(s.bar));
    // Its right end is left to the input panel's button.
    ExpectRect(WindowRect(s.bar), 0, 294, 240 - SHELL_SIP_BUTTON_WIDTH, 320);
    EXPECT_TRUE(IsWindowVisible(s.bar));

    ASSERT_EQ(3, SendMessageW(s.bar, TB_BUTTONCOUNT, 0, 0));
    struct Expected {
        int id;
        const wchar_t* text;
        bool enabled;
    } buttons[] = {
        {IDC_NEW, L"New", true}, {IDC_TOOLS, L"Tools", true}, {IDC_GREYED, L"Greyed", false}};
    LONG previousRight = 0;
    for (const Expected& b : buttons) {
        EXPECT_EQ(b.text, ButtonText(s.bar, b.id));
        LRESULT state = SendMessageW(s.bar, TB_GETSTATE, b.id, 0);
        EXPECT_EQ(b.enabled, (state & TBSTATE_ENABLED) != 0) << b.id;
        RECT br = ButtonRect(s.bar, b.id);
        EXPECT_GE(br.left, previousRight); // left to right, in resource order
        EXPECT_GE(br.top, 294);
        EXPECT_LE(br.bottom, 320);
        previousRight = br.right;
    }
}

TEST(MenuBar, CommandButtonSendsItsCommandToTheScreen) {
    BarScreen s;
    Tap(Center(ButtonRect(s.bar, IDC_NEW)));
    EXPECT_TRUE(PumpUntil([&] { return s.log.Count(WM_COMMAND, IDC_NEW) > 0; }));
    // Pumping on after the first command lets a duplicate show up before the exact counts are
    // checked.
    Pump(50);
    EXPECT_EQ(1, s.log.Count(WM_COMMAND, IDC_NEW));
    EXPECT_EQ(1, s.log.Count(WM_COMMAND)); // nothing else arrived as a command

    // Greyed buttons (in the resource, or by TB_SETSTATE) send nothing.
    Tap(Center(ButtonRect(s.bar, IDC_GREYED)));
    // State 0 clears the enabled bit, so this button now behaves like the one greyed in the
    // resource.
    SendMessageW(s.bar, TB_SETSTATE, IDC_NEW, 0);
    EXPECT_EQ(0, SendMessageW(s.bar, TB_GETSTATE, IDC_NEW, 0) & TBSTATE_ENABLED);
    Tap(Center(ButtonRect(s.bar, IDC_NEW)));
    Pump(150);
    EXPECT_EQ(1, s.log.Count(WM_COMMAND));

    SendMessageW(s.bar, TB_SETSTATE, IDC_NEW, TBSTATE_ENABLED);
    Tap(Center(ButtonRect(s.bar, IDC_NEW)));
    // Exactly 2: the first tap and this one. The taps made while the button was greyed must not
    // arrive late.
    EXPECT_TRUE(PumpUntil([&] { return s.log.Count(WM_COMMAND, IDC_NEW) == 2; }));
}

TEST(MenuBar, HiddenButtonsTakeNoRoom) {
    BarScreen s;
    RECT tools = ButtonRect(s.bar, IDC_TOOLS);
    SendMessageW(s.bar, TB_HIDEBUTTON, IDC_NEW, TRUE);
    EXPECT_TRUE(SendMessageW(s.bar, TB_ISBUTTONHIDDEN, IDC_NEW, 0));
    RECT moved = ButtonRect(s.bar, IDC_TOOLS);
    // Compared without pumping: the buttons to the right have to close up as soon as the message
    // returns.
    EXPECT_LT(moved.left, tools.left);
    SendMessageW(s.bar, TB_HIDEBUTTON, IDC_NEW, FALSE);
    EXPECT_FALSE(SendMessageW(s.bar, TB_ISBUTTONHIDDEN, IDC_NEW, 0));
}

TEST(MenuBar, GetSubMenuReturnsThePopupOfAMenuButton) {
    BarScreen s;
    HMENU popup = (HMENU)SendMessageW(s.bar, SHCMBM_GETSUBMENU, 0, IDC_TOOLS);
    ASSERT_NE(nullptr, popup);
    // It must be the same handle as in the bar's own menu, at position 1 for the second button,
    // and not a copy; otherwise greying an item would not show in the popup that opens.
    EXPECT_EQ(GetSubMenu((HMENU)SendMessageW(s.bar, SHCMBM_GETMENU, 0, 0), 1), popup);
    ASSERT_EQ(3, GetMenuItemCount(popup));
    EXPECT_EQ((UINT)IDC_FIND, GetMenuItemID(popup, 0));
    EXPECT_TRUE(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ((UINT)IDC_EXIT, GetMenuItemID(popup, 2));
    // A plain command button and an unknown id both answer null, so a caller has to check before
    // using the menu.
    EXPECT_EQ(nullptr, (HMENU)SendMessageW(s.bar, SHCMBM_GETSUBMENU, 0, IDC_NEW));
    EXPECT_EQ(nullptr, (HMENU)SendMessageW(s.bar, SHCMBM_GETSUBMENU, 0, 12345));
    // The screens grey items of it.
    EnableMenuItem(popup, IDC_FIND, MF_GRAYED);
    EXPECT_TRUE(GetMenuState(popup, IDC_FIND, MF_BYCOMMAND) & MF_GRAYED);
}

// Drives the popup a tap opens: step by step from a thread timer inside its modal loop.
struct PopupDriver {
    RECT menu = {};
    bool seen = false;
    int step = 0;
    std::vector<UINT> keys;
};
// A timer callback gets no pointer of its own, so it finds the current case's driver here. It is
// set before the timer starts and cleared only after the timer is killed.
PopupDriver* g_driver;

void CALLBACK DrivePopup(HWND, UINT, UINT_PTR, DWORD) {
    // #32768 is the system's window class for popup menus. Ticks before the menu is visible do
    // nothing and use up no key.
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) return;
    // The place is recorded on the first tick that sees the menu, because the keys sent next may
    // close it.
    if (!g_driver->seen) {
        g_driver->seen = true;
        GetWindowRect(menu, &g_driver->menu);
    }
    // The script's keys one per tick; a menu still open after them is closed.
    UINT vk = VK_ESCAPE;
    // With the keys Down and Return, the first tick posts Down, the second Return, and a third
    // would post Escape if the menu were still open. This way a failed choice cannot leave the
    // test stuck in the modal loop.
    if (g_driver->step < (int)g_driver->keys.size()) vk = g_driver->keys[g_driver->step++];
    PostMessageW(menu, WM_KEYDOWN, vk, 0);
    PostMessageW(menu, WM_KEYUP, vk, 0xC0000000);
}

TEST(MenuBar, MenuButtonOpensItsPopupAboveAndTheChoiceArrives) {
    struct Case {
        std::vector<UINT> keys;
        int command; // expected WM_COMMAND, 0 for none
    } cases[] = {
        {{VK_DOWN, VK_RETURN}, IDC_FIND},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, IDC_EXIT}, // the separator is skipped
        {{VK_ESCAPE}, 0},
    };
    for (const Case& c : cases) {
        BarScreen s;
        PopupDriver driver;
        driver.keys = c.keys;
        g_driver = &driver;
        // With no window given, the requested id is ignored; the returned one is needed to kill
        // the timer.
        UINT_PTR timer = SetTimer(nullptr, 0, 50, DrivePopup);
        RECT button = ButtonRect(s.bar, IDC_TOOLS);
        Tap(Center(button));
        // Shows that the script was played to its end, since step advances only when a key is
        // taken from it.
        PumpUntil([&] { return driver.step == (int)c.keys.size(); });
        // The timer is still running here, so a menu that remains open gets its Escape, and the
        // chosen command has time to arrive.
        Pump(200);
        KillTimer(nullptr, timer);
        g_driver = nullptr;
        ASSERT_TRUE(driver.seen);
        // One pixel of overlap with the button's top edge is allowed.
        EXPECT_LE(driver.menu.bottom, button.top + 1); // above the button
        EXPECT_GE(driver.menu.top, 0);
        EXPECT_NEAR(button.left, driver.menu.left, 2);
        if (c.command) {
            EXPECT_EQ(1, s.log.Count(WM_COMMAND, c.command));
            // Together with the line before, this proves that the chosen item arrived once and
            // that no other command came with it.
            EXPECT_EQ(1, s.log.Count(WM_COMMAND));
        } else {
            EXPECT_EQ(0, s.log.Count(WM_COMMAND));
        }
        // The button itself is no command for the screen.
        EXPECT_EQ(0, s.log.Count(WM_COMMAND, IDC_TOOLS));
        // The button must come up again after a choice and also after Escape.
        EXPECT_FALSE(SendMessageW(s.bar, TB_ISBUTTONPRESSED, IDC_TOOLS, 0));
    }
}

TEST(MenuBar, AddsTheBitmapForImageButtons) {
    BarScreen s(IDM_EMPTYPOPUPBAR, IDB_TESTPAGES, 2);
    ASSERT_NE(nullptr, s.bar);
    HIMAGELIST images = (HIMAGELIST)SendMessageW(s.bar, TB_GETIMAGELIST, 0, 0);
    ASSERT_NE(nullptr, images);
    // The bitmap is one strip, cut into as many images as the caller announced in cBmpImages.
    EXPECT_EQ(2, ImageList_GetImageCount(images));
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    EXPECT_EQ(16, cx);
    EXPECT_EQ(16, cy);

    TBBUTTON pages[2] = {};
    // The first number is the image index and the second the command id, so image 0 belongs to 900
    // and image 1 to 901.
    pages[0] = {0, 900, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
    pages[1] = {1, 901, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
    ASSERT_TRUE(SendMessageW(s.bar, TB_ADDBUTTONSW, 2, (LPARAM)pages));
    // The two added buttons join the one from the resource.
    EXPECT_EQ(3, SendMessageW(s.bar, TB_BUTTONCOUNT, 0, 0));
    RECT next = ButtonRect(s.bar, 901);
    EXPECT_GE(next.top, 294);
    // The second added button is tapped, so a mix-up of the two would show as command 900.
    Tap(Center(next));
    EXPECT_TRUE(PumpUntil([&] { return s.log.Count(WM_COMMAND, 901) == 1; }));
    EXPECT_EQ(0, s.log.Count(WM_COMMAND, 900));
}

// "#n" buttons show image n and no text once the screen has added the bitmap; a text that
// is not "#" and a number stays a text.
TEST(MenuBar, HashNumberButtonsShowTheirImage) {
    BarScreen s(IDM_IMAGEBAR);
    ASSERT_NE(nullptr, s.bar);
    TBADDBITMAP add = {GetModuleHandleW(nullptr), IDB_TESTPAGES};
    // The answer is the index of the first image added. It has to be 0 for the number in a "#n"
    // label to be the image's index directly.
    ASSERT_EQ(0, SendMessageW(s.bar, TB_ADDBITMAP, 2, (LPARAM)&add));
    struct Case {
        // I_IMAGENONE marks a button without an image. The cases pair it with a text, and an image
        // index with an empty text.
        int id, image;
        const wchar_t* text;
    } cases[] = {
        {40225, I_IMAGENONE, L"Details"}, {900, 0, L""}, {901, 1, L""}, {902, I_IMAGENONE, L"#x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TBBUTTONINFOW info = {};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_IMAGE;
        // -1 means that no button has this id, which keeps a missing button apart from one with
        // the wrong image.
        ASSERT_NE(-1, SendMessageW(s.bar, TB_GETBUTTONINFOW, c.id, (LPARAM)&info));
        EXPECT_EQ(c.image, info.iImage);
        EXPECT_EQ(c.text, ButtonText(s.bar, c.id));
    }
    // An image button is about as wide as its image, far narrower than a text button.
    RECT image = ButtonRect(s.bar, 900), text = ButtonRect(s.bar, 40225);
    // Twice the width of a 16-pixel image, which leaves room for the button's own margins.
    EXPECT_LT(image.right - image.left, 32);
    EXPECT_GT(text.right - text.left, image.right - image.left);
    Tap(Center(ButtonRect(s.bar, 901)));
    EXPECT_TRUE(PumpUntil([&] { return s.log.Count(WM_COMMAND, 901) == 1; }));
}

TEST(MenuBar, AcceptsTheDeviceRecordSize) {
    ScreenLog log;
    HWND dlg = MakeScreen(L"Small record", &kEdit, 1, &log);
    // 36 goes into cbSize in place of sizeof mb, so the call has to accept that size too and still
    // fill in hwndMB.
    EXPECT_NE(nullptr, MakeBar(dlg, IDM_TESTBAR, 0, 0, 36));
    DestroyWindow(dlg);
    Pump(20);
}

TEST(MenuBar, MissingResourceMakesNoBar) {
    ScreenLog log;
    HWND dlg = MakeScreen(L"No bar", &kEdit, 1, &log);
    SHMENUBARINFO mb = {};
    mb.cbSize = sizeof mb;
    mb.hwndParent = dlg;
    mb.nToolBarId = 999;
    mb.hInstRes = GetModuleHandleW(nullptr);
    // A value other than null, so that finding null afterwards proves the failed call cleared the
    // field.
    mb.hwndMB = (HWND)1;
    EXPECT_FALSE(SHCreateMenuBar(&mb));
    EXPECT_EQ(nullptr, mb.hwndMB);
    EXPECT_EQ(nullptr, FindWindowExW(dlg, nullptr, TOOLBARCLASSNAMEW, nullptr));
    // The id is valid again, which leaves the missing parent as the only reason for the next
    // refusal.
    mb.nToolBarId = IDM_TESTBAR;
    mb.hwndParent = nullptr;
    EXPECT_FALSE(SHCreateMenuBar(&mb));
    EXPECT_FALSE(SHCreateMenuBar(nullptr));
    DestroyWindow(dlg);
    Pump(20);
}

TEST(MenuBar, GoesWithItsScreen) {
    ScreenLog log;
    HWND dlg = MakeScreen(L"Short-lived", &kEdit, 1, &log);
    HWND bar = MakeBar(dlg, IDM_TESTBAR);
    ASSERT_TRUE(IsWindow(bar));
    DestroyWindow(dlg);
    // Checked without pumping: the bar has to be destroyed within DestroyWindow, although it is
    // not a child of the screen but stands in the shell's menu-bar window.
    EXPECT_FALSE(IsWindow(bar));
}

// One bar shows at a time: the innermost screen's, or the nearest outer one's when the
// innermost has none; a screen's bar goes with it and the outer bar shows again.
TEST(MenuBar, TheInnermostScreensBarShowsAndTheOuterOneComesBack) {
    ScreenLog outerLog, innerLog, plainLog;
    HWND outer = MakeScreen(L"Outer", &kEdit, 1, &outerLog);
    HWND outerBar = MakeBar(outer, IDM_TESTBAR);
    HWND inner = MakeScreen(L"Inner", &kEdit, 1, &innerLog, outer);
    HWND innerBar = MakeBar(inner, IDM_TESTBAR);
    ASSERT_TRUE(outerBar && innerBar);
    EXPECT_TRUE(IsWindowVisible(innerBar));
    EXPECT_FALSE(IsWindowVisible(outerBar));
    ExpectRect(WindowRect(innerBar), 0, 294, 240 - SHELL_SIP_BUTTON_WIDTH, 320);

    DestroyWindow(inner);
    Pump(20);
    EXPECT_FALSE(IsWindow(innerBar));
    EXPECT_TRUE(IsWindowVisible(outerBar));

    HWND plain = MakeScreen(L"No bar", &kEdit, 1, &plainLog, outer);
    EXPECT_TRUE(IsWindowVisible(outerBar));
    DestroyWindow(plain);
    DestroyWindow(outer);
    Pump(20);
    EXPECT_FALSE(IsWindow(outerBar));
    EXPECT_FALSE(IsWindowVisible(ShellMenuBarWindow()));
}

bool PanelUp() {
    SIPINFO info = {};
    info.cbSize = sizeof info;
    return SipGetInfo(&info) && (info.fdwFlags & SIPF_ON);
}

// The input panel's button at the bar's right end: a tap puts the panel up and the screens
// hear of it (WM_SETTINGCHANGE), a second tap puts it down; a tap leaves the activation with
// the screen. A bar made with SHCMBF_HIDESIPBUTTON has no such button.
TEST(MenuBar, ThePanelButtonPutsThePanelUpAndDown) {
    SipShowIM(SIPF_OFF);
    const POINT button = {240 - SHELL_SIP_BUTTON_WIDTH / 2, 320 - SHELL_MENUBAR_HEIGHT / 2};
    {
        BarScreen s;
        const int heard = s.log.Count(WM_SETTINGCHANGE);
        Tap(button);
        EXPECT_TRUE(PumpUntil(PanelUp));
        EXPECT_GT(s.log.Count(WM_SETTINGCHANGE), heard);
        EXPECT_EQ(s.dlg, GetActiveWindow());
        Tap(button);
        EXPECT_TRUE(PumpUntil([] { return !PanelUp(); }));
        EXPECT_EQ(s.dlg, GetActiveWindow());
    }
    ScreenLog log;
    HWND dlg = MakeScreen(L"No panel button", &kEdit, 1, &log);
    ASSERT_NE(nullptr, MakeBar(dlg, IDM_TESTBAR, 0, 0, 0, SHCMBF_HIDESIPBUTTON));
    Tap(button);
    Pump(200);
    EXPECT_FALSE(PanelUp());
    DestroyWindow(dlg);
    Pump(20);
}

TEST(MenuBar, MadeBeforeSHInitDialogStillEndsAtTheBottom) {
    ScreenLog log;
    // No size flags yet, so the bar is made while the screen still has its first size. The later
    // SHInitDialog resizes the screen, and the bar must still end up at 294 to 320.
    log.shellFlags = 0;
    HWND dlg = MakeScreen(L"Late", &kEdit, 1, &log);
    HWND bar = MakeBar(dlg, IDM_TESTBAR);
    SHINITDLGINFO info = {SHIDIM_FLAGS, dlg, SHIDIF_SIZEDLGFULLSCREEN};
    SHInitDialog(&info);
    RECT rc;
    GetWindowRect(bar, &rc);
    EXPECT_EQ(294, rc.top);
    EXPECT_EQ(320, rc.bottom);
    DestroyWindow(dlg);
    Pump(20);
}

} // namespace
