// The individual view (dialog 1008): one person with parents, events, attributes and
// brothers and sisters. Opened with parameter 0 after the current index position is set;
// ends with 0 (back) or 101 (delete the current person; the opener deletes).
#pragma once
#include <windows.h>

constexpr INT_PTR kViewResultDeletePerson = 101;

INT_PTR CALLBACK IndividualViewProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
