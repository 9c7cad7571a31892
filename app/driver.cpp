// The screen-test driver. A thread timer fires inside every modal loop of the program
// (dialogs, message boxes, menus); each tick runs at most one step. Actions are posted as
// the input a person would give, so the tick returns at once and the program reacts in its
// own loops; checks retry until they hold or the step's time runs out.
#include "app/driver.h"

#include "app/driver_script.h"
#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/screenshot.h"
#include "device/shell/shell.h"
#include "device/system/screen.h"
#include "draw/drawlog.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Outcome { Done, Again, Failed };

struct DriverState {
    std::vector<DriverStep> steps;
    size_t next = 0;        // the step to run
    DWORD stepStart = 0;    // tick count when the step was first tried
    DWORD timeoutMs = 3000; // how long a check may wait for its condition
    DWORD waitUntil = 0;
    int menuPresses = 0;    // Down presses the running menu step has made
    HWND typing = nullptr;  // the control the running type step types into
    size_t typed = 0;       // how many of its characters it has typed
    bool inputSent = false; // the running tap at or key step gave its input to the system
    int idleTicks = 0;      // ticks of the running screenshot step that found the program idle
    bool finished = false;
    std::wstring problem;                  // what the failing step found
    HANDLE stepLog = INVALID_HANDLE_VALUE; // KINFOLIO_STEPLOG: a line per finished step
    LARGE_INTEGER clockStart{}, clockRate{};
};
// The driver runs on the program's one thread, from its timer; the state lives for the run.
DriverState g_driver;

const DWORD kTickMs = 25;
// Idle ticks in a row before a screenshot is taken.
const int kIdleTicksBeforeScreenshot = 2;
// With a step log the driver asks for the shortest tick there is (the system raises it to its
// minimum, 10 ms), so a check that holds is seen soon after the program becomes idle.
const DWORD kLogTickMs = 1;

void WriteError(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), n, nullptr, nullptr);
    utf8 += "\n";
    DWORD written;
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err && err != INVALID_HANDLE_VALUE)
        WriteFile(err, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    OutputDebugStringW(text.c_str());
}

// One line per finished step: milliseconds since the driver started, the script line, the
// step. A check finishes at the first tick that finds it holding; the timer is served only
// when the program has no input, sent, posted or paint message left, so after an action the
// next check's time is when the program was idle again (to within one tick when the action
// took less than a tick).
void LogStep(const DriverStep& step) {
    DriverState& d = g_driver;
    if (d.stepLog == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    double ms = 1000.0 * static_cast<double>(now.QuadPart - d.clockStart.QuadPart) /
                static_cast<double>(d.clockRate.QuadPart);
    std::wstring text = step.source;
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), n, nullptr, nullptr);
    char head[48];
    snprintf(head, sizeof head, "%.2f\t%d\t", ms, step.line);
    std::string line = head + utf8 + "\n";
    DWORD written;
    WriteFile(d.stepLog, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

[[noreturn]] void Fail(const DriverStep& step, const std::wstring& why) {
    WriteError(L"script line " + std::to_wstring(step.line) + L": " + step.source + L"\n  " + why);
    ExitProcess(3);
}

// A Unix path ("/tmp/x.png") names a file on Wine's Z: drive.
std::wstring HostPath(const std::wstring& path) {
    std::wstring p = path;
    for (auto& c : p)
        if (c == L'/') c = L'\\';
    if (!p.empty() && p[0] == L'\\' && (p.size() < 2 || p[1] != L'\\')) p = L"Z:" + p;
    return p;
}

struct FindState {
    HWND screen = nullptr;     // innermost enabled screen opened by OpenScreen
    HWND messageBox = nullptr; // an open message box
    HWND menu = nullptr;       // an open popup menu
};

BOOL CALLBACK CollectWindow(HWND wnd, LPARAM lParam) {
    auto* found = reinterpret_cast<FindState*>(lParam);
    if (!IsWindowVisible(wnd)) return TRUE;
    wchar_t cls[32];
    GetClassNameW(wnd, cls, 32);
    if (lstrcmpW(cls, L"#32768") == 0) {
        found->menu = wnd;
    } else if (lstrcmpW(cls, L"#32770") == 0 && IsWindowEnabled(wnd)) {
        if (ScreenDialogId(wnd))
            found->screen = wnd;
        else
            found->messageBox = wnd;
    }
    return TRUE;
}

FindState FindWindows() {
    FindState found;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&found));
    // Popup menus belong to the desktop's thread list in some systems; look there too.
    if (!found.menu) {
        HWND m = FindWindowW(L"#32768", nullptr);
        if (m && IsWindowVisible(m)) found.menu = m;
    }
    return found;
}

std::wstring WindowText(HWND wnd) {
    int n = GetWindowTextLengthW(wnd);
    std::wstring s(n + 1, L'\0');
    GetWindowTextW(wnd, s.data(), n + 1);
    s.resize(lstrlenW(s.c_str()));
    return s;
}

