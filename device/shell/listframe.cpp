// The borders of a screen's list views as the device draws them: one pixel (at 96 DPI), black. The
// dialog manager gives a bordered control of a template a 3-D client edge of two pixels
// instead, which would hide part of the rows a list is fitted for.
#include "device/shell/shellint.h"

bool ShellFlattenListBorder(HWND list) {
    LONG_PTR ex = GetWindowLongPtrW(list, GWL_EXSTYLE);
    LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    if (ex & WS_EX_CLIENTEDGE) {
        SetWindowLongPtrW(list, GWL_EXSTYLE, ex & ~WS_EX_CLIENTEDGE);
        SetWindowLongPtrW(list, GWL_STYLE, style | WS_BORDER);
        SetWindowPos(list, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        return true;
    }
    return (style & WS_BORDER) != 0;
}

void ShellPaintListBorder(HWND list) {
    RECT r;
    if (!GetWindowRect(list, &r)) return;
    OffsetRect(&r, -r.left, -r.top);
    HDC dc = GetWindowDC(list);
    if (!dc) return;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const int n = SHELL_LIST_BORDER;
    RECT sides[4] = {{r.left, r.top, r.right, r.top + n},
                     {r.left, r.bottom - n, r.right, r.bottom},
                     {r.left, r.top, r.left + n, r.bottom},
                     {r.right - n, r.top, r.right, r.bottom}};
    for (const RECT& side : sides)
        FillRect(dc, &side, black);
    ReleaseDC(list, dc);
}
