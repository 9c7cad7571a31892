// Process-wide state of the interactive program, established at start-up and released at
// shut-down; every screen shares it. One thread.
#pragma once
#include <windows.h>

#include "device/shell/shell.h"

extern HINSTANCE g_hInstance; // the program's own module
extern HINSTANCE g_hRes;      // the resource library: dialogs, menus, bitmap, strings
extern wchar_t* g_scratch;    // 32,768 characters for formatting, registry paths, list texts
constexpr int kScratchChars = 32768;
// The screen's size as it stands now: it changes when the screen turns (the shell follows the
// display and lays the screens out again).
inline int ScreenWidth() {
    return ShellScreenWidth();
}
inline int ScreenHeight() {
    return ShellScreenHeight();
}
// Set by the exit command; never cleared. A screen that regains control while it is set
// does nothing further.
extern DWORD g_quit;
// The resource library's product version as "1.00"; "??.??" when it cannot be read.
extern wchar_t g_rsrcVersion[10];
// While the person list is filtered or restricted: one person-store position per row.
extern DWORD* g_personIndexMap;
