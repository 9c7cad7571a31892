// A screenshot the driver wrote, read back as pixels, for checks over areas of the screen
// (where a text's ink ends, whether two halves look alike) that single pixels cannot make.
#pragma once
#include "tests/shell/png_read.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

struct ScreenPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    COLORREF At(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return RGB(p[0], p[1], p[2]);
    }
    // Text ink: a pixel well away from white.
    bool Ink(int x, int y) const {
        COLORREF c = At(x, y);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160;
    }
    // The rightmost and leftmost columns of [x0, x1) holding ink in rows [y0, y1); -1 when
    // none does.
    int InkRight(int x0, int x1, int y0, int y1) const {
        for (int x = x1 - 1; x >= x0; --x)
            for (int y = y0; y < y1; ++y)
                if (Ink(x, y)) return x;
        return -1;
    }
    int InkLeft(int x0, int x1, int y0, int y1) const {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (Ink(x, y)) return x;
        return -1;
    }
};

// The pixels of the PNG file at `path` (as the driver's screenshot step wrote it); empty
// when it cannot be read.
inline ScreenPixels ReadScreenshot(const std::string& path) {
    ScreenPixels shot;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "no screenshot " << path;
        return shot;
    }
    std::vector<uint8_t> png;
    uint8_t buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        png.insert(png.end(), buf, buf + n);
    fclose(f);
    std::vector<uint8_t> idat;
    for (const Chunk& c : Chunks(png)) {
        if (c.type == "IHDR" && c.body.size() >= 8) {
            shot.width = static_cast<int>(Be32(&c.body[0]));
            shot.height = static_cast<int>(Be32(&c.body[4]));
        } else if (c.type == "IDAT") {
            idat.insert(idat.end(), c.body.begin(), c.body.end());
        }
    }
    if (shot.width > 0 && shot.height > 0) shot.rgb = Pixels(idat, shot.width, shot.height);
    return shot;
}
