// Sizing a list or tree to whole rows between a top edge and the dialog's bottom margin.
#pragma once
#include <windows.h>

// Row heights and the height the borders add, for report lists and for trees and other
// controls: pixels at 96 DPI, scaled to the device's by the fitting.
constexpr int kListRowHeight = 15;
constexpr int kListExtra = 2;
constexpr int kTreeRowHeight = 14;
constexpr int kTreeExtra = 6;

// The number of whole rows and the resulting height for a dialog whose rectangle ends at
// `dialogBottom`.
int FittedRows(int dialogBottom, int top, int margin, int extra, int rowHeight);

// Report lists: rows of kListRowHeight pixels plus 2 (scaled), from x = -1 with the side
// borders outside the screen. `top` and `margin` are device pixels. Returns the dialog's right
// edge (the usable width before the borders).
int FitListToDialog(HWND dialog, HWND list, int top, int margin);
// Trees and other controls: rows of kTreeRowHeight pixels plus 6 (scaled), from x (-1: from
// one pixel, scaled, left of the screen, so that the side borders stand off it). Returns the
// dialog's right edge - x - 1 (scaled).
int FitTreeToDialog(HWND dialog, HWND control, int x, int top, int margin);

// WM_MEASUREITEM of a dialog with owner-drawn report lists: their rows are kListRowHeight
// (scaled) high, as the fitting counts them. TRUE when the message was a list's.
INT_PTR MeasureListRow(LPARAM lParam);
