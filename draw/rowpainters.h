// The row painters of the lists: person list, event rows, children, sources, and the
// lifespans of the chart trees. Each draws one text per column from the record stores in
// a sex colour (DrawCellText); a row whose record cannot be reached draws nothing.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"
#include "values/dates.h"

// Person list (person index 1000, person chooser 1034): one cell of the person at that
// position of the person store. Columns: 0 display name (style 1) in the sex colour,
// 1 birth year (right), 2 "-", 3 death year, the years coloured by their qualifier.
// The screens map their row to the store position and call it from their RowPainter.
void PaintPersonCell(const DRAWITEMSTRUCT* item, DWORD position, int column, const RECT* rect);

// Event rows (individual view 1038, the family view's event list); the item data is an
// event-store position. Column 0 the type (or the child, sibling label), column 1 the date
// or, on the attributes tab, the value, column 2 the other person or the place. Reads the
// current person, the current couple, the individual-view tab and the show-places flag of
// the navigation state.
void PaintEventRow(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect);

// The family view's children list; the item data is the event-store position of a child's
// birth event. Column 0 the child's name (style 0), column 1 the birth date.
void PaintChildRow(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect);

// The source list (1104); the row is the source-store position. One column: the title cut
// to the width, or start-up label 40222 for a source without a title, in the colour the
// dispatcher left.
void PaintSourceRow(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect);

// What a person's lifespan shows: the year texts of the Birth and Died events (as in the
// person list), their colour classes and the person's sex code.
struct Lifespan {
    wchar_t birth[kYearTextChars];
    wchar_t death[kYearTextChars];
    int birthColour, deathColour; // 2 exact or unreadable, 3 qualified
    WORD sex;
};
// Reads the lifespan of a person record (CEOID); false when the person cannot be read
// (the lifespan is then "????", empty, black, sex 2).
bool ReadLifespan(CEOID person, Lifespan* out);
// Chart trees at CDDS_ITEMPREPAINT: the birth year right-aligned in (right - 64, right - 34),
// "-" in (right - 34, right - 30), the death year in (right - 30, right), each from top + 1
// of the item rectangle (96-DPI pixels, scaled); leaves the text colour at the person's sex colour
// for the tree's own drawing of the name.
void DrawLifespan(HDC dc, const RECT* itemRect, const Lifespan& lifespan);
