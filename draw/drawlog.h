// A record of what the list painters drew, cell by cell, for the screen-test driver.
// Recording is off unless the driver switches it on; painters call NoteCellText whenever
// they draw a cell's text.
#pragma once
#include <windows.h>

// The painters tell which cell they are drawing before they draw it.
void SetDrawnCell(HWND list, int row, int column);
// Records the text drawn into the current cell in the DC's current text colour.
void NoteCellText(HDC dc, const wchar_t* text);
// DrawMeasuredText (textfit.h) that also records the text for the current cell.
int DrawCellText(HDC dc, const wchar_t* text, RECT* rect, UINT format);

void EnableDrawLog(bool on);
bool IsDrawLogEnabled();
// The last text (and its colour) drawn into that cell; false when nothing was drawn.
bool FindDrawnCell(HWND list, int row, int column, wchar_t* text, int capacity, COLORREF* colour);
// Forgets what was drawn in that list (before the driver asks it to paint again).
void ForgetDrawnCells(HWND list);
