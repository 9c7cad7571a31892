/*
 * Checks how a person's name is composed to fit a column of a given pixel width, with either the
 * given names or the surname first. The tests measure pieces of text in the same DC that the
 * composer draws its widths from, then build a column that just fits the expected result or misses
 * it by a pixel. This way the limits follow the font instead of being fixed numbers. Names that
 * fit nowhere show a label from the startup strings, which must be loaded before it is compared.
 */
#include "draw/displayname.h"
#include "draw/textfit.h"
#include "rsrc/resource.h"
#include "tahoma_dc.h"
#include "values/startuplabels.h"

#include <cwchar>

namespace {

// Builds a name set from its parts, with those left out empty. The order of the array must match
// the indices of NameSet::part, and wcscpy does no bounds check, so each part has to fit its
// buffer with the terminator.
NameSet Names(const wchar_t* surname, const wchar_t* given1 = L"", const wchar_t* given2 = L"",
              const wchar_t* given3 = L"", const wchar_t* suffix = L"") {
    NameSet names;
    ClearNameSet(&names);
    const wchar_t* parts[] = {surname, given1, given2, given3, suffix};
    for (int k = 0; k < NAME_PART_COUNT; ++k)
        wcscpy(names.part[k], parts[k]);
    return names;
}

class DisplayName : public TahomaDc {
  protected:
    std::wstring Compose(const NameSet& names, int style, int width, int margin = MARGIN_1PX) {
        wchar_t out[kDisplayNameChars];
        // Filling the buffer with # makes text that was not written, or not terminated, show up in
        // the comparison.
        wmemset(out, L'#', kDisplayNameChars);
        ComposeDisplayName(dc, names, style, out, margin, width);
        return out;
    }
    int blank() { return W(L" "); }
    int comma() { return W(L","); }
};

TEST_F(DisplayName, WholeNamesInBothStyles) {
    // The last two cases are the edges: without a surname there is no comma in either style, while
    // a surname alone keeps its comma when it comes first.
    struct Case {
        NameSet names;
        const wchar_t* style0;
        const wchar_t* style1;
    } cases[] = {
        {Names(L"Smith", L"John", L"Paul", L"George", L"Jr."), L"John Paul George Smith Jr.",
         L"Smith, John Paul George Jr."},
        {Names(L"Smith", L"John"), L"John Smith", L"Smith, John"},
        {Names(L"Smith", L"", L"Paul"), L"Paul Smith", L"Smith, Paul"},
        {Names(L"Smith", L"John", L"", L"", L"III"), L"John Smith III", L"Smith, John III"},
        {Names(L"", L"John", L"Paul"), L"John Paul", L"John Paul"},
        {Names(L"Smith"), L"Smith", L"Smith,"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compose(c.names, NAME_STYLE_GIVEN_FIRST, 240), c.style0);
        EXPECT_EQ(Compose(c.names, NAME_STYLE_SURNAME_FIRST, 240), c.style1);
    }
}

TEST_F(DisplayName, EmptyNameShowsTheLabel) {
    LoadStartupLabels(GetModuleHandleW(nullptr)); // the test's own string table
    EXPECT_EQ(Compose(Names(L""), NAME_STYLE_SURNAME_FIRST, 240), L"(no name)");
    EXPECT_EQ(Compose(Names(L""), NAME_STYLE_GIVEN_FIRST, 240), L"(no name)");
    // Too narrow for anything at all.
    EXPECT_EQ(Compose(Names(L"Smith", L"John"), NAME_STYLE_SURNAME_FIRST, 0), L"(no name)");
}

TEST_F(DisplayName, GivenName2BecomesItsInitialAndLaterPartsAreDropped) {
    // Room for "Smith, John P." but not for "Paul"; "Ringo" and "Jr" are left out even
    // though they would fit in the room that "Paul" leaves.
    NameSet names = Names(L"Smith", L"John", L"Paul", L"R", L"Jr");
    // The surname, comma and first given name with one blank come to this width. The column then
    // adds a second blank, "P." and the margin pixel, so the initial fits exactly.
    int used = W(L"Smith") + comma() + W(L"John") + blank();
    int width = used + blank() + W(L"P.") + 1; // margin mode 0 keeps 1 pixel
    // Guards the premise: if this font made "Paul" fit as well, the test would prove nothing.
    ASSERT_GT(used + blank() + W(L"Paul") + 1, width);
    EXPECT_EQ(Compose(names, NAME_STYLE_SURNAME_FIRST, width), L"Smith, John P.");
    // Style 0 fits by the same rule, shown in its own order.
    width = W(L"Smith") + W(L"John") + blank() + blank() + W(L"P.") + 1;
    EXPECT_EQ(Compose(names, NAME_STYLE_GIVEN_FIRST, width), L"John P. Smith");
}

TEST_F(DisplayName, GivenName1IsShortenedWithAnEllipsis) {
    NameSet names = Names(L"Smith", L"Jonathan", L"Paul");
    int room = W(L"Jonath\x2026");
    // "Jonatha" would fit by itself, so stopping at "Jonath" shows that the ellipsis is counted in
    // the width. The next check makes sure that the whole name does not fit.
    ASSERT_GE(room, W(L"Jonatha"));
    ASSERT_LT(room, W(L"Jonathan"));
    int width = W(L"Smith") + comma() + blank() + room + 1;
    EXPECT_EQ(Compose(names, NAME_STYLE_SURNAME_FIRST, width), L"Smith, Jonath\x2026");
}

TEST_F(DisplayName, GivenName1TooNarrowForTwoCharactersBecomesAnInitialOrNothing) {
    NameSet names = Names(L"Smith", L"Jonathan");
    int base = W(L"Smith") + comma() + blank() + 1;
    // With room for just "J.", neither one letter with an ellipsis nor two plain letters may fit,
    // or the initial would not be the form being tested.
    ASSERT_LT(W(L"J."), W(L"J\x2026"));
    ASSERT_LT(W(L"J."), W(L"Jo"));
    EXPECT_EQ(Compose(names, NAME_STYLE_SURNAME_FIRST, base + W(L"J.")), L"Smith, J.");
    // One pixel less and even the initial goes, but the comma after the surname stays.
    EXPECT_EQ(Compose(names, NAME_STYLE_SURNAME_FIRST, base + W(L"J.") - 1), L"Smith,");
    EXPECT_EQ(Compose(names, NAME_STYLE_GIVEN_FIRST, W(L"Smith") + blank() + W(L"J.") + 1),
              L"J. Smith");
}

TEST_F(DisplayName, MarginModes) {
    NameSet names = Names(L"Smith", L"John");
    int whole = W(L"Smith") + comma() + blank() + W(L"John");
    struct Case {
        int mode;
        int pixels;
    } cases[] = {{MARGIN_1PX, 1}, {MARGIN_5PX, 5}, {MARGIN_4PX, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(MarginPixels(c.mode), c.pixels);
        // The column is exactly the name plus its margin, so the name must appear whole; taking
        // off one pixel below must change it.
        EXPECT_EQ(Compose(names, NAME_STYLE_SURNAME_FIRST, whole + c.pixels, c.mode),
                  L"Smith, John")
            << c.mode;
        EXPECT_NE(Compose(names, NAME_STYLE_SURNAME_FIRST, whole + c.pixels - 1, c.mode),
                  L"Smith, John")
            << c.mode;
    }
}

TEST_F(DisplayName, SurnameWiderThanTheColumn) {
    const wchar_t* surname = L"Wolfeschlegelstein";
    // Style 1: the surname's beginning, then "…,H."
    int width = W(L"Wolfe") + W(L"\x2026,H.") + 1;
    // One more letter of the surname must not fit, so "Wolfe" is the longest beginning possible.
    // The 1 taken off is the margin.
    ASSERT_LT(width - 1, W(L"Wolfes") + W(L"\x2026,H."));
    EXPECT_EQ(Compose(Names(surname, L"Hubert"), NAME_STYLE_SURNAME_FIRST, width),
              L"Wolfe\x2026,H.");
    // Style 0: the initial, a full stop and the surname, cut at the right.
    width = W(L"H.Wolfe") + 1;
    EXPECT_EQ(Compose(Names(surname, L"Hubert"), NAME_STYLE_GIVEN_FIRST, width), L"H.Wolfe");
    // No given name: the surname cut, no ellipsis.
    width = W(L"Wolfe") + 1;
    EXPECT_EQ(Compose(Names(surname), NAME_STYLE_SURNAME_FIRST, width), L"Wolfe");
    EXPECT_EQ(Compose(Names(surname), NAME_STYLE_GIVEN_FIRST, width), L"Wolfe");
}

TEST_F(DisplayName, ResultNeverWiderThanTheAvailableWidth) {
    NameSet names = Names(L"Wolfeschlegelstein", L"Hubert", L"Blaine", L"Wolfe", L"Sr.");
    // Tries each width from 4, where the margin leaves nothing, to 259, so the composer passes
    // through its shortened forms in both styles.
    for (int style : {NAME_STYLE_GIVEN_FIRST, NAME_STYLE_SURNAME_FIRST})
        for (int width = 4; width < 260; ++width) {
            std::wstring shown = Compose(names, style, width, MARGIN_4PX);
            // The label is shown whatever the width, so it is exempt from the limit.
            if (shown == StartupLabel(IDS_LBL_NO_NAME)) continue; // nothing fitted at all
            EXPECT_LE(W(shown), width - 4) << style << " " << width << " " << shown.size();
        }
}

TEST_F(DisplayName, UnterminatedPartsAreReadToTwentyCharacters) {
    NameSet names = Names(L"");
    // Fills the whole part, so the composer cannot rely on a terminator and must stop by count.
    wmemset(names.part[NAME_SURNAME], L'a', kNamePartChars); // no terminator at all
    EXPECT_EQ(Compose(names, NAME_STYLE_GIVEN_FIRST, 1000), std::wstring(20, L'a'));
}

TEST_F(DisplayName, CurrentPersonInStyle0WithMargin5) {
    // CurrentPersonDisplayName reads this global, so the old value is put back at the end for the
    // tests that follow.
    NameSet saved = g_sharedNames;
    g_sharedNames = Names(L"Smith", L"John");
    wchar_t out[kDisplayNameChars];
    int whole = W(L"John Smith");
    // The margin is 5 pixels here, so the whole name fits at whole + 5 and no longer at whole + 4.
    CurrentPersonDisplayName(dc, out, whole + 5);
    EXPECT_STREQ(out, L"John Smith");
    CurrentPersonDisplayName(dc, out, whole + 4);
    EXPECT_STRNE(out, L"John Smith");
    g_sharedNames = saved;
}

} // namespace
