// The person index (the home screen of an open family file) and the person list it shares
// with the person chooser.
#include "screens/personindex.h"
#include "screens/screens.h"

#include "app/framework.h"
#include "app/globals.h"
#include "app/settings.h"
#include "device/shell/shell.h"
#include "draw/background.h"
#include "draw/colours.h"
#include "draw/controls.h"
#include "draw/listfit.h"
#include "draw/menubar.h"
#include "draw/ownerdraw.h"
#include "draw/rowpainters.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "screens/couple.h"
#include "screens/familyview.h"
#include "screens/filter.h"
#include "screens/find.h"
#include "screens/individualview.h"
#include "screens/newperson.h"
#include "screens/progress_callbacks.h"
#include "screens/soundexcalc.h"
#include "screens/sourcelist.h"
#include "store/familyfile.h"
#include "store/filterstate.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/events.h"
#include "store/storestate.h"
#include "values/eventtypes.h"

#include <commctrl.h>

#include <cwchar>
#include <initializer_list>

// ---- The person list ------------------------------------------------------------------------

namespace {
// The list sits below the title strip; the margin keeps the progress band free below it
// (pixels at 96 DPI, scaled).
constexpr int kListTop = kTitleStripHeight;
constexpr int kListMargin = 32;
constexpr DWORD kProgressThreshold = 200;
constexpr int kPersonColumns = 4;

// The entries the person index map has room for.
DWORD MapCapacity() {
    return g_personIndexMap ? static_cast<DWORD>(LocalSize(g_personIndexMap) / sizeof(DWORD)) : 0;
}

// Makes room for `count` entries; false (map unchanged) when there is no memory.
bool GrowMap(DWORD count) {
    if (MapCapacity() >= count) return true;
    HLOCAL grown =
        LocalReAlloc(g_personIndexMap, (count ? count : 1) * sizeof(DWORD), LMEM_MOVEABLE);
    if (!grown) return false;
    g_personIndexMap = static_cast<DWORD*>(grown);
    return true;
}

// What a mapping scan reads of each person: the flags (sex, filter match) first, the death
// event reference only for the filter's living-only choice.
constexpr CEPROPID kScanProps[2] = {kPersonFlags, kPersonDeath};
// Records per read of a mapping scan; the progress bar moves between runs.
constexpr DWORD kScanRun = 2048;

bool PassesFilter(const RecordProps& props) {
    if ((g_optionFlags & kOptionLivingOnly) && PropLong(props, kPersonDeath, kNoEvent) != kNoEvent)
        return false;
    return g_filterCriteriaCount == 0 ||
           (PropWord(props, kPersonFlags, 0) & kPersonFilterMatch) != 0;
}

bool PassesRestriction(const RecordProps& props, DWORD position) {
    if (position == g_excludedPosition) return false;
    WORD sex = SexOfFlags(PropWord(props, kPersonFlags, 0xFFFF));
    return g_sexRestriction == SEX_ANY || sex == g_sexRestriction;
}

// Reads every person in sort order and keeps the positions that pass; a failed read ends
// the scan with the rows found so far (those of the run it ended). The number of rows.
DWORD BuildMap(PersonListRows rows, DWORD count, ProgressBar* bar, int* newPersonRow) {
    HANDLE store = g_stores[STORE_PERSON];
    const DWORD room = MapCapacity() < count ? MapCapacity() : count;
    DWORD found = 0;
    BeginProgress(bar, count);
    if (rows == ROWS_RESTRICTED && g_sexRestriction == SEX_ANY) {
        // Everyone but the excluded person: the rows follow from the positions alone.
        for (DWORD j = 0; j < count; ++j) {
            if (j == g_excludedPosition || found >= room) continue;
            if (j == g_newPersonPosition && newPersonRow) *newPersonRow = static_cast<int>(found);
            g_personIndexMap[found++] = j;
            if (j % kScanRun == kScanRun - 1) StepProgress(bar, j);
        }
    } else if (count > 0 && SeekToFirst(store) != 0) {
        // The person store is open with auto-increment: the records come in runs, in order.
        DWORD j = 0;
        auto take = [&](CEOID, const RecordProps& props) {
            bool keep = rows == ROWS_RESTRICTED ? PassesRestriction(props, j) : PassesFilter(props);
            if (keep && found < room) {
                if (rows == ROWS_RESTRICTED && j == g_newPersonPosition && newPersonRow)
                    *newPersonRow = static_cast<int>(found);
                g_personIndexMap[found++] = j;
            }
            ++j;
        };
        while (j < count) {
            const DWORD run = count - j < kScanRun ? count - j : kScanRun;
            const DWORD read =
                ReadRecordRun(store, run, rows == ROWS_RESTRICTED ? 1 : 2, kScanProps, take);
            if (j > 0) StepProgress(bar, j - 1);
            if (read < run) break;
        }
    }
    EndProgress(bar);
    return found;
}

// The map the filter filled, with its rows, until the next rebuild takes them.
const DWORD* g_filledMap = nullptr;
DWORD g_filledRows = 0;

void PaintPersonRow(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect) {
    DWORD position = PersonListPosition(row);
    if (position != kNoPosition) PaintPersonCell(item, position, column, rect);
}
} // namespace

