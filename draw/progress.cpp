// Progress bars drawn straight onto the screen while a scan runs inline.
#include "draw/progress.h"

#include "device/system/scale.h"

#include <optional>

ProgressDc::ProgressDc(const ProgressBar* bar, HDC windowDc)
    : window_(bar->window), dc_(windowDc ? windowDc : GetDC(bar->window)),
      own_(!windowDc), saved_{} {
    RECT r;
    if (dc_ && window_ && GetWindowRect(window_, &r))
        SetViewportOrgEx(dc_, -r.left, -r.top, &saved_);
}

ProgressDc::~ProgressDc() {
    if (!dc_) return;
    if (window_) SetViewportOrgEx(dc_, saved_.x, saved_.y, nullptr);
    if (own_) ReleaseDC(window_, dc_);
}

namespace {
// The caller's context, or one of the bar's own for the length of one operation.
struct TargetDc {
    std::optional<ProgressDc> own;
    HDC dc;
    TargetDc(const ProgressBar* bar, HDC given) : dc(given) {
        if (given) return;
        own.emplace(bar);
        dc = *own;
    }
};
// Rectangle with the current pen and brush, its outline `line` pixels thick (the pen's colour
// inside the one-pixel outline).
void Outline(HDC dc, int left, int top, int right, int bottom, int line) {
    Rectangle(dc, left, top, right, bottom);
    if (line <= 1) return;
    LOGPEN pen{};
    GetObjectW(GetCurrentObject(dc, OBJ_PEN), sizeof pen, &pen);
    HBRUSH brush = CreateSolidBrush(pen.lopnColor);
    for (int k = 1; k < line; ++k) {
        RECT inner = {left + k, top + k, right - k, bottom - k};
        FrameRect(dc, &inner, brush);
    }
    DeleteObject(brush);
}
} // namespace

void PrepareProgress(ProgressBar* bar, int top, int height, int width, COLORREF colour,
                     DWORD threshold, HWND window) {
    *bar = ProgressBar{};
    bar->window = window;
    bar->line = SCALEY(1);
    bar->fillWidth = SCALEX(kProgressFillPixels);
    bar->top = top;
    bar->bottom = top + height + 2 * bar->line;
    bar->width = width;
    bar->frameLeft = (width - SCALEX(kProgressFrameWidth)) / 2;
    bar->frameRight = bar->frameLeft + SCALEX(kProgressFrameWidth);
    bar->colour = colour;
    bar->threshold = threshold;
}

void DrawProgressEmpty(const ProgressBar* bar, HDC given) {
    TargetDc target(bar, given);
    Outline(target.dc, 0, bar->top, bar->width, bar->bottom, bar->line);
    RECT band = {0, bar->top + bar->line, bar->width, bar->bottom - bar->line};
    HBRUSH brush = CreateSolidBrush(kProgressBandColour);
    FillRect(target.dc, &band, brush);
    DeleteObject(brush);
}

void BeginProgress(ProgressBar* bar, DWORD total, HDC given) {
    bar->total = total;
    // An empty scan has nothing to show and would divide by zero.
    bar->active = total > 0 && total >= bar->threshold;
    if (!bar->active) return;
    TargetDc target(bar, given);
    Outline(target.dc, bar->frameLeft, bar->top, bar->frameRight, bar->bottom, bar->line);
    const int inside = bar->frameLeft + bar->line;
    bar->fill = RECT{inside, bar->top + bar->line, inside, bar->bottom - bar->line};
    bar->filled = 0;
    if (bar->brush) DeleteObject(bar->brush);
    bar->brush = CreateSolidBrush(bar->colour);
}

void StepProgress(ProgressBar* bar, DWORD i, HDC given) {
    if (!bar->active) return;
    unsigned long long done = static_cast<unsigned long long>(i) + 1;
    const unsigned long long full = static_cast<unsigned long long>(bar->fillWidth);
    unsigned long long share = done * full / bar->total;
    int pixels = share > full ? bar->fillWidth : static_cast<int>(share);
    if (pixels <= bar->filled) return;
    TargetDc target(bar, given);
    bar->fill.right = bar->fill.left + pixels;
    FillRect(target.dc, &bar->fill, bar->brush);
    bar->filled = pixels;
}

void EndProgress(ProgressBar* bar, HDC given) {
    // A scan below the threshold drew nothing, so there is nothing to erase.
    if (!bar->active) return;
    DeleteObject(bar->brush);
    bar->brush = nullptr;
    bar->active = false;
    DrawProgressEmpty(bar, given);
}
