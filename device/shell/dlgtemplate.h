// In-memory dialog templates, for programs and tests that have no resource script.
#pragma once
#include <windows.h>
#include <vector>

struct DlgItemSpec {
    const wchar_t* windowClass; // L"EDIT", WC_LISTVIEWW, ...
    const wchar_t* text;
    WORD id;
    DWORD style;        // WS_CHILD | WS_VISIBLE are added
    short x, y, cx, cy; // dialog units
};

// A DLGTEMPLATE (with DS_SETFONT, Tahoma 8) and its items, aligned for
// DialogBoxIndirectParamW and CreateDialogIndirectParamW.
std::vector<WORD> BuildDialogTemplate(DWORD style, DWORD exStyle, const wchar_t* title, short cx,
                                      short cy, const DlgItemSpec* items, int count);
