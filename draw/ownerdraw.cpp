// The owner-draw dispatcher shared by every list.
#include "draw/ownerdraw.h"

#include "device/system/scale.h"
#include "draw/drawlog.h"

#include <commctrl.h>

// Paints one list row: the background first, then each column through the caller's painter.
// SetDrawnCell names the cell before each painter call, so text the painter records is filed under
// the right row and column. The context's text and background colours are put back at the end.
static void FillWith(HDC dc, const RECT* rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

void DrawOwnerItem(HWND dialog, int listId, int columns, const DRAWITEMSTRUCT* item,
                   RowPainter painter) {
    HWND list = GetDlgItem(dialog, listId);
    HDC dc = item->hDC;
    const int inset = columns > 1 ? SCALEX(3) : 0;
    const int row = static_cast<int>(item->itemID);
    COLORREF text = GetTextColor(dc), back = GetBkColor(dc);

    if (item->itemState & ODS_SELECTED) {
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        FillWith(dc, &item->rcItem, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        FillWith(dc, &item->rcItem, back);
    }

    for (int c = 0; c < columns; ++c) {
        RECT rect = {};
        if (c == 0) {
            rect.left = LVIR_BOUNDS;
            SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
            rect.left += inset;
            rect.right = static_cast<LONG>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0)) - inset;
        } else {
            rect.top = c;
            rect.left = LVIR_BOUNDS;
            SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
        }
        SetDrawnCell(list, row, c);
        if (painter) painter(item, row, c, &rect);
    }

    SetDrawnCell(nullptr, -1, -1);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}
