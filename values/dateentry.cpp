// The date entry group: laying out, showing, reading and checking the date fields.
#include "values/dateentry.h"

#include "device/shell/shell.h"
#include "device/system/scale.h"
#include "rsrc/resource.h"
#include "values/dates.h"

#include <cstdio>

namespace {
constexpr int kRowControls = 5;
// The controls of each row in visual order: field, separator, field, separator, field.
const int kRows[2][kRowControls] = {
    {IDC_DATE1_FIELD1, IDC_DATE1_SEP1, IDC_DATE1_FIELD2, IDC_DATE1_SEP2, IDC_DATE1_FIELD3},
    {IDC_DATE2_FIELD1, IDC_DATE2_SEP1, IDC_DATE2_FIELD2, IDC_DATE2_SEP2, IDC_DATE2_FIELD3},
};
constexpr int kFieldChars = 4; // the longest field text, the year
// Pixel sizes at 96 DPI (SCALEX, SCALEY): the controls' height, the fields' side margins and
// the widths of a separator, a day or month field and a year field.
constexpr int kControlHeight = 21;
constexpr int kFieldMargin = 1;
constexpr int kLabelWidth = 16, kShortWidth = 21, kYearWidth = 35;

enum Kind : int { KIND_LABEL = 1, KIND_SHORT = 2, KIND_YEAR = 4 };

int Width(int kind) {
    return SCALEX(kind == KIND_LABEL ? kLabelWidth : kind == KIND_SHORT ? kShortWidth : kYearWidth);
}

// Which field of a row (0-2) holds each part in the date order.
struct PartFields {
    int month, day, year;
};
PartFields FieldsOfParts() {
    switch (g_dateOrder) {
    case DATE_ORDER_DMY: return {1, 0, 2};
    case DATE_ORDER_YMD: return {1, 2, 0};
    default: return {0, 1, 2};
    }
}

RECT ClientRectOf(HWND dlg, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void FocusFieldAtEnd(HWND dlg, int id) {
    HWND field = GetDlgItem(dlg, id);
    LRESULT length = SendMessageW(field, WM_GETTEXTLENGTH, 0, 0);
    SendMessageW(field, EM_SETSEL, length, length);
    SetFocus(field);
}

// The framework's message box sits above this layer, so the group shows its refusals
// itself: the two strings from the library, the stop icon; nothing when one is missing.
void ShowRefusal(HWND dlg, HINSTANCE messages, UINT captionId, UINT textId) {
    wchar_t caption[50], text[512];
    if (!LoadStringW(messages, textId, text, 512)) return;
    if (!LoadStringW(messages, captionId, caption, 50)) return;
    ShellMessageBox(dlg, text, caption, MB_ICONSTOP);
}

// At most four characters of the field; a failed read counts as empty.
void FieldText(HWND dlg, int id, wchar_t* out) {
    if (!GetDlgItemTextW(dlg, id, out, kFieldChars + 1)) out[0] = L'\0';
}

// Digits only, except one "." in a text longer than one character; empty passes.
bool FieldCharactersValid(const wchar_t* text) {
    int length = lstrlenW(text), dots = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == L'.') {
            if (++dots > 1 || length < 2) return false;
        } else if (text[i] < L'0' || text[i] > L'9') {
            return false;
        }
    }
    return true;
}

// The value of the field's leading digits (0 for an empty field).
unsigned FieldNumber(HWND dlg, int id) {
    wchar_t text[kFieldChars + 1];
    FieldText(dlg, id, text);
    unsigned value = 0;
    for (const wchar_t* c = text; *c >= L'0' && *c <= L'9'; ++c)
        value = value * 10 + static_cast<unsigned>(*c - L'0');
    return value;
}

unsigned DaysInMonth(unsigned month) {
    if (month == 2) return 29;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31; // month 0 (unknown) included
}

bool Modified(HWND dlg, int id) {
    return SendDlgItemMessageW(dlg, id, EM_GETMODIFY, 0, 0) != 0;
}

// Reads the row whose first field is `first`; a field the user has not modified gives its
// part of `stored` (none: every field is read). False after a refusal.
bool ReadRow(HWND dlg, int first, HINSTANCE messages, const std::uint32_t* stored,
             std::uint32_t* value) {
    PartFields f = FieldsOfParts();
    auto part = [&](int field, unsigned storedPart) {
        return stored && !Modified(dlg, field) ? storedPart : FieldNumber(dlg, field);
    };
    unsigned month = part(first + f.month, stored ? DateMonth(*stored) : 0);
    unsigned day = part(first + f.day, stored ? DateDay(*stored) : 0);
    unsigned year = part(first + f.year, stored ? DateYear(*stored) : 0);
    if (month > 12) {
        if (messages) {
            FocusFieldAtEnd(dlg, first + f.month);
            ShowRefusal(dlg, messages, IDS_MSG_DATE_MONTH_CAPTION, IDS_MSG_DATE_MONTH);
        }
        return false;
    }
    if (day != 0 && day > DaysInMonth(month)) {
        if (messages) {
            FocusFieldAtEnd(dlg, first + f.day);
            ShowRefusal(dlg, messages, IDS_MSG_DATE_DAY_CAPTION, IDS_MSG_DATE_DAY);
        }
        return false;
    }
    *value = EncodeDate(year, month, day);
    return true;
}