std::wstring LoadResString(UINT id) {
    const wchar_t* p = nullptr;
    int n = LoadStringW(g_hRes, id, reinterpret_cast<LPWSTR>(&p), 0);
    return n > 0 ? std::wstring(p, n) : std::wstring();
}

bool ParseInt(const std::wstring& word, int* out) {
    if (word.empty()) return false;
    wchar_t* end = nullptr;
    long v = wcstol(word.c_str(), &end, 0);
    if (*end) return false;
    *out = static_cast<int>(v);
    return true;
}

COLORREF ColourByName(const std::wstring& name, bool* ok) {
    *ok = true;
    if (name == L"blue") return RGB(0, 0, 255);
    if (name == L"red") return RGB(255, 0, 0);
    if (name == L"black") return RGB(0, 0, 0);
    if (name == L"green") return RGB(0, 200, 0);
    *ok = false;
    return 0;
}

std::wstring ColourName(COLORREF c) {
    switch (c) {
    case RGB(0, 0, 255): return L"blue";
    case RGB(255, 0, 0): return L"red";
    case RGB(0, 0, 0): return L"black";
    case RGB(0, 200, 0): return L"green";
    }
    wchar_t buf[16];
    _snwprintf(buf, 15, L"0x%06lX", static_cast<unsigned long>(c));
    buf[15] = 0;
    return buf;
}

void PostMouse(HWND wnd, UINT down, UINT up, POINT pt) {
    LPARAM lp = MAKELPARAM(pt.x, pt.y);
    WPARAM keys = down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON;
    PostMessageW(wnd, down, keys, lp);
    if (up) PostMessageW(wnd, up, 0, lp);
}

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The front screen, or a failure text when something else is in front.
HWND FrontScreen(std::wstring* why) {
    FindState w = FindWindows();
    if (w.messageBox) {
        *why = L"a message box is open: \"" + WindowText(w.messageBox) + L"\"";
        return nullptr;
    }
    if (w.menu) {
        *why = L"a menu is open";
        return nullptr;
    }
    if (!w.screen) *why = L"no screen is shown";
    return w.screen;
}

// A control of the front screen that a person could reach: shown and enabled.
HWND Reachable(HWND screen, int id, std::wstring* why, bool mustBeEnabled = true) {
    HWND ctl = GetDlgItem(screen, id);
    if (!ctl) {
        *why = L"dialog " + std::to_wstring(ScreenDialogId(screen)) + L" has no control " +
               std::to_wstring(id);
        return nullptr;
    }
    if (!IsWindowVisible(ctl)) {
        *why = L"control " + std::to_wstring(id) + L" is hidden";
        return nullptr;
    }
    if (mustBeEnabled && !IsWindowEnabled(ctl)) {
        *why = L"control " + std::to_wstring(id) + L" is greyed";
        return nullptr;
    }
    return ctl;
}

bool IsStatic(HWND wnd) {
    wchar_t cls[32];
    GetClassNameW(wnd, cls, 32);
    return lstrcmpiW(cls, L"Static") == 0;
}

bool IsListView(HWND wnd) {
    wchar_t cls[32];
    GetClassNameW(wnd, cls, 32);
    return lstrcmpiW(cls, WC_LISTVIEWW) == 0;
}

// The point of a list row (and column) in the list's client coordinates.
bool ListRowPoint(HWND list, int row, int col, POINT* pt, std::wstring* why) {
    int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    if (row < 0 || row >= count) {
        *why = L"the list has " + std::to_wstring(count) + L" rows";
        return false;
    }
    SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
    RECT r{};
    if (col > 0) {
        r.top = col;
        r.left = LVIR_BOUNDS;
        if (!SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&r))) {
            *why = L"the list has no column " + std::to_wstring(col);
            return false;
        }
    } else {
        // Column 0's bounds are the whole row; keep to the first column's width.
        r.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
        int w = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
        if (w > 0 && r.left + w < r.right) r.right = r.left + w;
    }
    *pt = Centre(r);
    return true;
}

// The item at `index` among the visible items of a tree.
HTREEITEM VisibleTreeItem(HWND tree, int index) {
    auto item =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
    for (int i = 0; item && i < index; ++i)
        item = reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)));
    return item;
}

// The middle of the text of the tree's i-th visible item, which must be in view.
bool TreeItemPoint(HWND tree, int index, POINT* pt, std::wstring* why) {
    HTREEITEM item = VisibleTreeItem(tree, index);
    RECT r{}, client;
    std::memcpy(&r, &item, sizeof item); // the item goes in, its rectangle comes out
    if (!item || !SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) {
        *why = L"the tree has no visible item " + std::to_wstring(index);
        return false;
    }
    GetClientRect(tree, &client);
    *pt = Centre(r);
    if (!PtInRect(&client, *pt)) {
        *why = L"the tree's item " + std::to_wstring(index) + L" is scrolled out of view";
        return false;
    }
    return true;
}

