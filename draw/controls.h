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

// Report-list columns 0 to count - 1 of those widths and formats (LVCFMT_*), with rows
// selected across their full width.
void InsertListColumns(HWND list, const int* widths, const int* formats, int count);
// The widths of columns 0 to count - 1 of a list that has them (laid out again when the
// screen turns); false while the list has fewer columns.
bool SetListColumnWidths(HWND list, const int* widths, int count);
// A row after the last one whose lParam is `data` (owner-drawn lists draw it from there).
void AppendListRow(HWND list, LPARAM data);
// Removes the selection (and the focus mark) from every row, touching only the rows that
// have them.
void ClearListSelection(HWND list);
// Makes the row the list's focused row (without selecting it), where the arrow and page keys
// move on from.
void FocusListRow(HWND list, int row);
// The row a notification of a list asks to open: the tapped row of NM_CLICK, the selected
// row of NM_RETURN (the action key); -1 for other notifications (a virtual list sends one for
// every row it draws: this asks nothing of the list for those) or no row.
int ListActionRow(const NMHDR* hdr);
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

// A tab control's padding around its labels, 6 x 3 pixels at 96 DPI scaled to the device
// (the control's own default stays 6 x 3 at every DPI); before its tabs are inserted.
void ScaleTabPadding(HWND tabs);

// Sets or clears bits of the control's window style.
void StyleBit(HWND dialog, int id, LONG bits, bool on);
// `count` silent presses of the Down key.
void PressDown(int count);
// From the control's window rectangle: right - left + 1, bottom, left.
int ControlWidth(HWND dialog, int id);
int ControlBottom(HWND dialog, int id);
int ControlLeft(HWND dialog, int id);
// True when the point (the dialog's client coordinates) is on the control while it shows.
bool IsOverControl(HWND dialog, int id, POINT pt);

// A device context of a control with the control's font selected, for fitting its text;
// released with the object.
struct ControlDC {
    HWND control;
    HDC dc;
    HGDIOBJ old;
    ControlDC(HWND dialog, int id);
    ~ControlDC();
    ControlDC(const ControlDC&) = delete;
    ControlDC& operator=(const ControlDC&) = delete;
};
