// Title strips, the background below them and separator lines.
#include "draw/titlestrip.h"
#include "device/shell/shell.h"
#include "device/system/scale.h"
#include "draw/fonts.h"
#include "draw/textfit.h"

#include <cwchar>

// The screen's width is the shell's: a device context's HORZRES keeps the width the display had
// before the screen turned.

// The strip's black line: one pixel high at 96 DPI, from y down.
static void HorizontalLine(HDC dc, int y, int right) {
    RECT line = {0, y, right, y + SCALEY(1)};
    FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void FitTitleText(HDC dc, const wchar_t* text, int width, wchar_t* out) {
    // A null text becomes an empty title. wcsncpy adds no terminator when the text has 80
    // characters or more, hence the next line.
    wcsncpy(out, text ? text : L"", kTitleChars);
    out[kTitleChars] = L'\0';
    EllipsisShorten(dc, out, width);
}

// The text is shortened to its rectangle's own width, so that the ellipsis is never clipped.
void DrawTitleStrip(HDC dc, const wchar_t* text, int lineY, int x, int d) {
    const int screenWidth = ShellScreenWidth();
    HorizontalLine(dc, lineY, screenWidth);

    RECT rect = {x, 0, d ? d - SCALEX(2) : screenWidth - x - SCALEX(1), lineY};
    HFONT font = CreateBoldSystemFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    COLORREF oldColour = SetTextColor(dc, kTitleColour);

    wchar_t title[kTitleChars + 1];
    FitTitleText(dc, text, rect.right - rect.left, title);
    DrawTextW(dc, title, -1, &rect, DT_SINGLELINE | DT_VCENTER);

    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void EraseTitleStrip(HDC dc, const wchar_t* text, int d) {
    RECT strip = {0, 0, ShellScreenWidth(), SCALEY(kTitleStripHeight)};
    HBRUSH white = CreateSolidBrush(0x00FFFFFF);
    FillRect(dc, &strip, white);
    DeleteObject(white);
    DrawTitleStrip(dc, text, SCALEY(kTitleStripHeight), SCALEX(kTitleLeft), d);
}

void PaintTitle(HWND dialog, const wchar_t* text, int lineY) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    DrawTitleStrip(dc, text, lineY, SCALEX(kTitleLeft), 0);
    EndPaint(dialog, &ps);
}

void PaintComposedTitle(HWND dialog, int x, int w, COLORREF colour, TitleMaker maker) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    const int screenWidth = ShellScreenWidth();
    HFONT font = CreateBoldSystemFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    COLORREF oldColour = SetTextColor(dc, colour);

    wchar_t title[kTitleMakerChars] = L"";
    if (maker) maker(dc, title, w ? w : screenWidth);
    RECT rect = {x, 0, screenWidth, SCALEY(kTitleStripHeight)};
    DrawTextW(dc, title, -1, &rect, DT_SINGLELINE | DT_VCENTER);

    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    HorizontalLine(dc, SCALEY(kTitleStripHeight), screenWidth);
    EndPaint(dialog, &ps);
}

void FillBelowTitle(HDC dc, int left, int top, int right, int bottom) {
    RECT rect = {left, top, right, bottom};
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void DrawSeparatorNear(HWND dialog, HDC dc, int controlId, bool atBottom) {
    RECT rect;
    if (!GetWindowRect(GetDlgItem(dialog, controlId), &rect)) return;
    POINT edge = {rect.left, atBottom ? rect.bottom : rect.top};
    ScreenToClient(dialog, &edge);
    // One pixel high at 96 DPI, ending just above the edge.
    for (int k = 1; k <= SCALEY(1); ++k) {
        MoveToEx(dc, 0, edge.y - k, nullptr);
        LineTo(dc, ShellScreenWidth(), edge.y - k);
    }
}

void PaintSeparatorNear(HWND dialog, int controlId, bool atBottom) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    DrawSeparatorNear(dialog, dc, controlId, atBottom);
    EndPaint(dialog, &ps);
}
