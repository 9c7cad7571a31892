// The dialog procedures of the screens, for the screens that open them.
#pragma once
#include <windows.h>

INT_PTR CALLBACK FamilyFileChooserProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The chooser's size column: kilobytes below 1,024 K ("1023K"), else megabytes ("1M"); `out`
// holds 16 characters.
void FormatFamilyFileSize(DWORD bytes, wchar_t* out);
INT_PTR CALLBACK PersonIndexProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Registers the screens the framework and the record layer open on their own (the chooser
// at start-up, the view option dialog, the page editors).
void RegisterScreens();
