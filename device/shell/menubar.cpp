// SHCreateMenuBar: the bar of buttons along the bottom of a screen, made from a MENUEX
// resource. The bar is a toolbar in a window of its own, owned by the screen and standing
// below it at the bottom of the screen; its notifications go to the process's hidden relay
// window, which turns button taps into commands and popup menus for the screen.
//
// Under Wine every window property read, window creation and move of a top-level window is
// a round trip to the server (a top-level move several, for the display's bookkeeping), so
// the bars are kept in a list of the process, hooked through ShellSubclass, share one relay
// and are created where they stand, shown once at the end.
#include "device/shell/shellint.h"
#include "device/shell/subclass.h"

#include <vector>

namespace {

struct MenuBar {
    HMENU menu; // the resource's menu: top-level items are the buttons
    HWND parent;
    HWND toolbar;
    HWND host; // the bar's own window, owned by the screen
};

// The bars of the process (one per open screen; the shell's windows live on one thread).
std::vector<MenuBar*> g_bars;
HWND g_relay;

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
    RECT edge = {rc.left, rc.top, rc.right, rc.top + 1};
    FillRect(dc, &edge, line);
}

LRESULT CALLBACK BarHook(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MenuBar* bar = BarOfToolbar(hwnd);
    if (bar) {
        switch (msg) {
        case SHCMBM_GETSUBMENU: return (LRESULT)PopupOf(bar, (UINT)lParam);
        case SHCMBM_GETMENU: return (LRESULT)bar->menu;
        case WM_ERASEBKGND: EraseBar(hwnd, (HDC)wParam); return 1;
        case WM_NCDESTROY:
            std::erase(g_bars, bar);
            if (bar->menu) DestroyMenu(bar->menu);
            delete bar;
            return ShellEndSubclass(hwnd, msg, wParam, lParam);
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
    if (count) SendMessageW(toolbar, TB_ADDBUTTONSW, count, (LPARAM)buttons);
}

} // namespace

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
        return ShellRegisterClass(kHostClass, DefWindowProcW);
    }();
    bool hidden = (info->dwFlags & SHCMBF_HIDDEN) != 0;
    HINSTANCE inst = GetModuleHandleW(nullptr);
    const int w = ShellScreenWidth();
    // The host is owned by the screen, so it goes when the screen goes; it never takes the
    // activation from the screen. It is made hidden where it stands and shown once ready.
    HWND host = classesReady ? CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kHostClass, L"",
                                               WS_POPUP | WS_CLIPCHILDREN, 0,
                                               ShellScreenHeight() - SHELL_MENUBAR_HEIGHT, w,
                                               SHELL_MENUBAR_HEIGHT, parent, nullptr, inst, nullptr)
                             : nullptr;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE |
                  CCS_NOPARENTALIGN | CCS_NODIVIDER;
    if (!hidden) style |= WS_VISIBLE;
    HWND toolbar = host ? CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", style, 0, 0, w,
                                          SHELL_MENUBAR_HEIGHT, host, nullptr, inst, nullptr)
                        : nullptr;
    if (!toolbar) {
        if (host) DestroyWindow(host);
        if (menu) DestroyMenu(menu);
        return FALSE;
    }
    g_bars.push_back(new MenuBar{menu, parent, toolbar, host});
    ShellSubclass(toolbar, BarHook);
    SendMessageW(toolbar, TB_SETPARENT, (WPARAM)g_relay, 0);
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, WM_SETFONT, (WPARAM)ShellFont(), FALSE);
    SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16));
    if (info->nBmpId && info->cBmpImages > 0) {
        TBADDBITMAP add = {info->hInstRes, (UINT_PTR)info->nBmpId};
        SendMessageW(toolbar, TB_ADDBITMAP, info->cBmpImages, (LPARAM)&add);
    }
    if (menu) AddButtons(toolbar, menu);
    if (!hidden)
        SetWindowPos(host, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    info->hwndMB = toolbar;
    return TRUE;
}