// Where a command sits on the screen's menu bar: a button, or an item of a button's menu.
// Returns false with a reason when a person could not choose it.
bool CommandAvailable(HWND screen, int id, std::wstring* why) {
    HWND bar = SHFindMenuBar(screen);
    if (!bar) {
        *why = L"the screen has no menu bar";
        return false;
    }
    LRESULT index = SendMessageW(bar, TB_COMMANDTOINDEX, id, 0);
    if (index >= 0) {
        LRESULT state = SendMessageW(bar, TB_GETSTATE, id, 0);
        if (state & TBSTATE_HIDDEN) {
            *why = L"menu-bar button " + std::to_wstring(id) + L" is hidden";
            return false;
        }
        if (!(state & TBSTATE_ENABLED)) {
            *why = L"menu-bar button " + std::to_wstring(id) + L" is greyed";
            return false;
        }
        return true;
    }
    int buttons = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < buttons; ++i) {
        TBBUTTON b{};
        SendMessageW(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
        auto menu = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, b.idCommand));
        if (!menu) continue;
        // Searches sub-menus too.
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE;
        if (GetMenuItemInfoW(menu, id, FALSE, &info)) {
            if (info.fState & MFS_GRAYED) {
                *why = L"menu item " + std::to_wstring(id) + L" is greyed";
                return false;
            }
            return true;
        }
    }
    *why = L"command " + std::to_wstring(id) + L" is not on the screen's menu bar";
    return false;
}

// Chooses the item `id` of the open popup menu with the keyboard, as a person would: Down
// until the item is highlighted, then Return. A menu may open with an item highlighted
// already (or have the program press keys into it as it opens), so each call first waits
// for the thread's pending input to be taken, reads which item is highlighted and presses
// Down once; the highlight is read again at the next call. Again until the item is
// highlighted and Return is pressed.
Outcome ChooseMenuItem(HWND menuWnd, int id, std::wstring* why) {
    auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWnd, MN_GETHMENU, 0, 0));
    if (!menu) {
        *why = L"the open menu cannot be read";
        return Outcome::Failed;
    }
    if (HIWORD(GetQueueStatus(QS_INPUT))) {
        *why = L"the program's input is still being taken";
        return Outcome::Again;
    }
    int count = GetMenuItemCount(menu), target = -1, highlighted = -1;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        if (info.fType & MFT_SEPARATOR) continue;
        if (info.fState & MFS_HILITE) highlighted = i;
        if (static_cast<int>(info.wID) == id && target < 0) {
            if (info.fState & MFS_GRAYED) {
                *why = L"menu item " + std::to_wstring(id) + L" is greyed";
                return Outcome::Failed;
            }
            target = i;
        }
    }
    if (target < 0) {
        *why = L"the open menu has no item " + std::to_wstring(id);
        return Outcome::Failed;
    }
    if (highlighted == target) {
        PostMessageW(menuWnd, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(menuWnd, WM_KEYUP, VK_RETURN, 0xC0000000);
        g_driver.menuPresses = 0;
        return Outcome::Done;
    }
    // Down wraps round from the last item to the first: a full round reaches every item
    // the keyboard can highlight.
    if (g_driver.menuPresses > count) {
        *why = L"Down does not highlight menu item " + std::to_wstring(id);
        return Outcome::Failed;
    }
    ++g_driver.menuPresses;
    PostMessageW(menuWnd, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menuWnd, WM_KEYUP, VK_DOWN, 0xC0000000);
    *why = L"menu item " + std::to_wstring(id) + L" is not highlighted";
    return Outcome::Again;
}

// Whether the program still has input, posted messages or windows to paint: the driver's
// actions are posted, and a check or screenshot waits until the program has taken them.
bool ProgramBusy() {
    return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE)) != 0;
}

// Types the text as keys, one run at a time: characters as they arrive from the panel, a line
// break as a press of Return that the program's loop translates. After a Return the rest waits
// until the program has taken it, since the loop posts the translated character behind what is
// already queued, and a Return may press a default button that changes the screen.
Outcome TypeText(HWND screen, const DriverStep& s, int id, std::wstring* why) {
    const std::wstring& text = s.words[2];
    if (!g_driver.typing) {
        HWND ctl = Reachable(screen, id, why);
        if (!ctl) return Outcome::Again;
        SetFocus(ctl);
        g_driver.typing = ctl;
        g_driver.typed = 0;
    } else if (ProgramBusy()) {
        *why = L"the program's input is still being taken";
        return Outcome::Again;
    }
    HWND ctl = g_driver.typing;
    if (!IsWindow(ctl)) {
        g_driver.typing = nullptr;
        Fail(s, L"control " + std::to_wstring(id) + L" went away while its text was typed");
    }
    while (g_driver.typed < text.size()) {
        wchar_t c = text[g_driver.typed++];
        if (c != L'\n') {
            PostMessageW(ctl, WM_CHAR, c, 1);
            continue;
        }
        LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(ctl, WM_KEYDOWN, VK_RETURN, scan | 1);
        PostMessageW(ctl, WM_KEYUP, VK_RETURN, scan | 1 | 0xC0000000);
        if (g_driver.typed < text.size()) {
            *why = L"a line break is still being taken";
            return Outcome::Again;
        }
    }
    g_driver.typing = nullptr;
    return Outcome::Done;
}

