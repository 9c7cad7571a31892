// Packed genealogical dates: encoding, parts, display in the device's date order, the
// comparison key and the year texts of lists. Plain C++, no window system.
#pragma once
#include <cstdint>

// Bit 31 always set; year in bits 30-17, month 16-13, day 12-8; a zero part is missing.
// Unsigned comparison orders values by date, missing parts first.
constexpr std::uint32_t kNoDate = 0x80000000u;

constexpr std::uint32_t EncodeDate(unsigned year, unsigned month, unsigned day) {
    return kNoDate | (year & 0x3FFFu) << 17 | (month & 0xFu) << 13 | (day & 0x1Fu) << 8;
}
constexpr unsigned DateYear(std::uint32_t value) {
    return (value >> 17) & 0x3FFFu;
}
constexpr unsigned DateMonth(std::uint32_t value) {
    return (value >> 13) & 0xFu;
}
constexpr unsigned DateDay(std::uint32_t value) {
    return (value >> 8) & 0x1Fu;
}

// Qualifiers 0-7; 6 and 7 describe a range and carry a second date.
constexpr int kQualifierCount = 8;
constexpr bool IsRangeQualifier(int qualifier) {
    return qualifier >= 6;
}
// The mark shown in front of a date: ' ', '<', '>', '~' (3-5) or U+2026 (6, 7).
wchar_t QualifierMark(int qualifier);

// Date order: 0 month-day-year, 1 day-month-year, 2 year-month-day.
enum : unsigned char { DATE_ORDER_MDY = 0, DATE_ORDER_DMY = 1, DATE_ORDER_YMD = 2 };
// Process-wide, set once at start-up from the user's locale, before any dialog opens.
extern unsigned char g_dateOrder;
extern wchar_t g_dateSeparator;
// The date order for a locale's short-date ordering value (LOCALE_IDATE): "1" gives 1,
// "2" gives 2, anything else 0.
unsigned char DateOrderFromLocale(const wchar_t* idate);

// Texts these functions write, with the terminator.
constexpr int kDateTextChars = 16; // mark, up to 5 year digits, two 2-digit parts, separators
constexpr int kDateKeyChars = 19;  // 8 or 16 digits (a stored year above 9999 takes 5)
constexpr int kYearTextChars = 6;  // "????" or up to 5 digits

// The mark followed by the three parts in g_dateOrder, separated by g_dateSeparator:
// day and month as two digits, the year as at least four. Callers show no date as empty.
void FormatDate(std::uint32_t value, int qualifier, wchar_t* out);
// The same with an explicit order and separator.
void FormatDate(std::uint32_t value, int qualifier, unsigned char order, wchar_t separator,
                wchar_t* out);

// "00000000" for no date; else year, month, day of the first date as 8 digits, followed by
// those of the second when the qualifier is a range.
void DateKey(int qualifier, std::uint32_t first, std::uint32_t second, wchar_t* out);

// Year text of a lifespan. Birth: "????" for no date or year 0. Death: empty for no date,
// "????" for year 0. Otherwise the year as at least four digits.
enum YearRole : int { YEAR_BIRTH = 0, YEAR_DEATH = 1 };
void YearText(std::uint32_t value, YearRole role, wchar_t* out);
