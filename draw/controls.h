// Small operations on a dialog's controls that every screen shares.
#pragma once
#include <windows.h>
#include <commctrl.h>

// Index from 0 of the first checked button in first..last, -1 when none is checked.
int RadioChoice(HWND dialog, int first, int last);
void TextLimit(HWND dialog, int id, int chars);
// Caret after the last character, then the focus to the control.
void FocusAtEnd(HWND dialog, int id);
// At most `chars` characters with the terminator; an empty text when the call fails.
void ReadText(HWND dialog, int id, wchar_t* buffer, int chars);
// True when an edit control in first..last reports a modification.
bool AnyModified(HWND dialog, int first, int last);

// Appends `count` consecutive strings of the library from `firstString`, then selects
// `selection`.
void FillCombo(HWND dialog, int id, HINSTANCE library, UINT firstString, int count, int selection);
void SelectCombo(HWND dialog, int id, int index);

// The item's lParam, -1 when it cannot be read.
LPARAM ListItemData(HWND list, int item);
// The item under the point (client coordinates), -1 for none; *subItem gets its column.
int ListHitTest(HWND list, int x, int y, int* subItem = nullptr);
// Repaints the rows from the top row through one page.
void RedrawVisibleRows(HWND list);
// Brings `item` to the top row: shows the last item, then the item.
void ScrollToTop(HWND list, int item);
// The tree item under the point (client coordinates), or null.
HTREEITEM TreeHitTest(HWND tree, int x, int y);

// Sets or clears bits of the control's window style.
void StyleBit(HWND dialog, int id, LONG bits, bool on);
// `count` silent presses of the Down key.
void PressDown(int count);
// From the control's window rectangle: right - left + 1, bottom, left.
int ControlWidth(HWND dialog, int id);
int ControlBottom(HWND dialog, int id);
int ControlLeft(HWND dialog, int id);
