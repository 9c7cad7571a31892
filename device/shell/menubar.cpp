// SHCreateMenuBar: the bar of buttons along the bottom of a screen, made from a MENUEX
// resource. Each bar is a toolbar; all of them stand in one window of the process along the
// bottom of the screen, which shows the bar of the innermost screen that has one. Their
// notifications go to the process's hidden relay window, which turns button taps into
// commands and popup menus for the screen.
//
// Under Wine every window creation and every show or move of a top-level window costs
// server round trips and work on the host display (showing one costs more than opening
// the rest of a screen), so the bars' window is made once and stays shown; a screen's bar
// is a child window shown and hidden in it.
#include "device/shell/shellint.h"
#include "device/shell/subclass.h"

#include <climits>
#include <vector>

namespace {

struct MenuBar {
    HMENU menu; // the resource's menu: top-level items are the buttons
    HWND parent;
    HWND toolbar;
    bool hidden;    // made with SHCMBF_HIDDEN: never shown
    bool sipButton; // shows the input panel's button (not made with SHCMBF_HIDESIPBUTTON)
};

// The bars of the process in the order they were made (one per open screen; the shell's
// windows live on one thread), the window they stand in and the bar it shows.
std::vector<MenuBar*> g_bars;
HWND g_host;
HWND g_shown;
HWND g_relay;
bool g_destroying; // bars are being destroyed by the shell, which picks the shown one after

const wchar_t kRelayClass[] = L"KfShellMenuBarRelay";
const wchar_t kHostClass[] = L"KfShellMenuBarHost";
const int kMaxButtons = 16;

MenuBar* BarOfToolbar(HWND toolbar) {
    for (MenuBar* bar : g_bars)
        if (bar->toolbar == toolbar) return bar;
    return nullptr;
}

HMENU PopupOf(const MenuBar* bar, UINT id) {
    if (!bar->menu) return nullptr;
    int n = GetMenuItemCount(bar->menu);
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOW mi = {};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_ID | MIIM_SUBMENU;
        if (GetMenuItemInfoW(bar->menu, i, TRUE, &mi) && mi.hSubMenu && mi.wID == id)
            return mi.hSubMenu;
    }
    return nullptr;
}

void OpenPopup(MenuBar* bar, UINT id, HMENU popup) {
    RECT rc;
    if (!SendMessageW(bar->toolbar, TB_GETRECT, id, (LPARAM)&rc)) return;
    MapWindowPoints(bar->toolbar, nullptr, (POINT*)&rc, 2);
    TPMPARAMS tpm = {};
    tpm.cbSize = sizeof tpm;
    tpm.rcExclude = rc;
    HWND toolbar = bar->toolbar, parent = bar->parent;
    SendMessageW(toolbar, TB_PRESSBUTTON, id, TRUE);
    UINT cmd = (UINT)TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD,
                                      rc.left, rc.top, parent, &tpm);
    if (IsWindow(toolbar)) SendMessageW(toolbar, TB_PRESSBUTTON, id, FALSE);
    if (cmd) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
}

