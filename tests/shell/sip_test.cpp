// The input panel: its place and SipGetInfo, WM_SETTINGCHANGE, and typing into the focused
// control without taking the focus.
#include "tests/shell/shelltest.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Drives the input panel the way a user would, by showing it, tapping its keys with the pen and
// reading what arrives in real edit controls. SipShowIM sets the state, SipGetInfo reports it, and
// the screens' logs record the messages in between. The shown state outlasts a single test, so the
// tests set it at their start and leave the panel hidden. Typing tests must focus an edit before
// the first tap, since the keys go to whichever control has the focus.
const int kLineId = 1001, kTextId = 1002;
// The styles decide what Enter does: ES_WANTRETURN lets the second edit keep it, while from the
// first it goes to the default button.
const DlgItemSpec kEdits[] = {
    {L"EDIT", L"", kLineId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 120, 12},
    {L"EDIT", L"", kTextId, WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 4, 20, 120, 40},
    {L"BUTTON", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 64, 40, 14},
};

std::wstring Text(HWND hwnd) {
    wchar_t buf[256] = L"";
    GetWindowTextW(hwnd, buf, 256);
    return buf;
}

// cbSize must be filled in before the call; a record with the wrong size is refused.
SIPINFO Info() {
    SIPINFO si = {};
    si.cbSize = sizeof si;
    EXPECT_TRUE(SipGetInfo(&si));
    return si;
}

// Looks the key up anew for each tap, because the mode key changes which keys are showing. The
// pump afterwards lets the panel and the edit handle the tap before the caller reads the text.
void TapKey(const wchar_t* label) {
    RECT rc;
    ASSERT_TRUE(ShellInputPanelKeyRect(label, &rc)) << label;
    Tap(Center(rc));
    Pump(60);
}

TEST(InputPanel, SipGetInfoFollowsSipShowIM) {
    // Repeating SIPF_ON checks that a second request succeeds and leaves the state alone.
    struct Step {
        DWORD flags;
        bool shown;
    } steps[] = {{SIPF_OFF, false}, {SIPF_ON, true}, {SIPF_ON, true},
                 {SIPF_OFF, false}, {SIPF_ON, true}, {SIPF_OFF, false}};
    for (const Step& s : steps) {
        EXPECT_TRUE(SipShowIM(s.flags));
        Pump(20);
        SIPINFO si = Info();
        EXPECT_EQ(s.shown, (si.fdwFlags & SIPF_ON) != 0);
        EXPECT_EQ(0, si.rcVisibleDesktop.left);
        EXPECT_EQ(26, si.rcVisibleDesktop.top);
        EXPECT_EQ(240, si.rcVisibleDesktop.right);
        EXPECT_EQ(s.shown ? 214 : 320, si.rcVisibleDesktop.bottom);
        // Directly above the menu bar.
        EXPECT_EQ(0, si.rcSipRect.left);
        EXPECT_EQ(320 - 26 - SHELL_SIP_HEIGHT, si.rcSipRect.top);
        EXPECT_EQ(240, si.rcSipRect.right);
        EXPECT_EQ(320 - 26, si.rcSipRect.bottom);
        // The window is expected to exist after an OFF step too: hiding changes its visibility
        // only, and rcSipRect stays the same.
        HWND panel = ShellInputPanelWindow();
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(s.shown, IsWindowVisible(panel) != FALSE);
        if (s.shown) {
            RECT rc;
            GetWindowRect(panel, &rc);
            EXPECT_TRUE(EqualRect(&rc, &si.rcSipRect));
        }
    }
}

TEST(InputPanel, SipGetInfoWantsItsRecord) {
    EXPECT_FALSE(SipGetInfo(nullptr));
    SIPINFO si = {};
    si.cbSize = 8;
    EXPECT_FALSE(SipGetInfo(&si));
}

