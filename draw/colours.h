// The four text colours indexed by sex code or by a date's qualifier class.
#pragma once
#include <windows.h>

enum : int {
    COLOUR_MALE = 0,
    COLOUR_FEMALE = 1,
    COLOUR_NEUTRAL = 2,   // unknown sex, exact dates, places, values
    COLOUR_QUALIFIED = 3, // qualified dates, the fill of progress bars
    COLOUR_COUNT = 4,
};

// Process-wide; start-up sets them (InitSexColours) before any screen draws.
extern COLORREF g_sexColours[COLOUR_COUNT];
void InitSexColours();

// The colour of an index; anything outside 0-3 reads as the neutral colour.
COLORREF SexColour(int index);
// WM_CTLCOLORSTATIC of a text in SexColour(index) on the white dialog: sets the context's
// text and background colours and returns the white brush.
INT_PTR SexColouredStatic(HDC dc, int index);
// The colour class of a date: 3 when its qualifier is not 0, else 2.
inline int DateColourIndex(int qualifier) {
    return qualifier != 0 ? COLOUR_QUALIFIED : COLOUR_NEUTRAL;
}
