// Text measurement with GetTextExtentExPointW and the cutting rules built on it.
#include "draw/textfit.h"

#include <cwchar>

// Fits texts to a pixel width by asking GDI how many leading characters fit in the font selected
// in the device context, so the drawing font must be selected first. A text fits whole when
// FitCount returns its full length, the test the cutting functions share. They edit the caller's
// buffer in place and never lengthen the text.
int FitCount(HDC dc, const wchar_t* text, int length, int width) {
    if (length <= 0 || width < 0) return 0;
    int fit = 0;
    SIZE size;
    if (!GetTextExtentExPointW(dc, text, length, width, &fit, nullptr, &size)) return 0;
    return fit;
}

static int Measure(HDC dc, const wchar_t* text, int length) {
    SIZE size = {0, 0};
    // The extent limit of 0 has no effect, because GDI ignores it when no fit count is requested.
    if (length <= 0 || !GetTextExtentExPointW(dc, text, length, 0, nullptr, nullptr, &size))
        return 0;
    return size.cx;
}

int CharWidth(HDC dc, wchar_t c) {
    return Measure(dc, &c, 1);
}

int TextWidth(HDC dc, const wchar_t* text) {
    return Measure(dc, text, static_cast<int>(wcslen(text)));
}

bool CutToWidth(HDC dc, wchar_t* text, int width) {
    int length = static_cast<int>(wcslen(text));
    int fit = FitCount(dc, text, length, width);
    text[fit] = L'\0';
    return fit == length;
}

bool EllipsisShorten(HDC dc, wchar_t* text, int width) {
    if (CutToWidth(dc, text, width)) return true;
    int n = static_cast<int>(wcslen(text));
    if (n <= 1) return false;
    // Each pass either returns or lowers n, so the loop ends. If "abc…" is too wide and 3
    // characters fit, "ab…" is tried next.
    for (;;) {
        text[n] = L'\0';
        text[n - 1] = kEllipsis;
        int fit = FitCount(dc, text, n, width);
        if (fit == n) return true;
        if (fit == 0) {
            // Narrower than the ellipsis itself.
            text[0] = L'\0';
            return false;
        }
        n = fit;
    }
}

void FitPlace(HDC dc, wchar_t* text, int width) {
    int length = static_cast<int>(wcslen(text));
    if (FitCount(dc, text, length, width) == length) return;
    const wchar_t* kept = nullptr;
    // Walks leftwards from comma to comma, so each candidate is longer than the last: for "A, B,
    // C" first "C", then "B, C".
    for (int i = length - 1; i >= 0; --i) {
        if (text[i] != L',') continue;
        const wchar_t* candidate = text + i + 1;
        while (*candidate == L' ')
            ++candidate;
        int n = static_cast<int>(wcslen(candidate));
        if (n == 0) continue; // a trailing comma names no part
        if (FitCount(dc, candidate, n, width) == n) {
            kept = candidate;
            continue;
        }
        if (!kept) kept = candidate;
        break;
    }
    if (!kept) {
        CutToWidth(dc, text, width);
        return;
    }
    // Source and destination overlap, which wmemmove allows.
    wmemmove(text, kept, wcslen(kept) + 1);
}
