// Text measurement as drawn and the cutting rules, with Tahoma 8 and the system font's bold
// and underlined forms in memory device contexts; what is measured is checked against the
// pixels drawn.
#include "draw/textfit.h"
#include "draw/fonts.h"
#include "tahoma_dc.h"

#include <cwchar>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

using TextFit = TahomaDc;

// Draws texts into a 32-bit bitmap selected into the context, black on white.
class Canvas {
  public:
    explicit Canvas(HDC dc) : dc_(dc) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kWidth;
        bi.bmiHeader.biHeight = -kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<DWORD*>(bits);
        old_ = SelectObject(dc, bitmap_);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
    }
    void Clear() {
        RECT all = {0, 0, kWidth, kHeight};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    std::vector<DWORD> Drawn(const std::wstring& text) {
        Clear();
        TextOutW(dc_, 0, 0, text.c_str(), static_cast<int>(text.size()));
        GdiFlush();
        return std::vector<DWORD>(pixels_, pixels_ + kWidth * kHeight);
    }
    // How far the pen moved over the text as drawn: where a bar after it lands, less where
    // the bar lands alone.
    int DrawnWidth(const std::wstring& text) {
        return FirstDifference(Drawn(text), Drawn(text + L"|")) -
               FirstDifference(Drawn(L""), Drawn(L"|"));
    }
    std::vector<DWORD> Pixels() const {
        return std::vector<DWORD>(pixels_, pixels_ + kWidth * kHeight);
    }
    // The columns and rows holding ink, after the last drawing; -1 when none.
    int InkLeft() const { return Ink(true); }
    int InkRight() const { return Ink(false); }
    int InkTop() const {
        for (int y = 0; y < kHeight; ++y)
            if (InkRightOfRow(y) >= 0) return y;
        return -1;
    }
    int LowestInkRow() const {
        for (int y = kHeight - 1; y >= 0; --y)
            if (InkRightOfRow(y) >= 0) return y;
        return -1;
    }
    int InkRightOfRow(int y) const {
        for (int x = kWidth - 1; y >= 0 && x >= 0; --x)
            if ((pixels_[y * kWidth + x] & 0xFFFFFF) != 0xFFFFFF) return x;
        return -1;
    }

    static constexpr int kWidth = 600, kHeight = 40;

  private:
    static int FirstDifference(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (a[y * kWidth + x] != b[y * kWidth + x]) return x;
        return -1;
    }
    int Ink(bool fromLeft) const {
        for (int i = 0; i < kWidth; ++i) {
            int x = fromLeft ? i : kWidth - 1 - i;
            for (int y = 0; y < kHeight; ++y)
                if ((pixels_[y * kWidth + x] & 0xFFFFFF) != 0xFFFFFF) return x;
        }
        return -1;
    }
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    DWORD* pixels_;
};

const wchar_t* const kSamples[] = {
    L"Smith",
    L"mmmmmmmmmm",
    L"Kirchenbuch der katholischen Pfarrei Sa",
    L"Gro\x00DF"
    L"familie \x00D8"
    L"deg\x00E5rd-Nr 12",
    L"Zu Schwarzenberg-Hohenlandsberg, Wilhelmine",
    L"\x00C6r\x00F8, \x00C9lodie \x0160imkov\x00E1 W. i. l. .,;",
    L"Jonath\x2026",
};

