// Per-call cost of the text work a list row does: composing a display name (the person
// list paints one per visible row), fitting a place, a date text and a Soundex code.
#include "bench/common/benchclock.h"
#include "draw/displayname.h"
#include "draw/textfit.h"
#include "values/dates.h"
#include "values/soundex.h"

#include <cstdio>
#include <cwchar>

namespace {
// Measures the mean cost of one call by running a lambda many times between two clock readings,
// then prints it under a label. wmain sets up what the lambdas share and capture by reference: a
// memory device context with a fixed font selected, one short and one long name, and an output
// buffer. The name cases differ only in the name and the width they pass. The loop index goes to
// the lambda, so a case can vary its input.
template <typename F> void Measure(const char* what, int calls, F f) {
    double start = Now();
    for (int i = 0; i < calls; ++i)
        f(i);
    double us = (Now() - start) / calls;
    std::printf("%-44s %9.2f us/call\n", what, us);
}

NameSet Names(const wchar_t* surname, const wchar_t* g1, const wchar_t* g2, const wchar_t* g3,
              const wchar_t* suffix) {
    NameSet names;
    const wchar_t* parts[] = {surname, g1, g2, g3, suffix};
    // parts has five entries, so NAME_PART_COUNT must not exceed 5 and their order must match the
    // indices of NameSet::part. A missing part is passed as an empty string, because wcscpy needs
    // a terminated source.
    for (int k = 0; k < NAME_PART_COUNT; ++k)
        wcscpy(names.part[k], parts[k]);
    return names;
}
} // namespace

int wmain() {
    HDC dc = CreateCompatibleDC(nullptr);
    // 8 points at 96 dpi is 8 * 96 / 72 = 10.67, which MulDiv rounds to 11. The minus sign asks
    // for that character height instead of the cell height.
    HFONT font = CreateFontW(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, L"Tahoma");
    SelectObject(dc, font);

    NameSet fits = Names(L"Smith", L"John", L"Paul", L"", L"");
    NameSet crowded = Names(L"Wolfeschlegelstein", L"Hubert", L"Blaine", L"Wolfe", L"Sr.");
    wchar_t out[kDisplayNameChars];
    const int n = 20000;

    Measure("ComposeDisplayName, fits whole (150 px)", n, [&](int) {
        ComposeDisplayName(dc, fits, NAME_STYLE_SURNAME_FIRST, out, MARGIN_1PX, 150);
    });
    Measure("ComposeDisplayName, shortened (110 px)", n, [&](int) {
        ComposeDisplayName(dc, crowded, NAME_STYLE_SURNAME_FIRST, out, MARGIN_1PX, 110);
    });
    Measure("ComposeDisplayName, surname rule (60 px)", n, [&](int) {
        ComposeDisplayName(dc, crowded, NAME_STYLE_SURNAME_FIRST, out, MARGIN_1PX, 60);
    });
    Measure("FitPlace, four parts into 90 px", n, [&](int) {
        // The array is filled afresh on every call because FitPlace works on it directly. One kept
        // outside the lambda could reach later calls already shortened.
        wchar_t place[kPlaceChars] = L"Springfield, Sangamon, Illinois, USA";
        FitPlace(dc, place, 90);
    });
    Measure("EllipsisShorten, 40 characters into 100 px", n, [&](int) {
        wchar_t text[64] = L"Descendants of Wolfeschlegelstein, Hubert";
        EllipsisShorten(dc, text, 100);
    });
    Measure("FormatDate", n * 10, [&](int i) {
        wchar_t text[kDateTextChars];
        // The index gives years 1800 to 1999, months 1 to 12 and days 1 to 28, so each date exists
        // even in February. The figure includes EncodeDate.
        FormatDate(EncodeDate(1800 + i % 200, 1 + i % 12, 1 + i % 28), i & 7, text);
    });
    Measure("SoundexCode", n * 10, [&](int) {
        wchar_t code[kSoundexChars];
        SoundexCode(L"Wolfeschlegelstein", code);
    });

    DeleteObject(font);
    DeleteDC(dc);
    return 0;
}
