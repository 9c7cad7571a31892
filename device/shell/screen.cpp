// The screen's size and the fonts and window classes of the shell's own windows.
#include "device/shell/shellint.h"

// The screen's size does not change while the program runs; asked once, since under Wine
// every question about the display is three round trips to the server.
int ShellScreenWidth() {
    static int width = GetSystemMetrics(SM_CXSCREEN);
    return width;
}

int ShellScreenHeight() {
    static int height = GetSystemMetrics(SM_CYSCREEN);
    return height;
}

static HFONT MakeTahoma(int weight) {
    HDC dc = GetDC(nullptr);
    int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    wcscpy_s(lf.lfFaceName, L"Tahoma");
    return CreateFontIndirectW(&lf);
}

HFONT ShellFont() {
    // One font for every shell window of the process, like a stock object.
    static HFONT font = MakeTahoma(FW_NORMAL);
    return font;
}

HFONT ShellBoldFont() {
    static HFONT font = MakeTahoma(FW_BOLD);
    return font;
}

bool ShellRegisterClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASSW wc = {};
    HINSTANCE inst = GetModuleHandleW(nullptr);
    if (GetClassInfoW(inst, name, &wc)) return true;
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassW(&wc) != 0;
}
