// Measuring and fitting texts to pixel widths in the device context that will draw them, with
// the advances the text is drawn with (in that context's font).
#pragma once
#include <windows.h>

constexpr wchar_t kEllipsis = L'\x2026';
constexpr int kPlaceChars = 128; // a place text holds at most 127 characters

int CharWidth(HDC dc, wchar_t c);
int TextWidth(HDC dc, const wchar_t* text);
int TextRunWidth(HDC dc, const wchar_t* text, int length);
// The number of leading characters of text[0..length) that fit in `width` pixels.
int FitCount(HDC dc, const wchar_t* text, int length, int width);

// Ends the text after as many characters as fit; true when nothing had to be cut.
bool CutToWidth(HDC dc, wchar_t* text, int width);
// Cuts the text and makes its last remaining character the ellipsis until it fits. True
// when the text fits, shortened or not; false when at most one character fitted (the text
// is then those characters, without an ellipsis) or not even the ellipsis fits (empty).
bool EllipsisShorten(HDC dc, wchar_t* text, int width);
// Shows a place (town, county, state, country) by its most general parts: the longest run
// of final comma-separated parts that fits; the last part whole when even it is too wide;
// a text without a comma is cut (no ellipsis).
void FitPlace(HDC dc, wchar_t* text, int width);

// While one lives, texts are measured with the extents GetTextExtentExPointW reports, for a
// control that sizes what it draws by those (a tree view's item labels, whose boxes reach as
// far as the extents say).
class MeasuredExtents {
  public:
    MeasuredExtents();
    ~MeasuredExtents();
    MeasuredExtents(const MeasuredExtents&) = delete;
    MeasuredExtents& operator=(const MeasuredExtents&) = delete;
};

// DrawTextW of one line placed by the width measured here: right-aligned and centred texts
// that fit stand where their drawn width puts them, and DT_END_ELLIPSIS shortens with
// EllipsisShorten. The text is not changed.
int DrawMeasuredText(HDC dc, const wchar_t* text, RECT* rect, UINT format);
