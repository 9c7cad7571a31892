// The navigation bar across the top of the screen: the innermost screen's title and its
// OK button.
#include "device/shell/shellint.h"
#include <windowsx.h>
#include <vector>

namespace {

struct Screen {
    HWND dlg;
    bool done;
    ScreenPlacement placement;
};

// The screens set up with SHInitDialog, innermost last. The shell serves one thread's
// nested modal dialogs, so a plain process-wide list is the whole state.
std::vector<Screen> g_screens;
HWND g_bar;
bool g_pressed;  // the OK button is held down
bool g_tracking; // the pen went down on the OK button
// What the bar shows: its window text and whether it has the OK button.
wchar_t g_title[128];
bool g_shownDone;

const wchar_t kNavBarClass[] = L"KfShellNavBar";

const Screen* Top() {
    while (!g_screens.empty() && !IsWindow(g_screens.back().dlg))
        g_screens.pop_back();
    return g_screens.empty() ? nullptr : &g_screens.back();
}

// The OK button: a circle of 30 x 18 pixels, 4 from the bar's right, top and bottom edges.
RECT OkRect() {
    int w = ShellScreenWidth();
    return RECT{w - SCALEX(34), SCALEY(4), w - SCALEX(4), SHELL_NAVBAR_HEIGHT - SCALEY(4)};
}

bool OkShown() {
    const Screen* top = Top();
    return top && top->done;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    static HBRUSH back = CreateSolidBrush(SHELL_NAVBAR_COLOR);
    static HBRUSH light = CreateSolidBrush(SHELL_NAVBAR_TEXT);
    static HPEN pen = CreatePen(PS_SOLID, 1, SHELL_NAVBAR_TEXT);
    FillRect(dc, &rc, back);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, SHELL_NAVBAR_TEXT);
    HGDIOBJ oldFont = SelectObject(dc, ShellBoldFont());
    RECT ok = OkRect();
    RECT text = rc;
    text.left = SCALEX(6);
    text.right = (OkShown() ? ok.left : rc.right) - SCALEX(4);
    wchar_t title[128];
    GetWindowTextW(hwnd, title, ARRAYSIZE(title));
    DrawTextW(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (OkShown()) {
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, g_pressed ? light : back);
        Ellipse(dc, ok.left, ok.top, ok.right, ok.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        SetTextColor(dc, g_pressed ? SHELL_NAVBAR_COLOR : SHELL_NAVBAR_TEXT);
        DrawTextW(dc, L"ok", -1, &ok, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

void SetPressed(bool pressed) {
    if (pressed == g_pressed) return;
    g_pressed = pressed;
    RECT ok = OkRect();
    InvalidateRect(g_bar, &ok, FALSE);
}

void PressOk() {
    const Screen* top = Top();
    // A screen under a message box or another modal window is disabled: leave it alone.
    if (!top || !top->done || !IsWindowEnabled(top->dlg)) return;
    SendMessageW(top->dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

LRESULT CALLBACK NavBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT ok = OkRect();
    switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_DISPLAYCHANGE: ShellDisplayChanged(); return 0;
    case WM_LBUTTONDOWN:
        if (OkShown() && PtInRect(&ok, pt)) {
            g_tracking = true;
            SetCapture(hwnd);
            SetPressed(true);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (g_tracking) SetPressed(PtInRect(&ok, pt) != FALSE);
        return 0;
    case WM_LBUTTONUP:
        if (g_tracking) {
            bool inside = PtInRect(&ok, pt) != FALSE;
            ReleaseCapture();
            if (inside) PressOk();
        }
        return 0;
    case WM_CAPTURECHANGED:
        g_tracking = false;
        SetPressed(false);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void CreateBar() {
    if (g_bar || !ShellRegisterClass(kNavBarClass, NavBarProc)) return;
    g_bar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kNavBarClass, L"",
                            WS_POPUP, 0, 0, ShellScreenWidth(), SHELL_NAVBAR_HEIGHT, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Only what changed goes to the window: under Wine each text change and each move of a
// top-level window is a round trip to the server, and a repaint is a paint.
void RefreshBar() {
    if (!g_bar) return;
    const Screen* top = Top();
    if (!top) {
        if (IsWindowVisible(g_bar)) ShowWindow(g_bar, SW_HIDE);
        return;
    }
    wchar_t title[ARRAYSIZE(g_title)];
    GetWindowTextW(top->dlg, title, ARRAYSIZE(title));
    if (wcscmp(title, g_title) != 0 || top->done != g_shownDone) {
        wcscpy_s(g_title, title);
        g_shownDone = top->done;
        SetWindowTextW(g_bar, title);
        InvalidateRect(g_bar, nullptr, FALSE);
    }
    if (!IsWindowVisible(g_bar))
        SetWindowPos(g_bar, HWND_TOPMOST, 0, 0, ShellScreenWidth(), SHELL_NAVBAR_HEIGHT,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

} // namespace

void NavBarRefresh() {
    RefreshBar();
    MenuBarRefresh();
}

void NavBarAddScreen(HWND dlg, bool doneButton, ScreenPlacement placement) {
    CreateBar();
    std::erase_if(g_screens, [dlg](const Screen& s) { return s.dlg == dlg; });
    g_screens.push_back(Screen{dlg, doneButton, placement});
    SipClipScreen(dlg);
    NavBarRefresh();
}

void NavBarScreenChanged() {
    if (g_bar) {
        SetWindowPos(g_bar, nullptr, 0, 0, ShellScreenWidth(), SHELL_NAVBAR_HEIGHT,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        InvalidateRect(g_bar, nullptr, FALSE);
    }
    // Outermost first, as they were made; each gets its WM_SIZE.
    std::vector<Screen> screens = g_screens;
    for (const Screen& s : screens) {
        if (!IsWindow(s.dlg)) continue;
        if (s.placement != SCREEN_AS_MADE) {
            RECT rc = ScreenRect(s.placement);
            SetWindowPos(s.dlg, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        }
        SipClipScreen(s.dlg);
    }
}

void NavBarScreenActivated(HWND dlg) {
    for (size_t i = 0; i < g_screens.size(); ++i) {
        if (g_screens[i].dlg != dlg) continue;
        Screen s = g_screens[i];
        g_screens.erase(g_screens.begin() + i);
        g_screens.push_back(s);
        NavBarRefresh();
        return;
    }
}

void NavBarRemoveScreen(HWND dlg) {
    std::erase_if(g_screens, [dlg](const Screen& s) { return s.dlg == dlg; });
    MenuBarScreenGone(dlg);
    NavBarRefresh();
}

void NavBarForEachScreen(void (*fn)(HWND dlg)) {
    for (const Screen& s : g_screens)
        if (IsWindow(s.dlg)) fn(s.dlg);
}

int NavBarScreenDepth(HWND dlg) {
    for (size_t i = 0; i < g_screens.size(); ++i)
        if (g_screens[i].dlg == dlg) return static_cast<int>(i);
    return -1;
}

HWND ShellNavBarWindow() {
    return g_bar;
}

bool ShellNavBarOkRect(RECT* rc) {
    if (!g_bar || !OkShown() || !IsWindowVisible(g_bar)) return false;
    *rc = OkRect();
    MapWindowPoints(g_bar, nullptr, (POINT*)rc, 2);
    return true;
}

HWND ShellActiveScreen() {
    const Screen* top = Top();
    return top ? top->dlg : nullptr;
}
