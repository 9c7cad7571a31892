// The screen's size, following the display when it is turned, and the fonts and window
// classes of the shell's own windows.
#include "device/shell/shellint.h"

namespace {
// Asked once and then kept until the display changes, since under Wine every question about
// the display is three round trips to the server.
int g_width, g_height;

void ReadSize() {
    g_width = GetSystemMetrics(SM_CXSCREEN);
    g_height = GetSystemMetrics(SM_CYSCREEN);
}

BOOL CALLBACK NotifyReset(HWND hwnd, LPARAM) {
    if (!IsShellWindow(hwnd)) SendMessageW(hwnd, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
    return TRUE;
}
} // namespace

int ShellScreenWidth() {
    if (!g_width) ReadSize();
    return g_width;
}

int ShellScreenHeight() {
    if (!g_height) ReadSize();
    return g_height;
}

void ShellDisplayChanged() {
    int width = g_width, height = g_height;
    ReadSize();
    if (width == g_width && height == g_height) return;
    // The panel and the bars first: a screen that lays itself out asks where they are.
    SipScreenChanged();
    MenuBarScreenChanged();
    NavBarScreenChanged();
    EnumThreadWindows(GetCurrentThreadId(), NotifyReset, 0);
}

static HFONT MakeTahoma(int weight) {
    LOGFONTW lf = {};
    lf.lfHeight = FontHeightOfPoints(8);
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

bool IsShellWindow(HWND hwnd) {
    return hwnd == ShellNavBarWindow() || hwnd == ShellMenuBarWindow() ||
           hwnd == ShellInputPanelWindow();
}
