// The device's screen: its size and DPI, which way it is turned, and turning it.
#pragma once
#include <windows.h>

#include <string>

// The screen the device has, in its own orientation. From the environment variable
// KINFOLIO_SCREEN ("480x640": 480 x 640 pixels, 192 DPI when neither side is shorter than 480,
// else 96) when it holds a size, else from the profile's ScreenWidth, ScreenHeight and
// ScreenDpi, else the display's own, as the display stood when first asked. Read once per
// device (again after DeviceReset).
struct DevScreen {
    int width, height;
    int dpi; // LOGPIXELSX and LOGPIXELSY alike
};
DevScreen DevGetScreen();

// Parses a KINFOLIO_SCREEN text; false when it is not "<width>x<height>" with both sides from
// 100 to 4096.
bool DevParseScreen(const wchar_t* text, DevScreen* screen);

// HORZRES and VERTRES are the device screen's size in its own orientation, LOGPIXELSX and
// LOGPIXELSY its DPI; the rest is the desktop's. (The screen as it is turned now is the
// display's: GetSystemMetrics.)
int DevGetDeviceCaps(HDC hdc, int index);

// ChangeDisplaySettingsExW as the device takes it. A mode whose dmFields hold
// DM_DISPLAYORIENTATION turns the screen: DMDO_DEFAULT and DMDO_180 give it its own
// orientation, DMDO_90 and DMDO_270 the other one (the desktop's display has no orientation, so
// the turn is a change of its size from width x height to height x width). Any other mode
// is passed on. Results as ChangeDisplaySettingsExW's; DISP_CHANGE_BADMODE when the display
// has no mode of the turned size (Wine's virtual desktop has landscape modes only).
LONG DevChangeDisplaySettingsExW(LPCWSTR device, DEVMODEW* mode, HWND hwnd, DWORD flags,
                                 LPVOID param);
// EnumDisplaySettingsW; ENUM_CURRENT_SETTINGS also gives dmDisplayOrientation: DMDO_DEFAULT
// while the display has the device screen's own orientation, else DMDO_90.
BOOL DevEnumDisplaySettingsW(LPCWSTR device, DWORD modeNum, DEVMODEW* mode);

// Under Wine the device screen is the virtual desktop that the prefix names for kinfolio.exe
// (HKEY_CURRENT_USER\Software\Wine\AppDefaults\kinfolio.exe\Explorer, Desktop; the scripts
// name it after the screen's size); "Kinfolio" when the prefix names none. Tests and
// benchmarks start the program on it.
std::wstring DevScreenDesktopName();
