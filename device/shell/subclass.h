// Hooking a window's procedure, with the original procedure kept in the process. The
// common controls' subclassing keeps its chain in a window property, and under Wine every
// property read is a round trip to the server, paid on every message of the window.
#pragma once
#include <windows.h>

// Puts `hook` in front of the window's procedure; the hook passes on what it does not
// handle with ShellCallOriginal and calls ShellUnsubclass on WM_NCDESTROY.
void ShellSubclass(HWND hwnd, WNDPROC hook);
LRESULT ShellCallOriginal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// WM_NCDESTROY: passes the message on and forgets the window.
LRESULT ShellEndSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
