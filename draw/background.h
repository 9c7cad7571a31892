// The background of a screen under its title strip.
#pragma once
#include "draw/progress.h"

#include <windows.h>

// WM_ERASEBKGND of a screen with a title strip: the strip with its title (cut before x =
// titleLimit, or at the screen's width when 0), the white background below it and, for a
// screen with a progress bar, the bar's empty band, which the background goes round (white
// again below it where the rows leave room there).
void EraseScreenBackground(HWND dlg, HDC dc, const wchar_t* title, int titleLimit,
                           const ProgressBar* bar = nullptr);