TEST(InputPanel, ChangesReachTheScreensAsSettingChange) {
    // Starting hidden makes the next SIPF_ON a real change; otherwise no message would be sent.
    SipShowIM(SIPF_OFF);
    ScreenLog first, second;
    HWND a = MakeScreen(L"Notes", kEdits, 3, &first);
    HWND b = MakeScreen(L"Other", kEdits, 3, &second);
    // Drops what was logged while the screens were being created, so the counts below start from
    // zero.
    first.events.clear();
    second.events.clear();

    SipShowIM(SIPF_ON);
    // Must stop the test on failure, because Find returns null when no such event was logged and
    // its result is dereferenced below.
    ASSERT_EQ(1, first.Count(WM_SETTINGCHANGE, SPI_SETSIPINFO));
    EXPECT_EQ(1, second.Count(WM_SETTINGCHANGE, SPI_SETSIPINFO));
    // The new state is already what SipGetInfo reports when the message arrives.
    EXPECT_EQ(214, first.Find(WM_SETTINGCHANGE, SPI_SETSIPINFO)->sipBottom);

    SipShowIM(SIPF_ON); // no change, no message
    EXPECT_EQ(1, first.Count(WM_SETTINGCHANGE, SPI_SETSIPINFO));

    SipShowIM(SIPF_OFF);
    ASSERT_EQ(2, first.Count(WM_SETTINGCHANGE, SPI_SETSIPINFO));
    EXPECT_EQ(320, first.events.back().sipBottom);
    DestroyWindow(b);
    DestroyWindow(a);
    Pump(20);
}

// Keeps a screen and the shown panel for the length of a test. The dialog logs through a pointer
// to log, so the destructor destroys the window while that member is still alive.
struct TypingScreen {
    ScreenLog log;
    HWND dlg, line, text;
    TypingScreen() {
        dlg = MakeScreen(L"Typing", kEdits, 3, &log);
        line = GetDlgItem(dlg, kLineId);
        text = GetDlgItem(dlg, kTextId);
        SipShowIM(SIPF_ON);
        Pump(50);
    }
    ~TypingScreen() {
        SipShowIM(SIPF_OFF);
        DestroyWindow(dlg);
        Pump(20);
    }
};

TEST(InputPanel, TypesIntoTheFocusedEditAndKeepsTheFocusThere) {
    TypingScreen s;
    SetFocus(s.line);
    Pump(20);
    struct Case {
        std::vector<const wchar_t*> keys;
        const wchar_t* text; // the edit's text afterwards
    } cases[] = {
        {{L"h", L"i", L"space"}, L"hi "},
        {{L"shift", L"b", L"c"}, L"hi Bc"}, // shift holds for one letter
        {{L"back"}, L"hi B"},
        {{L"123", L"4", L"2", L"123", L"k"}, L"hi B42k"},
        {{L",", L"."}, L"hi B42k,."},
    };
    // The cases build on each other's text in the same edit. The mode key is asked for as "123"
    // both times, the second time to get from the digits back to the letters for "k".
    for (const Case& c : cases) {
        for (const wchar_t* key : c.keys)
            TapKey(key);
        EXPECT_EQ(c.text, Text(s.line));
        // A tap on an ordinary window would activate it and take the focus away; both must still
        // be where they were.
        EXPECT_EQ(s.line, GetFocus());
        EXPECT_EQ(s.dlg, GetActiveWindow());
    }
}

TEST(InputPanel, EnterIsTheKeyboardsEnter) {
    TypingScreen s;
    // A multi-line edit that wants it takes a new line...
    SetFocus(s.text);
    Pump(20);
    TapKey(L"x");
    TapKey(L"enter");
    TapKey(L"y");
    EXPECT_EQ(L"x\r\ny", Text(s.text));
    EXPECT_EQ(0, s.log.Count(WM_COMMAND, IDOK));
    // ...in a single-line edit it presses the default button.
    SetFocus(s.line);
    Pump(20);
    TapKey(L"enter");
    // The edits' own notifications are logged as WM_COMMAND too, under their control ids, so
    // counting by IDOK picks out the button press.
    EXPECT_TRUE(PumpUntil([&] { return s.log.Count(WM_COMMAND, IDOK) == 1; }));
}

TEST(InputPanel, KeysAreFoundByLabel) {
    SipShowIM(SIPF_ON);
    SIPINFO si = Info();
    for (const wchar_t* label : {L"q", L"P", L"m", L"space", L"back", L"enter", L"shift", L"123"}) {
        RECT rc;
        ASSERT_TRUE(ShellInputPanelKeyRect(label, &rc)) << label;
        RECT inside;
        // The intersection equals the key's rectangle only if the key lies wholly inside the
        // panel; an empty rectangle fails as well.
        EXPECT_TRUE(IntersectRect(&inside, &rc, &si.rcSipRect) && EqualRect(&inside, &rc)) << label;
    }
    RECT rc;
    // The whole label has to match, not just its first letter.
    EXPECT_FALSE(ShellInputPanelKeyRect(L"qq", &rc));
    EXPECT_FALSE(ShellInputPanelKeyRect(L"7", &rc)); // the digits are not showing
    SipShowIM(SIPF_OFF);
}

} // namespace
