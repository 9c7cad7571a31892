#include "draw/textfit.h"
#include "tahoma_dc.h"

#include <cwchar>

namespace {

using TextFit = TahomaDc;

TEST_F(TextFit, WidthsAddUp) {
    EXPECT_GT(CharWidth(dc, L'W'), CharWidth(dc, L'i'));
    EXPECT_EQ(TextWidth(dc, L""), 0);
    EXPECT_EQ(TextWidth(dc, L"Smith"), W(L"Smith"));
    EXPECT_EQ(CharWidth(dc, kEllipsis), W(L"\x2026"));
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
