// Fitting lists and trees to the dialog's height in whole rows.
#include "draw/listfit.h"
#include "device/system/scale.h"

#include <commctrl.h>

int FittedRows(int dialogBottom, int top, int margin, int extra, int rowHeight) {
    int rows = (dialogBottom - top - margin - extra) / rowHeight;
    return rows > 0 ? rows : 0;
}

// Moves the control to (x, top), `usable` + 2 wide (its side borders, 1 pixel each at 96 DPI)
// and whole rows high; returns `usable`.
static int Fit(HWND dialog, HWND control, int x, int top, int margin, int rowHeight, int extra,
               bool fromLeftEdge) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    int rows = FittedRows(rect.bottom, top, margin, extra, rowHeight);
    // x = -1 (scaled): the side borders stand off the screen.
    if (x < 0) x = -SCALEX(1);
    int usable = fromLeftEdge ? rect.right : rect.right - x - SCALEX(1);
    MoveWindow(control, x, top, usable + 2 * SCALEX(1), rows * rowHeight + extra, FALSE);
    return usable;
}

int FitListToDialog(HWND dialog, HWND list, int top, int margin) {
    return Fit(dialog, list, -SCALEX(1), top, margin, SCALEY(kListRowHeight), SCALEY(kListExtra),
               true);
}

int FitTreeToDialog(HWND dialog, HWND control, int x, int top, int margin) {
    return Fit(dialog, control, x, top, margin, SCALEY(kTreeRowHeight), SCALEY(kTreeExtra), false);
}

INT_PTR MeasureListRow(LPARAM lParam) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure->CtlType != ODT_LISTVIEW) return FALSE;
    measure->itemHeight = SCALEY(kListRowHeight);
    return TRUE;
}
