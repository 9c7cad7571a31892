// In-memory dialog templates: DLGTEMPLATE, its font, then one DLGITEMTEMPLATE per control.
#include "device/shell/dlgtemplate.h"

static void PutString(std::vector<WORD>& t, const wchar_t* s) {
    for (; s && *s; ++s)
        t.push_back((WORD)*s);
    t.push_back(0);
}

static void PutDword(std::vector<WORD>& t, DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
}

std::vector<WORD> BuildDialogTemplate(DWORD style, DWORD exStyle, const wchar_t* title, short cx,
                                      short cy, const DlgItemSpec* items, int count) {
    std::vector<WORD> t;
    PutDword(t, style | DS_SETFONT);
    PutDword(t, exStyle);
    t.push_back((WORD)count);
    t.insert(t.end(), {0, 0, (WORD)cx, (WORD)cy});
    t.push_back(0); // no menu
    t.push_back(0); // the standard dialog class
    PutString(t, title);
    t.push_back(8);
    PutString(t, L"Tahoma");
    for (int i = 0; i < count; ++i) {
        const DlgItemSpec& it = items[i];
        if (t.size() % 2) t.push_back(0); // items start on a DWORD boundary
        PutDword(t, it.style | WS_CHILD | WS_VISIBLE);
        PutDword(t, 0);
        t.insert(t.end(), {(WORD)it.x, (WORD)it.y, (WORD)it.cx, (WORD)it.cy, it.id});
        PutString(t, it.windowClass);
        PutString(t, it.text);
        t.push_back(0); // no creation data
    }
    return t;
}
