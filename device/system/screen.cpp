// The device's screen from KINFOLIO_SCREEN, the profile or the display; its orientation.
#include "device/system/screen.h"

#include "device/system/device.h"
#include "device/system/profile.h"
#include "device/system/scale.h"

#include <cwchar>

namespace {
// Settles the device screen's size and DPI once per device epoch, then answers capability and
// display-mode calls from it. ReadScreen picks the source, DevGetScreen keeps the result in
// g_screen, and ScaleDpi takes its own copy from there for the pixel and font scaling. Whether the
// screen is turned is not stored: it is worked out at each call by comparing the display's present
// shape with the device screen's own.
constexpr int kStandardDpi = 96;
constexpr int kHighDpi = 192;
constexpr int kHighDpiShortSide = 480; // VGA screens, 480 x 640 and 640 x 480
constexpr int kMinSide = 100, kMaxSide = 4096;

// The screen of the current device, read on first use and again after a device switch.
struct Cached {
    // Makes the first comparison with DeviceEpoch() fail, so that the screen is read, as long as
    // no real epoch has this value.
    unsigned epoch = ~0u;
    DevScreen screen{};
};
Cached g_screen;
Cached g_scale; // ScaleDpi's copy, apart so that its check stays one comparison

DevScreen DisplayScreen() {
    HDC dc = GetDC(nullptr);
    DevScreen s{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                dc ? GetDeviceCaps(dc, LOGPIXELSY) : kStandardDpi};
    if (dc) ReleaseDC(nullptr, dc);
    // The DPI must stay above zero: UnscaleBy divides by it.
    if (s.dpi <= 0) s.dpi = kStandardDpi;
    return s;
}

DevScreen ReadScreen() {
    wchar_t env[64];
    DevScreen s;
    DWORD n = GetEnvironmentVariableW(L"KINFOLIO_SCREEN", env, ARRAYSIZE(env));
    // n is the length without the terminator when the text fits and the size needed when it does
    // not, so unset and overlong texts are both passed over before env is read.
    if (n > 0 && n < ARRAYSIZE(env) && DevParseScreen(env, &s)) return s;
    DevScreen display = DisplayScreen();
    s.width = DevProfileInt(DEVPROFILE_SCREENWIDTH, 0);
    s.height = DevProfileInt(DEVPROFILE_SCREENHEIGHT, 0);
    s.dpi = DevProfileInt(DEVPROFILE_SCREENDPI, 0);
    // Each field falls back alone: a profile with only a width takes its height and DPI from the
    // display.
    if (s.width <= 0) s.width = display.width;
    if (s.height <= 0) s.height = display.height;
    if (s.dpi <= 0) s.dpi = display.dpi;
    return s;
}

// A square screen counts as not landscape, so a square device on a square display is not turned.
bool Landscape(int width, int height) {
    return width > height;
}

// The display is turned when its orientation is not the device screen's own.
bool DisplayTurned() {
    DevScreen own = DevGetScreen();
    return Landscape(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)) !=
           Landscape(own.width, own.height);
}
} // namespace

bool DevParseScreen(const wchar_t* text, DevScreen* screen) {
    wchar_t* end = nullptr;
    long w = wcstol(text, &end, 10);
    if (end == text || (*end != L'x' && *end != L'X')) return false;
    const wchar_t* rest = end + 1;
    long h = wcstol(rest, &end, 10);
    if (end == rest || *end != 0) return false;
    if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) return false;
    screen->width = (int)w;
    screen->height = (int)h;
    // The shorter side decides: 480x640 gives 192, 320x240 gives 96. The screen is written only
    // here, after all checks, so a refused text leaves it untouched.
    screen->dpi = (w < h ? w : h) >= kHighDpiShortSide ? kHighDpi : kStandardDpi;
    return true;
}

DevScreen DevGetScreen() {
    if (g_screen.epoch != DeviceEpoch()) {
        g_screen.screen = ReadScreen();
        g_screen.epoch = DeviceEpoch();
    }
    return g_screen.screen;
}

int ScaleDpi() {
    if (g_scale.epoch != DeviceEpoch()) {
        // Goes through DevGetScreen, not ReadScreen, so both copies come from the same reading.
        g_scale.screen = DevGetScreen();
        g_scale.epoch = DeviceEpoch();
    }
    return g_scale.screen.dpi;
}

int FontHeightOfPoints(int points) {
    // A point is 1/72 inch: 9 points give -12 at 96 DPI and -24 at 192.
    return -MulDiv(points, ScaleDpi(), 72);
}

// For these four indexes hdc is ignored, so a memory or printer context gets the screen's values
// too.
int DevGetDeviceCaps(HDC hdc, int index) {
    switch (index) {
    case HORZRES: return DevGetScreen().width;
    case VERTRES: return DevGetScreen().height;
    case LOGPIXELSX:
    case LOGPIXELSY: return DevGetScreen().dpi;
    }
    return GetDeviceCaps(hdc, index);
}

LONG DevChangeDisplaySettingsExW(LPCWSTR device, DEVMODEW* mode, HWND hwnd, DWORD flags,
                                 LPVOID param) {
    if (!mode || !(mode->dmFields & DM_DISPLAYORIENTATION))
        return ChangeDisplaySettingsExW(device, mode, hwnd, flags, param);
    bool turn;
    switch (mode->dmDisplayOrientation) {
    case DMDO_DEFAULT:
    case DMDO_180: turn = false; break;
    case DMDO_90:
    case DMDO_270: turn = true; break;
    default: return DISP_CHANGE_BADPARAM;
    }
    DevScreen own = DevGetScreen();
    // Only the size is sent on; other settings in the caller's mode are dropped when it asks for a
    // turn.
    DEVMODEW size{};
    size.dmSize = sizeof size;
    size.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    // An own screen of 480 x 640 asks for 640 x 480 when turned.
    size.dmPelsWidth = turn ? own.height : own.width;
    size.dmPelsHeight = turn ? own.width : own.height;
    if ((int)size.dmPelsWidth == GetSystemMetrics(SM_CXSCREEN) &&
        (int)size.dmPelsHeight == GetSystemMetrics(SM_CYSCREEN))
        return DISP_CHANGE_SUCCESSFUL;
    return ChangeDisplaySettingsExW(device, &size, hwnd, flags, param);
}

BOOL DevEnumDisplaySettingsW(LPCWSTR device, DWORD modeNum, DEVMODEW* mode) {
    if (!EnumDisplaySettingsW(device, modeNum, mode)) return FALSE;
    if (modeNum == ENUM_CURRENT_SETTINGS) {
        mode->dmFields |= DM_DISPLAYORIENTATION;
        // Only the shape is compared, so a turn by 270 degrees also reads back as DMDO_90, and one
        // by 180 as DMDO_DEFAULT.
        mode->dmDisplayOrientation = DisplayTurned() ? DMDO_90 : DMDO_DEFAULT;
    }
    return TRUE;
}

std::wstring DevScreenDesktopName() {
    wchar_t name[64];
    // Bytes, as RegGetValueW counts; a name too long for the buffer makes it fail and the default
    // is used.
    DWORD size = sizeof name;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\kinfolio.exe\\Explorer",
                     L"Desktop", RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS ||
        !name[0])
        return L"Kinfolio";
    return name;
}
