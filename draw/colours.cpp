// The sex colours: blue, red, black and green.
#include "draw/colours.h"

// Text colours come from a writable process-wide table that InitSexColours refills from this
// constant copy. SexColouredStatic takes its colour through SexColour, so the range check there
// covers both.
static const COLORREF kDefaultColours[COLOUR_COUNT] = {
    0x00FF0000, // blue
    0x000000FF, // red
    0x00000000, // black
    0x0000C800, // green (0, 200, 0)
};

COLORREF g_sexColours[COLOUR_COUNT] = {0x00FF0000, 0x000000FF, 0x00000000, 0x0000C800};

void InitSexColours() {
    for (int i = 0; i < COLOUR_COUNT; ++i)
        g_sexColours[i] = kDefaultColours[i];
}

COLORREF SexColour(int index) {
    if (index < 0 || index >= COLOUR_COUNT) index = COLOUR_NEUTRAL;
    return g_sexColours[index];
}

INT_PTR SexColouredStatic(HDC dc, int index) {
    SetTextColor(dc, SexColour(index));
    SetBkColor(dc, RGB(255, 255, 255));
    // A stock brush needs no deletion, so the dialog can use it for every message.
    return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}
