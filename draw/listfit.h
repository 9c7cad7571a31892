// Sizing a list or tree to whole rows between a top edge and the dialog's bottom margin.
#pragma once
#include <windows.h>

// The number of whole rows and the resulting height for a dialog whose rectangle ends at
// `dialogBottom`.
int FittedRows(int dialogBottom, int top, int margin, int extra, int rowHeight);

// Report lists: rows of 15 pixels plus 2, from x = -1 with the side borders outside the
// screen. Returns the dialog's right edge (the usable width before the borders).
int FitListToDialog(HWND dialog, HWND list, int top, int margin);
// Trees and other controls: rows of 14 pixels plus 6, from x. Returns the dialog's right
// edge - x - 1.
int FitTreeToDialog(HWND dialog, HWND control, int x, int top, int margin);
