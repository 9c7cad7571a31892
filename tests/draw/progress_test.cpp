/*
 * Draws a progress bar into a memory bitmap and checks both its fields and the pixels that result.
 * PrepareProgress fixes the geometry, colour and threshold, BeginProgress decides from the item
 * count whether the bar runs, StepProgress takes a zero-based item index and widens the fill, and
 * EndProgress puts the empty band back. The frame is 130 pixels wide with 128 inside it, so after
 * item i of n the fill is (i + 1) * 128 / n pixels, rounded down.
 */
#include "draw/progress.h"

#include <gtest/gtest.h>

namespace {

// A COLORREF is laid out as 0x00BBGGRR, so this is green at 200. At 32 bits a pixel GetPixel gives
// back exactly this value, which the comparison in GreenPixels needs.
constexpr COLORREF kGreen = 0x0000C800;

// A 240 x 40 true-colour bitmap standing in for the screen.
class ProgressBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 240;
        info.bmiHeader.biHeight = -40;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        // The previous bitmap is kept because TearDown must select it back before deleting this
        // one; GDI does not delete a bitmap that is still selected into a context.
        old = SelectObject(dc, bitmap);
        RECT all = {0, 0, 240, 40};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // With top 10 and height 6, the fill covers rows 11 to 16 and the frame adds a row on each
        // side, which makes bottom 18.
        PrepareProgress(&bar, 10, 6, 240, kGreen, 200);
    }
    void TearDown() override {
        // This also runs after tests whose bar never became active or was ended already, so ending
        // must be harmless in those states.
        EndProgress(&bar, dc);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Green pixels along the middle row of the fill, inside the frame.
    int GreenPixels() {
        int n = 0;
        // The columns run from 56 to 183, so a full bar counts 128.
        for (int x = bar.frameLeft + 1; x < bar.frameRight - 1; ++x)
            n += GetPixel(dc, x, 13) == kGreen;
        return n;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    ProgressBar bar;
};

TEST_F(ProgressBarTest, Geometry) {
    EXPECT_EQ(bar.top, 10);
    EXPECT_EQ(bar.bottom, 18);
    EXPECT_EQ(bar.frameLeft, 55);
    EXPECT_EQ(bar.frameRight, 185);
    ProgressBar odd;
    // (240 - 130) / 2 is 55 exactly; for a width of 241 the half is 55.5.
    PrepareProgress(&odd, 0, 6, 241, kGreen, 1);
    EXPECT_EQ(odd.frameLeft, 55); // rounded down
}

TEST_F(ProgressBarTest, BelowTheThresholdStaysTheEmptyBand) {
    DrawProgressEmpty(&bar, dc);
    // One item short of the threshold of 200, so the steps that follow must change nothing.
    BeginProgress(&bar, 199, dc);
    EXPECT_FALSE(bar.active);
    for (DWORD i = 0; i < 199; ++i)
        StepProgress(&bar, i, dc);
    EXPECT_EQ(bar.filled, 0);
    EXPECT_EQ(GreenPixels(), 0);
    EXPECT_EQ(GetPixel(dc, 120, 13), kProgressBandColour);
}

TEST_F(ProgressBarTest, AtTheThresholdItRunsAndFillsTheFrame) {
    BeginProgress(&bar, 200, dc);
    ASSERT_TRUE(bar.active);
    EXPECT_EQ(bar.fill.left, 56);
    EXPECT_EQ(bar.fill.top, 11);
    EXPECT_EQ(bar.fill.bottom, 17);
    for (DWORD i = 0; i < 200; ++i)
        StepProgress(&bar, i, dc);
    EXPECT_EQ(bar.filled, 128);
    // The right edge is exclusive: column 183 is the last green one and 184 belongs to the frame.
    EXPECT_EQ(bar.fill.right, 56 + 128);
    EXPECT_EQ(GreenPixels(), 128);
    EndProgress(&bar, dc);
    EXPECT_EQ(GreenPixels(), 0);
    EXPECT_EQ(GetPixel(dc, 120, 13), kProgressBandColour);
}

TEST_F(ProgressBarTest, OneItemFillsEverythingAtItsFirstStep) {
    bar.threshold = 1;
    BeginProgress(&bar, 1, dc);
    StepProgress(&bar, 0, dc);
    EXPECT_EQ(bar.filled, 128);
    EXPECT_EQ(GreenPixels(), 128);
}

TEST_F(ProgressBarTest, TwoHundredFiftySixItemsFillOnePixelPerTwo) {
    BeginProgress(&bar, 256, dc);
    for (DWORD i = 0; i < 256; ++i) {
        StepProgress(&bar, i, dc);
        // 128 / 256 is half a pixel an item: item 0 gives 0, item 1 gives 1, item 4 gives 5 / 2 =
        // 2.
        ASSERT_EQ(bar.filled, static_cast<int>((i + 1) / 2)) << i;
    }
    EXPECT_EQ(GreenPixels(), 128);
}

TEST_F(ProgressBarTest, NeverShrinksOrOverflows) {
    BeginProgress(&bar, 300, dc);
    StepProgress(&bar, 149, dc);
    int half = bar.filled;
    // Item 149 is the 150th of 300, and 150 * 128 / 300 = 64.
    EXPECT_EQ(half, 64);
    // By itself item 10 would give 11 * 128 / 300 = 4 pixels; the fill keeps its 64.
    StepProgress(&bar, 10, dc); // an earlier item again
    EXPECT_EQ(bar.filled, half);
    StepProgress(&bar, 100000, dc); // past the total
    EXPECT_EQ(bar.filled, 128);
    // frameRight is exclusive too, so column 185 must still have the white of SetUp.
    EXPECT_EQ(GetPixel(dc, bar.frameRight, 13), 0x00FFFFFFu); // nothing beyond the frame
}

TEST_F(ProgressBarTest, AnEmptyScanNeverRuns) {
    // A threshold of 0 is met by 0 items, so the threshold cannot be what keeps the bar off here.
    bar.threshold = 0;
    BeginProgress(&bar, 0, dc);
    EXPECT_FALSE(bar.active);
    StepProgress(&bar, 0, dc);
    EXPECT_EQ(bar.filled, 0);
}

} // namespace
