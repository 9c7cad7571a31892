// The source list (dialog 1019): every source of the family file by title, to manage them or
// to choose one for a citation page; and deleting a source with its references.
#include "screens/sourcelist.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/background.h"
#include "draw/colours.h"
#include "draw/controls.h"
#include "draw/listfit.h"
#include "draw/ownerdraw.h"
#include "draw/progress.h"
#include "draw/rowpainters.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "screens/progress_callbacks.h"
#include "store/citations.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/records.h"
#include "store/sources.h"
#include "store/storelayout.h"
#include "store/storestate.h"
#include "values/startuplabels.h"

#include <commctrl.h>

namespace {
// One source list is open at a time; its mode is set by the opener before the dialog runs.
bool g_chooseMode;
ProgressBar g_progress;

constexpr DWORD kProgressThreshold = 200;

HWND List(HWND dlg) {
    return GetDlgItem(dlg, IDC_SOURCE_LIST);
}

HANDLE Sources() {
    return g_stores[STORE_SOURCE];
}

// Made once, then laid out again for a turned screen.
void SetUpList(HWND dlg, bool make = true) {
    HWND list = List(dlg);
    if (!list) return;
    // The list and its progress band end above the menu bar (whole rows fill 240 x 320 exactly,
    // and other screens keep the band above the menu bar).
    int width = FitListToDialog(dlg, list, SCALEY(kTitleStripHeight),
                                SHELL_MENUBAR_HEIGHT + SCALEY(kProgressHeight));
    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    col.fmt = LVCFMT_LEFT;
    col.cx = width - GetSystemMetrics(SM_CXVSCROLL);
    if (make) {
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                     LVS_EX_FULLROWSELECT);
    } else {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, col.cx);
    }
    PrepareListProgress(&g_progress, dlg, list, kProgressThreshold);
}

void FillList(HWND dlg) {
    HWND list = List(dlg);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    DWORD count = GetRecordCount(Sources());
    SendMessageW(list, LVM_SETITEMCOUNT, count == 0xFFFFFFFF ? 0 : count, 0);
}

// Manage mode: the tapped source in the editor; deleted when the user confirmed it there.
void EditSource(HWND dlg, int row) {
    CEOID source = SeekToIndex(Sources(), static_cast<DWORD>(row));
    if (source == 0) return;
    INT_PTR result = OpenSourceEditor(dlg, source);
    if (g_quit) return;
    if (result == kSourceDelete) {
        DeleteSourceAndReferences(source, &g_progress);
        FillList(dlg);
    } else {
        // An edited title may have moved the source in the store's order.
        InvalidateRect(List(dlg), nullptr, FALSE);
    }
}

// A new, empty source in the editor. Confirming deletion there deletes it again.
void NewSource(HWND dlg) {
    CEOID source = WriteSourceRecord(0, static_cast<DWORD>(-1), 1, nullptr);
    if (source == 0) return;
    INT_PTR result = OpenSourceEditor(dlg, source);
    if (g_quit) return;
    if (result == kSourceDelete) DeleteSourceAndReferences(source, &g_progress);
    FillList(dlg);
}

LRESULT OnNotify(HWND dlg, const NMHDR* hdr) {
    if (hdr->idFrom != IDC_SOURCE_LIST || hdr->code != static_cast<UINT>(NM_CLICK)) return 0;
    int row = reinterpret_cast<const NMITEMACTIVATE*>(hdr)->iItem;
    if (row < 0) return 0;
    ClearListSelection(List(dlg));
    if (g_chooseMode) {
        g_chosenPosition = static_cast<DWORD>(row);
        EndDialog(dlg, 1);
    } else {
        EditSource(dlg, row);
    }
    return 0;
}

INT_PTR CALLBACK SourceListProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_SOURCE_LIST);
        SetUpList(dlg);
        ShowWindow(dlg, SW_SHOW);
        UpdateWindow(dlg);
        FillList(dlg);
        return TRUE;
    case WM_ERASEBKGND:
        // The title strip and the background; the band shows only while a deletion runs.
        EraseScreenBackground(dlg, reinterpret_cast<HDC>(wParam), StartupLabel(IDS_LBL_SOURCES), 0);
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_MEASUREITEM: return MeasureListRow(lParam);
    case WM_SIZE: SetUpList(dlg, false); return TRUE;
    case WM_DRAWITEM:
        DrawOwnerItem(dlg, IDC_SOURCE_LIST, 1, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                      PaintSourceRow);
        return TRUE;
    case WM_NOTIFY:
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, OnNotify(dlg, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: EndDialog(dlg, 0); return TRUE;
        case IDM_SOURCE_NEW: NewSource(dlg); return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    }
    return FALSE;
}

INT_PTR OpenSourceList(HWND owner, bool choose) {
    g_chooseMode = choose;
    return OpenScreen(IDD_SOURCE_LIST, owner, SourceListProc, 0);
}
} // namespace

INT_PTR OpenSourceListToManage(HWND owner) {
    OpenSourceList(owner, false);
    return 0;
}

INT_PTR OpenSourceListToChoose(HWND owner) {
    return OpenSourceList(owner, true) == 1 ? 1 : 0;
}

DWORD DeleteSourceAndReferences(CEOID source, ProgressBar* bar) {
    HANDLE citations = g_stores[STORE_CITATION];
    DWORD total = GetRecordCount(citations);
    if (bar) BeginProgress(bar, total == 0xFFFFFFFF ? 0 : total);
    DWORD error = 0, i = 0;
    // The whole citation store, first to last; changing the source keeps a page's place.
    for (CEOID page = SeekToFirst(citations); page != 0; page = SeekToNext(citations), ++i) {
        DWORD named;
        if (ReadLongProperty(citations, page, kCitationSource, &named) == 0 && named == source) {
            if (!WriteLongProperty(citations, page, kCitationSource, static_cast<DWORD>(-1))) {
                error = FailureCode();
                break;
            }
            // The write may move the store's current record; come back to this page.
            CeSeekDatabaseEx(citations, CEDB_SEEK_CEOID, page, 0, nullptr);
        }
        if (bar) StepProgress(bar, i);
    }
    if (bar) EndProgress(bar);
    if (error) return error; // the source stays while a citation still names it
    if (!CeDeleteRecord(Sources(), source)) return FailureCode();
    return 0;
}
