// SHCreateMenuBar: the bar of buttons along the bottom of a screen, made from a MENUEX
// resource. The bar is a toolbar in a window of its own, owned by the screen and standing
// below it at the bottom of the screen; its notifications go to a hidden relay window that
// turns button taps into commands and popup menus for the screen.
#include "device/shell/shellint.h"

namespace {

struct MenuBar {
    HMENU menu; // the resource's menu: top-level items are the buttons
    HWND parent;
    HWND toolbar;
    HWND relay;
    HWND host; // the bar's own window, owned by the screen
};

const wchar_t kRelayClass[] = L"KfShellMenuBarRelay";
const wchar_t kHostClass[] = L"KfShellMenuBarHost";
const wchar_t kScreenBarProp[] = L"KfShellScreenMenuBar"; // on the screen: its bar
const wchar_t kBarProp[] = L"KfShellMenuBar";
const UINT_PTR kBarHook = 0x4B4D; // subclass id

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
    SendMessageW(bar->toolbar, TB_PRESSBUTTON, id, TRUE);
    UINT cmd = (UINT)TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD,
                                      rc.left, rc.top, bar->parent, &tpm);
    if (IsWindow(bar->toolbar)) SendMessageW(bar->toolbar, TB_PRESSBUTTON, id, FALSE);
    if (cmd) SendMessageW(bar->parent, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
}

LRESULT CALLBACK RelayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* bar = (MenuBar*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (msg == WM_COMMAND && bar) {
        // While a screen opened from this one is up, this screen takes no input.
        if (!IsWindowEnabled(bar->parent)) return 0;
        UINT id = LOWORD(wParam);
        if (HMENU popup = PopupOf(bar, id))
            OpenPopup(bar, id, popup);
        else
            SendMessageW(bar->parent, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK BarHook(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                         DWORD_PTR ref) {
    auto* bar = (MenuBar*)ref;
    switch (msg) {
    case SHCMBM_GETSUBMENU: return (LRESULT)PopupOf(bar, (UINT)lParam);
    case SHCMBM_GETMENU: return (LRESULT)bar->menu;
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH back = CreateSolidBrush(SHELL_BAR_COLOR);
        FillRect((HDC)wParam, &rc, back);
        DeleteObject(back);
        RECT edge = {rc.left, rc.top, rc.right, rc.top + 1};
        HBRUSH line = CreateSolidBrush(SHELL_EDGE_COLOR);
        FillRect((HDC)wParam, &edge, line);
        DeleteObject(line);
        return 1;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, BarHook, kBarHook);
        RemovePropW(hwnd, kBarProp);
        if (GetPropW(bar->parent, kScreenBarProp) == hwnd) RemovePropW(bar->parent, kScreenBarProp);
        DestroyWindow(bar->relay);
        if (bar->menu) DestroyMenu(bar->menu);
        delete bar;
        break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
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

void AddButtons(HWND toolbar, HMENU menu) {
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t text[64] = L"";
        MENUITEMINFOW mi = {};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        mi.dwTypeData = text;
        mi.cch = ARRAYSIZE(text);
        if (!GetMenuItemInfoW(menu, i, TRUE, &mi)) continue;
        TBBUTTON b = {};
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
        SendMessageW(toolbar, TB_ADDBUTTONSW, 1, (LPARAM)&b);
    }
}

} // namespace

void MenuBarPlace(HWND toolbar) {
    auto* bar = (MenuBar*)GetPropW(toolbar, kBarProp);
    if (!bar) return;
    int w = ShellScreenWidth();
    SetWindowPos(bar->host, HWND_TOP, 0, ShellScreenHeight() - SHELL_MENUBAR_HEIGHT, w,
                 SHELL_MENUBAR_HEIGHT, SWP_NOACTIVATE);
    SetWindowPos(toolbar, nullptr, 0, 0, w, SHELL_MENUBAR_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND SHFindMenuBar(HWND screen) {
    return (HWND)GetPropW(screen, kScreenBarProp);
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    if (!info) return FALSE;
    info->hwndMB = nullptr;
    HWND parent = info->hwndParent;
    if (!IsWindow(parent) || !ShellRegisterClass(kRelayClass, RelayProc)) return FALSE;
    HMENU menu = nullptr;
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId));
        if (!menu) return FALSE;
    }
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    HINSTANCE inst = GetModuleHandleW(nullptr);
    HWND relay =
        CreateWindowExW(0, kRelayClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE |
                  CCS_NOPARENTALIGN | CCS_NODIVIDER;
    if (!(info->dwFlags & SHCMBF_HIDDEN)) style |= WS_VISIBLE;
    // The host is owned by the screen, so it goes when the screen goes; it never takes the
    // activation from the screen.
    DWORD hostStyle = WS_POPUP | WS_CLIPCHILDREN;
    if (!(info->dwFlags & SHCMBF_HIDDEN)) hostStyle |= WS_VISIBLE;
    HWND host = relay && ShellRegisterClass(kHostClass, DefWindowProcW)
                    ? CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kHostClass, L"",
                                      hostStyle, 0, 0, 0, 0, parent, nullptr, inst, nullptr)
                    : nullptr;
    HWND toolbar = host ? CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", style, 0, 0, 0, 0, host,
                                          nullptr, inst, nullptr)
                        : nullptr;
    if (!toolbar) {
        if (host) DestroyWindow(host);
        if (relay) DestroyWindow(relay);
        if (menu) DestroyMenu(menu);
        return FALSE;
    }
    auto* bar = new MenuBar{menu, parent, toolbar, relay, host};
    SetPropW(parent, kScreenBarProp, (HANDLE)toolbar);
    SetWindowLongPtrW(relay, GWLP_USERDATA, (LONG_PTR)bar);
    SetPropW(toolbar, kBarProp, (HANDLE)bar);
    SetWindowSubclass(toolbar, BarHook, kBarHook, (DWORD_PTR)bar);
    SendMessageW(toolbar, TB_SETPARENT, (WPARAM)relay, 0);
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, WM_SETFONT, (WPARAM)ShellFont(), FALSE);
    SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16));
    if (info->nBmpId && info->cBmpImages > 0) {
        TBADDBITMAP add = {info->hInstRes, (UINT_PTR)info->nBmpId};
        SendMessageW(toolbar, TB_ADDBITMAP, info->cBmpImages, (LPARAM)&add);
    }
    if (menu) AddButtons(toolbar, menu);
    MenuBarPlace(toolbar);
    info->hwndMB = toolbar;
    return TRUE;
}
