// Find person (dialog 1016): a surname and the beginning of a given name, searched by
// binary search over the rows of the person list that opened it.
#pragma once
#include <windows.h>

constexpr INT_PTR kFindResultFound = 105;

// Opens the find dialog over rows 0 to rows - 1 of the person list (read through the
// person index map while there is one). 105 with the found row as the chosen position
// (g_chosenPosition); 0 when cancelled or when the list has no rows.
INT_PTR OpenFindPerson(HWND owner, DWORD rows);

// The row of the best match for the surname (compared as a beginning when the given name
// is empty, else whole) and the beginning of given name 1, ignoring case and accents.
// rows must be at least 1.
DWORD FindPersonRow(DWORD rows, const wchar_t* surname, const wchar_t* given);

INT_PTR CALLBACK FindPersonProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
