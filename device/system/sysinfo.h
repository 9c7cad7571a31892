// The device's answers to version, platform-type and locale queries and its system font,
// taken from the device profile where the handheld differs from the desktop (the screen:
// screen.h).
#pragma once
#include <windows.h>

#ifndef SPI_GETPLATFORMTYPE
#define SPI_GETPLATFORMTYPE 0x0101
#endif
#ifndef VER_PLATFORM_WIN32_CE
#define VER_PLATFORM_WIN32_CE 3
#endif

// The device's version: dwMajorVersion from the profile, platform VER_PLATFORM_WIN32_CE.
BOOL DevGetVersionExW(LPOSVERSIONINFOW info);
// SPI_GETPLATFORMTYPE copies the platform type into pvParam, a buffer of uiParam
// characters (ERROR_INSUFFICIENT_BUFFER when it does not fit); other actions are the
// desktop's.
BOOL DevSystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
// LOCALE_IDATE and LOCALE_SDATE from the profile when it sets them; everything else, and
// those when unset, from the host's locale. Results as GetLocaleInfoW's.
int DevGetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData);
// The LOGFONT of the device's system font (the stock SYSTEM_FONT): Tahoma 9 points (12 pixels
// high at 96 DPI), regular. The desktop's stock system font is a bitmap font without a bold
// form.
void DevGetSystemFont(LOGFONTW* font);