// A pen tap at a point of the screen, as the system's absolute pointer input.
std::vector<INPUT> PenInput(const DriverStep& s, int x, int y) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    if (x < 0 || y < 0 || x >= w || y >= h) Fail(s, L"the point is off the screen");
    std::vector<INPUT> pen(2);
    for (INPUT& in : pen) {
        in.type = INPUT_MOUSE;
        in.mi.dx = MulDiv(x, 65535, w - 1);
        in.mi.dy = MulDiv(y, 65535, h - 1);
    }
    pen[0].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN;
    pen[1].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP;
    return pen;
}

// key <name> [<count>]: presses and releases of a key of the device's keyboard or buttons.
std::vector<INPUT> KeyInput(const DriverStep& s) {
    static const struct {
        const wchar_t* name;
        WORD vk;
    } kKeys[] = {{L"return", VK_RETURN}, {L"up", VK_UP},         {L"down", VK_DOWN},
                 {L"left", VK_LEFT},     {L"right", VK_RIGHT},   {L"pageup", VK_PRIOR},
                 {L"pagedown", VK_NEXT}, {L"home", VK_HOME},     {L"end", VK_END},
                 {L"tab", VK_TAB},       {L"escape", VK_ESCAPE}, {L"back", VK_BACK}};
    WORD vk = 0;
    for (const auto& k : kKeys)
        if (s.words.size() > 1 && s.words[1] == k.name) vk = k.vk;
    int count = 1;
    if (!vk || s.words.size() > 3 || (s.words.size() == 3 && !ParseInt(s.words[2], &count)) ||
        count < 1)
        Fail(s, L"usage: key return|up|down|left|right|pageup|pagedown|home|end|tab|escape|back "
                L"[<count>]");
    std::vector<INPUT> keys(2 * static_cast<size_t>(count));
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = vk;
        keys[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        keys[i].ki.dwFlags = i % 2 ? KEYEVENTF_KEYUP : 0;
    }
    return keys;
}

std::wstring MessageBoxText(HWND box) {
    // The message text is the box's static control that holds text (the icon has none).
    std::wstring text;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[16];
        GetClassNameW(c, cls, 16);
        if (lstrcmpiW(cls, L"Static") == 0) {
            std::wstring t = WindowText(c);
            if (!t.empty()) text = t;
        }
    }
    return text;
}

// Turns the device screen to its other orientation, as the device's rotation does: the shell
// lays the bars and the screens out again before the display change returns.
Outcome Rotate(const DriverStep& s) {
    DEVMODEW now{};
    now.dmSize = sizeof now;
    if (!DevEnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &now))
        Fail(s, L"the display's settings cannot be read");
    DEVMODEW turn{};
    turn.dmSize = sizeof turn;
    turn.dmFields = DM_DISPLAYORIENTATION;
    turn.dmDisplayOrientation = now.dmDisplayOrientation == DMDO_DEFAULT ? DMDO_90 : DMDO_DEFAULT;
    LONG result = DevChangeDisplaySettingsExW(nullptr, &turn, nullptr, 0, nullptr);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        DevScreen own = DevGetScreen();
        bool toOwn = turn.dmDisplayOrientation == DMDO_DEFAULT;
        int width = toOwn ? own.width : own.height, height = toOwn ? own.height : own.width;
        Fail(s, L"the display cannot turn to " + std::to_wstring(width) + L" x " +
                    std::to_wstring(height) + L" (ChangeDisplaySettingsEx: " +
                    std::to_wstring(result) +
                    L"); Wine's virtual desktop has landscape sizes only, so a portrait screen "
                    L"turns to landscape but not back");
    }
    return Outcome::Done;
}

