// Composing display names: which parts are kept whole, shortened, made initials or left out.
#include "draw/displayname.h"

#include "device/system/scale.h"
#include "draw/textfit.h"
#include "rsrc/resource.h"
#include "values/startuplabels.h"

#include <cwchar>

// Fits a name to a pixel width in two passes: one decides in order of importance what to keep, the
// other joins the kept parts in display order. The first part that does not fit is shortened, made
// an initial or dropped, and ends the first pass. A surname that does not fit goes to SurnameRule,
// which writes the result itself. CurrentPersonDisplayName reads these shared names, so they must
// be filled before it is called.
NameSet g_sharedNames = {};

namespace {
// A kept part: at most 20 characters of the part, or an initial, or a shortened name.
constexpr int kKeptChars = 24;

// Indexed by style, then by display position. Fitting follows the part numbers instead.
const int kDisplayOrder[2][NAME_PART_COUNT] = {
    {NAME_GIVEN1, NAME_GIVEN2, NAME_GIVEN3, NAME_SURNAME, NAME_SUFFIX},
    {NAME_SURNAME, NAME_GIVEN1, NAME_GIVEN2, NAME_GIVEN3, NAME_SUFFIX},
};

// Copies at most `max` characters of `from` (a name part read from a record may fill its
// buffer without a terminator).
void CopyPart(wchar_t* to, const wchar_t* from, int max) {
    // `to` needs room for `max` + 1 characters, as the terminator comes on top.
    int n = 0;
    while (n < max && from[n])
        ++n;
    wmemcpy(to, from, n);
    to[n] = L'\0';
}

// `length` stays on the terminator, so calls can be chained; text beyond the buffer is dropped.
void Append(wchar_t* out, int& length, const wchar_t* text) {
    while (*text && length < kDisplayNameChars - 1)
        out[length++] = *text++;
    out[length] = L'\0';
}

// The surname alone is wider than the available width.
void SurnameRule(HDC dc, const wchar_t* surname, const wchar_t* given1, int style, int available,
                 wchar_t* out) {
    if (!given1[0]) {
        CopyPart(out, surname, kMaxNamePart);
        CutToWidth(dc, out, available);
        return;
    }
    if (style == NAME_STYLE_GIVEN_FIRST) {
        // Given name Anna and surname Berg start as "A.Berg", so a cut takes the end of the
        // surname first.
        out[0] = given1[0];
        out[1] = L'.';
        CopyPart(out + 2, surname, kMaxNamePart);
        CutToWidth(dc, out, available);
        return;
    }
    const wchar_t tail[] = {kEllipsis, L',', given1[0], L'.', L'\0'};
    CopyPart(out, surname, kMaxNamePart);
    // The tail's width is reserved before the surname is cut, so the initial survives. The second
    // cut checks the joined text against the full width.
    CutToWidth(dc, out, available - TextWidth(dc, tail));
    wcscat(out, tail);
    CutToWidth(dc, out, available);
}
} // namespace

int MarginPixels(int marginMode) {
    switch (marginMode) {
    case MARGIN_5PX: return SCALEX(5);
    case MARGIN_4PX: return SCALEX(4);
    }
    return SCALEX(1);
}

void ComposeDisplayName(HDC dc, const NameSet& names, int style, wchar_t* out, int marginMode,
                        int width) {
    // The style indexes kDisplayOrder, so any value but 1 becomes 0.
    style = style == NAME_STYLE_SURNAME_FIRST ? NAME_STYLE_SURNAME_FIRST : NAME_STYLE_GIVEN_FIRST;
    const int available = width - MarginPixels(marginMode);
    const int blank = CharWidth(dc, L' ');
    const int comma = CharWidth(dc, L',');

    wchar_t part[NAME_PART_COUNT][kNamePartChars];
    for (int k = 0; k < NAME_PART_COUNT; ++k)
        CopyPart(part[k], names.part[k], kMaxNamePart);

    // A part left empty here counts as left out in the joining loop.
    wchar_t kept[NAME_PART_COUNT][kKeptChars] = {};
    int used = 0;
    for (int k = 0; k < NAME_PART_COUNT; ++k) {
        // The final blank is removed at the end, so the surname pays for no blank of its own. With
        // a surname of 40 pixels, a given name of 30 and a blank of 3, style 0 uses 73.
        int separator = k != NAME_SURNAME ? blank : style == NAME_STYLE_SURNAME_FIRST ? comma : 0;
        int wide = TextWidth(dc, part[k]) + separator;
        if (wide + used <= available) {
            wcscpy(kept[k], part[k]);
            used += wide;
            continue;
        }
        if (k == NAME_SURNAME) {
            SurnameRule(dc, part[NAME_SURNAME], part[NAME_GIVEN1], style, available, out);
            // The label is copied as it is, without being fitted to the width.
            if (!out[0]) CopyPart(out, StartupLabel(IDS_LBL_NO_NAME), kDisplayNameChars - 1);
            return;
        }
        bool shortened = false;
        if (k == NAME_GIVEN1) {
            wcscpy(kept[k], part[k]);
            // A result under two characters is rejected, and the initial is tried instead.
            shortened =
                EllipsisShorten(dc, kept[k], available - separator - used) && wcslen(kept[k]) >= 2;
            if (!shortened) kept[k][0] = L'\0';
        }
        // An empty part has no initial.
        if (!shortened && part[k][0]) {
            const wchar_t initial[] = {part[k][0], L'.', L'\0'};
            if (TextWidth(dc, initial) + separator + used <= available) wcscpy(kept[k], initial);
        }
        break; // every later part is left out
    }

    int length = 0;
    out[0] = L'\0';
    for (int k : kDisplayOrder[style]) {
        if (!kept[k][0]) continue;
        Append(out, length, kept[k]);
        Append(out, length, style == NAME_STYLE_SURNAME_FIRST && k == NAME_SURNAME ? L", " : L" ");
    }
    // A surname alone in style 1 goes from "Berg, " to "Berg,": the blank goes, the comma stays.
    if (length > 0 && out[length - 1] == L' ') out[--length] = L'\0';
    if (!out[0]) CopyPart(out, StartupLabel(IDS_LBL_NO_NAME), kDisplayNameChars - 1);
}

void CurrentPersonDisplayName(HDC dc, wchar_t* out, int width) {
    ComposeDisplayName(dc, g_sharedNames, NAME_STYLE_GIVEN_FIRST, out, MARGIN_5PX, width);
}
