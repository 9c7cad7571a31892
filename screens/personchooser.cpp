// The person chooser: the person list restricted to one sex and without the current person,
// with its own person index map while it is open.
#include "screens/personchooser.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/background.h"
#include "draw/controls.h"
#include "draw/listfit.h"
#include "draw/progress.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "screens/newperson.h"
#include "screens/personindex.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/storestate.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

#include <commctrl.h>

namespace {
// One chooser is open at a time; its dialog procedure and the choosing operation share these.
bool g_draw = false; // rows are drawn only while it is set
ProgressBar g_progress;

HWND List(HWND dlg) {
    return GetDlgItem(dlg, IDC_CHOOSER_LIST);
}

// A block with one entry per person record of the open family file, or null.
DWORD* NewMap() {
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    if (count == 0xFFFFFFFF) count = 0;
    return static_cast<DWORD*>(LocalAlloc(LMEM_FIXED, (count ? count : 1) * sizeof(DWORD)));
}

void FreeMap() {
    LocalFree(g_personIndexMap);
    g_personIndexMap = nullptr;
}

int Rebuild(HWND dlg) {
    int newRow = -1;
    RebuildPersonList(dlg, IDC_CHOOSER_LIST, ROWS_RESTRICTED, &g_progress, &newRow);
    return newRow;
}

void OnNewPerson(HWND dlg) {
    g_draw = false;
    INT_PTR result = OpenNewPerson(dlg, 1, kNoPerson, kNoPerson,
                                   g_sexRestriction == SEX_FEMALE ? SEX_FEMALE : SEX_MALE);
    if (g_quit) return;
    if (result == 0) {
        UpdateWindow(dlg);
        g_draw = true;
        RedrawVisibleRows(List(dlg));
        return;
    }
    g_draw = true;
    if (!g_dataChanged) return;
    // The new person needs an entry of the map: a block for the new number of persons.
    FreeMap();
    g_personIndexMap = NewMap();
    if (!g_personIndexMap) {
        ShowOutOfMemory(nullptr);
        EndDialog(dlg, 0);
        return;
    }
    int row = Rebuild(dlg);
    if (row >= 0) ScrollToTop(List(dlg), row);
}

LRESULT OnNotify(HWND dlg, const NMHDR* hdr) {
    if (hdr->idFrom != IDC_CHOOSER_LIST) return 0;
    DWORD position = PersonListPosition(ListActionRow(hdr));
    if (position == kNoPosition) return 0;
    g_chosenPosition = position;
    ClearListSelection(List(dlg));
    g_draw = false;
    FreeMap();
    EndDialog(dlg, 1);
    return 0;
}

void OnCommand(HWND dlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK:
        FreeMap();
        EndDialog(dlg, 0);
        return;
    case IDM_FIND: FindInPersonList(dlg, IDC_CHOOSER_LIST); return;
    case IDM_PERSON_NEW: OnNewPerson(dlg); return;
    }
    CommonCommand(dlg, wParam);
}

void OnInitDialog(HWND dlg) {
    g_draw = true;
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_PERSON_CHOOSER);
    SetUpPersonList(dlg, IDC_CHOOSER_LIST, &g_progress);
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    Rebuild(dlg);
}
} // namespace

int ChoosePerson(HWND owner, int, BYTE sexRestriction) {
    g_sexRestriction = sexRestriction;
    g_excludedPosition = g_currentIndexPosition;
    DWORD* indexMap = g_personIndexMap;
    g_personIndexMap = NewMap();
    if (!g_personIndexMap) {
        g_personIndexMap = indexMap;
        ShowOutOfMemory(nullptr);
        return 0;
    }
    INT_PTR result = OpenScreen(IDD_PERSON_CHOOSER, owner, PersonChooserProc, 0);
    // The dialog frees its block when it ends; an exit that closed it early leaves it here.
    FreeMap();
    g_personIndexMap = indexMap;
    return result == 1 ? 1 : 0;
}

INT_PTR CALLBACK PersonChooserProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dlg); return TRUE;
    case WM_COMMAND: OnCommand(dlg, wParam); return TRUE;
    case WM_NOTIFY:
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, OnNotify(dlg, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case WM_MEASUREITEM: return MeasureListRow(lParam);
    case WM_SIZE: RefitPersonList(dlg, IDC_CHOOSER_LIST, &g_progress); return TRUE;
    case WM_DRAWITEM:
        if (g_draw)
            DrawPersonListItem(dlg, IDC_CHOOSER_LIST,
                               reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_ERASEBKGND: {
        EraseScreenBackground(dlg, reinterpret_cast<HDC>(wParam),
                              StartupLabel(IDS_LBL_CHOOSE_PERSON), 0, &g_progress);
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    case WM_ACTIVATE: SipForActivation(0); return 0;
    }
    return FALSE;
}