// A toolbar's WM_COMMAND names the toolbar in lParam.
LRESULT CALLBACK RelayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        MenuBar* bar = BarOfToolbar((HWND)lParam);
        // While a screen opened from this one is up, this screen takes no input.
        if (!bar || !IsWindowEnabled(bar->parent)) return 0;
        UINT id = LOWORD(wParam);
        if (HMENU popup = PopupOf(bar, id))
            OpenPopup(bar, id, popup);
        else
            SendMessageW(bar->parent, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND Relay() {
    if (!g_relay && ShellRegisterClass(kRelayClass, RelayProc))
        g_relay = CreateWindowExW(0, kRelayClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    return g_relay;
}

void EraseBar(HWND hwnd, HDC dc) {
    static HBRUSH back = CreateSolidBrush(SHELL_BAR_COLOR);
    static HBRUSH line = CreateSolidBrush(SHELL_EDGE_COLOR);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, back);
    RECT edge = {rc.left, rc.top, rc.right, rc.top + SCALEY(1)};
    FillRect(dc, &edge, line);
}

// The input panel's button stands at the right end of the bars' window while the bar shown
// wants it.
bool SipButtonWanted() {
    MenuBar* bar = g_shown ? BarOfToolbar(g_shown) : nullptr;
    return bar && bar->sipButton;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // A tap on the bars leaves the activation, and so the keyboard focus, with the screen.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: EraseBar(hwnd, (HDC)wParam); return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (SipButtonWanted()) SipButtonPaint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (SipButtonWanted()) SipButtonPress(hwnd, lParam);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK BarHook(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MenuBar* bar = BarOfToolbar(hwnd);
    if (bar) {
        switch (msg) {
        case SHCMBM_GETSUBMENU: return (LRESULT)PopupOf(bar, (UINT)lParam);
        case SHCMBM_GETMENU: return (LRESULT)bar->menu;
        case WM_ERASEBKGND: EraseBar(hwnd, (HDC)wParam); return 1;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE; // as the bars' window (HostProc)
        case WM_NCDESTROY: {
            std::erase(g_bars, bar);
            if (bar->menu) DestroyMenu(bar->menu);
            delete bar;
            if (g_shown == hwnd) g_shown = nullptr;
            LRESULT r = ShellEndSubclass(hwnd, msg, wParam, lParam);
            if (!g_destroying) MenuBarRefresh();
            return r;
        }
        }
    }
    return ShellCallOriginal(hwnd, msg, wParam, lParam);
}

// The image number of a button text "#n", or -1 for a text to show.
int ImageNumber(const wchar_t* text) {
    if (text[0] != L'#' || !text[1]) return -1;
    int n = 0;
    for (const wchar_t* p = text + 1; *p; ++p) {
        if (*p < L'0' || *p > L'9' || n > 999) return -1;
        n = n * 10 + (*p - L'0');
    }
    return n;
}

// The toolbar gives a text button its text, an image's room and spacing of its own in pixels
// that stay the same at every DPI: on a screen of another DPI each text button is made as wide
// as its text, the image's room and that spacing scaled, as the 96-DPI bar at that scale.
void ScaleTextButtons(HWND toolbar, const TBBUTTON* buttons, const wchar_t (*texts)[64],
                      int count) {
    if (ScaleDpi() == 96) return;
    HDC dc = GetDC(toolbar);
    HGDIOBJ old = SelectObject(dc, ShellFont());
    for (int i = 0; i < count; ++i) {
        const TBBUTTON& b = buttons[i];
        RECT rc;
        SIZE text;
        if (!(b.fsStyle & BTNS_SHOWTEXT) ||
            !SendMessageW(toolbar, TB_GETRECT, b.idCommand, (LPARAM)&rc) ||
            !GetTextExtentPoint32W(dc, texts[i], lstrlenW(texts[i]), &text))
            continue;
        int spacing = (rc.right - rc.left) - text.cx - SHELL_MENUBAR_IMAGE;
        if (spacing <= 0) continue;
        TBBUTTONINFOW info = {};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_SIZE | TBIF_STYLE;
        info.fsStyle = static_cast<BYTE>(b.fsStyle & ~BTNS_AUTOSIZE);
        info.cx = static_cast<WORD>(text.cx + SHELL_MENUBAR_IMAGE + SCALEX(spacing));
        SendMessageW(toolbar, TB_SETBUTTONINFOW, b.idCommand, (LPARAM)&info);
    }
    SelectObject(dc, old);
    ReleaseDC(toolbar, dc);
}

// All the buttons in one TB_ADDBUTTONS, so that the bar lays itself out once.
void AddButtons(HWND toolbar, HMENU menu) {
    TBBUTTON buttons[kMaxButtons] = {};
    wchar_t texts[kMaxButtons][64];
    int count = 0;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n && count < kMaxButtons; ++i) {
        wchar_t* text = texts[count];
        text[0] = L'\0';
        MENUITEMINFOW mi = {};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        mi.dwTypeData = text;
        mi.cch = ARRAYSIZE(texts[0]);
        if (!GetMenuItemInfoW(menu, i, TRUE, &mi)) continue;
        TBBUTTON& b = buttons[count++];
        b.idCommand = (int)mi.wID;
        if (mi.fType & MFT_SEPARATOR) {
            b.fsStyle = BTNS_SEP;
        } else {
            b.fsState = (mi.fState & MFS_DISABLED) ? 0 : TBSTATE_ENABLED;
            int image = ImageNumber(text);
            if (image >= 0 && !mi.hSubMenu) {
                // "#n": image n of the bitmap the screen adds to the bar, and no text.
                b.iBitmap = image;
                b.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
                b.iString = -1;
            } else {
                b.iBitmap = I_IMAGENONE;
                b.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT | BTNS_NOPREFIX;
                b.iString = (INT_PTR)text;
            }
        }
    }
    if (!count) return;
    SendMessageW(toolbar, TB_ADDBUTTONSW, count, (LPARAM)buttons);
    ScaleTextButtons(toolbar, buttons, texts, count);
}

// Which bar stands out: a bar of a window that is not a screen of the navigation bar (made
// before its SHInitDialog) before any screen's, then the innermost screen's; the newer of two.
MenuBar* BarToShow() {
    MenuBar* pick = nullptr;
    int pickDepth = -1;
    for (MenuBar* bar : g_bars) {
        if (bar->hidden) continue;
        int depth = NavBarScreenDepth(bar->parent);
        if (depth < 0) depth = INT_MAX;
        if (depth >= pickDepth) {
            pick = bar;
            pickDepth = depth;
        }
    }
    return pick;
}

