// The input panel: a soft keyboard above the menu bar that types into the focused window
// without ever taking the focus, and SipShowIM and SipGetInfo.
#include "device/shell/shellint.h"
#include "device/shell/sipkeys.h"
#include <windowsx.h>

namespace {

// The one panel of the process and its state (one thread, like every shell window).
HWND g_panel;
// SipShowIM alone changes this, once the window has been shown or hidden; clipping, SipGetInfo and
// the button's colour follow it.
bool g_shown;
bool g_digits;   // digits and signs instead of letters
bool g_shift;    // the next letter is a capital
// An index into g_keys, or -1 for none, so it loses its meaning when the layout changes.
int g_down = -1; // the key under the pen
SipKey g_keys[SIP_MAX_KEYS];
// Zero until the first layout is made, which ShellInputPanelKeyRect may do before there is a panel
// window.
int g_keyCount;

const wchar_t kPanelClass[] = L"KfShellInputPanel";

// Worked out afresh from the screen's size, so it holds after a turn and without a window. On a
// screen 320 high with a menu bar of 26 and a panel of 80, top is 214 and the bottom 294, where
// the menu bar begins.
RECT PanelRect() {
    int w = ShellScreenWidth(), h = ShellScreenHeight();
    int top = h - SHELL_MENUBAR_HEIGHT - SHELL_SIP_HEIGHT;
    return RECT{0, top, w, top + SHELL_SIP_HEIGHT};
}

void Relayout() {
    g_keyCount = SipLayout(g_digits, ShellScreenWidth(), g_keys);
    // The same index may be another key in the new layout.
    g_down = -1;
    if (g_panel) InvalidateRect(g_panel, nullptr, FALSE);
}

int KeyAt(POINT pt) {
    // PtInRect leaves out the right and bottom edges, so two keys that share an edge never both
    // match.
    for (int i = 0; i < g_keyCount; ++i)
        if (PtInRect(&g_keys[i].rc, pt)) return i;
    return -1;
}

void PostKey(HWND target, UINT vk) {
    // The low word is the repeat count and the scan code starts at bit 16; the release also sets
    // bits 30 and 31 (was down, now going up). Enter, scan code 0x1C, gives 0x001C0001 and then
    // 0xC01C0001.
    LPARAM scan = (LPARAM)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16;
    PostMessageW(target, WM_KEYDOWN, vk, scan | 1);
    PostMessageW(target, WM_KEYUP, vk, scan | 1 | 0xC0000000);
}

// Keys are posted to the focus window like typed ones, so that the dialog's loop handles
// them as it would the keyboard's (Enter in a single-line edit presses the default button).
void Press(const SipKey& key) {
    // Null when no window of this thread has the focus: typing is then dropped, but the shift and
    // mode keys still work.
    HWND target = GetFocus();
    switch (key.kind) {
    case SIPKEY_SHIFT: g_shift = !g_shift; break;
    case SIPKEY_MODE:
        g_digits = !g_digits;
        // The letters come back in lower case. Relayout has already asked for the repaint, hence
        // the early return.
        g_shift = false;
        Relayout();
        return;
    case SIPKEY_BACK:
        if (target) PostKey(target, VK_BACK);
        break;
    case SIPKEY_ENTER:
        if (target) PostKey(target, VK_RETURN);
        break;
    case SIPKEY_SPACE:
    case SIPKEY_CHAR: {
        // Shift lasts for one character: shift, a, a types "Aa", and a space uses it up too. The
        // character goes straight in as WM_CHAR, so the target sees no WM_KEYDOWN for it.
        wchar_t ch = g_shift ? towupper(key.ch) : key.ch;
        if (target) PostMessageW(target, WM_CHAR, ch, 1);
        g_shift = false;
        break;
    }
    }
    InvalidateRect(g_panel, nullptr, FALSE);
}

// The arrows of the back and enter keys (the font has no such signs).
void PaintArrow(HDC dc, const SipKey& key, COLORREF colour) {
    int cx = (key.rc.left + key.rc.right) / 2, cy = (key.rc.top + key.rc.bottom) / 2;
    POINT shaft[3];
    int n;
    if (key.kind == SIPKEY_BACK) {
        shaft[0] = {cx + SCALEX(7), cy};
        shaft[1] = {cx - SCALEX(6), cy};
        n = 2;
    } else {
        shaft[0] = {cx + SCALEX(6), cy - SCALEY(5)};
        shaft[1] = {cx + SCALEX(6), cy + SCALEY(2)};
        shaft[2] = {cx - SCALEX(6), cy + SCALEY(2)};
        n = 3;
    }
    // Both arrows end pointing left, so one head serves them. At 96 DPI a back key centred on x =
    // 100 has its shaft from 107 to 94 and its barbs ending at 98.
    POINT tip = shaft[n - 1];
    int barb = SCALEX(4);
    POINT head[3] = {{tip.x + barb, tip.y - barb}, tip, {tip.x + barb, tip.y + barb}};
    HPEN pen = CreatePen(PS_SOLID, SCALEX(1), colour);
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, shaft, n);
    Polyline(dc, head, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void PaintKey(HDC dc, int i) {
    const SipKey& key = g_keys[i];
    bool lit = i == g_down || (key.kind == SIPKEY_SHIFT && g_shift);
    RECT rc = key.rc;
    // Only the picture shrinks; KeyAt tests the full rectangle, so a tap in the gap between two
    // faces still hits a key.
    InflateRect(&rc, -SCALEX(1), -SCALEY(1));
    HBRUSH face = CreateSolidBrush(lit ? SHELL_KEY_DOWN_COLOR : SHELL_KEY_COLOR);
    HPEN edge = CreatePen(PS_SOLID, SCALEX(1), SHELL_EDGE_COLOR);
    HGDIOBJ oldBrush = SelectObject(dc, face);
    HGDIOBJ oldPen = SelectObject(dc, edge);
    RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, SCALEX(4), SCALEY(4));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(edge);
    DeleteObject(face);
    wchar_t label[8];
    SipKeyLabel(key, g_digits, g_shift, label, ARRAYSIZE(label));
    COLORREF ink = lit ? RGB(255, 255, 255) : RGB(0, 0, 0);
    SetTextColor(dc, ink);
    DrawTextW(dc, label, -1, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    if (key.kind == SIPKEY_BACK || key.kind == SIPKEY_ENTER) PaintArrow(dc, key, ink);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH back = CreateSolidBrush(SHELL_BAR_COLOR);
    FillRect(dc, &rc, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, ShellFont());
    for (int i = 0; i < g_keyCount; ++i)
        PaintKey(dc, i);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_LBUTTONDOWN: {
        int i = KeyAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (i < 0) return 0;
        // A copy, because Press takes a reference and Relayout overwrites g_keys.
        SipKey key = g_keys[i];
        // Set before Press: the mode key's Relayout must be able to clear it, or an unrelated key
        // of the new layout would light up.
        g_down = i;
        SetCapture(hwnd);
        Press(key); // may change the layout
        return 0;
    }
    case WM_LBUTTONUP:
        // ReleaseCapture brings WM_CAPTURECHANGED, which unlights the key, so losing the capture
        // to another window ends the press in the same way.
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        g_down = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool CreatePanel() {
    if (g_panel) return true;
    if (!ShellRegisterClass(kPanelClass, PanelProc)) return false;
    RECT rc = PanelRect();
    g_panel = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPanelClass, L"",
                              WS_POPUP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The window is made hidden, without WS_VISIBLE; SipShowIM shows it.
    Relayout();
    return g_panel != nullptr;
}

BOOL CALLBACK Notify(HWND hwnd, LPARAM) {
    // Sent, not posted, and after g_shown has changed, so a window that calls SipGetInfo in its
    // handler gets the new state.
    if (hwnd != g_panel && hwnd != ShellNavBarWindow())
        SendMessageW(hwnd, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
    return TRUE;
}

} // namespace

void SipScreenChanged() {
    // A layout can exist without a window, and its keys must still be fitted to the new width.
    if (!g_panel && !g_keyCount) return;
    Relayout();
    if (!g_panel) return;
    // The keys moved: none of the old picture is kept.
    RECT rc = PanelRect();
    SetWindowPos(g_panel, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    InvalidateRect(g_panel, nullptr, FALSE);
}

void SipClipScreen(HWND dlg) {
    RECT window;
    if (!GetWindowRect(dlg, &window)) return;
    RECT panel = PanelRect(), overlap;
    if (!g_shown || !IntersectRect(&overlap, &window, &panel)) {
        RECT box;
        // The region is removed only when there is one, which spares the screen a needless
        // repaint.
        if (GetWindowRgnBox(dlg, &box) != ERROR) SetWindowRgn(dlg, nullptr, TRUE);
        return;
    }
    // In window coordinates, as SetWindowRgn takes them; the system owns the region after.
    OffsetRect(&overlap, -window.left, -window.top);
    // A window from y = 26 to 294 under a panel from 214 to 294 loses the rows 188 to 268 of its
    // own 268.
    HRGN rgn = CreateRectRgn(0, 0, window.right - window.left, window.bottom - window.top);
    HRGN cut = CreateRectRgnIndirect(&overlap);
    CombineRgn(rgn, rgn, cut, RGN_DIFF);
    DeleteObject(cut);
    // Only a refused region is still ours to delete.
    if (!SetWindowRgn(dlg, rgn, TRUE)) DeleteObject(rgn);
}

BOOL SipShowIM(DWORD flags) {
    bool show = (flags & SIPF_ON) != 0;
    if (show == g_shown) return TRUE;
    if (show) {
        if (!CreatePanel()) return FALSE;
        RECT rc = PanelRect();
        SetWindowPos(g_panel, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
        ShowWindow(g_panel, SW_HIDE);
    }
    // Must come before the three calls below, since the button, the clipping and the notified
    // windows all read the new state.
    g_shown = show;
    SipButtonChanged();
    NavBarForEachScreen(SipClipScreen);
    EnumThreadWindows(GetCurrentThreadId(), Notify, 0);
    return TRUE;
}

BOOL SipGetInfo(SIPINFO* info) {
    // A structure that ends before dwImDataSize is accepted; that field is written below only when
    // cbSize covers it.
    if (!info || info->cbSize < offsetof(SIPINFO, dwImDataSize)) return FALSE;
    RECT sip = PanelRect();
    info->fdwFlags = SIPF_DOCKED | (g_shown ? SIPF_ON : SIPF_OFF);
    info->rcSipRect = sip;
    // While the panel is hidden this reaches the bottom of the screen, menu bar included.
    info->rcVisibleDesktop =
        RECT{0, SHELL_NAVBAR_HEIGHT, ShellScreenWidth(), g_shown ? sip.top : ShellScreenHeight()};
    if (info->cbSize >= offsetof(SIPINFO, pvImData)) info->dwImDataSize = 0;
    return TRUE;
}

HWND ShellInputPanelWindow() {
    return g_panel;
}

bool ShellInputPanelKeyRect(const wchar_t* label, RECT* rc) {
    if (!label || !rc) return false;
    SipKeyKind kind = SIPKEY_CHAR;
    if (wcscmp(label, L"space") == 0)
        kind = SIPKEY_SPACE;
    else if (wcscmp(label, L"back") == 0)
        kind = SIPKEY_BACK;
    else if (wcscmp(label, L"enter") == 0)
        kind = SIPKEY_ENTER;
    else if (wcscmp(label, L"shift") == 0)
        kind = SIPKEY_SHIFT;
    else if (wcscmp(label, L"123") == 0 || wcscmp(label, L"abc") == 0)
        kind = SIPKEY_MODE;
    else if (wcslen(label) != 1)
        return false;
    // Lets a caller ask for a key before the panel has ever been shown.
    if (!g_keyCount) g_keyCount = SipLayout(g_digits, ShellScreenWidth(), g_keys);
    for (int i = 0; i < g_keyCount; ++i) {
        const SipKey& key = g_keys[i];
        // Only the current layout is searched: a digit is not found while the letters are on, but
        // "123" and "abc" both find the mode key in either.
        if (key.kind != kind || (kind == SIPKEY_CHAR && key.ch != towlower(label[0]))) continue;
        RECT panel = PanelRect();
        *rc = key.rc;
        OffsetRect(rc, panel.left, panel.top);
        return true;
    }
    return false;
}
