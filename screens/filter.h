// The person filter (dialog 1014): up to three criteria and the living-only choice; OK
// evaluates every person and prepares the person index map.
#pragma once
#include <windows.h>

// Opens the filter dialog; 100 when the person list is to be rebuilt, else 0.
INT_PTR OpenPersonFilter(HWND owner);

INT_PTR CALLBACK PersonFilterProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
