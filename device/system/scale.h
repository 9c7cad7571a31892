// Every pixel value of the program is written for the 96-DPI screen and becomes pixels of
// the device's screen here, in one place: SCALEX across, SCALEY down (twice the value at
// 192 DPI), as resolution-aware handheld programs scaled theirs. Fonts are made from point
// sizes.
#pragma once

// The device screen's DPI (DevGetScreen), kept for the process; read again after DeviceReset.
int ScaleDpi();

// v * dpi / 96, rounded to the nearest pixel (halves away from zero).
constexpr int ScaleBy(int v, int dpi) {
    return v >= 0 ? (v * dpi + 48) / 96 : -((-v * dpi + 48) / 96);
}
inline int SCALEX(int x) {
    return ScaleBy(x, ScaleDpi());
}
inline int SCALEY(int y) {
    return ScaleBy(y, ScaleDpi());
}
// Device pixels back to the 96-DPI value they stand for, rounded to the nearest.
constexpr int UnscaleBy(int v, int dpi) {
    return v >= 0 ? (v * 96 + dpi / 2) / dpi : -((-v * 96 + dpi / 2) / dpi);
}
inline int UNSCALEX(int x) {
    return UnscaleBy(x, ScaleDpi());
}
inline int UNSCALEY(int y) {
    return UnscaleBy(y, ScaleDpi());
}
// Bitmaps are drawn at two sizes, never enlarged: 2 (the 2x images) from 192 DPI, else 1.
inline int BitmapScale() {
    return ScaleDpi() >= 192 ? 2 : 1;
}
// The bitmap of the device's size: the 1x or the 2x resource.
inline int BitmapForScreen(int id1x, int id2x) {
    return BitmapScale() == 2 ? id2x : id1x;
}

// The LOGFONT height of a font of that many points on the device's screen (negative: a
// character height, as fonts are asked for).
int FontHeightOfPoints(int points);
