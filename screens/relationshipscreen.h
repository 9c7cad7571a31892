// The relationship screen (dialog 1023): how another person is related to the current
// person, with the two lines of descent from the common ancestor drawn row by row.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"
#include "store/navigation.h"
#include "values/relationship.h"

// Opens the screen for the current person (A) and `other` (B); ends with 0. The dialog
// procedure takes B as the WM_INITDIALOG parameter.
INT_PTR OpenRelationshipScreen(HWND owner, CEOID other);
INT_PTR CALLBACK RelationshipProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- The layout of one row, kept apart from the drawing so that it can be checked alone.

// The three places a row draws into; the painter records each as its own cell (column) of
// the row for the screen-test driver.
enum RelationSlot : int { REL_SLOT_LEFT = 0, REL_SLOT_EQUALS = 1, REL_SLOT_RIGHT = 2 };

// Colour of a piece: the person's own sex colour, or a fixed index (0-2).
constexpr int kOwnSexColour = -1;

struct RelationPiece {
    bool used;
    CEOID person; // kNoPerson: start-up label 40077 (or "=" in the equals slot)
    int left;     // the box, measured from the row's left edge
    int right;
    UINT align;   // DT_LEFT, DT_CENTER or DT_RIGHT
    int fitWidth; // the width the display name is fitted to
    int colour;   // kOwnSexColour or a sex colour index
    bool underline;
};

struct RelationRowLayout {
    RelationPiece piece[3]; // by RelationSlot
};

// The couple drawn in the top row while row 0 is in view: the common ancestor when a man,
// else the unknown-partner label, left of "="; right of it `right` (kNoPerson: the label).
struct TopCouple {
    bool ancestorOnLeft;
    CEOID right;
};

// Row `row` of the result for A and B in a row `width` pixels wide with `gap` pixels
// between the columns (the width of "=" plus 2); `topRow` is the list's top visible row.
inline RelationRowLayout LayoutRelationRow(const RelationResult& r, CEOID a, CEOID b, int row,
                                           int topRow, int width, int gap, TopCouple top) {
    RelationRowLayout out{};
    const int count1 = r.first.count, count2 = r.second.count;
    const CEOID f = row < count1 ? r.first.person[count1 - 1 - row] : kNoPerson;
    const CEOID g = row < count2 ? r.second.person[count2 - 1 - row] : kNoPerson;
    const int half = (width - gap) / 2;
    auto set = [&](RelationSlot slot, CEOID person, int left, int right, UINT align, int fit,
                   int colour, bool underline) {
        out.piece[slot] = RelationPiece{true, person, left, right, align, fit, colour, underline};
    };
    if (f != kNoPerson) {
        if (f != g && count2 > 0) {
            set(REL_SLOT_LEFT, f, 0, half, DT_CENTER, half, kOwnSexColour, f == a);
        } else if (count2 == 0 || topRow != 0) {
            set(REL_SLOT_LEFT, f, 0, width, DT_CENTER, width, kOwnSexColour, f == a || f == b);
        } else {
            if (top.ancestorOnLeft)
                set(REL_SLOT_LEFT, f, 0, half, DT_RIGHT, half, kOwnSexColour, f == a || f == b);
            else
                set(REL_SLOT_LEFT, kNoPerson, 0, half, DT_RIGHT, half, 0, false);
            set(REL_SLOT_EQUALS, kNoPerson, 0, width, DT_CENTER, width, 2, false);
            set(REL_SLOT_RIGHT, top.right, half + gap, width, DT_LEFT, half + gap, 1, false);
        }
    }
    if (g != kNoPerson && g != f)
        set(REL_SLOT_RIGHT, g, half + gap, 2 * half + gap, DT_CENTER, half, kOwnSexColour, g == b);
    return out;
}
