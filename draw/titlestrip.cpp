// Title strips, the background below them and separator lines.
#include "draw/titlestrip.h"
#include "draw/fonts.h"
#include "draw/textfit.h"

#include <cwchar>

// Draws the title strip of a screen, a black line with a bold title above it, and separator lines
// placed next to a dialog control. The bold font is selected before a title is fitted, because the
// measured width depends on the selected font. Created pens and fonts are deselected before they
// are deleted, and title drawing restores the previous text colour.
static void HorizontalLine(HDC dc, int y, int right) {
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, right, y);
    SelectObject(dc, old);
    DeleteObject(pen);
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
    const int screenWidth = GetDeviceCaps(dc, HORZRES);
    HorizontalLine(dc, lineY, screenWidth);

    // On a 240-pixel screen with x = 2 the right edge is 237 when d is 0, and 198 when d is 200.
    RECT rect = {x, 0, d ? d - 2 : screenWidth - x - 1, lineY};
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
    // FillRect leaves out the bottom row, so the white ends at y 19 and the line drawn at y 20
    // lies just below it.
    RECT strip = {0, 0, GetDeviceCaps(dc, HORZRES), kTitleStripHeight};
    HBRUSH white = CreateSolidBrush(0x00FFFFFF);
    FillRect(dc, &strip, white);
    DeleteObject(white);
    DrawTitleStrip(dc, text, kTitleStripHeight, 2, d);
}

void PaintTitle(HWND dialog, const wchar_t* text, int lineY) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    DrawTitleStrip(dc, text, lineY, 2, 0);
    EndPaint(dialog, &ps);
}

void PaintComposedTitle(HWND dialog, int x, int w, COLORREF colour, TitleMaker maker) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    const int screenWidth = GetDeviceCaps(dc, HORZRES);
    HFONT font = CreateBoldSystemFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    COLORREF oldColour = SetTextColor(dc, colour);

    wchar_t title[kTitleMakerChars] = L"";
    // Called with the bold font selected, so the maker measures in the font that is drawn. The
    // result is not shortened again here; without a maker the title stays empty.
    if (maker) maker(dc, title, w ? w : screenWidth);
    RECT rect = {x, 0, screenWidth, kTitleStripHeight};
    DrawTextW(dc, title, -1, &rect, DT_SINGLELINE | DT_VCENTER);

    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    HorizontalLine(dc, kTitleStripHeight, screenWidth);
    EndPaint(dialog, &ps);
}

void FillBelowTitle(HDC dc, int left, int top, int right, int bottom) {
    RECT rect = {left, top, right, bottom};
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void DrawSeparatorNear(HWND dialog, HDC dc, int controlId, bool atBottom) {
    RECT rect;
    // Draws nothing when the dialog has no such control or its rectangle cannot be read.
    if (!GetWindowRect(GetDlgItem(dialog, controlId), &rect)) return;
    POINT edge = {rect.left, atBottom ? rect.bottom : rect.top};
    // GetWindowRect gives screen coordinates, while the device context draws in the dialog's own.
    // An edge at client y 100 puts the line at y 99.
    ScreenToClient(dialog, &edge);
    MoveToEx(dc, 0, edge.y - 1, nullptr);
    LineTo(dc, GetDeviceCaps(dc, HORZRES), edge.y - 1);
}

void PaintSeparatorNear(HWND dialog, int controlId, bool atBottom) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    DrawSeparatorNear(dialog, dc, controlId, atBottom);
    EndPaint(dialog, &ps);
}
