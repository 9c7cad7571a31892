// Screenshots: the screen's device context copied into a DIB and written as PNG.
#include "device/shell/screenshot.h"
#include "device/shell/png.h"

// Reads the screen in two steps, a blit into a memory bitmap and then GetDIBits into 32-bit
// pixels, which are repacked as 24-bit RGB. ShellSaveScreenshot hands those rows to PngEncodeRgb
// and writes the result in one call. The output parameters are set only when every step has
// succeeded.
bool ShellCaptureScreen(int* width, int* height, std::vector<uint8_t>* rgb) {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    if (w <= 0 || h <= 0) return false;
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    bool ok = mem && bmp;
    if (ok) {
        HGDIOBJ old = SelectObject(mem, bmp);
        ok = BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY) != FALSE;
        // GetDIBits requires that the bitmap is not selected into a device context, so it is taken
        // out before the pixels are read.
        SelectObject(mem, old);
    }
    std::vector<uint8_t> bgrx((size_t)w * h * 4);
    if (ok) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h; // top row first
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        ok = GetDIBits(mem, bmp, 0, h, bgrx.data(), &bi, DIB_RGB_COLORS) == h;
    }
    if (bmp) DeleteObject(bmp);
    if (mem) DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    if (!ok) return false;
    rgb->resize((size_t)w * h * 3);
    // GDI stores each pixel as blue, green, red and an unused byte, so red comes from offset 2 and
    // blue from offset 0.
    for (size_t i = 0, n = (size_t)w * h; i < n; ++i) {
        (*rgb)[i * 3] = bgrx[i * 4 + 2];
        (*rgb)[i * 3 + 1] = bgrx[i * 4 + 1];
        (*rgb)[i * 3 + 2] = bgrx[i * 4];
    }
    *width = w;
    *height = h;
    return true;
}

bool ShellSaveScreenshot(const wchar_t* path) {
    int w, h;
    std::vector<uint8_t> rgb;
    // Capturing comes before CREATE_ALWAYS, so a failed capture leaves an existing file at path
    // untouched.
    if (!ShellCaptureScreen(&w, &h, &rgb)) return false;
    std::vector<uint8_t> png = PngEncodeRgb(w, h, rgb.data());
    HANDLE f =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok =
        WriteFile(f, png.data(), (DWORD)png.size(), &written, nullptr) && written == png.size();
    CloseHandle(f);
    return ok;
}
