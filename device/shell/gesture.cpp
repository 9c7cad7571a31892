#include <stdio.h>
// Tap-and-hold: telling a held pen from a tap, and SHRecognizeGesture.
#include "device/shell/shellint.h"

// A screen's right press in progress (see SHInitDialog's hook); one thread, one press.
bool g_shellRightPress = false;

static bool Near(POINT a, POINT b) {
    return abs(a.x - b.x) <= SHELL_HOLD_SLOP && abs(a.y - b.y) <= SHELL_HOLD_SLOP;
}

bool ShellWaitForHold(HWND hwnd, POINT screenPt, DWORD delayMs) {
    int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    //SetCapture(hwnd);
    DWORD start = GetTickCount();
    bool held = false;
    for (;;) {
        MSG msg;
        // The release stays queued, so that a tap still reaches the window as a click.
        if (PeekMessageW(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) {printf("DBG up\n"); break;}
        bool moved = false;
        while (PeekMessageW(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
            if (!Near(msg.pt, screenPt)) {moved = true; printf("DBG move %ld %ld vs %ld %ld time %lu down %lu extra %llx since %lu\n", msg.pt.x, msg.pt.y, screenPt.x, screenPt.y, msg.time, (unsigned long)GetMessageTime(), (unsigned long long)GetMessageExtraInfo(), GetTickCount()-start);}
        if (moved || !(GetAsyncKeyState(button) & 0x8000)) {printf("DBG async %x\n", GetAsyncKeyState(button)); break;}
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= delayMs) {
            held = true;
            break;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, delayMs - elapsed, QS_MOUSE);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    printf("DBG wait -> %d after %lu\n", held, GetTickCount() - start); fflush(stdout);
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
