// The note editor (dialog 1018) and the citation editor (dialog 1021): twin screens that page
// through one owner's note or citation pages, add, delete and reorder them.
#include "screens/pageeditor.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "device/system/scale.h"
#include "draw/colours.h"
#include "draw/controls.h"
#include "draw/displayname.h"
#include "draw/menubar.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "screens/citationdetails.h"
#include "store/citations.h"
#include "store/events.h"
#include "store/navigation.h"
#include "store/notes.h"
#include "store/pages.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/eventtypes.h"

#include <commctrl.h>

#include <cstdio>

namespace {
// What tells the twins apart.
struct PageKind {
    int dialog;
    int menuBar;
    int store; // StoreIndex
    CEPROPID textProp;
    UINT deleteQuestion;
    bool deleteIfEmpty; // an emptied note page is dropped, a citation page stays
};
const PageKind kKinds[2] = {
    {IDD_NOTE_EDITOR, IDMB_NOTE_EDITOR, STORE_NOTE, kNoteText, IDS_MSG_DELETE_NOTE_PAGE, true},
    {IDD_CITATION_EDITOR, IDMB_CITATION_EDITOR, STORE_CITATION, kCitationText,
     IDS_MSG_DELETE_CITATION_PAGE, false},
};

// One page editor is open at a time (nothing it opens opens another), so the page shown
// and its owner are process-wide; the pages themselves are the record layer's page state.
struct Editor {
    int storeKind;
    int ownerKind;
    CEOID owner;
    LONG position; // of the page shown, in the store's sort order
    CEOID page;
    HWND menuBar;
    wchar_t eventTitle[kEventTypeNameChars]; // owner kind 1: the event type's name
} g_ed;

const PageKind& Kind() {
    return kKinds[g_ed.storeKind];
}
HANDLE Store() {
    return g_stores[Kind().store];
}
PageState& State() {
    return PageStateOf(g_ed.storeKind, g_ed.ownerKind);
}

// Buttons 900 and 901 ("#0" and "#1" on the bar) show the two images of bitmap 146 (147 on
// a 192-DPI screen).
void ShowPageArrows(HWND bar) {
    if (!bar) return;
    TBADDBITMAP add{g_hRes,
                    static_cast<UINT_PTR>(BitmapForScreen(IDB_PAGE_ARROWS, IDB_PAGE_ARROWS_2X))};
    SendMessageW(bar, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&add));
}

void LoadPage(HWND dlg) {
    g_ed.position = State().firstPosition + State().currentPage;
    g_ed.page = SeekToIndex(Store(), static_cast<DWORD>(g_ed.position));
    if (g_ed.page != 0 &&
        ReadStringProperty(Store(), g_ed.page, Kind().textProp, g_scratch, kScratchChars) == 0)
        SetDlgItemTextW(dlg, IDC_PAGE_TEXT, g_scratch);
    SendDlgItemMessageW(dlg, IDC_PAGE_TEXT, EM_SETMODIFY, FALSE, 0);
}

// "n/m" with "--" for a page number or count of three digits.
void FormatPageLabel(LONG current, LONG count, wchar_t* out, int capacity) {
    wchar_t page[8] = L"--", total[8] = L"--";
    if (current < 99) swprintf(page, 8, L"%u", static_cast<unsigned>(current + 1));
    if (count < 100) swprintf(total, 8, L"%u", static_cast<unsigned>(count));
    swprintf(out, capacity, L"%ls/%ls", page, total);
}

void UpdatePageControls(HWND dlg) {
    LONG current = State().currentPage, count = State().pageCount;
    wchar_t label[20] = L"";
    if (count >= 2) FormatPageLabel(current, count, label, 20);
    SetDlgItemTextW(dlg, IDC_PAGE_LABEL, label);
    bool first = current <= 0, last = current >= count - 1;
    // Setting a button's state replaces all of it, hidden included: state first.
    MenuBarButtonState(g_ed.menuBar, IDM_PAGE_PREVIOUS, !first);
    MenuBarButtonState(g_ed.menuBar, IDM_PAGE_NEXT, !last);
    MenuBarButtonVisible(g_ed.menuBar, IDM_PAGE_PREVIOUS, count >= 2);
    MenuBarButtonVisible(g_ed.menuBar, IDM_PAGE_NEXT, count >= 2);
    MenuItemEnabled(g_ed.menuBar, IDM_PAGE_MENU, IDM_PAGE_EARLIER, !first);
    MenuItemEnabled(g_ed.menuBar, IDM_PAGE_MENU, IDM_PAGE_TO_FIRST, !first);
    MenuItemEnabled(g_ed.menuBar, IDM_PAGE_MENU, IDM_PAGE_LATER, !last);
    MenuItemEnabled(g_ed.menuBar, IDM_PAGE_MENU, IDM_PAGE_TO_LAST, !last);
}