namespace {
// The name column takes what the years and the dash leave (29 + 5 + 29, and 2 spare, at 96
// DPI). Made once, then laid out again for a turned screen.
void FitPersonList(HWND dlg, int listId, ProgressBar* bar, bool make) {
    HWND list = GetDlgItem(dlg, listId);
    if (!list) return;
    int width = FitListToDialog(dlg, list, SCALEY(kListTop), SCALEY(kListMargin));
    const int widths[kPersonColumns] = {width - GetSystemMetrics(SM_CXVSCROLL) - SCALEX(65),
                                        SCALEX(29), SCALEX(5), SCALEX(29)};
    const int formats[kPersonColumns] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT, LVCFMT_LEFT};
    if (make)
        InsertListColumns(list, widths, formats, kPersonColumns);
    else if (!SetListColumnWidths(list, widths, kPersonColumns))
        return;
    PrepareListProgress(bar, dlg, list, kProgressThreshold);
}
} // namespace

void SetUpPersonList(HWND dlg, int listId, ProgressBar* bar) {
    FitPersonList(dlg, listId, bar, true);
}

void RefitPersonList(HWND dlg, int listId, ProgressBar* bar) {
    FitPersonList(dlg, listId, bar, false);
}

DWORD RebuildPersonList(HWND dlg, int listId, PersonListRows rows, ProgressBar* bar,
                        int* newPersonRow) {
    HWND list = GetDlgItem(dlg, listId);
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    if (count == 0xFFFFFFFF) count = 0;
    if (newPersonRow) *newPersonRow = -1;
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);

    DWORD shown = count;
    if (g_personIndexMap && rows == ROWS_INDEX && g_filledMap == g_personIndexMap) {
        shown = g_filledRows;
    } else if (g_personIndexMap) {
        // A person created since the map was made needs an entry more; without the room the
        // scan stops at the entries there are.
        GrowMap(count);
        shown = BuildMap(rows, count, bar, newPersonRow);
    }
    g_filledMap = nullptr;
    SendMessageW(list, LVM_SETITEMCOUNT, shown, 0);
    return shown;
}

void PersonIndexMapFilled(DWORD rows) {
    g_filledMap = g_personIndexMap;
    g_filledRows = rows;
}

DWORD PersonListPosition(int row) {
    if (row < 0) return kNoPosition;
    if (!g_personIndexMap) return static_cast<DWORD>(row);
    return static_cast<DWORD>(row) < MapCapacity() ? g_personIndexMap[row] : kNoPosition;
}

void DrawPersonListItem(HWND dlg, int listId, const DRAWITEMSTRUCT* item) {
    DrawOwnerItem(dlg, listId, kPersonColumns, item, PaintPersonRow);
}

