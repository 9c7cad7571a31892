// The background of a screen: title strip, white below it, empty progress band.
#include "draw/background.h"

#include "draw/titlestrip.h"

void EraseScreenBackground(HWND dlg, HDC dc, const wchar_t* title, int titleLimit,
                           const ProgressBar* bar) {
    RECT client, window;
    GetClientRect(dlg, &client);
    GetWindowRect(dlg, &window);
    EraseTitleStrip(dc, title, titleLimit);
    const int bottom = bar ? bar->top - window.top : client.bottom;
    FillBelowTitle(dc, 0, SCALEY(kTitleStripHeight + 1), client.right, bottom);
    if (!bar) return;
    // Where whole rows leave room below the band, it is white too.
    const int below = bar->bottom - window.top;
    if (below < client.bottom) FillBelowTitle(dc, 0, below, client.right, client.bottom);
    ProgressDc band(bar, dc);
    DrawProgressEmpty(bar, band);
}