// The widths the fitting measures are the ones the text is drawn with, in the dialogs' font
// and the bold system font (titles); drawn through DrawMeasuredText, a text in those and in
// the underlined system font (underlined names) ends, underline and all, where it was measured
// to end.
TEST_F(TextFit, MeasuredAsDrawn) {
    Canvas canvas(dc);
    HFONT bold = CreateBoldSystemFont();
    HFONT saved = nullptr, underlined = nullptr;
    for (int face = 0; face < 3; ++face) {
        if (face == 1) SelectObject(dc, bold);
        if (face == 2) {
            SelectObject(dc, font);
            UnderlinedText(true, dc, &saved, &underlined);
        }
        for (size_t i = 0; i < std::size(kSamples); ++i) {
            const wchar_t* text = kSamples[i];
            SCOPED_TRACE(testing::Message() << "font " << face << ", text " << i);
            const int width = TextWidth(dc, text);
            // An underline marks the columns a bar takes before the bar does.
            if (face != 2) {
                EXPECT_EQ(width, canvas.DrawnWidth(text));
            }
            int sum = 0;
            for (const wchar_t* c = text; *c; ++c)
                sum += CharWidth(dc, *c);
            EXPECT_EQ(width, sum);

            // Drawn at the measured advances, a text looks as the platform draws it.
            const std::vector<DWORD> natural = canvas.Drawn(text);
            RECT r = {0, 0, Canvas::kWidth, 20};
            canvas.Clear();
            DrawMeasuredText(dc, text, &r, DT_SINGLELINE | DT_NOPREFIX);
            GdiFlush();
            if (face == 2)
                EXPECT_EQ(canvas.InkRightOfRow(canvas.LowestInkRow()), width - 1);
            else
                EXPECT_TRUE(canvas.Pixels() == natural);
        }
    }
    UnderlinedText(false, dc, &saved, &underlined);
    SelectObject(dc, font);
    DeleteObject(bold);
    EXPECT_EQ(TextWidth(dc, L""), 0);
    EXPECT_GT(CharWidth(dc, L'W'), CharWidth(dc, L'i'));
}

// DrawMeasuredText puts a line of text where DrawTextW puts it vertically.
TEST_F(TextFit, LinesStandWhereDrawTextPutsThem) {
    Canvas canvas(dc);
    for (int height : {13, 14, 15, 16, 20, 24}) {
        SCOPED_TRACE(height);
        RECT r = {0, 3, 200, 3 + height};
        canvas.Clear();
        DrawTextW(dc, L"Bj\x00F6rn, Gy", -1, &r, DT_SINGLELINE | DT_VCENTER);
        GdiFlush();
        const int top = canvas.InkTop(), bottom = canvas.LowestInkRow();
        canvas.Clear();
        DrawMeasuredText(dc, L"Bj\x00F6rn, Gy", &r, DT_SINGLELINE | DT_VCENTER);
        GdiFlush();
        EXPECT_EQ(canvas.InkTop(), top);
        EXPECT_EQ(canvas.LowestInkRow(), bottom);
    }
}

// Aligned texts stand where their drawn width puts them: right-aligned ones end at the right
// edge, centred ones have as much room on each side; DT_END_ELLIPSIS shortens as the fitting
// does.
TEST_F(TextFit, AlignedTextsStandByTheirDrawnWidth) {
    Canvas canvas(dc);
    const wchar_t* text = L"Kirchenbuch der Pfarrei";
    const int width = W(text);
    const RECT cell = {20, 0, 20 + width + 60, 20};
    const UINT line = DT_SINGLELINE | DT_NOPREFIX;

    RECT r = cell;
    canvas.Clear();
    DrawMeasuredText(dc, text, &r, line | DT_RIGHT);
    GdiFlush();
    EXPECT_NEAR(canvas.InkRight(), cell.right - 1, 1);
    EXPECT_NEAR(canvas.InkLeft(), cell.right - width, 1);

    r = cell;
    canvas.Clear();
    DrawMeasuredText(dc, text, &r, line | DT_CENTER);
    GdiFlush();
    EXPECT_NEAR(canvas.InkLeft() - cell.left, cell.right - 1 - canvas.InkRight(), 2);

    // Too narrow: shortened to end in the ellipsis at the right edge; the text is kept.
    const std::wstring longer = L"Kirchenbuch der katholischen Pfarrei St. Martin";
    r = {0, 0, width, 20};
    canvas.Clear();
    DrawMeasuredText(dc, longer.c_str(), &r, line | DT_END_ELLIPSIS);
    GdiFlush();
    wchar_t shortened[64];
    wcscpy(shortened, longer.c_str());
    EllipsisShorten(dc, shortened, width);
    const int inkRight = canvas.InkRight();
    EXPECT_LE(inkRight, width - 1);
    EXPECT_GE(inkRight, width - 1 - CharWidth(dc, L'm'));
    canvas.Drawn(shortened);
    EXPECT_EQ(canvas.InkRight(), inkRight);
}

