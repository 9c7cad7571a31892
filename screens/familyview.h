// The family view (dialog 1012): the current couple with its couple events and children.
// Opened with parameter 0 after the opener has set the current couple (FormCouple, or a
// restored last view); ends with 106 (back to the person index) or 107 (open the
// individual view of the current person; the opener sets the index position from it).
#pragma once
#include <windows.h>

constexpr INT_PTR kFamilyResultBackToIndex = 106;
constexpr INT_PTR kFamilyResultShowPerson = 107;

INT_PTR CALLBACK FamilyViewProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