// The control is shown and wholly where a person sees it: below the navigation bar, above the
// menu bar and the input panel, within the screen's width (a drop-down list counts with its
// box closed, a control without its borders).
bool OnScreen(HWND ctl, std::wstring* why) {
    if (!IsWindowVisible(ctl)) {
        *why = L"the control is hidden";
        return false;
    }
    // Inside its borders, which a screen may leave off its edges (its full-width lists and
    // edits do).
    // The borders are what lies left of and above the client area (the right and the bottom
    // may hold scroll bars too).
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    GetWindowInfo(ctl, &info);
    const int side = info.rcClient.left - info.rcWindow.left;
    const int top = info.rcClient.top - info.rcWindow.top;
    RECT r = {info.rcWindow.left + side, info.rcWindow.top + top, info.rcWindow.right - side,
              info.rcWindow.bottom - top};
    SIPINFO sip{};
    sip.cbSize = sizeof sip;
    RECT seen = {0, SHELL_NAVBAR_HEIGHT, ShellScreenWidth(),
                 ShellScreenHeight() - SHELL_MENUBAR_HEIGHT};
    if (SipGetInfo(&sip) && (sip.fdwFlags & SIPF_ON) && sip.rcVisibleDesktop.bottom < seen.bottom)
        seen.bottom = sip.rcVisibleDesktop.bottom;
    // A list fitted to the full width stands one pixel (at 96 DPI) off each side.
    const int slack = SCALEX(1);
    if (r.left >= seen.left - slack && r.top >= seen.top && r.right <= seen.right + slack &&
        r.bottom <= seen.bottom)
        return true;
    *why = L"the control stands at (" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) +
           L")-(" + std::to_wstring(r.right) + L"," + std::to_wstring(r.bottom) +
           L"), outside the part of the screen a person sees: (" + std::to_wstring(seen.left) +
           L"," + std::to_wstring(seen.top) + L")-(" + std::to_wstring(seen.right) + L"," +
           std::to_wstring(seen.bottom) + L")";
    return false;
}

