// The ancestor chart (dialog 135) and the descendant chart (dialog 1013): the current
// person's family as a tree, re-rooted by a tap; and what both share.
#pragma once
#include "draw/textfit.h"
#include <windows.h>
#include <commctrl.h>
#include "device/objstore/objstore.h"

// Both end with 107 (show the current person), 108 (its family view), 109 or 110 (the other
// chart), or, the descendant chart only, 0 (refused on opening: too many descendants).
constexpr INT_PTR kChartShowPerson = 107;
constexpr INT_PTR kChartFamilyView = 108;
constexpr INT_PTR kChartAncestors = 109;
constexpr INT_PTR kChartDescendants = 110;
INT_PTR CALLBACK AncestorChartProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DescendantChartProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Shared by the two charts (charts.cpp) ----------------------------------------------

// Posted to the chart when a tap selected an item: wParam is the item's data (entry index).
constexpr UINT kChartTapped = WM_APP + 40;

// The person under the last tap-and-hold, -1 for none.
extern CEOID g_chartGesturePerson;

// The person of a tree item's data (entry index), -1 for none.
typedef CEOID (*ChartItemPerson)(LPARAM data);

// The chart's person becomes the current person (and its sex the current sex).
void MakeChartPersonCurrent(CEOID person);
// Removes the tree's selection (the charts never keep one).
void ClearChartSelection(HWND tree);
// Refilling a chart's tree: deletes every item (the selection goes with them), then inserts
// items with the tree's font and its drawing held until the end.
struct ChartFill {
    // The tree draws each label in a box as wide as the measured extents say, over the
    // lifespan beside it: labels are fitted by those extents.
    MeasuredExtents extents;
    HWND tree;
    HDC dc;
    HGDIOBJ savedFont;
    int width; // the tree's client width, from which the charts take their name widths
    explicit ChartFill(HWND chartTree);
    ~ChartFill();
    // Appends an expanded item under `parent` (TVI_ROOT for the top) whose text is the
    // person's display name fitted to `nameWidth`; the item data is `data`.
    HTREEITEM Insert(HTREEITEM parent, CEOID person, int nameWidth, LPARAM data);
};
// The lowest screen y of the dialog that the menu bar leaves visible; the charts' margins
// count from there, whether the dialog reaches under the menu bar or stops above it.
int ChartVisibleBottom(HWND dlg);
// Fits the tree with a margin counted from the visible bottom (tree list fitting, x = -1).
int FitChartTree(HWND dlg, HWND tree, int top, int margin);

// WM_NOTIFY from a chart's tree: only pen taps change the selection (a tap is posted as
// kChartTapped), a tap-and-hold notes the gesture person, and each item is drawn with the
// lifespan at its right end in the person's sex colour. The value for DWLP_MSGRESULT.
LRESULT ChartTreeNotify(HWND dlg, const NMHDR* hdr, ChartItemPerson personOf);
// WM_CONTEXTMENU: the person menu (123) at the point while a gesture person is noted.
void ShowChartMenu(HWND dlg, LPARAM point);
// OK, show person (40181) and show family (40182); true when the command was one of them
// (the dialog has then ended).
bool ChartCommonCommand(HWND dlg, int id);