void FindInPersonList(HWND dlg, int listId) {
    HWND list = GetDlgItem(dlg, listId);
    DWORD rows = static_cast<DWORD>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    if (OpenFindPerson(dlg, rows) == 0 || g_quit) return;
    int row = static_cast<int>(g_chosenPosition);
    ScrollToTop(list, row);
    LVITEMW item{};
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// ---- The person index screen ----------------------------------------------------------------

namespace {
// The index exists once, while a family file is open; its state is what its dialog
// procedure and the opening of views share.
HWND g_menuBar = nullptr;
bool g_draw = false; // rows are drawn only while it is set
ProgressBar g_progress;

HWND List(HWND dlg) {
    return GetDlgItem(dlg, IDC_PERSON_LIST);
}

void SetCount(HWND dlg, DWORD rows) {
    wchar_t text[16];
    swprintf(text, 16, L"%lu", static_cast<unsigned long>(rows));
    SetDlgItemTextW(dlg, IDC_PERSON_COUNT, text);
}

void RebuildList(HWND dlg) {
    DWORD rows = RebuildPersonList(dlg, IDC_PERSON_LIST, ROWS_INDEX, &g_progress);
    bool filtered = g_personIndexMap != nullptr;
    ShowControl(dlg, IDC_FILTER_OFF, filtered);
    SetCount(dlg, rows);
    MenuItemEnabled(g_menuBar, IDM_INDEX_TOOLS, IDM_FIND, rows > 0);
}

// Paints the screen while its rows stay blank, then the rows: rebuilt, or the visible ones
// drawn again.
void Refresh(HWND dlg, bool rebuild) {
    g_excludedPosition = kNoPosition;
    g_draw = false;
    UpdateWindow(dlg);
    g_draw = true;
    if (rebuild)
        RebuildList(dlg);
    else
        RedrawVisibleRows(List(dlg));
}

// The individual view of the person at the current index position; deletes the person
// when the view asks for it.
void OpenIndividualView(HWND dlg) {
    g_draw = false;
    INT_PTR result = OpenScreen(IDD_INDIVIDUAL_VIEW, dlg, IndividualViewProc, 0);
    g_draw = true;
    if (result == kViewResultDeletePerson && !g_quit) {
        DeletePerson(g_currentPerson);
        g_dataChanged = 1;
    }
}

// The family view of the current couple; a tapped partner then opens in the individual view.
void OpenFamilyView(HWND dlg) {
    g_draw = false;
    INT_PTR result = OpenScreen(IDD_FAMILY_VIEW, dlg, FamilyViewProc, 0);
    g_draw = true;
    if (result == kFamilyResultShowPerson && !g_quit) {
        g_currentIndexPosition = IndexOfRecord(g_stores[STORE_PERSON], g_currentPerson);
        OpenIndividualView(dlg);
    }
}

bool FamilyViewChosen() {
    return ((g_optionFlags >> 1) & 3) == 1;
}

void OpenPerson(HWND dlg, DWORD position, int dataChanged) {
    g_currentIndexPosition = position;
    g_dataChanged = dataChanged;
    if (FamilyViewChosen()) {
        g_currentPerson = SeekToIndex(g_stores[STORE_PERSON], position);
        g_currentSex = GetPersonSex(g_currentPerson);
        FormCouple(g_currentPerson, g_currentSex);
        OpenFamilyView(dlg);
    } else {
        OpenIndividualView(dlg);
    }
    if (!g_quit) Refresh(dlg, g_dataChanged != 0);
    SetFocus(dlg);
}

bool IsPartnerGap(CEOID id) {
    return id == kNoPerson || id == kNoPartner;
}

// Reopens the view that was open when the family file was last left.
void RestoreLastView(HWND dlg) {
    const CEOID first = g_lastView[0], second = g_lastView[1];
    HANDLE store = g_stores[STORE_PERSON];
    if (second == 0) {
        if (first == 0) return;
        DWORD position = IndexOfRecord(store, first);
        if (position == kNoPosition) return;
        g_currentIndexPosition = position;
        WriteLastView(0, 0);
        OpenIndividualView(dlg);
        return;
    }
    bool found = true;
    for (CEOID id : {first, second}) {
        if (IsPartnerGap(id)) continue;
        DWORD position = IndexOfRecord(store, id);
        if (position == kNoPosition)
            found = false;
        else
            g_currentIndexPosition = position;
    }
    g_currentCouple[0] = first;
    g_currentCouple[1] = second;
    if (!found) return;
    g_currentPerson = IsPartnerGap(first) ? second : first;
    g_currentSex = GetPersonSex(g_currentPerson);
    OpenFamilyView(dlg);
}

void OnInitDialog(HWND dlg) {
    g_draw = true;
    g_menuBar = CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_PERSON_INDEX);
    SetUpPersonList(dlg, IDC_PERSON_LIST, &g_progress);
    ShowWindow(dlg, SW_SHOW);
    RestoreLastView(dlg);
    if (g_quit) return;
    UpdateWindow(dlg);
    g_excludedPosition = kNoPosition;
    RebuildList(dlg);
}

void OnNewPerson(HWND dlg) {
    g_dataChanged = 0;
    g_draw = false;
    INT_PTR result = OpenNewPerson(dlg, 0, kNoPerson, kNoPerson, SEX_MALE);
    if (g_quit) return;
    if (result == 0) {
        Refresh(dlg, false);
    } else if (result == IDM_NEW_PERSON_OPEN) {
        g_draw = true;
        OpenPerson(dlg, g_newPersonPosition, 1);
    } else {
        g_draw = true;
        g_excludedPosition = kNoPosition;
        if (g_dataChanged) RebuildList(dlg);
    }
}

void OnEmptyFamilyFile(HWND dlg) {
    if (ShowMessage(dlg, IDS_MSG_CONFIRM_CAPTION, IDS_MSG_EMPTY_FAMILY_FILE, kMsgConfirm) != IDYES)
        return;
    UpdateWindow(dlg);
    SendMessageW(List(dlg), LVM_DELETEALLITEMS, 0, 0);
    FamilyProgress progress = ProgressFor(&g_progress);
    EmptyFamilyFile(&progress);
    SetCount(dlg, 0);
    MenuItemEnabled(g_menuBar, IDM_INDEX_TOOLS, IDM_FIND, false);
}

void OnFilter(HWND dlg) {
    g_draw = false;
    INT_PTR result = OpenPersonFilter(dlg);
    if (!g_quit) Refresh(dlg, result != 0);
    SetFocus(nullptr);
}

void OnFilterOff(HWND dlg) {
    g_filterCriteriaCount = 0;
    g_optionFlags &= ~kOptionLivingOnly;
    LocalFree(g_personIndexMap);
    g_personIndexMap = nullptr;
    RebuildList(dlg);
    SetFocus(nullptr);
}

void OnCommand(HWND dlg, WPARAM wParam) {
    DrawProgressEmpty(&g_progress);
    switch (LOWORD(wParam)) {
    case IDOK:
        CloseFamilyFile();
        LocalFree(g_personIndexMap);
        g_personIndexMap = nullptr;
        EndDialog(dlg, 0);
        return;
    case IDC_FILTER_OFF: OnFilterOff(dlg); return;
    case IDM_FIND: FindInPersonList(dlg, IDC_PERSON_LIST); return;
    case IDM_EMPTY_FAMILY_FILE: OnEmptyFamilyFile(dlg); return;
    case IDM_PERSON_NEW: OnNewPerson(dlg); return;
    case IDM_SOURCE_LIST: OpenSourceListToManage(dlg); return;
    case IDM_SOUNDEX: OpenScreen(IDD_SOUNDEX, dlg, SoundexCalculatorProc, 0); return;
    case IDM_PERSON_FILTER: OnFilter(dlg); return;
    }
    CommonCommand(dlg, wParam);
}

// A tapped row, or the selected one when the action key is pressed, opens its person; the row
// stays the list's focused row, from which the arrow and page keys go on.
LRESULT OnNotify(HWND dlg, const NMHDR* hdr) {
    if (hdr->idFrom != IDC_PERSON_LIST) return 0;
    int row = ListActionRow(hdr);
    DWORD position = PersonListPosition(row);
    if (position == kNoPosition) return 0;
    ClearListSelection(hdr->hwndFrom);
    FocusListRow(hdr->hwndFrom, row);
    OpenPerson(dlg, position, 0);
    return 0;
}

// The title ends before the count; the dialog clips its children (WS_CLIPCHILDREN), so the
// strip never paints over the count or the filter-off button.
void OnEraseBackground(HWND dlg, HDC dc) {
    EraseScreenBackground(dlg, dc, g_openBaseName, ControlLeft(dlg, IDC_PERSON_COUNT), &g_progress);
}
} // namespace

INT_PTR CALLBACK PersonIndexProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dlg); return TRUE;
    case WM_COMMAND: OnCommand(dlg, wParam); return TRUE;
    case WM_NOTIFY:
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, OnNotify(dlg, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case WM_MEASUREITEM: return MeasureListRow(lParam);
    case WM_SIZE: RefitPersonList(dlg, IDC_PERSON_LIST, &g_progress); return TRUE;
    case WM_DRAWITEM:
        if (g_draw)
            DrawPersonListItem(dlg, IDC_PERSON_LIST,
                               reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_ERASEBKGND:
        OnEraseBackground(dlg, reinterpret_cast<HDC>(wParam));
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    }
    return FALSE;
}
