// Display texts and keys of packed genealogical dates.
#include "values/dates.h"

// Turns packed dates into display text, comparison keys and list years. Digits pass through
// PutNumber, which returns the new end of the text so that calls chain; the public functions add
// the terminator. Only the short FormatDate overload reads the process-wide order and separator.
// Keys are built year first whatever the locale, so they stay comparable.
unsigned char g_dateOrder = DATE_ORDER_MDY;
wchar_t g_dateSeparator = L'/';

wchar_t QualifierMark(int qualifier) {
    static const wchar_t marks[kQualifierCount] = {L' ', L'<', L'>',      L'~',
                                                   L'~', L'~', L'\x2026', L'\x2026'};
    // The mask keeps any int inside the eight marks: 8 reads as 0 and -1 as 7.
    return marks[qualifier & 7];
}

unsigned char DateOrderFromLocale(const wchar_t* idate) {
    if (idate && idate[0] == L'1') return DATE_ORDER_DMY;
    if (idate && idate[0] == L'2') return DATE_ORDER_YMD;
    return DATE_ORDER_MDY;
}

// Appends `value` in decimal, zero-padded to at least `width` digits; returns the new end.
static wchar_t* PutNumber(wchar_t* out, unsigned value, int width) {
    wchar_t digits[10];
    int n = 0;
    // Digits come out lowest first, and the loop runs once even for 0. With width 2, 7 is stored
    // as "7", "0" and copied backwards as "07"; a number wider than `width` is not cut.
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value);
    while (n < width)
        digits[n++] = L'0';
    while (n)
        *out++ = digits[--n];
    return out;
}

void FormatDate(std::uint32_t value, int qualifier, unsigned char order, wchar_t separator,
                wchar_t* out) {
    unsigned year = DateYear(value), month = DateMonth(value), day = DateDay(value);
    *out++ = QualifierMark(qualifier);
    if (order == DATE_ORDER_YMD) {
        out = PutNumber(out, year, 4);
        *out++ = separator;
        out = PutNumber(out, month, 2);
        *out++ = separator;
        out = PutNumber(out, day, 2);
    } else {
        // An order that is neither YMD nor DMY falls back to month first.
        out = PutNumber(out, order == DATE_ORDER_DMY ? day : month, 2);
        *out++ = separator;
        out = PutNumber(out, order == DATE_ORDER_DMY ? month : day, 2);
        *out++ = separator;
        out = PutNumber(out, year, 4);
    }
    *out = L'\0';
}

void FormatDate(std::uint32_t value, int qualifier, wchar_t* out) {
    FormatDate(value, qualifier, g_dateOrder, g_dateSeparator, out);
}

static wchar_t* PutKey(wchar_t* out, std::uint32_t value) {
    out = PutNumber(out, DateYear(value), 4);
    out = PutNumber(out, DateMonth(value), 2);
    return PutNumber(out, DateDay(value), 2);
}

void DateKey(int qualifier, std::uint32_t first, std::uint32_t second, wchar_t* out) {
    // Without a first date the second is dropped even for a range, so the key is 8 digits, not 16.
    if (first == kNoDate) {
        out = PutKey(out, 0);
    } else {
        out = PutKey(out, first);
        if (IsRangeQualifier(qualifier)) out = PutKey(out, second);
    }
    *out = L'\0';
}

void YearText(std::uint32_t value, YearRole role, wchar_t* out) {
    if (value == kNoDate && role == YEAR_DEATH) {
        *out = L'\0';
    } else if (value == kNoDate || DateYear(value) == 0) {
        for (int i = 0; i < 4; ++i)
            out[i] = L'?';
        out[4] = L'\0';
    } else {
        *PutNumber(out, DateYear(value), 4) = L'\0';
    }
}