// Destroys the bars of the windows for which gone is true.
template <class F> void DestroyBars(F gone) {
    bool outer = g_destroying;
    g_destroying = true;
    for (size_t i = 0; i < g_bars.size();)
        if (gone(g_bars[i]->parent))
            DestroyWindow(g_bars[i]->toolbar); // erases it from g_bars
        else
            ++i;
    g_destroying = outer;
}
} // namespace

void MenuBarRefresh() {
    // A bar of a window that went without telling the shell goes now.
    DestroyBars([](HWND parent) { return !IsWindow(parent); });
    MenuBar* pick = BarToShow();
    HWND show = pick ? pick->toolbar : nullptr;
    if (show != g_shown) {
        const bool wanted = SipButtonWanted();
        // The new bar first, so the window never shows an empty moment. A bar hidden under
        // the pen never hears that the pen left it: no button of either stays lit.
        if (show) {
            SendMessageW(show, TB_SETHOTITEM, (WPARAM)-1, 0);
            ShowWindow(show, SW_SHOWNA);
        }
        if (g_shown) {
            ShowWindow(g_shown, SW_HIDE);
            SendMessageW(g_shown, TB_SETHOTITEM, (WPARAM)-1, 0);
        }
        g_shown = show;
        if (SipButtonWanted() != wanted) SipButtonChanged();
    }
    if (!g_host || (show != nullptr) == (IsWindowVisible(g_host) != FALSE)) return;
    if (show)
        SetWindowPos(g_host, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else
        ShowWindow(g_host, SW_HIDE);
}

void MenuBarScreenChanged() {
    if (!g_host) return;
    const int w = ShellScreenWidth();
    SetWindowPos(g_host, nullptr, 0, ShellScreenHeight() - SHELL_MENUBAR_HEIGHT, w,
                 SHELL_MENUBAR_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    for (MenuBar* bar : g_bars)
        SetWindowPos(bar->toolbar, nullptr, 0, 0, w - SHELL_SIP_BUTTON_WIDTH, SHELL_MENUBAR_HEIGHT,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The input panel's button moved with the bars' right end.
    InvalidateRect(g_host, nullptr, TRUE);
}

void MenuBarScreenGone(HWND screen) {
    DestroyBars([screen](HWND parent) { return parent == screen; });
}

HWND ShellMenuBarWindow() {
    return g_host;
}

HWND SHFindMenuBar(HWND screen) {
    for (MenuBar* bar : g_bars)
        if (bar->parent == screen) return bar->toolbar;
    return nullptr;
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    if (!info) return FALSE;
    info->hwndMB = nullptr;
    HWND parent = info->hwndParent;
    if (!IsWindow(parent) || !Relay()) return FALSE;
    HMENU menu = nullptr;
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId));
        if (!menu) return FALSE;
    }
    static bool classesReady = [] {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
        return ShellRegisterClass(kHostClass, HostProc);
    }();
    bool hidden = (info->dwFlags & SHCMBF_HIDDEN) != 0;
    HINSTANCE inst = GetModuleHandleW(nullptr);
    const int w = ShellScreenWidth();
    // The bars' window never takes the activation from a screen; the screens stand above it
    // and none reaches into it but one without a menu bar.
    if (!g_host && classesReady)
        g_host = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kHostClass, L"",
                                 WS_POPUP | WS_CLIPCHILDREN, 0,
                                 ShellScreenHeight() - SHELL_MENUBAR_HEIGHT, w,
                                 SHELL_MENUBAR_HEIGHT, nullptr, nullptr, inst, nullptr);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE |
                  CCS_NOPARENTALIGN | CCS_NODIVIDER;
    // The bar leaves the input panel's button its place at the right end.
    HWND toolbar =
        g_host ? CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", style, 0, 0, w - SHELL_SIP_BUTTON_WIDTH,
                                 SHELL_MENUBAR_HEIGHT, g_host, nullptr, inst, nullptr)
               : nullptr;
    if (!toolbar) {
        if (menu) DestroyMenu(menu);
        return FALSE;
    }
    g_bars.push_back(
        new MenuBar{menu, parent, toolbar, hidden, !(info->dwFlags & SHCMBF_HIDESIPBUTTON)});
    ShellSubclass(toolbar, BarHook);
    SendMessageW(toolbar, TB_SETPARENT, (WPARAM)g_relay, 0);
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, WM_SETFONT, (WPARAM)ShellFont(), FALSE);
    SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELONG(SHELL_MENUBAR_IMAGE, SHELL_MENUBAR_IMAGE));
    if (info->nBmpId && info->cBmpImages > 0) {
        TBADDBITMAP add = {info->hInstRes, (UINT_PTR)info->nBmpId};
        SendMessageW(toolbar, TB_ADDBITMAP, info->cBmpImages, (LPARAM)&add);
    }
    if (menu) AddButtons(toolbar, menu);
    MenuBarRefresh();
    info->hwndMB = toolbar;
    return TRUE;
}