// Runs one step; Again when its condition does not hold yet.
Outcome RunStep(const DriverStep& s) {
    const auto& w = s.words;
    auto word = [&](size_t i) { return i < w.size() ? w[i] : std::wstring(); };
    auto number = [&](size_t i) {
        int v;
        if (!ParseInt(word(i), &v)) Fail(s, L"expected a number at word " + std::to_wstring(i + 1));
        return v;
    };
    std::wstring& why = g_driver.problem;
    const std::wstring& verb = w[0];

    // A tap at or key step that gave its input ends when the program has taken it, whatever
    // the input opened (a menu, a message box, another screen).
    if (g_driver.inputSent) {
        if (ProgramBusy()) {
            why = L"the program's input is still being taken";
            return Outcome::Again;
        }
        g_driver.inputSent = false;
        return Outcome::Done;
    }

    if (verb == L"wait") {
        if (!g_driver.waitUntil) g_driver.waitUntil = GetTickCount() + number(1);
        if (static_cast<LONG>(GetTickCount() - g_driver.waitUntil) < 0) return Outcome::Again;
        g_driver.waitUntil = 0;
        return Outcome::Done;
    }
    if (verb == L"timeout") {
        g_driver.timeoutMs = number(1);
        return Outcome::Done;
    }
    if (verb == L"screenshot") {
        if (w.size() != 2) Fail(s, L"usage: screenshot <file.png>");
        // What the screens show once they have taken the input and painted what it changed,
        // and the program has waited for input once since: windows painted in the tick before
        // reach the screen while the program waits.
        if (ProgramBusy()) {
            g_driver.idleTicks = 0;
            why = L"the screens still have input to take or windows to paint";
            return Outcome::Again;
        }
        if (++g_driver.idleTicks < kIdleTicksBeforeScreenshot) {
            why = L"the screens are being shown";
            return Outcome::Again;
        }
        g_driver.idleTicks = 0;
        GdiFlush();
        if (!ShellSaveScreenshot(HostPath(w[1]).c_str()))
            Fail(s, L"the screenshot could not be written");
        return Outcome::Done;
    }
    if (verb == L"rotate") {
        if (w.size() != 1) Fail(s, L"usage: rotate");
        return Rotate(s);
    }
    if (verb == L"expect" && word(1) == L"pixel") {
        // What the person sees at that point of the screen, as the screenshot would show it.
        if (w.size() != 7) Fail(s, L"usage: expect pixel <x> <y> <red> <green> <blue>");
        int x = number(2), y = number(3);
        COLORREF want = RGB(number(4), number(5), number(6));
        int width, height;
        std::vector<uint8_t> rgb;
        if (!ShellCaptureScreen(&width, &height, &rgb)) {
            why = L"the screen could not be captured";
            return Outcome::Again;
        }
        if (x < 0 || y < 0 || x >= width || y >= height) Fail(s, L"the point is off the screen");
        const uint8_t* p = &rgb[((size_t)y * width + x) * 3];
        if (RGB(p[0], p[1], p[2]) == want) return Outcome::Done;
        why = L"the pixel is " + std::to_wstring(p[0]) + L" " + std::to_wstring(p[1]) + L" " +
              std::to_wstring(p[2]);
        return Outcome::Again;
    }
    if (verb == L"answer") {
        FindState f = FindWindows();
        if (!f.messageBox) {
            why = L"no message box is open";
            return Outcome::Again;
        }
        int button = word(1) == L"yes"  ? IDYES
                     : word(1) == L"no" ? IDNO
                     : word(1) == L"ok" ? IDOK
                                        : 0;
        if (!button) Fail(s, L"usage: answer yes|no|ok");
        HWND b = GetDlgItem(f.messageBox, button);
        if (!b) {
            why = L"the message box has no " + word(1) + L" button";
            return Outcome::Failed;
        }
        PostMessageW(f.messageBox, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(b));
        return Outcome::Done;
    }
    if (verb == L"menu") {
        FindState f = FindWindows();
        if (!f.menu) {
            why = L"no menu is open";
            return Outcome::Again;
        }
        return ChooseMenuItem(f.menu, number(1), &why);
    }
    if (verb == L"expect" && word(1) == L"message") {
        FindState f = FindWindows();
        if (!f.messageBox) {
            why = L"no message box is open";
            return Outcome::Again;
        }
        std::wstring caption = LoadResString(number(2)), text = LoadResString(number(3));
        std::wstring shownCaption = WindowText(f.messageBox),
                     shownText = MessageBoxText(f.messageBox);
        RECT box;
        GetWindowRect(f.messageBox, &box);
        if (box.left < 0 || box.top < 0 || box.right > GetSystemMetrics(SM_CXSCREEN) ||
            box.bottom > GetSystemMetrics(SM_CYSCREEN)) {
            why = L"the message box sticks out of the screen: (" + std::to_wstring(box.left) +
                  L"," + std::to_wstring(box.top) + L")-(" + std::to_wstring(box.right) + L"," +
                  std::to_wstring(box.bottom) + L")";
            return Outcome::Again;
        }
        if (shownCaption == caption && MatchWithInserts(text, shownText)) return Outcome::Done;
        why = L"the message box says \"" + shownCaption + L"\": \"" + shownText +
              L"\"; expected \"" + caption + L"\": \"" + text + L"\"";
        return Outcome::Again;
    }

    HWND screen = FrontScreen(&why);
    if (!screen) return Outcome::Again;

    if (verb == L"ok") {
        PostMessageW(screen, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return Outcome::Done;
    }
    if (verb == L"command") {
        int id = number(1);
        if (!CommandAvailable(screen, id, &why)) return Outcome::Again;
        PostMessageW(screen, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return Outcome::Done;
    }
    if ((verb == L"tap" && word(1) == L"at") || verb == L"key") {
        // Real input, which the system gives to whatever window is under the pen or has the
        // focus (the menu bar, the input panel, a list), with what such input brings
        // (activation, the dialog manager's keys). The step ends when the program has taken it.
        std::vector<INPUT> input;
        if (verb == L"key") {
            input = KeyInput(s);
        } else if (word(2) == L"bar") {
            // tap at bar <button id>: the middle of that button of the screen's menu bar.
            HWND bar = SHFindMenuBar(screen);
            RECT r{};
            if (!bar || !SendMessageW(bar, TB_GETRECT, number(3), reinterpret_cast<LPARAM>(&r))) {
                why = L"the screen's menu bar has no button " + word(3);
                return Outcome::Again;
            }
            MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
            POINT pt = Centre(r);
            input = PenInput(s, pt.x, pt.y);
        } else {
            input = PenInput(s, number(2), number(3));
        }
        if (SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) != input.size())
            Fail(s, L"the input was refused");
        g_driver.inputSent = true;
        why = L"the program's input is still being taken";
        return Outcome::Again;
    }
    if (verb == L"tap" || verb == L"hold") {
        HWND ctl = Reachable(screen, number(1), &why);
        if (!ctl) return Outcome::Again;
        POINT pt;
        if (word(2) == L"row") {
            int col = word(4) == L"col" ? number(5) : 0;
            if (!ListRowPoint(ctl, number(3), col, &pt, &why)) return Outcome::Again;
        } else if (word(2) == L"item") {
            if (!TreeItemPoint(ctl, number(3), &pt, &why)) return Outcome::Again;
        } else if (word(2) == L"tab") {
            RECT r{};
            if (!SendMessageW(ctl, TCM_GETITEMRECT, number(3), reinterpret_cast<LPARAM>(&r))) {
                why = L"the tab control has no tab " + word(3);
                return Outcome::Again;
            }
            pt = Centre(r);
        } else {
            RECT r;
            GetClientRect(ctl, &r);
            pt = Centre(r);
        }
        // Static texts let the pen through to the screen under them, as on the device.
        HWND target = ctl;
        if (IsStatic(ctl)) {
            MapWindowPoints(ctl, screen, &pt, 1);
            target = screen;
        }
        // A tap is a press and release of the pen; a right click counts as a tap-and-hold.
        if (verb == L"tap")
            PostMouse(target, WM_LBUTTONDOWN, WM_LBUTTONUP, pt);
        else
            PostMouse(target, WM_RBUTTONDOWN, WM_RBUTTONUP, pt);
        return Outcome::Done;
    }
    if (verb == L"type") {
        if (w.size() != 3 || !s.quoted[2]) Fail(s, L"usage: type <control id> \"<text>\"");
        return TypeText(screen, s, number(1), &why);
    }
    if (verb == L"clear") {
        HWND ctl = Reachable(screen, number(1), &why);
        if (!ctl) return Outcome::Again;
        SetFocus(ctl);
        SendMessageW(ctl, EM_SETSEL, 0, -1);
        PostMessageW(ctl, WM_KEYDOWN, VK_DELETE, 0x01530001);
        PostMessageW(ctl, WM_KEYUP, VK_DELETE, 0xC1530001);
        return Outcome::Done;
    }
    if (verb != L"expect") Fail(s, L"unknown step \"" + verb + L"\"");

    const std::wstring& what = word(1);
    if (what == L"dialog") {
        int id = number(2), shown = ScreenDialogId(screen);
        if (shown == id) return Outcome::Done;
        why = L"dialog " + std::to_wstring(shown) + L" is in front";
        return Outcome::Again;
    }
    if (what == L"text") {
        if (w.size() != 4 || !s.quoted[3]) Fail(s, L"usage: expect text <control id> \"<text>\"");
        HWND ctl = GetDlgItem(screen, number(2));
        if (!ctl) {
            why = L"no control " + word(2);
            return Outcome::Again;
        }
        // An edit keeps a line break as CR LF; the script writes it \n.
        std::wstring shown = WindowText(ctl);
        for (size_t at; (at = shown.find(L"\r\n")) != std::wstring::npos;)
            shown.erase(at, 1);
        if (shown == w[3]) return Outcome::Done;
        why = L"the text is \"" + shown + L"\"";
        return Outcome::Again;
    }
    if (what == L"onscreen") {
        HWND ctl = GetDlgItem(screen, number(2));
        if (!ctl) {
            why = L"no control " + word(2);
            return Outcome::Again;
        }
        return OnScreen(ctl, &why) ? Outcome::Done : Outcome::Again;
    }
    if (what == L"shown" || what == L"hidden" || what == L"enabled" || what == L"greyed" ||
        what == L"checked" || what == L"unchecked" || what == L"focus") {
        if (word(2) == L"command") {
            bool available = CommandAvailable(screen, number(3), &why);
            if ((what == L"enabled") == available) return Outcome::Done;
            if (available) why = L"the command can be chosen";
            return Outcome::Again;
        }
        int id = number(2);
        HWND ctl = GetDlgItem(screen, id);
        if (!ctl) {
            why = L"no control " + word(2);
            return Outcome::Again;
        }
        bool holds = what == L"shown"     ? IsWindowVisible(ctl) != FALSE
                     : what == L"hidden"  ? !IsWindowVisible(ctl)
                     : what == L"enabled" ? IsWindowEnabled(ctl) != FALSE
                     : what == L"greyed"  ? !IsWindowEnabled(ctl)
                     : what == L"focus"   ? GetFocus() == ctl
                     : what == L"checked" ? SendMessageW(ctl, BM_GETCHECK, 0, 0) == BST_CHECKED
                                          : SendMessageW(ctl, BM_GETCHECK, 0, 0) != BST_CHECKED;
        if (holds) return Outcome::Done;
        why = L"control " + word(2) + L" is not " + what;
        return Outcome::Again;
    }
    if (what == L"rows") {
        HWND list = GetDlgItem(screen, number(2));
        if (!list) {
            why = L"no control " + word(2);
            return Outcome::Again;
        }
        int rows = IsListView(list) ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0))
                                    : static_cast<int>(SendMessageW(list, TVM_GETCOUNT, 0, 0));
        if (rows == number(3)) return Outcome::Done;
        why = L"the list has " + std::to_wstring(rows) + L" rows";
        return Outcome::Again;
    }
    if (what == L"top") {
        HWND list = GetDlgItem(screen, number(2));
        if (!list || !IsListView(list)) {
            why = L"no list control " + word(2);
            return Outcome::Again;
        }
        int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
        if (top == number(3)) return Outcome::Done;
        why = L"the list's top row is " + std::to_wstring(top);
        return Outcome::Again;
    }
    if (what == L"row") {
        // expect row <list> <r> col <c> "<text>" [colour <name>]
        if (w.size() < 7 || word(4) != L"col" || !s.quoted[6])
            Fail(s, L"usage: expect row <list id> <r> col <c> \"<text>\" [colour "
                    L"blue|red|black|green]");
        HWND list = GetDlgItem(screen, number(2));
        if (!list) {
            why = L"no control " + word(2);
            return Outcome::Again;
        }
        int row = number(3), col = number(5);
        // Paint the row afresh so the record holds what is on the screen now.
        ForgetDrawnCells(list);
        SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
        SendMessageW(list, LVM_REDRAWITEMS, row, row);
        UpdateWindow(list);
        wchar_t drawn[512];
        COLORREF colour = 0;
        if (!FindDrawnCell(list, row, col, drawn, 512, &colour)) {
            why = L"nothing was drawn in row " + word(3) + L" column " + word(5);
            return Outcome::Again;
        }
        std::wstring expected = w[6];
        bool colourOk = true;
        if (word(7) == L"colour") {
            bool known;
            COLORREF want = ColourByName(word(8), &known);
            if (!known) Fail(s, L"colours are blue, red, black and green");
            colourOk = want == colour;
        }
        if (expected == drawn && colourOk) return Outcome::Done;
        why = L"the cell drew \"" + std::wstring(drawn) + L"\" in " + ColourName(colour);
        return Outcome::Again;
    }
    if (what == L"item") {
        if (w.size() != 5 || !s.quoted[4]) Fail(s, L"usage: expect item <tree id> <i> \"<text>\"");
        HWND tree = GetDlgItem(screen, number(2));
        HTREEITEM item = tree ? VisibleTreeItem(tree, number(3)) : nullptr;
        if (!item) {
            why = L"the tree has no visible item " + word(3);
            return Outcome::Again;
        }
        wchar_t text[256] = L"";
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = 256;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        if (w[4] == text) return Outcome::Done;
        why = L"the item reads \"" + std::wstring(text) + L"\"";
        return Outcome::Again;
    }
    Fail(s, L"unknown check \"" + what + L"\"");
}

