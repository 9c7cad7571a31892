// The view option dialog (dialog 1017): whether the person index opens a tapped person in
// the individual view or in the family view (bits 1 and 2 of the option flags).
#pragma once
#include <windows.h>

INT_PTR CALLBACK ViewOptionProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
