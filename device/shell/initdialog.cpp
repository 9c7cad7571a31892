// SHInitDialog: a dialog becomes a full-screen screen under the navigation bar.
#include "device/shell/shellint.h"
#include "device/shell/subclass.h"
#include <windowsx.h>

// The screen whose right press was recognised as a hold: its WM_RBUTTONUP is dropped, so
// that the default handling sends no second WM_CONTEXTMENU.
static HWND g_rightHeldScreen;

static bool IsClass(HWND hwnd, const wchar_t* name) {
    wchar_t cls[64];
    return GetClassNameW(hwnd, cls, ARRAYSIZE(cls)) && _wcsicmp(cls, name) == 0;
}

// Handheld dialogs are white: the default grey brush of dialogs and their statics and
// buttons is replaced; a brush of the dialog procedure's own choice is kept.
static LRESULT WhiteBackground(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = ShellCallOriginal(hwnd, msg, wParam, lParam);
    if (r != 0 && (HBRUSH)r != GetSysColorBrush(COLOR_3DFACE)) return r;
    SetBkColor((HDC)wParam, RGB(255, 255, 255));
    return (LRESULT)GetStockObject(WHITE_BRUSH);
}

// A right press is a tap-and-hold: the dialog procedure sees it as a left press, on which
// SHRecognizeGesture answers at once.
static LRESULT RightPress(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    g_shellRightPress = true;
    ShellCallOriginal(hwnd, WM_LBUTTONDOWN, (wParam & ~MK_RBUTTON) | MK_LBUTTON, lParam);
    bool recognised = !g_shellRightPress;
    g_shellRightPress = false;
    g_rightHeldScreen = recognised ? hwnd : nullptr;
    return 0;
}

static LRESULT CALLBACK ScreenHook(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) NavBarScreenActivated(hwnd);
        break;
    case WM_SETTEXT: {
        LRESULT r = ShellCallOriginal(hwnd, msg, wParam, lParam);
        NavBarRefresh();
        return r;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return WhiteBackground(hwnd, msg, wParam, lParam);
    case WM_RBUTTONDOWN: return RightPress(hwnd, wParam, lParam);
    case WM_RBUTTONUP:
        if (g_rightHeldScreen == hwnd) {
            g_rightHeldScreen = nullptr;
            return 0;
        }
        break;
    case WM_DESTROY: NavBarRemoveScreen(hwnd); break;
    case WM_NCDESTROY:
        if (g_rightHeldScreen == hwnd) g_rightHeldScreen = nullptr;
        return ShellEndSubclass(hwnd, msg, wParam, lParam);
    }
    return ShellCallOriginal(hwnd, msg, wParam, lParam);
}

static BOOL CALLBACK SetUpChild(HWND child, LPARAM) {
    if (IsClass(child, WC_LISTVIEWW) || IsClass(child, WC_TREEVIEWW)) ShellHookGestures(child);
    return TRUE;
}

namespace {
// The pixels of 8 vertical dialog units of the screens' font, as the first screen's dialog
// has them (0 until then).
int g_unitY;

constexpr LONG_PTR kFrameStyles = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME;
constexpr LONG_PTR kFrameExStyles =
    WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
} // namespace

void ShellPlaceScreenTemplate(BYTE* tmpl, size_t size) {
    const bool ex = size >= 26 && reinterpret_cast<const WORD*>(tmpl)[1] == 0xFFFF;
    if (size < (ex ? 26u : 18u)) return;
    // Style, extended style and position, by the layout of each kind of template.
    DWORD* style = reinterpret_cast<DWORD*>(tmpl + (ex ? 12 : 0));
    DWORD* exStyle = reinterpret_cast<DWORD*>(tmpl + (ex ? 8 : 4));
    short* x = reinterpret_cast<short*>(tmpl + (ex ? 18 : 10));
    short* y = x + 1;
    *style &= ~static_cast<DWORD>(kFrameStyles);
    *exStyle &= ~static_cast<DWORD>(kFrameExStyles);
    if (g_unitY <= 0) return;
    int top = MulDiv(SHELL_NAVBAR_HEIGHT, 8, g_unitY);
    if (MulDiv(top, g_unitY, 8) != SHELL_NAVBAR_HEIGHT) return; // not a whole unit: moved later
    *style |= DS_ABSALIGN;
    *x = 0;
    *y = static_cast<short>(top);
}

RECT ScreenRect(ScreenPlacement placement) {
    // A full-screen dialog stops above its menu bar, which is a window of its own along the
    // bottom of the screen; without a menu bar it reaches the bottom.
    int bottom = ShellScreenHeight();
    if (placement == SCREEN_ABOVE_MENUBAR) bottom -= SHELL_MENUBAR_HEIGHT;
    return RECT{0, SHELL_NAVBAR_HEIGHT, ShellScreenWidth(), bottom};
}

BOOL SHInitDialog(PSHINITDLGINFO info) {
    if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) return FALSE;
    HWND dlg = info->hDlg;
    DWORD flags = info->dwFlags;
    ScreenPlacement placement = SCREEN_AS_MADE;
    if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
        placement = (flags & SHIDIF_FULLSCREENNOMENUBAR) ? SCREEN_TO_BOTTOM : SCREEN_ABOVE_MENUBAR;
        RECT units = {0, 0, 4, 8};
        if (g_unitY == 0 && MapDialogRect(dlg, &units)) g_unitY = units.bottom;
        // Each change of a top-level window is costly under Wine: a dialog made from a
        // template placed by ShellPlaceScreenTemplate already stands where it should.
        LONG_PTR style = GetWindowLongPtrW(dlg, GWL_STYLE);
        LONG_PTR exStyle = GetWindowLongPtrW(dlg, GWL_EXSTYLE);
        bool framed = (style & kFrameStyles) || (exStyle & kFrameExStyles);
        if (framed) {
            SetWindowLongPtrW(dlg, GWL_STYLE, style & ~kFrameStyles);
            SetWindowLongPtrW(dlg, GWL_EXSTYLE, exStyle & ~kFrameExStyles);
        }
        RECT want = ScreenRect(placement), have;
        if (framed || !GetWindowRect(dlg, &have) || !EqualRect(&have, &want))
            SetWindowPos(dlg, nullptr, want.left, want.top, want.right - want.left,
                         want.bottom - want.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | (framed ? SWP_FRAMECHANGED : 0));
    }
    ShellSubclass(dlg, ScreenHook);
    EnumChildWindows(dlg, SetUpChild, 0);
    NavBarAddScreen(dlg, (flags & SHIDIF_DONEBUTTON) != 0, placement);
    if (flags & SHIDIF_SIPDOWN) SipShowIM(SIPF_OFF);
    return TRUE;
}
