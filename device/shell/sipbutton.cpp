// The input panel's button at the right end of the menu bar: a tap puts the panel up, or
// down when it is up.
#include "device/shell/shellint.h"

#include <windowsx.h>

namespace {
// The keyboard sign's keys: 2 pixels wide, 1 high, 3 apart, 2 pixels inside its frame; the
// space bar 5 pixels in from the frame's sides (at 96 DPI; scaled like every shell size).
constexpr int kKeyWidth = 2, kKeyPitch = 3, kKeyInset = 2, kSpaceInset = 5;

// The button is held down while the pen stays on it (one user-interface thread).
bool g_pressed;

bool PanelShown() {
    SIPINFO info = {};
    info.cbSize = sizeof info;
    return SipGetInfo(&info) && (info.fdwFlags & SIPF_ON);
}

// A keyboard: its frame, three rows of keys and the space bar, centred in the button.
void PaintKeyboard(HDC dc, const RECT& button, COLORREF ink) {
    const int w = SHELL_SIP_ICON_WIDTH, h = SHELL_SIP_ICON_HEIGHT;
    const int left = (button.left + button.right - w) / 2,
              top = (button.top + button.bottom - h) / 2;
    HBRUSH brush = CreateSolidBrush(ink);
    const int line = SCALEY(1), edge = SCALEX(1);
    RECT frame[4] = {{left, top, left + w, top + line},
                     {left, top + h - line, left + w, top + h},
                     {left, top, left + edge, top + h},
                     {left + w - edge, top, left + w, top + h}};
    for (const RECT& side : frame)
        FillRect(dc, &side, brush);
    const int keyWidth = SCALEX(kKeyWidth), pitch = SCALEX(kKeyPitch);
    for (int row = 0; row < 2; ++row) {
        const int y = top + SCALEY(kKeyInset) + row * SCALEY(kKeyPitch);
        for (int x = left + SCALEX(kKeyInset); x + keyWidth <= left + w - edge; x += pitch) {
            RECT key = {x, y, x + keyWidth, y + line};
            FillRect(dc, &key, brush);
        }
    }
    const int spaceY = top + h - line - SCALEY(kKeyInset);
    RECT space = {left + SCALEX(kSpaceInset), spaceY, left + w - SCALEX(kSpaceInset), spaceY + line};
    FillRect(dc, &space, brush);
    DeleteObject(brush);
}
} // namespace

RECT SipButtonRect(HWND host) {
    RECT rc;
    GetClientRect(host, &rc);
    rc.left = rc.right - SHELL_SIP_BUTTON_WIDTH;
    return rc;
}

void SipButtonPaint(HWND host, HDC dc) {
    RECT button = SipButtonRect(host);
    RECT face = button;
    face.top += SCALEY(1); // below the bar's edge line
    const bool lit = g_pressed || PanelShown();
    HBRUSH back = CreateSolidBrush(lit ? SHELL_KEY_DOWN_COLOR : SHELL_BAR_COLOR);
    FillRect(dc, &face, back);
    DeleteObject(back);
    PaintKeyboard(dc, face, lit ? SHELL_NAVBAR_TEXT : RGB(0, 0, 0));
}

bool SipButtonPress(HWND host, LPARAM point) {
    POINT pt = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    RECT button = SipButtonRect(host);
    if (!PtInRect(&button, pt)) return false;
    g_pressed = true;
    InvalidateRect(host, &button, FALSE);
    UpdateWindow(host);
    SipShowIM(PanelShown() ? SIPF_OFF : SIPF_ON);
    g_pressed = false;
    InvalidateRect(host, &button, FALSE);
    return true;
}

void SipButtonChanged() {
    HWND host = ShellMenuBarWindow();
    if (!host) return;
    RECT button = SipButtonRect(host);
    InvalidateRect(host, &button, FALSE);
}
