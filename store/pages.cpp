// The page model of notes and citations: an owner's pages stand together in the store's
// sort order (owner, then page number); moving a page swaps page numbers.
#include "store/pages.h"

#include "rsrc/resource.h"
#include "store/citations.h"
#include "store/notes.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/storelayout.h"
#include "store/storestate.h"
#include "store/uihooks.h"

// The page indicators and editors of the screens share these four blocks.
PageState g_pageStates[4];

namespace {
// Pages are reached by their position in the store's sort order. FindFirstPage records where an
// owner's run starts, OpenPages counts the run or writes an empty first page, and AppendPage and
// PageMoveDistance then work from the same PageState block. FindFirstPage must therefore come
// before OpenPages when the owner has pages. MovePage and the deletions work on the store alone
// and leave the page state to their callers.
constexpr CEPROPID kPageOwnerProp = 0x13; // both stores
constexpr CEPROPID kPageNumberProp = 0x10012;
} // namespace

bool FindFirstPage(HWND dialog, int indicator, HANDLE store, CEOID owner, int storeKind,
                   int ownerKind) {
    CEOID first = SeekFirstOwned(store, owner);
    // Without a page the recorded position keeps its earlier value, so callers must go by the
    // result and not by the state.
    if (first != 0)
        PageStateOf(storeKind, ownerKind).firstPosition =
            static_cast<LONG>(IndexOfRecord(store, first));
    if (dialog)
        if (HWND control = GetDlgItem(dialog, indicator))
            ShowWindow(control, first != 0 ? SW_SHOW : SW_HIDE);
    return first != 0;
}

LONG CountPages(HANDLE store, LONG firstPosition, CEOID owner) {
    // The page at firstPosition is counted unread. With firstPosition 5, the same owner at 6 and 7
    // and another owner at 8, the result is 3.
    LONG count = 1;
    CEOID record = SeekToIndex(store, static_cast<DWORD>(firstPosition) + 1);
    while (record != 0) {
        DWORD value;
        // A record whose owner cannot be read is passed over: it is not counted, but it does not
        // end the run either.
        if (ReadLongProperty(store, record, kPageOwnerProp, &value) == 0) {
            if (value != owner) break;
            count++;
        }
        record = SeekToNext(store); // the read left the store at that record
    }
    return count;
}

namespace {
CEOID WriteEmptyPage(int storeKind, CEOID owner, WORD number, int ownerKind) {
    WORD kind = static_cast<WORD>(ownerKind);
    return storeKind == kPageNote ? WriteNoteRecord(0, owner, number, kind, L"")
                                  : WriteEmptyCitation(owner, number, kind);
}
} // namespace

bool OpenPages(HWND dialog, int storeKind, int ownerKind, bool hasPages, HANDLE store,
               CEOID owner) {
    PageState& state = PageStateOf(storeKind, ownerKind);
    if (hasPages) {
        state.pageCount = CountPages(store, state.firstPosition, owner);
    } else {
        CEOID page = WriteEmptyPage(storeKind, owner, 0, ownerKind);
        if (page == 0) return false;
        // The position is known only after the write, since the sort order decides where the new
        // page lands.
        state.firstPosition = static_cast<LONG>(IndexOfRecord(store, page));
        state.pageCount = 1;
    }
    state.currentPage = 0;
    if (g_openPageEditor) g_openPageEditor(dialog, storeKind, ownerKind);
    return true;
}

CEOID AppendPage(int storeKind, int ownerKind, HANDLE store, CEOID owner) {
    PageState& state = PageStateOf(storeKind, ownerKind);
    WORD number = 0;
    if (state.pageCount > 0) {
        // With the first page at 5 and three pages, the last one is at 7.
        CEOID last =
            SeekToIndex(store, static_cast<DWORD>(state.firstPosition + state.pageCount - 1));
        WORD lastNumber;
        if (last == 0 || ReadWordProperty(store, last, kPageNumberProp, &lastNumber) != 0 ||
            lastNumber == 0xFFFF) // no number left after it
            return 0;
        // The number comes from the last page and not from the count, because deletions can leave
        // gaps: pages numbered 0, 1 and 4 are followed by 5, where the count would give 3.
        number = static_cast<WORD>(lastNumber + 1);
    }
    CEOID page = WriteEmptyPage(storeKind, owner, number, ownerKind);
    if (page == 0) return 0;
    if (state.pageCount <= 0) {
        state.pageCount = 0;
        state.firstPosition = static_cast<LONG>(IndexOfRecord(store, page));
    }
    // The old count is the new page's 0-based index: with three pages before, the new one is page
    // 3 and the count becomes 4.
    state.currentPage = state.pageCount;
    state.pageCount++;
    return page;
}

