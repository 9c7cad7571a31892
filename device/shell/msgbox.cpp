// Message boxes that fit the device screen. The desktop's message box wraps its text at a
// width of its own and centres itself on the owner, so a long question sticks out of a
// 240-pixel screen on both sides; here it is made as wide as the screen at most, its text
// wrapped again to that width and its buttons moved under the text.
#include "device/shell/shellint.h"

namespace {

thread_local HHOOK g_hook;
thread_local bool g_fitted;

bool IsButton(HWND child) {
    int id = GetDlgCtrlID(child);
    return id >= IDOK && id <= IDCONTINUE;
}

struct Fit {
    HWND box;
    int shift; // how far the box shrinks
    int extra; // how much taller the text becomes
};

BOOL CALLBACK MoveButton(HWND child, LPARAM lParam) {
    const Fit& fit = *reinterpret_cast<const Fit*>(lParam);
    if (GetParent(child) != fit.box || !IsButton(child)) return TRUE;
    RECT rc;
    GetWindowRect(child, &rc);
    MapWindowPoints(nullptr, fit.box, reinterpret_cast<POINT*>(&rc), 2);
    SetWindowPos(child, nullptr, rc.left - fit.shift / 2, rc.top + fit.extra, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// The static control that holds the text: the widest static that is not the icon.
struct TextFind {
    HWND text = nullptr;
    int width = 0;
};

BOOL CALLBACK FindText(HWND child, LPARAM lParam) {
    auto& find = *reinterpret_cast<TextFind*>(lParam);
    wchar_t cls[16];
    if (!GetClassNameW(child, cls, ARRAYSIZE(cls)) || lstrcmpiW(cls, L"Static") != 0) return TRUE;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return TRUE;
    RECT rc;
    GetWindowRect(child, &rc);
    if (rc.right - rc.left > find.width) {
        find.width = rc.right - rc.left;
        find.text = child;
    }
    return TRUE;
}

void FitToScreen(HWND box) {
    RECT rc;
    GetWindowRect(box, &rc);
    int screenW = ShellScreenWidth(), screenH = ShellScreenHeight();
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (rc.left >= 0 && rc.right <= screenW && rc.top >= 0 && rc.bottom <= screenH) return;
    Fit fit{box, width > screenW ? width - screenW : 0, 0};
    TextFind find;
    EnumChildWindows(box, FindText, reinterpret_cast<LPARAM>(&find));
    if (fit.shift && find.text) {
        RECT text;
        GetWindowRect(find.text, &text);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&text), 2);
        int textW = text.right - text.left - fit.shift;
        wchar_t buffer[1024];
        GetWindowTextW(find.text, buffer, ARRAYSIZE(buffer));
        HDC dc = GetDC(find.text);
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(find.text, WM_GETFONT, 0, 0));
        RECT need{0, 0, textW, 0};
        DrawTextW(dc, buffer, -1, &need,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
        SelectObject(dc, old);
        ReleaseDC(find.text, dc);
        int textH = need.bottom - need.top;
        if (textH > text.bottom - text.top) fit.extra = textH - (text.bottom - text.top);
        SetWindowPos(find.text, nullptr, 0, 0, textW, text.bottom - text.top + fit.extra,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EnumChildWindows(box, MoveButton, reinterpret_cast<LPARAM>(&fit));
    }
    width -= fit.shift;
    height += fit.extra;
    int x = (screenW - width) / 2;
    int y = rc.top + height > screenH ? screenH - height : rc.top;
    SetWindowPos(box, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// After the box's own WM_INITDIALOG, which lays it out, and before it is shown.
LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && !g_fitted && m->message == WM_INITDIALOG) {
        wchar_t cls[8];
        if (GetClassNameW(m->hwnd, cls, ARRAYSIZE(cls)) && lstrcmpW(cls, L"#32770") == 0) {
            g_fitted = true;
            FitToScreen(m->hwnd);
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

} // namespace

int ShellMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
    // Hooked only while the box is open: a hook makes every window operation of the thread
    // call it.
    HHOOK outer = g_hook;
    bool outerFitted = g_fitted;
    g_hook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterMessage, nullptr, GetCurrentThreadId());
    g_fitted = false;
    int result = MessageBoxW(owner, text, caption, style);
    if (g_hook) UnhookWindowsHookEx(g_hook);
    g_hook = outer;
    g_fitted = outerFitted;
    return result;
}
