// The progress bar along the bottom edge of a list while a long scan runs: a grey band
// that, for scans of at least the threshold, holds a 130-pixel frame filled over 128 pixels.
#pragma once
#include <windows.h>

constexpr int kProgressFrameWidth = 130;
constexpr int kProgressFillPixels = 128;
constexpr COLORREF kProgressBandColour = 0x00C0CCD8;

struct ProgressBar {
    int top, bottom; // screen y; bottom = top + height + 2
    int width;       // screen width
    int frameLeft, frameRight;
    RECT fill;
    COLORREF colour;
    HBRUSH brush; // while running
    DWORD threshold;
    bool active;
    DWORD total;
    int filled; // 0-128
};

// The drawing operations use the screen's device context in screen coordinates; a test
// may pass its own.
void PrepareProgress(ProgressBar* bar, int top, int height, int width, COLORREF colour,
                     DWORD threshold);
void DrawProgressEmpty(const ProgressBar* bar, HDC dc = nullptr);
// Runs the bar when total is at least the threshold.
void BeginProgress(ProgressBar* bar, DWORD total, HDC dc = nullptr);
// After item i (from 0) of the scan; the fill only grows.
void StepProgress(ProgressBar* bar, DWORD i, HDC dc = nullptr);
void EndProgress(ProgressBar* bar, HDC dc = nullptr);
