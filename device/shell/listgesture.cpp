// Tap-and-hold on the list views and tree views of a screen: NM_RECOGNIZEGESTURE and
// WM_CONTEXTMENU to the parent, while a quick tap stays an ordinary click. The hook also
// paints a list's border the device's way (listframe.cpp).
#include "device/shell/shellint.h"
#include "device/shell/subclass.h"
#include <unordered_set>
#include <windowsx.h>

static DWORD_PTR ItemAt(HWND control, POINT pt) {
    wchar_t cls[32];
    GetClassNameW(control, cls, ARRAYSIZE(cls));
    if (_wcsicmp(cls, WC_TREEVIEWW) == 0) {
        TVHITTESTINFO hit = {};
        hit.pt = pt;
        HTREEITEM item = (HTREEITEM)SendMessageW(control, TVM_HITTEST, 0, (LPARAM)&hit);
        return (hit.flags & TVHT_ONITEM) ? (DWORD_PTR)item : 0;
    }
    LVHITTESTINFO hit = {};
    hit.pt = pt;
    return (DWORD_PTR)(INT_PTR)SendMessageW(control, LVM_HITTEST, 0, (LPARAM)&hit);
}

static void ReportHold(HWND control, POINT pt) {
    HWND parent = GetParent(control);
    if (!parent) return;
    NMRGINFO nm = {};
    nm.hdr.hwndFrom = control;
    nm.hdr.idFrom = GetDlgCtrlID(control);
    nm.hdr.code = (UINT)NM_RECOGNIZEGESTURE;
    nm.ptAction = pt;
    nm.dwItemSpec = ItemAt(control, pt);
    SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    POINT screen = pt;
    ClientToScreen(control, &screen);
    if (IsWindow(control))
        SendMessageW(parent, WM_CONTEXTMENU, (WPARAM)control, MAKELPARAM(screen.x, screen.y));
}

// The hooked list views with a border (one user-interface thread).
static std::unordered_set<HWND> g_bordered;

static bool IsListView(HWND hwnd) {
    wchar_t cls[32];
    return GetClassNameW(hwnd, cls, ARRAYSIZE(cls)) && _wcsicmp(cls, WC_LISTVIEWW) == 0;
}

static LRESULT CALLBACK GestureHook(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCPAINT: {
        LRESULT r = ShellCallOriginal(hwnd, msg, wParam, lParam);
        if (g_bordered.count(hwnd)) ShellPaintListBorder(hwnd);
        return r;
    }
    case WM_NCCALCSIZE: {
        // The border is one pixel at 96 DPI; the system's WS_BORDER is one at any DPI.
        LRESULT r = ShellCallOriginal(hwnd, msg, wParam, lParam);
        const int more = SHELL_LIST_BORDER - GetSystemMetrics(SM_CXBORDER);
        if (more > 0 && g_bordered.count(hwnd)) InflateRect(reinterpret_cast<RECT*>(lParam), -more, -more);
        return r;
    }
    case WM_LBUTTONDOWN: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        POINT screen = pt;
        ClientToScreen(hwnd, &screen);
        if (ShellWaitForHold(hwnd, screen, SHELL_HOLD_DELAY_MS)) {
            ReportHold(hwnd, pt);
            return 0;
        }
        break; // a tap: the control sees the press, and the queued release, as usual
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ReportHold(hwnd, pt);
        return 0;
    }
    case WM_RBUTTONUP: return 0; // the press has already opened the context menu
    case WM_GETDLGCODE: {
        // The action key (Return) reaches a list, which tells its screen (NM_RETURN), instead
        // of pressing the screen's OK.
        LRESULT code = ShellCallOriginal(hwnd, msg, wParam, lParam);
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
            (m->wParam == VK_RETURN || m->wParam == L'\r') && IsListView(hwnd))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_NCDESTROY: g_bordered.erase(hwnd); return ShellEndSubclass(hwnd, msg, wParam, lParam);
    }
    return ShellCallOriginal(hwnd, msg, wParam, lParam);
}

void ShellHookGestures(HWND control) {
    ShellSubclass(control, GestureHook);
    if (!IsListView(control)) return;
    // Counted as bordered before its frame changes, so that the change sizes it.
    g_bordered.insert(control);
    if (!ShellFlattenListBorder(control))
        g_bordered.erase(control);
    else if (SHELL_LIST_BORDER > GetSystemMetrics(SM_CXBORDER))
        SetWindowPos(control, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
