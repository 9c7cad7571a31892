// Version, platform-type and locale queries answered for the device; its system font.
#include "device/system/sysinfo.h"

#include "device/system/profile.h"
#include "device/system/scale.h"

#include <string>

namespace {
// Answers version, platform-type, date-format and system-font queries as the device would. Values
// come from the profile; where it has none, a built-in default or the host's locale stands in, and
// queries the device does not answer itself go to the desktop's own function. No state is kept
// here, and buffer sizes are checked before text is copied.
constexpr int kDefaultMajorVersion = 5;
const wchar_t kDefaultPlatformType[] = L"PocketPC";
constexpr int kSystemFontPoints = 9;
} // namespace

BOOL DevGetVersionExW(LPOSVERSIONINFOW info) {
    // The caller must set dwOSVersionInfoSize before the call, as for GetVersionExW.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Kept aside because the clearing wipes the field too. A larger structure is cleared to its
    // full stated size, and fields not set below stay zero.
    DWORD size = info->dwOSVersionInfoSize;
    ZeroMemory(info, size);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = (DWORD)DevProfileInt(DEVPROFILE_MAJORVERSION, kDefaultMajorVersion);
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    return TRUE;
}

BOOL DevSystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
    if (uiAction != SPI_GETPLATFORMTYPE)
        return SystemParametersInfoW(uiAction, uiParam, pvParam, fWinIni);
    std::wstring type;
    if (!DevProfileString(DEVPROFILE_PLATFORMTYPE, &type)) type = kDefaultPlatformType;
    // The terminator counts: "PocketPC" needs a uiParam of at least 9.
    if (!pvParam || uiParam < type.size() + 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(pvParam, type.c_str(), (type.size() + 1) * sizeof(wchar_t));
    return TRUE;
}

int DevGetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData) {
    const wchar_t* key = nullptr;
    // The modifier bits are masked out so that LOCALE_SDATE with LOCALE_NOUSEROVERRIDE still finds
    // its key.
    switch (type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER)) {
    case LOCALE_IDATE: key = DEVPROFILE_DATEORDER; break;
    case LOCALE_SDATE: key = DEVPROFILE_DATESEPARATOR; break;
    }
    std::wstring value;
    // The profile gives text, so a request for a binary number goes to the host even for these two
    // types.
    if (!key || (type & LOCALE_RETURN_NUMBER) || !DevProfileString(key, &value))
        return GetLocaleInfoW(locale, type, data, cchData);
    int needed = (int)value.size() + 1;
    // A size of 0 asks only for the length, so data may be null here; a one-character separator
    // gives 2.
    if (cchData == 0) return needed;
    if (!data || cchData < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(data, value.c_str(), needed * sizeof(wchar_t));
    return needed;
}

void DevGetSystemFont(LOGFONTW* font) {
    *font = LOGFONTW{};
    font->lfHeight = FontHeightOfPoints(kSystemFontPoints);
    font->lfWeight = FW_NORMAL;
    font->lfCharSet = DEFAULT_CHARSET;
    font->lfOutPrecision = OUT_DEFAULT_PRECIS;
    font->lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font->lfQuality = DEFAULT_QUALITY;
    font->lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpyW(font->lfFaceName, L"Tahoma");
}
