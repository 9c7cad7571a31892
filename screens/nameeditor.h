// The name editor (dialog 114): the five name parts of the current person, with the Soundex
// code of the surname as it is typed. Also the name fields it shares with the new-person
// dialog.
#pragma once
#include <windows.h>
#include "values/names.h"

// Limits the name fields 1029-1032 to 20 characters and the suffix 1033 to 10.
void LimitNameFields(HWND dlg);
// Reads the five fields into the name set (an empty field gives an empty part); true when
// the user modified any of them.
bool ReadNameFields(HWND dlg, NameSet* names);

// Result 1 when the names were written (g_sharedNames then holds them), 0 otherwise.
INT_PTR CALLBACK NameEditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
