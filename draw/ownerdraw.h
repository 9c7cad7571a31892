// WM_DRAWITEM of the owner-drawn report lists: the row's background, then one call of the
// row painter per column with the column's rectangle.
#pragma once
#include <windows.h>

// Paints one column of one row; sets its own text colour.
typedef void (*RowPainter)(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect);

void DrawOwnerItem(HWND dialog, int listId, int columns, const DRAWITEMSTRUCT* item,
                   RowPainter painter);
