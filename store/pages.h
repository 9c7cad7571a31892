// The page model shared by notes and citations: an owner's pages are the consecutive
// records of the note or citation store whose owner is the owner's CEOID, in page-number
// order. Finding, counting, opening, moving, saving and deleting pages.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"

// Store kinds and owner kinds.
constexpr int kPageNote = 0;
constexpr int kPageCitation = 1;
constexpr int kOwnerPerson = 0;
constexpr int kOwnerEvent = 1;

// The pages shown for one combination of store kind and owner kind.
struct PageState {
    LONG firstPosition; // position of the owner's first page in the store's sort order
    LONG pageCount;
    LONG currentPage; // 0-based, counted from the first page
};
// Indexed by store kind * 2 + owner kind. Valid from FindFirstPage or OpenPages until the
// next use of the same combination.
extern PageState g_pageStates[4];
inline PageState& PageStateOf(int storeKind, int ownerKind) {
    return g_pageStates[storeKind * 2 + ownerKind];
}

// Whether the owner has pages in the store; records the first page's position in the page
// state and shows the indicator control (dialog item, when dialog is not null) exactly
// when there are pages.
bool FindFirstPage(HWND dialog, int indicator, HANDLE store, CEOID owner, int storeKind,
                   int ownerKind);
// The number of the owner's pages (at least 1), counted from the first page's position.
LONG CountPages(HANDLE store, LONG firstPosition, CEOID owner);
// Sets up the page state (counting the pages, or creating an empty first page when the
// owner has none) and opens the note or citation editor through g_openPageEditor. False
// when the first page cannot be written (no editor opens).
bool OpenPages(HWND dialog, int storeKind, int ownerKind, bool hasPages, HANDLE store, CEOID owner);
// The editors' new page: a page after the last of the page state's pages (its number one
// more than that page's, 0 when the owner has none left), with the same owner and owner
// kind and empty contents; it becomes the current page and the count grows by one. The
// new page's CEOID, 0 when it cannot be written (the page state is unchanged then).
CEOID AppendPage(int storeKind, int ownerKind, HANDLE store, CEOID owner);
// The distance for one of the four page-move commands (IDM_PAGE_EARLIER, IDM_PAGE_LATER,
// IDM_PAGE_TO_FIRST, IDM_PAGE_TO_LAST), from the current page of the page
// state; 0 at the boundaries (and for any other command).
LONG PageMoveDistance(UINT command, int storeKind, int ownerKind);
// Moves the page at that position by distance places among its owner's pages, by swapping
// page numbers with its neighbours. Stops at a neighbour of another owner. 0 or the
// platform's error code.
DWORD MovePage(HANDLE store, LONG position, LONG distance);
// Saves the text control's text as the page's text property. With the delete flag, or
// the delete-if-empty flag and an empty text: deletes the page unless keep is set (deleted
// reports it) and returns 0. Otherwise writes the text when the control was modified and
// returns 1; 0 when nothing was written (out of memory: the message is shown).
int SavePage(HWND dialog, int textControl, bool deleteFlag, bool keep, bool deleteIfEmpty,
             HANDLE store, CEOID page, CEPROPID textProp, bool* deleted);

// Deletes every page the owner has in the store; 0 or the platform's error code.
DWORD DeleteOwnedPages(HANDLE store, CEOID owner);
// Deletes every note and citation page the owner has in the open family file.
void DeleteAllPagesOf(CEOID owner);
