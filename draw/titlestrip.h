// The white title strip across the top of every screen, the white background below it and
// separator lines.
#pragma once
#include <windows.h>

#include "device/system/scale.h"

// Sizes in pixels at 96 DPI (SCALEX, SCALEY give the device's): the strip's height, where its
// line is drawn, and the title's left edge.
constexpr int kTitleStripHeight = 20;
constexpr int kTitleLeft = 2;
constexpr int kTitleChars = 80; // a title keeps at most 80 characters before shortening
constexpr COLORREF kTitleColour = 0x009C0000;

// The title as drawn in a rectangle `width` pixels wide: at most kTitleChars characters,
// then shortened with an ellipsis. `out` has room for kTitleChars + 1.
void FitTitleText(HDC dc, const wchar_t* text, int width, wchar_t* out);

// The black line at `lineY` across the screen and the bold title in (x, 0)-(right, lineY),
// right being d - 2 when d is not 0, else the screen width - x - 1 (device pixels; the 2 and 1
// and the line's one pixel of height scaled). A title too wide for its rectangle ends in an
// ellipsis.
void DrawTitleStrip(HDC dc, const wchar_t* text, int lineY, int x, int d);
// WM_ERASEBKGND: clears the strip to white, then draws it with line 20 and x = 2 (scaled).
void EraseTitleStrip(HDC dc, const wchar_t* text, int d);
// A complete WM_PAINT of the strip: line at `lineY` (device pixels: 20, or 24 for the event
// type chooser, scaled), x = 2 (scaled), d = 0.
void PaintTitle(HWND dialog, const wchar_t* text, int lineY = SCALEY(kTitleStripHeight));

// Writes a title fitted to `width` into `out` (room for kTitleMakerChars).
typedef void (*TitleMaker)(HDC dc, wchar_t* out, int width);
// Room for a composed display name, which a title maker may write.
constexpr int kTitleMakerChars = 120;
// WM_PAINT of a strip whose title is composed for width w (the screen width when 0) and
// drawn from x in `colour`.
void PaintComposedTitle(HWND dialog, int x, int w, COLORREF colour, TitleMaker maker);

// Fills (left, top)-(right, bottom) with the stock white brush; screens pass (0, 21 scaled),
// the screen width and the top of their progress bar or the screen height.
void FillBelowTitle(HDC dc, int left, int top, int right, int bottom);

// WM_PAINT: a line in the current pen across the screen 1 pixel above the control's top
// (or bottom, when atBottom) edge; as many lines as one pixel takes at the device's DPI.
void DrawSeparatorNear(HWND dialog, HDC dc, int controlId, bool atBottom);
// A complete WM_PAINT of a dialog whose only drawing is that line.
void PaintSeparatorNear(HWND dialog, int controlId, bool atBottom);
