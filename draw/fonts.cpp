// Bold and underlined variants of the system font.
#include "draw/fonts.h"

static LOGFONTW SystemLogFont() {
    LOGFONTW font = {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof font, &font);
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
