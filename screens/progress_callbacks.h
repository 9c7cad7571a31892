// A screen's progress bar: where it stands, and the record layer's long work reported to it.
#pragma once
#include "draw/progress.h"
#include "store/familyfile.h"

#include <windows.h>

// The screens' bars are 6 pixels high across the screen, filled in the colour of qualified
// dates, and drawn into the screen's own context (pixels at 96 DPI, scaled).
constexpr int kProgressHeight = 6;
// Above the screen's visible bottom (the menu bar's top) by this much, for screens without a
// list to stand under (scaled).
constexpr int kProgressAboveBottom = 7;

// The bar along the bottom edge of a list (its top on the list's bottom border).
void PrepareListProgress(ProgressBar* bar, HWND dlg, HWND list, DWORD threshold);
// The bar with its top at screen y = top.
void PrepareScreenProgress(ProgressBar* bar, HWND dlg, int top, DWORD threshold);

// Callbacks that run `bar` (Begin, Step, End) for the record layer's long operations.
FamilyProgress ProgressFor(ProgressBar* bar);