// ReadDates; `stored` (both rows' stored dates, or null) gives the untouched fields' parts.
bool ReadDatesOver(HWND dlg, int qualifier, HINSTANCE messages, const std::uint32_t* stored,
                   std::uint32_t* first, std::uint32_t* second) {
    bool range = IsRangeQualifier(qualifier);
    int lastField = range ? IDC_DATE2_FIELD3 : IDC_DATE1_FIELD3;
    for (int id = IDC_DATE1_FIELD1; id <= lastField; ++id) {
        wchar_t text[kFieldChars + 1];
        FieldText(dlg, id, text);
        if (FieldCharactersValid(text)) continue;
        if (messages) {
            FocusFieldAtEnd(dlg, id);
            ShowRefusal(dlg, messages, IDS_MSG_DATE_CHARS_CAPTION, IDS_MSG_DATE_CHARS);
        }
        return false;
    }
    std::uint32_t one, two = kNoDate;
    if (!ReadRow(dlg, IDC_DATE1_FIELD1, messages, stored, &one)) return false;
    if (range) {
        if (!ReadRow(dlg, IDC_DATE2_FIELD1, messages, stored ? stored + 1 : nullptr, &two))
            return false;
        // No date is smaller than every date: a range needs both ends or neither.
        if (two < one) {
            if (messages)
                ShowRefusal(dlg, messages, IDS_MSG_DATE_RANGE_CAPTION, IDS_MSG_DATE_RANGE);
            return false;
        }
    }
    *first = one;
    *second = two;
    return true;
}
} // namespace

void LayOutDateEntry(HWND dlg) {
    const int kinds[2][kRowControls] = {
        {KIND_SHORT, KIND_LABEL, KIND_SHORT, KIND_LABEL, KIND_YEAR},
        {KIND_YEAR, KIND_LABEL, KIND_SHORT, KIND_LABEL, KIND_SHORT},
    };
    const int* rowKinds = kinds[g_dateOrder == DATE_ORDER_YMD ? 1 : 0];
    int left = ClientRectOf(dlg, GetDlgItem(dlg, IDC_DATE1_FIELD1)).left;
    for (const auto& row : kRows) {
        int x = left;
        for (int k = 0; k < kRowControls; ++k) {
            HWND control = GetDlgItem(dlg, row[k]);
            int top = ClientRectOf(dlg, control).top;
            int width = Width(rowKinds[k]);
            if (rowKinds[k] != KIND_LABEL) {
                SendMessageW(control, EM_LIMITTEXT, rowKinds[k], 0);
                // Narrow margins, so that four digits fit the 35 pixels of a year field.
                SendMessageW(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                             MAKELONG(SCALEX(kFieldMargin), SCALEX(kFieldMargin)));
            }
            MoveWindow(control, x, top, width, SCALEY(kControlHeight), FALSE);
            x += width;
        }
    }
}

void ShowDateQualifier(HWND dlg, int qualifier) {
    bool range = IsRangeQualifier(qualifier);
    ShowWindow(GetDlgItem(dlg, IDC_DATE_RANGE_AND), qualifier == 6 ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dlg, IDC_DATE_RANGE_TO), qualifier == 7 ? SW_SHOW : SW_HIDE);
    for (int id : kRows[1])
        ShowWindow(GetDlgItem(dlg, id), range ? SW_SHOW : SW_HIDE);
}

int DateQualifierChoice(HWND dlg) {
    LRESULT selection = SendDlgItemMessageW(dlg, IDC_DATE_QUALIFIER, CB_GETCURSEL, 0, 0);
    return selection >= 0 && selection < kQualifierCount ? static_cast<int>(selection) : 0;
}

void ShowDates(HWND dlg, std::uint32_t first, std::uint32_t second) {
    PartFields f = FieldsOfParts();
    const std::uint32_t dates[2] = {first, second};
    const int firstField[2] = {IDC_DATE1_FIELD1, IDC_DATE2_FIELD1};
    for (int r = 0; r < 2; ++r) {
        if (dates[r] == kNoDate) continue;
        wchar_t text[12];
        swprintf(text, 12, L"%04ld", static_cast<long>(DateYear(dates[r])));
        SetDlgItemTextW(dlg, firstField[r] + f.year, text);
        swprintf(text, 12, L"%02lu", static_cast<unsigned long>(DateMonth(dates[r])));
        SetDlgItemTextW(dlg, firstField[r] + f.month, text);
        swprintf(text, 12, L"%02lu", static_cast<unsigned long>(DateDay(dates[r])));
        SetDlgItemTextW(dlg, firstField[r] + f.day, text);
    }
}

bool ReadDates(HWND dlg, int qualifier, HINSTANCE messages, std::uint32_t* first,
               std::uint32_t* second) {
    return ReadDatesOver(dlg, qualifier, messages, nullptr, first, second);
}

bool ReadDatesKeeping(HWND dlg, int qualifier, HINSTANCE messages, std::uint32_t storedFirst,
                      std::uint32_t storedSecond, std::uint32_t* first, std::uint32_t* second) {
    const std::uint32_t stored[2] = {storedFirst, storedSecond};
    return ReadDatesOver(dlg, qualifier, messages, stored, first, second);
}

bool DatesChanged(HWND dlg) {
    for (int id = IDC_DATE1_FIELD1; id <= IDC_DATE2_FIELD3; ++id)
        if (Modified(dlg, id)) return true;
    return false;
}