void CALLBACK DriverTick(HWND, UINT, UINT_PTR, DWORD) {
    DriverState& d = g_driver;
    if (d.finished) return;
    if (d.next >= d.steps.size()) {
        // The script is done: leave the program as a person would, with the exit command.
        d.finished = true;
        std::wstring why;
        HWND screen = FrontScreen(&why);
        if (screen)
            PostMessageW(screen, WM_COMMAND, MAKEWPARAM(40073, 0), 0);
        else {
            g_quit = 1;
            PostQuitMessage(0);
        }
        return;
    }
    const DriverStep& step = d.steps[d.next];
    if (!d.stepStart) d.stepStart = GetTickCount();
    d.problem.clear();
    // The step counts as taken before it acts: an action may start a modal loop, inside which
    // this timer runs the following steps.
    size_t current = d.next;
    ++d.next;
    Outcome outcome = RunStep(step);
    if (outcome == Outcome::Done) {
        LogStep(step);
        d.stepStart = 0;
        return;
    }
    // A wait is no check: it runs as long as it was told, whatever the time-out.
    if (outcome == Outcome::Again &&
        (GetTickCount() - d.stepStart < d.timeoutMs || d.waitUntil != 0)) {
        d.next = current;
        return;
    }
    Fail(step, d.problem.empty() ? L"the step did not succeed" : d.problem);
}

} // namespace

