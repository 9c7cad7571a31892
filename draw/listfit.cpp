// Fitting lists and trees to the dialog's height in whole rows.
#include "draw/listfit.h"

#include <commctrl.h>

int FittedRows(int dialogBottom, int top, int margin, int extra, int rowHeight) {
    int rows = (dialogBottom - top - margin - extra) / rowHeight;
    return rows > 0 ? rows : 0;
}

// Moves the control to (x, top), `usable` + 2 wide and whole rows high; returns `usable`.
static int Fit(HWND dialog, HWND control, int x, int top, int margin, int rowHeight, int extra,
               bool fromLeftEdge) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    int rows = FittedRows(rect.bottom, top, margin, extra, rowHeight);
    int usable = fromLeftEdge ? rect.right : rect.right - x - 1;
    MoveWindow(control, x, top, usable + 2, rows * rowHeight + extra, FALSE);
    return usable;
}

int FitListToDialog(HWND dialog, HWND list, int top, int margin) {
    return Fit(dialog, list, -1, top, margin, kListRowHeight, kListExtra, true);
}

int FitTreeToDialog(HWND dialog, HWND control, int x, int top, int margin) {
    return Fit(dialog, control, x, top, margin, kTreeRowHeight, kTreeExtra, false);
}

INT_PTR MeasureListRow(LPARAM lParam) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure->CtlType != ODT_LISTVIEW) return FALSE;
    measure->itemHeight = kListRowHeight;
    return TRUE;
}