void ShowCurrentPage(HWND dlg) {
    LoadPage(dlg);
    UpdatePageControls(dlg);
    FocusAtEnd(dlg, IDC_PAGE_TEXT);
}

enum class Save {
    Plain,     // OK, exit, before a new page, before paging
    Delete,    // the delete command: the page goes whatever its text
    BeforeMove // an empty note page is neither written nor deleted
};

// Saves the page shown; a deleted page lowers the count, and the current page with it when
// it was the last. 1 when the text was written.
int SaveCurrentPage(HWND dlg, Save how, bool* deleted) {
    PageState& state = State();
    *deleted = false;
    if (g_ed.page == 0) return 0; // no page could be shown: nothing to save
    bool wasLast = state.currentPage >= state.pageCount - 1;
    int written = SavePage(dlg, IDC_PAGE_TEXT, how == Save::Delete, how == Save::BeforeMove,
                           Kind().deleteIfEmpty, Store(), g_ed.page, Kind().textProp, deleted);
    if (*deleted) {
        state.pageCount--;
        if (wasLast && state.currentPage > 0) state.currentPage--;
    }
    return written;
}

void KeepCurrentInRange() {
    PageState& state = State();
    if (state.currentPage >= state.pageCount) state.currentPage = state.pageCount - 1;
    if (state.currentPage < 0) state.currentPage = 0;
}

void OnPageStep(HWND dlg, int step) {
    PageState& state = State();
    bool wasLast = state.currentPage >= state.pageCount - 1;
    bool deleted;
    SaveCurrentPage(dlg, Save::Plain, &deleted);
    if (state.pageCount <= 0) {
        EndDialog(dlg, 0);
        return;
    }
    if (!deleted)
        state.currentPage += step;
    else if (step < 0 && !wasLast) // after the last page, the save has already stepped back
        state.currentPage--;
    KeepCurrentInRange();
    ShowCurrentPage(dlg);
}

void OnDeletePage(HWND dlg) {
    if (ShowMessage(dlg, IDS_MSG_CONFIRM_CAPTION, Kind().deleteQuestion, kMsgConfirm) != IDYES)
        return;
    bool deleted;
    SaveCurrentPage(dlg, Save::Delete, &deleted);
    if (State().pageCount <= 0) {
        EndDialog(dlg, 1);
        return;
    }
    KeepCurrentInRange();
    ShowCurrentPage(dlg);
}

void OnNewPage(HWND dlg) {
    bool deleted;
    SaveCurrentPage(dlg, Save::Plain, &deleted);
    if (AppendPage(g_ed.storeKind, g_ed.ownerKind, Store(), g_ed.owner) == 0) {
        // No page added; an emptied page may be gone, so show what is left.
        if (State().pageCount <= 0) {
            EndDialog(dlg, 0);
            return;
        }
        KeepCurrentInRange();
    }
    ShowCurrentPage(dlg);
}

void OnMovePage(HWND dlg, UINT command) {
    LONG distance = PageMoveDistance(command, g_ed.storeKind, g_ed.ownerKind);
    bool deleted;
    SaveCurrentPage(dlg, Save::BeforeMove, &deleted);
    if (distance != 0) {
        MovePage(Store(), g_ed.position, distance);
        // Where the page stands now, also when an exchange failed on the way.
        DWORD at = IndexOfRecord(Store(), g_ed.page);
        if (at != kNoPosition) State().currentPage = static_cast<LONG>(at) - State().firstPosition;
        KeepCurrentInRange();
    }
    ShowCurrentPage(dlg);
}

