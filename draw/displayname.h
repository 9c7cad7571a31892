// A person's display name composed from the five name parts and fitted to a pixel width.
#pragma once
#include <windows.h>
#include "values/names.h"

// Name styles: 0 given names, surname, suffix; 1 surname, comma, given names, suffix.
enum : int { NAME_STYLE_GIVEN_FIRST = 0, NAME_STYLE_SURNAME_FIRST = 1 };
// Margin modes: pixels kept free at the right end, 1, 5 and 4 at 96 DPI (scaled).
enum : int { MARGIN_1PX = 0, MARGIN_5PX = 1, MARGIN_4PX = 2 };
int MarginPixels(int marginMode);

// Room for any composed display name and its terminator.
constexpr int kDisplayNameChars = 120;

// The current person's names, kept by the screens that show that person.
extern NameSet g_sharedNames;

// Composes the display name into `out` (kDisplayNameChars): parts that do not fit in
// width less the margin are shortened, made initials or dropped in the order of importance
// surname, given names 1 to 3, suffix. An empty result is the empty-name label (start-up
// label 40039).
void ComposeDisplayName(HDC dc, const NameSet& names, int style, wchar_t* out, int marginMode,
                        int width);

// g_sharedNames in style 0 with margin mode 1, for the title strips.
void CurrentPersonDisplayName(HDC dc, wchar_t* out, int width);