LONG PageMoveDistance(UINT command, int storeKind, int ownerKind) {
    const PageState& state = PageStateOf(storeKind, ownerKind);
    LONG c = state.currentPage, last = state.pageCount - 1;
    switch (command) {
    case IDM_PAGE_EARLIER: return c > 0 ? -1 : 0;
    case IDM_PAGE_LATER: return c < last ? 1 : 0;
    // The distance is signed, negative towards the front: from page 3 the move to the first page
    // is -3, and from page 2 of six the move to the last is 3.
    case IDM_PAGE_TO_FIRST: return c > 0 ? -c : 0;
    case IDM_PAGE_TO_LAST: return c < last ? last - c : 0;
    default: return 0;
    }
}

DWORD MovePage(HANDLE store, LONG position, LONG distance) {
    LONG step = distance > 0 ? 1 : -1;
    // The page moves one neighbour at a time, and position follows it. From position 7 with
    // distance -2 it trades numbers with the page at 6, then with the one at 5. Swaps already made
    // stay when a later step fails.
    for (LONG i = 0; i < (distance > 0 ? distance : -distance); i++, position += step) {
        // A negative position would turn into a huge index in the cast to DWORD.
        if (position + step < 0) return ERROR_INVALID_PARAMETER;
        CEOID page = SeekToIndex(store, static_cast<DWORD>(position));
        CEOID other = page ? SeekToIndex(store, static_cast<DWORD>(position + step)) : 0;
        if (other == 0) return ERROR_INVALID_PARAMETER;
        DWORD owner, otherOwner;
        WORD number, otherNumber;
        if (DWORD e = ReadLongProperty(store, page, kPageOwnerProp, &owner)) return e;
        if (DWORD e = ReadLongProperty(store, other, kPageOwnerProp, &otherOwner)) return e;
        // Never trade numbers with another owner's page.
        if (owner != otherOwner) return ERROR_INVALID_PARAMETER;
        // Both numbers are read before either write, since the first write overwrites one of them.
        if (DWORD e = ReadWordProperty(store, page, kPageNumberProp, &number)) return e;
        if (DWORD e = ReadWordProperty(store, other, kPageNumberProp, &otherNumber)) return e;
        if (!WriteWordProperty(store, page, kPageNumberProp, otherNumber) ||
            !WriteWordProperty(store, other, kPageNumberProp, number)) {
            return FailureCode();
        }
    }
    return 0;
}

int SavePage(HWND dialog, int textControl, bool deleteFlag, bool keep, bool deleteIfEmpty,
             HANDLE store, CEOID page, CEPROPID textProp, bool* deleted) {
    HWND control = GetDlgItem(dialog, textControl);
    int length = GetWindowTextLengthW(control);
    if (deleted) *deleted = false;
    if (deleteFlag || (deleteIfEmpty && length == 0)) {
        // With keep set the page stays in the store, but its text is not saved either.
        if (!keep) {
            CeDeleteRecord(store, page);
            if (deleted) *deleted = true;
        }
        return 0;
    }
    // An unmodified control costs no write, and the result is 0 just as when the write fails.
    if (!SendMessageW(control, EM_GETMODIFY, 0, 0)) return 0;
    // The extra character holds the terminator: a text of 10 characters needs room for 11.
    wchar_t* text = static_cast<wchar_t*>(
        HeapAlloc(GetProcessHeap(), 0, (static_cast<SIZE_T>(length) + 1) * sizeof(wchar_t)));
    if (!text) {
        ReportOutOfMemory(nullptr);
        return 0;
    }
    GetWindowTextW(control, text, length + 1);
    CEOID written = WriteLongProperty(store, page, textProp, text);
    HeapFree(GetProcessHeap(), 0, text);
    return written ? 1 : 0;
}

DWORD DeleteOwnedPages(HANDLE store, CEOID owner) {
    // Each deletion closes the gap, so the owner's next page is again the first one found.
    while (CEOID page = SeekFirstOwned(store, owner))
        if (!CeDeleteRecord(store, page)) {
            // Leaving on failure also ends the loop, which would otherwise find the same page
            // again forever.
            return FailureCode();
        }
    return 0;
}

// An owner's notes and citations are deleted independently, so an error in the first store does
// not keep the second from being tried.
void DeleteAllPagesOf(CEOID owner) {
    DeleteOwnedPages(g_stores[STORE_NOTE], owner);
    DeleteOwnedPages(g_stores[STORE_CITATION], owner);
}