bool DriverStart() {
    wchar_t path[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(L"KINFOLIO_SCRIPT", path, ARRAYSIZE(path));
    if (n == 0 || n >= ARRAYSIZE(path)) return false;
    std::wstring file = HostPath(path);
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        WriteError(L"cannot read the script " + file);
        ExitProcess(2);
    }
    std::string bytes;
    char buf[4096];
    DWORD got;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
        bytes.append(buf, got);
    CloseHandle(h);
    int wn =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(wn, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), wn);
    std::wstring error;
    if (!ParseDriverScript(text, &g_driver.steps, &error)) {
        WriteError(L"script " + file + L": " + error);
        ExitProcess(2);
    }
    EnableDrawLog(true);
    QueryPerformanceFrequency(&g_driver.clockRate);
    QueryPerformanceCounter(&g_driver.clockStart);
    n = GetEnvironmentVariableW(L"KINFOLIO_STEPLOG", path, ARRAYSIZE(path));
    if (n > 0 && n < ARRAYSIZE(path))
        g_driver.stepLog = CreateFileW(HostPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                       nullptr, CREATE_ALWAYS, 0, nullptr);
    bool logging = g_driver.stepLog != INVALID_HANDLE_VALUE;
    SetTimer(nullptr, 0, logging ? kLogTickMs : kTickMs, DriverTick);
    return true;
}

int DriverFinish(int exitCode) {
    if (g_driver.steps.empty() && !g_driver.finished) return exitCode;
    if (!g_driver.finished && g_driver.next < g_driver.steps.size()) {
        const DriverStep& s = g_driver.steps[g_driver.next];
        WriteError(L"script line " + std::to_wstring(s.line) + L": " + s.source +
                   L"\n  the program ended before this step");
        return 4;
    }
    return exitCode;
}