void OnPaint(HWND dlg) {
    if (g_ed.ownerKind == kOwnerEvent) {
        PaintTitle(dlg, g_ed.eventTitle);
        return;
    }
    RECT label;
    GetWindowRect(GetDlgItem(dlg, IDC_PAGE_LABEL), &label);
    int width = ScreenWidth() - SCALEX(2) - (label.right - label.left);
    PaintComposedTitle(dlg, SCALEX(kTitleLeft), width, SexColour(g_currentSex),
                       CurrentPersonDisplayName);
}

void OnInitDialog(HWND dlg, int storeKind, LPARAM ownerKind) {
    g_ed = Editor{};
    g_ed.storeKind = storeKind;
    g_ed.menuBar = CommonSetup(dlg, SHIDIF_DONEBUTTON, Kind().menuBar);
    ShowPageArrows(g_ed.menuBar);
    g_ed.ownerKind = ownerKind == kOwnerEvent ? kOwnerEvent : kOwnerPerson;
    g_ed.owner = g_ed.ownerKind == kOwnerEvent ? g_currentEvent : g_currentPerson;
    if (g_ed.ownerKind == kOwnerEvent) {
        EventLinks links{};
        if (ReadEventLinksOf(g_currentEvent, &links) && links.type < kEventTypeCount)
            lstrcpynW(g_ed.eventTitle, g_eventTypes[links.type].name, kEventTypeNameChars);
    }
    State().currentPage = 0;
    TextLimit(dlg, IDC_PAGE_TEXT, 32767);
    ShowCurrentPage(dlg);
    FitToInputPanel(dlg, IDC_PAGE_TEXT, SCALEY(kTitleStripHeight), -1);
}

bool OnCommand(HWND dlg, WPARAM wParam) {
    bool deleted;
    switch (LOWORD(wParam)) {
    case IDOK: EndDialog(dlg, SaveCurrentPage(dlg, Save::Plain, &deleted)); return true;
    case IDM_PAGE_PREVIOUS: OnPageStep(dlg, -1); return true;
    case IDM_PAGE_NEXT: OnPageStep(dlg, 1); return true;
    case IDM_PAGE_NEW: OnNewPage(dlg); return true;
    case IDM_PAGE_DELETE: OnDeletePage(dlg); return true;
    case IDM_PAGE_EARLIER:
    case IDM_PAGE_LATER:
    case IDM_PAGE_TO_FIRST:
    case IDM_PAGE_TO_LAST: OnMovePage(dlg, LOWORD(wParam)); return true;
    case IDM_CITATION_DETAILS:
        if (g_ed.storeKind != kPageCitation) break;
        if (g_ed.page != 0) OpenCitationDetails(dlg, g_ed.page);
        return true;
    case IDM_EXIT: SaveCurrentPage(dlg, Save::Plain, &deleted); break;
    }
    CommonCommand(dlg, wParam);
    return true;
}

INT_PTR PageEditorMessage(int storeKind, HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dlg, storeKind, lParam); return FALSE;
    case WM_PAINT: OnPaint(dlg); return TRUE;
    case WM_ACTIVATE: SipForActivation(wParam); return 0;
    case WM_SETTINGCHANGE:
        // The input panel came or went, or the screen turned.
        if (wParam == SPI_SETSIPINFO || wParam == SETTINGCHANGE_RESET)
            FitToInputPanel(dlg, IDC_PAGE_TEXT, SCALEY(kTitleStripHeight), -1);
        // The title strip spans the turned screen.
        if (wParam == SETTINGCHANGE_RESET) InvalidateRect(dlg, nullptr, TRUE);
        return TRUE;
    case WM_COMMAND: return OnCommand(dlg, wParam);
    }
    return FALSE;
}

INT_PTR CALLBACK NoteEditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PageEditorMessage(kPageNote, dlg, msg, wParam, lParam);
}

INT_PTR CALLBACK CitationEditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PageEditorMessage(kPageCitation, dlg, msg, wParam, lParam);
}
} // namespace

INT_PTR OpenPageEditor(HWND parent, int storeKind, int ownerKind) {
    bool citation = storeKind == kPageCitation;
    return OpenScreen(kKinds[citation].dialog, parent,
                      citation ? CitationEditorProc : NoteEditorProc, ownerKind);
}