TEST_F(TextFit, CutToWidth) {
    wchar_t text[32] = L"Springfield";
    EXPECT_TRUE(CutToWidth(dc, text, W(L"Springfield")));
    EXPECT_STREQ(text, L"Springfield");

    EXPECT_FALSE(CutToWidth(dc, text, W(L"Spring")));
    EXPECT_STREQ(text, L"Spring");

    EXPECT_FALSE(CutToWidth(dc, text, W(L"Spring") - 1));
    EXPECT_STREQ(text, L"Sprin");

    EXPECT_FALSE(CutToWidth(dc, text, -5));
    EXPECT_STREQ(text, L"");
}

TEST_F(TextFit, EllipsisShortening) {
    wchar_t text[32] = L"Jonathan";
    EXPECT_TRUE(EllipsisShorten(dc, text, W(L"Jonathan")));
    EXPECT_STREQ(text, L"Jonathan");

    // A width that holds "Jonath…" but not the whole name.
    int width = W(L"Jonath\x2026");
    ASSERT_LT(width, W(L"Jonathan"));
    ASSERT_GE(width, W(L"Jonatha"));
    EXPECT_TRUE(EllipsisShorten(dc, text, width));
    EXPECT_STREQ(text, L"Jonath\x2026");
    EXPECT_LE(W(text), width);
}

TEST_F(TextFit, EllipsisShorteningNeverExceedsTheWidth) {
    const wchar_t* name = L"Wolfeschlegelsteinhausen";
    for (int width = W(L"W\x2026"); width < W(name); ++width) {
        wchar_t text[32];
        wcscpy(text, name);
        ASSERT_TRUE(EllipsisShorten(dc, text, width)) << width;
        size_t n = wcslen(text);
        ASSERT_GE(n, 2u);
        EXPECT_EQ(text[n - 1], kEllipsis);
        EXPECT_EQ(wcsncmp(text, name, n - 1), 0);
        EXPECT_LE(W(text), width);
    }
}

TEST_F(TextFit, EllipsisShorteningFailsWhenOneCharacterFits) {
    wchar_t text[32] = L"Wolfe";
    EXPECT_FALSE(EllipsisShorten(dc, text, W(L"W")));
    EXPECT_STREQ(text, L"W");
}

TEST_F(TextFit, EllipsisShorteningNarrowerThanTheEllipsisStaysInsideTheText) {
    // Two characters fit, but the ellipsis after the first does not.
    int width = W(L"il");
    ASSERT_LT(width, W(L"i\x2026"));
    wchar_t buffer[8] = {L'#', L'i', L'l', L'l', L'l', L'\0', L'#', L'#'};
    EXPECT_FALSE(EllipsisShorten(dc, buffer + 1, width));
    EXPECT_EQ(buffer[0], L'#');
    EXPECT_LE(wcslen(buffer + 1), 1u);
}

struct PlaceCase {
    const wchar_t* place;
    const wchar_t* fitsIn; // the width is the width of this text
    int slack;             // pixels added to that width
    const wchar_t* shown;
};

TEST_F(TextFit, PlaceFitting) {
    const wchar_t* springfield = L"Springfield, Sangamon, Illinois, USA";
    const PlaceCase cases[] = {
        {springfield, springfield, 0, springfield},
        {springfield, L"Illinois, USA", 0, L"Illinois, USA"},
        {springfield, L"Sangamon, Illinois, USA", -1, L"Illinois, USA"},
        {springfield, L"USA", 0, L"USA"},
        // Even the last part is too wide: kept whole, the drawing clips it.
        {springfield, L"US", 0, L"USA"},
        {L"Springfield,   Illinois", L"Illinois", 0, L"Illinois"}, // leading blanks skipped
        {L"Springfield", L"Spring", 0, L"Spring"},                 // no comma: cut, no ellipsis
        {L"Paris, ", L"Pa", 0, L"Pa"}, // a trailing comma names no part: cut as a whole
    };
    for (const PlaceCase& c : cases) {
        wchar_t text[kPlaceChars];
        wcscpy(text, c.place);
        FitPlace(dc, text, W(c.fitsIn) + c.slack);
        EXPECT_STREQ(text, c.shown) << "place index " << (&c - cases);
    }
}

} // namespace
