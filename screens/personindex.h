// The person list that the person index (list 1000) and the person chooser (list 1034)
// share.
#pragma once
#include <windows.h>
#include "draw/progress.h"

// Which rows a rebuild lists.
enum PersonListRows : int {
    // Every person, or with a person index map the people the filter lets through.
    ROWS_INDEX = 0,
    // The chooser: people of the sex restriction (or any), less the excluded position.
    ROWS_RESTRICTED = 1,
};

// Four owner-drawn columns on a list fitted below the title strip with a bottom margin of
// 32 (room for the progress band and the menu bar); prepares the progress bar along the
// list's bottom edge for scans of at least 200 records.
void SetUpPersonList(HWND dlg, int listId, ProgressBar* bar);
// The same list laid out again for the screen as it stands now (WM_SIZE: the screen turned).
void RefitPersonList(HWND dlg, int listId, ProgressBar* bar);

// Rebuilds the rows from the person store (a mapping is built into g_personIndexMap while
// one exists: a LocalAlloc block, grown here when persons were added since it was made);
// returns the row count. newPersonRow (optional) gets the row of the new
// person's position in a restricted list, -1 when it has none.
DWORD RebuildPersonList(HWND dlg, int listId, PersonListRows rows, ProgressBar* bar,
                        int* newPersonRow = nullptr);

// The filter's evaluation has just filled g_personIndexMap with the index's rows (as
// ROWS_INDEX lists them): the next rebuild takes these rows without reading the person store.
void PersonIndexMapFilled(DWORD rows);

// The person-store position a row shows: through the person index map when there is one.
// kNoPosition for a row the map does not hold.
DWORD PersonListPosition(int row);

// WM_DRAWITEM of a person list (the owner-draw dispatcher with the person-list painter).
void DrawPersonListItem(HWND dlg, int listId, const DRAWITEMSTRUCT* item);

// Find (command 40007) on a person list: the find dialog over the list's rows; on a match
// the found row is brought to the top and selected.
void FindInPersonList(HWND dlg, int listId);
