// The progress bar along the bottom edge of a list while a long scan runs: a grey band
// that, for scans of at least the threshold, holds a 130-pixel frame filled over 128 pixels
// (at 96 DPI; the bar's sizes and its one-pixel outlines are scaled to the device's).
#pragma once
#include <windows.h>

constexpr int kProgressFrameWidth = 130;
constexpr int kProgressFillPixels = 128;
constexpr COLORREF kProgressBandColour = 0x00C0CCD8;

struct ProgressBar {
    int top, bottom; // screen y; bottom = top + height + 2 outlines
    int width;       // screen width
    int frameLeft, frameRight;
    int line;      // an outline's thickness: 1 pixel at 96 DPI
    int fillWidth; // the fill's full width: 128 pixels at 96 DPI
    RECT fill;
    COLORREF colour;
    HBRUSH brush; // while running
    DWORD threshold;
    bool active;
    DWORD total;
    int filled;  // 0 to fillWidth
    HWND window; // the screen the bar stands on, or none
};

// A bar is laid out in screen coordinates. It is drawn into the device context of the screen
// it stands on, shifted by the screen's position, since what is drawn on the screen's own
// context does not stay above a window on every platform; a bar without a window is drawn
// on the screen's context.
void PrepareProgress(ProgressBar* bar, int top, int height, int width, COLORREF colour,
                     DWORD threshold, HWND window = nullptr);

// The context a bar is drawn on while it lives, in screen coordinates: the bar's window's, or
// `windowDc` that the caller has for that window (WM_ERASEBKGND), or the screen's. A long scan
// keeps one for all its steps.
class ProgressDc {
  public:
    explicit ProgressDc(const ProgressBar* bar, HDC windowDc = nullptr);
    ~ProgressDc();
    ProgressDc(const ProgressDc&) = delete;
    ProgressDc& operator=(const ProgressDc&) = delete;
    operator HDC() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
    bool own_;
    POINT saved_;
};

// Each operation draws on `dc` (screen coordinates) when given, else on a ProgressDc of its own.
void DrawProgressEmpty(const ProgressBar* bar, HDC dc = nullptr);
// Runs the bar when total is at least the threshold.
void BeginProgress(ProgressBar* bar, DWORD total, HDC dc = nullptr);
// After item i (from 0) of the scan; the fill only grows.
void StepProgress(ProgressBar* bar, DWORD i, HDC dc = nullptr);
void EndProgress(ProgressBar* bar, HDC dc = nullptr);
