/*
 * Checks dates packed into one 32-bit number and the texts made from it. EncodeDate builds the
 * number that the other functions take apart for display, for sort keys and for bare years. A
 * missing part is stored as zero, and each kind of text has its own way of showing that. One form
 * of FormatDate reads a process-wide order and separator, so the test that changes them has to put
 * them back.
 */
#include "values/dates.h"

#include <gtest/gtest.h>

namespace {

TEST(DateValue, EncodingAndParts) {
    EXPECT_EQ(EncodeDate(0, 0, 0), kNoDate);
    std::uint32_t d = EncodeDate(1907, 3, 5);
    // The top bit marks a date, the year starts at bit 17, the month at bit 13 and the day at bit
    // 8. The lowest eight bits stay zero.
    EXPECT_EQ(d, 0x80000000u | 1907u << 17 | 3u << 13 | 5u << 8);
    EXPECT_EQ(DateYear(d), 1907u);
    EXPECT_EQ(DateMonth(d), 3u);
    EXPECT_EQ(DateDay(d), 5u);
    // Parts are masked to their fields.
    EXPECT_EQ(DateYear(EncodeDate(0x4000 + 12, 1, 1)), 12u);
    // The day has five bits, so 33 keeps only 33 - 32 = 1. In the same way the year has 14 bits
    // and drops 0x4000.
    EXPECT_EQ(DateDay(EncodeDate(1900, 1, 33)), 1u);
}

TEST(DateValue, OrdersByDateMissingPartsFirst) {
    // Because the year sits above the month and the month above the day, comparing the plain
    // numbers sorts by date. A zero part puts 1900 alone before January 1900, and that before its
    // first day.
    const std::uint32_t ascending[] = {
        kNoDate,
        EncodeDate(0, 5, 1), // year missing
        EncodeDate(1899, 12, 31),
        EncodeDate(1900, 0, 0), // the year alone
        EncodeDate(1900, 1, 0),
        EncodeDate(1900, 1, 1),
        EncodeDate(1900, 1, 2),
        EncodeDate(1900, 2, 0),
        EncodeDate(2024, 12, 31),
    };
    for (size_t i = 1; i < std::size(ascending); ++i)
        EXPECT_LT(ascending[i - 1], ascending[i]) << i;
}

TEST(DateDisplay, OrdersSeparatorsAndMarks) {
    std::uint32_t d = EncodeDate(1907, 3, 5);
    // The qualifier picks one leading mark: a space for 0, then "<", ">", "~" for 3 to 5 and an
    // ellipsis for 6 and 7. The ellipsis is a separate literal because the digits of the year
    // would otherwise be read as part of the hex escape.
    struct Case {
        int qualifier;
        unsigned char order;
        wchar_t separator;
        const wchar_t* text;
    } cases[] = {
        {1, DATE_ORDER_YMD, L'-', L"<1907-03-05"},
        {1, DATE_ORDER_DMY, L'/', L"<05/03/1907"},
        {0, DATE_ORDER_MDY, L'/', L" 03/05/1907"},
        {2, DATE_ORDER_MDY, L'.', L">03.05.1907"},
        {3, DATE_ORDER_DMY, L'.', L"~05.03.1907"},
        {4, DATE_ORDER_DMY, L'.', L"~05.03.1907"},
        {5, DATE_ORDER_DMY, L'.', L"~05.03.1907"},
        {6, DATE_ORDER_YMD, L'/',
         L"\x2026"
         L"1907/03/05"},
        {7, DATE_ORDER_YMD, L'/',
         L"\x2026"
         L"1907/03/05"},
    };
    for (const Case& c : cases) {
        wchar_t text[kDateTextChars];
        FormatDate(d, c.qualifier, c.order, c.separator, text);
        EXPECT_STREQ(text, c.text) << c.qualifier << "/" << int(c.order);
    }
}

TEST(DateDisplay, MissingPartsShowAsZeros) {
    wchar_t text[kDateTextChars];
    FormatDate(EncodeDate(0, 7, 14), 0, DATE_ORDER_DMY, L'/', text);
    EXPECT_STREQ(text, L" 14/07/0000");
    FormatDate(EncodeDate(1850, 0, 0), 0, DATE_ORDER_YMD, L'-', text);
    EXPECT_STREQ(text, L" 1850-00-00");
    // The largest stored year still fits the buffer.
    FormatDate(EncodeDate(0x3FFF, 15, 31), 6, DATE_ORDER_MDY, L'/', text);
    // 0x3FFF is 16383, a year of five digits. Mark, month, day, year and two separators make 12
    // characters, plus the terminator. Month 15 is not rejected.
    EXPECT_STREQ(text, L"\x2026"
                       L"15/31/16383");
}

TEST(DateDisplay, UsesTheProcessWideOrderAndSeparator) {
    // Other code reads these globals too, so they are saved here and restored at the end. The
    // check in between is an EXPECT, which does not leave the test early.
    unsigned char order = g_dateOrder;
    wchar_t separator = g_dateSeparator;
    g_dateOrder = DATE_ORDER_DMY;
    g_dateSeparator = L'.';
    wchar_t text[kDateTextChars];
    FormatDate(EncodeDate(2001, 12, 24), 0, text);
    EXPECT_STREQ(text, L" 24.12.2001");
    g_dateOrder = order;
    g_dateSeparator = separator;
}

TEST(DateOrderFromLocale, OnlyOneAndTwoAreRecognised) {
    EXPECT_EQ(DateOrderFromLocale(L"0"), DATE_ORDER_MDY);
    EXPECT_EQ(DateOrderFromLocale(L"1"), DATE_ORDER_DMY);
    EXPECT_EQ(DateOrderFromLocale(L"2"), DATE_ORDER_YMD);
    EXPECT_EQ(DateOrderFromLocale(L"3"), DATE_ORDER_MDY);
    EXPECT_EQ(DateOrderFromLocale(L""), DATE_ORDER_MDY);
    EXPECT_EQ(DateOrderFromLocale(nullptr), DATE_ORDER_MDY);
}

TEST(DateKey, SingleRangeAndNoDate) {
    // A key is year, month and day in 4, 2 and 2 digits. Qualifiers 6 and 7 append the second
    // date, or eight zeros if there is none. Without a first date the key is just eight zeros,
    // even if a second date is given.
    struct Case {
        int qualifier;
        std::uint32_t first, second;
        const wchar_t* key;
    } cases[] = {
        {0, EncodeDate(1907, 3, 5), kNoDate, L"19070305"},
        {5, EncodeDate(1907, 3, 0), EncodeDate(1910, 1, 1), L"19070300"}, // second ignored
        {6, EncodeDate(1907, 3, 5), EncodeDate(1910, 0, 0), L"1907030519100000"},
        {7, EncodeDate(1907, 3, 5), kNoDate, L"1907030500000000"},
        {0, kNoDate, kNoDate, L"00000000"},
        {6, kNoDate, EncodeDate(1910, 1, 1), L"00000000"},
        {7, kNoDate, kNoDate, L"00000000"},
    };
    for (const Case& c : cases) {
        wchar_t key[kDateKeyChars];
        DateKey(c.qualifier, c.first, c.second, key);
        EXPECT_STREQ(key, c.key) << c.qualifier;
    }
}

TEST(YearText, BirthAndDeath) {
    struct Case {
        std::uint32_t value;
        YearRole role;
        const wchar_t* text;
    } cases[] = {
        {kNoDate, YEAR_BIRTH, L"????"},
        {kNoDate, YEAR_DEATH, L""},
        {EncodeDate(0, 5, 6), YEAR_BIRTH, L"????"},
        {EncodeDate(0, 5, 6), YEAR_DEATH, L"????"},
        {EncodeDate(1907, 3, 5), YEAR_BIRTH, L"1907"},
        {EncodeDate(987, 0, 0), YEAR_DEATH, L"0987"},
        {EncodeDate(12000, 1, 1), YEAR_BIRTH, L"12000"},
    };
    for (const Case& c : cases) {
        wchar_t text[kYearTextChars];
        YearText(c.value, c.role, text);
        EXPECT_STREQ(text, c.text) << std::hex << c.value << " role " << c.role;
    }
}

} // namespace
