// Bold and underlined variants of the system font.
#include "draw/fonts.h"

#include "device/system/sysinfo.h"

// The device's system font, which has a bold form, unlike the desktop's stock one.
static LOGFONTW SystemLogFont() {
    LOGFONTW font;
    DevGetSystemFont(&font);
    return font;
}

HFONT CreateBoldSystemFont() {
    LOGFONTW font = SystemLogFont();
    font.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&font);
}

HFONT SetBoldControlFont(HWND dialog, int controlId) {
    HFONT font = CreateBoldSystemFont();
    SendDlgItemMessageW(dialog, controlId, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return font;
}

void UnderlinedText(bool on, HDC dc, HFONT* saved, HFONT* made) {
    if (on) {
        LOGFONTW font = SystemLogFont();
        font.lfUnderline = 1;
        *made = CreateFontIndirectW(&font);
        *saved = static_cast<HFONT>(SelectObject(dc, *made));
        return;
    }
    if (*saved) SelectObject(dc, *saved);
    if (*made) DeleteObject(*made);
    *saved = *made = nullptr;
}
