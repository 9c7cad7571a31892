// Tap-and-hold: telling a held pen from a tap, and SHRecognizeGesture.
#include "device/shell/shellint.h"

// A screen's right press in progress (see SHInitDialog's hook); one thread, one press.
bool g_shellRightPress = false;

static bool Near(POINT a, POINT b) {
    return abs(a.x - b.x) <= SHELL_HOLD_SLOP && abs(a.y - b.y) <= SHELL_HOLD_SLOP;
}

bool ShellWaitForHold(HWND hwnd, POINT screenPt, DWORD delayMs) {
    int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    SetCapture(hwnd);
    DWORD start = GetTickCount();
    bool held = false;
    for (;;) {
        MSG msg;
        // The release stays queued, so that a tap still reaches the window as a click.
        if (PeekMessageW(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) break;
        if (!(GetAsyncKeyState(button) & 0x8000)) break;
        // The pen's position, not that of queued moves: Wine may queue a move to where the
        // pointer was before the press.
        POINT pen;
        if (GetCursorPos(&pen) && !Near(pen, screenPt)) break;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= delayMs) {
            held = true;
            break;
        }
        DWORD wait = delayMs - elapsed < 20 ? delayMs - elapsed : 20;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_MOUSE);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    return held;
}

DWORD SHRecognizeGesture(SHRGINFO* info) {
    if (!info || !IsWindow(info->hwndClient)) return 0;
    HWND client = info->hwndClient;
    POINT screen = info->ptDown;
    ClientToScreen(client, &screen);
    bool held;
    if (g_shellRightPress) {
        g_shellRightPress = false;
        held = true;
    } else {
        DWORD delay = SHELL_HOLD_DELAY_MS;
        if (info->dwFlags & SHRG_LONGDELAY) delay *= 2;
        held = ShellWaitForHold(client, screen, delay);
    }
    if (!held) return 0;
    HWND parent = GetParent(client);
    if ((info->dwFlags & SHRG_NOTIFYPARENT) && parent) {
        NMRGINFO nm = {};
        nm.hdr.hwndFrom = client;
        nm.hdr.idFrom = GetDlgCtrlID(client);
        nm.hdr.code = (UINT)NM_RECOGNIZEGESTURE;
        nm.ptAction = info->ptDown;
        nm.dwItemSpec = (DWORD_PTR)-1;
        SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    }
    // Posted: it arrives once the caller's WM_LBUTTONDOWN handling has finished.
    PostMessageW(client, WM_CONTEXTMENU, (WPARAM)client, MAKELPARAM(screen.x, screen.y));
    return GN_CONTEXTMENU;
}
