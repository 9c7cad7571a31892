// Cell-by-cell record of list painting for the screen-test driver.
#include "draw/drawlog.h"

#include "draw/textfit.h"

#include <map>
#include <string>
#include <tuple>

namespace {
struct DrawnText {
    std::wstring text;
    COLORREF colour;
};
// The driver and the painters run on the one UI thread; recording is off in normal use.
bool g_enabled = false;
HWND g_list = nullptr;
int g_row = -1, g_column = -1;
std::map<std::tuple<HWND, int, int>, DrawnText> g_cells;
} // namespace

void EnableDrawLog(bool on) {
    g_enabled = on;
}
bool IsDrawLogEnabled() {
    return g_enabled;
}

void SetDrawnCell(HWND list, int row, int column) {
    g_list = list;
    g_row = row;
    g_column = column;
}

void NoteCellText(HDC dc, const wchar_t* text) {
    if (!g_enabled || !g_list) return;
    g_cells[{g_list, g_row, g_column}] = DrawnText{text ? text : L"", GetTextColor(dc)};
}

int DrawCellText(HDC dc, const wchar_t* text, RECT* rect, UINT format) {
    NoteCellText(dc, text);
    return DrawMeasuredText(dc, text, rect, format);
}

bool FindDrawnCell(HWND list, int row, int column, wchar_t* text, int capacity, COLORREF* colour) {
    auto it = g_cells.find({list, row, column});
    if (it == g_cells.end()) return false;
    lstrcpynW(text, it->second.text.c_str(), capacity);
    if (colour) *colour = it->second.colour;
    return true;
}

void ForgetDrawnCells(HWND list) {
    for (auto it = g_cells.begin(); it != g_cells.end();)
        it = std::get<0>(it->first) == list ? g_cells.erase(it) : std::next(it);
}
