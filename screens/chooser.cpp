// The family-file chooser (the first screen) and its naming dialog.
#include "screens/screens.h"

#include "app/framework.h"
#include "app/globals.h"
#include "app/settings.h"
#include "device/shell/shell.h"
#include "draw/background.h"
#include "draw/controls.h"
#include "draw/drawlog.h"
#include "draw/listfit.h"
#include "draw/menubar.h"
#include "draw/ownerdraw.h"
#include "draw/progress.h"
#include "draw/textfit.h"
#include "draw/titlestrip.h"
#include "draw/colours.h"
#include "rsrc/resource.h"
#include "screens/progress_callbacks.h"
#include "store/familyfile.h"
#include "store/storelayout.h"
#include "store/storestate.h"
#include "values/startuplabels.h"

#include <commctrl.h>

#include <cstdio>
#include <cwchar>

namespace {
// The chooser lives for the whole interactive run and exists once, so its values are
// process-wide, as the naming dialog and the progress callbacks share them.
wchar_t g_currentName[kMaxBaseName + 2];  // the family file open or being opened
// OnCommand sets this before the naming dialog opens. It fills the edit field, and when empty it
// turns off the test for renaming a family file to itself.
wchar_t g_replacedName[kMaxBaseName + 1]; // empty for a new family file
// Valid for use only when the naming dialog ended with 1, because a refused entry is stored here
// too.
wchar_t g_newName[kMaxBaseName + 1];      // filled by the naming dialog
// Negative means no row. The tap-and-hold sets it before the menu opens, and the rename and delete
// commands read it afterwards.
int g_contextRow = -1;                    // the row the context menu was opened on
ProgressBar g_progress;

const UINT kAutoOpen = WM_APP + 1;
// Opening a family file of the old format shows the bar from 100 records on.
constexpr DWORD kProgressThreshold = 100;

HWND List(HWND dlg) {
    return GetDlgItem(dlg, IDC_FAMILY_FILE_LIST);
}

// The buffer is emptied first, so a failed query leaves an empty name. The capacity counts the
// terminator.
void RowName(HWND list, int row, wchar_t* out, int capacity) {
    out[0] = L'\0';
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = out;
    item.cchTextMax = capacity;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void FillList(HWND dlg) {
    HWND list = List(dlg);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (const FamilyFileEntry& entry : ListFamilyFiles()) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // Index 0 puts each entry ahead of those already inserted, unless the control sorts its
        // rows itself.
        item.iItem = 0;
        item.pszText = const_cast<wchar_t*>(entry.baseName);
        // The person store's id travels with the row; PaintRow gets it back as itemData and counts
        // the records with it.
        item.lParam = static_cast<LPARAM>(entry.personStore);
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// The list between the title strip and the menu bar, leaving the progress band its room
// (whole rows fill 240 x 320 exactly, and other screens keep the band above the menu bar); its
// name column what the size and count columns leave (79 pixels with the gap at 96 DPI). Made
// once, then laid out again for a turned screen.
void FitList(HWND dlg, bool make) {
    HWND list = List(dlg);
    int width = FitListToDialog(dlg, list, SCALEY(kTitleStripHeight),
                                SHELL_MENUBAR_HEIGHT + SCALEY(kProgressHeight));
    // For a width of 240 and a scroll bar of 13 at 96 DPI, the name column gets 240 - 13 - 79 =
    // 148. With 35 and 42 for the others, 2 pixels remain free.
    const int widths[3] = {width - GetSystemMetrics(SM_CXVSCROLL) - SCALEX(79), SCALEX(35),
                           SCALEX(42)};
    const int formats[3] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_RIGHT};
    if (make)
        InsertListColumns(list, widths, formats, 3);
    else if (!SetListColumnWidths(list, widths, 3))
        return;
    // The bar is prepared after the list has its new size. When the column widths are not set on a
    // later layout, the earlier preparation stays.
    PrepareListProgress(&g_progress, dlg, list, kProgressThreshold);
}

void PaintRow(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect) {
    HWND list = item->hwndItem;
    wchar_t name[kMaxBaseName + 2], text[40];
    // The name is read for each cell, as the size column looks up the file by it. The shortening
    // in column 0 therefore changes only that cell's copy.
    RowName(list, row, name, kMaxBaseName + 1);
    RECT r = *rect;
    SetTextColor(item->hDC, GetSysColor((item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                                         : COLOR_WINDOWTEXT));
    switch (column) {
    case 0:
        EllipsisShorten(item->hDC, name, r.right - r.left);
        // DT_NOPREFIX keeps an ampersand in a name from being drawn as an underline.
        DrawCellText(item->hDC, name, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        break;
    case 1:
        FormatFamilyFileSize(GetFamilyFileSize(name), text);
        DrawCellText(item->hDC, text, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        break;
    case 2: {
        CEOIDINFOEX info{};
        // The version has to be filled in before the query. If the query fails, the cell shows 0.
        info.wVersion = 1;
        CEOID store = static_cast<CEOID>(item->itemData);
        DWORD count = CeOidGetInfoEx2(nullptr, store, &info) ? info.infDatabase.dwNumRecords : 0;
        swprintf(text, 40, L"%lu", static_cast<unsigned long>(count));
        DrawCellText(item->hDC, text, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        break;
    }
    }
}

// Opens the family file named g_currentName and, when that works, its person index.
bool OpenCurrent(HWND dlg, bool readLastView) {
    FamilyProgress progress = ProgressFor(&g_progress);
    // Any result but 0 is a failure and leaves the user in the chooser.
    if (OpenFamilyFile(g_currentName, &progress) != 0) return false;
    // The last view is read before the person index opens. The automatic opening asks for this, a
    // tap on a row does not.
    if (readLastView) ReadLastView(g_currentName);
    // The call returns when the person index closes, so true reaches the caller only after the
    // visit is over.
    OpenScreen(IDD_PERSON_INDEX, dlg, PersonIndexProc, 0);
    return true;
}

// Chooses by the number of rows: none opens a default name, one opens that file, and several open
// the last one used if its person store still exists. In every other case the chooser simply
// stays.
void AutoOpen(HWND dlg) {
    int rows = static_cast<int>(SendMessageW(List(dlg), LVM_GETITEMCOUNT, 0, 0));
    if (rows == 0) {
        lstrcpyW(g_currentName, L"Kinfolio");
        FamilyProgress progress = ProgressFor(&g_progress);
        if (OpenFamilyFile(g_currentName, &progress) != 0) return;
        // The list is filled again between opening the file and showing the index, so the new
        // family file is listed when the user returns. OpenCurrent has no place for this step.
        FillList(dlg);
        ReadLastView(g_currentName);
        OpenScreen(IDD_PERSON_INDEX, dlg, PersonIndexProc, 0);
    } else if (rows == 1) {
        RowName(List(dlg), 0, g_currentName, kMaxBaseName + 1);
        OpenCurrent(dlg, true);
    } else {
        // Room for a base name, the store letter and the terminator.
        wchar_t store[kMaxBaseName + 2];
        MakeStoreName(g_lastDbName, L'P', store);
        if (!g_lastDbName[0] || !FindStore(store, kStoreTypes[STORE_PERSON])) return;
        lstrcpynW(g_currentName, g_lastDbName, kMaxBaseName + 1);
        // Once the name is emptied, a later automatic opening among several files stops at the
        // check above instead of trying this one again.
        if (!OpenCurrent(dlg, true)) g_lastDbName[0] = L'\0';
    }
}

// Ends with 1 when g_newName holds an accepted name, and with 0 on cancel. The lParam is the
// string id of the title, which is loaded once and kept for later paint messages.
INT_PTR CALLBACK NamingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The title of the dialog on screen; one naming dialog is open at a time.
    static wchar_t title[82];
    switch (msg) {
    case WM_INITDIALOG:
        title[0] = L'\0';
        LoadStringW(g_hRes, static_cast<UINT>(lParam), title, 82);
        CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_FAMILY_FILE_NAME);
        // The limit leaves out the terminator, so the longest entry fits the buffers of
        // kMaxBaseName + 1.
        TextLimit(dlg, IDC_FAMILY_FILE_NAME, kMaxBaseName);
        SetDlgItemTextW(dlg, IDC_FAMILY_FILE_NAME, g_replacedName);
        SendDlgItemMessageW(dlg, IDC_FAMILY_FILE_NAME, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dlg, IDC_FAMILY_FILE_NAME));
        // FALSE keeps the focus just set on the edit field; TRUE would let the dialog manager
        // choose the control.
        return FALSE;
    case WM_PAINT: PaintTitle(dlg, title); return TRUE;
    case WM_ACTIVATE: SipForActivation(wParam); return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            ReadText(dlg, IDC_FAMILY_FILE_NAME, g_newName, kMaxBaseName + 1);
            wchar_t store[kMaxBaseName + 2];
            MakeStoreName(g_newName, L'P', store);
            // A new name that differs only in letter case names the family file being
            // renamed (store names compare so): its own stores are not a name in use.
            const bool sameFamily =
                g_replacedName[0] &&
                CompareStringOrdinal(g_newName, -1, g_replacedName, -1, TRUE) == CSTR_EQUAL;
            // The order matters. Renaming "Oaks" to "Oaks" has to be caught by the exact
            // comparison, because sameFamily skips the test for a name in use. Renaming it to
            // "oaks" passes both and is accepted. For a new file the replaced name is empty, so an
            // existing store of that name is refused. Each refusal leaves the dialog open.
            if (!g_newName[0]) {
                ShowMessage(dlg, IDS_MSG_NAME_EMPTY_CAPTION, IDS_MSG_NAME_EMPTY, kMsgError);
            } else if (!ValidBaseName(g_newName)) {
                ShowMessage(dlg, IDS_MSG_NAME_BACKSLASH_CAPTION, IDS_MSG_NAME_BACKSLASH, kMsgError);
            } else if (wcscmp(g_newName, g_replacedName) == 0) {
                ShowMessage(dlg, IDS_MSG_NAME_SAME_CAPTION, IDS_MSG_NAME_SAME, kMsgError,
                            g_newName);
            } else if (!sameFamily && FindStore(store, kStoreTypes[STORE_PERSON])) {
                ShowMessage(dlg, IDS_MSG_NAME_IN_USE_CAPTION, IDS_MSG_NAME_IN_USE, kMsgError,
                            g_newName);
            } else {
                EndDialog(dlg, 1);
            }
            return TRUE;
        }
        case IDM_CANCEL: EndDialog(dlg, 0); return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    }
    return FALSE;
}

void OnCommand(HWND dlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK:
        // Leaving from the chooser empties the last name, so it no longer points to a file to open
        // automatically among several.
        g_lastDbName[0] = L'\0';
        EndDialog(dlg, 0);
        return;
    case IDM_FAMILY_FILE_NEW:
        g_replacedName[0] = L'\0';
        // With g_quit set nothing is written, even if the dialog's result is nonzero. Renaming
        // follows the same rule.
        if (OpenScreen(IDD_FAMILY_FILE_NAME, dlg, NamingProc, IDS_TITLE_NEW_FAMILY_FILE) &&
            !g_quit) {
            CreateFamilyFile(g_newName);
            // The list is read afresh instead of gaining a row, so it shows what exists whether or
            // not the creation worked.
            FillList(dlg);
        }
        return;
    case IDM_FAMILY_FILE_RENAME:
        if (g_contextRow < 0) return;
        // The old name has to be read before the dialog opens, as NamingProc shows it and compares
        // with it.
        RowName(List(dlg), g_contextRow, g_replacedName, kMaxBaseName + 1);
        if (OpenScreen(IDD_FAMILY_FILE_NAME, dlg, NamingProc, IDS_TITLE_RENAME_FAMILY_FILE) &&
            !g_quit) {
            RenameFamilyFile(g_replacedName, g_newName);
            FillList(dlg);
        }
        return;
    case IDM_FAMILY_FILE_DELETE: {
        if (g_contextRow < 0) return;
        wchar_t name[kMaxBaseName + 1];
        // The name is copied before the question, which displays it, and the same copy decides
        // what is deleted.
        RowName(List(dlg), g_contextRow, name, kMaxBaseName + 1);
        if (ShowMessage(dlg, IDS_MSG_CONFIRM_CAPTION, IDS_MSG_DELETE_FAMILY_FILE, kMsgConfirm,
                        name) == IDYES) {
            DeleteFamilyFile(name);
            FillList(dlg);
        }
        return;
    }
    case IDM_FAMILY_FILE_REFRESH: FillList(dlg); return;
    }
    CommonCommand(dlg, wParam);
}

LRESULT OnNotify(HWND dlg, const NMHDR* hdr) {
    if (hdr->idFrom != IDC_FAMILY_FILE_LIST) return 0;
    if (hdr->code == NM_CLICK) {
        int row = reinterpret_cast<const NMITEMACTIVATE*>(hdr)->iItem;
        // A tap below the last row carries a negative index and opens nothing.
        if (row < 0) return 0;
        // Clearing the selection before the index opens leaves no row highlighted on return.
        ClearListSelection(List(dlg));
        RowName(List(dlg), row, g_currentName, kMaxBaseName + 1);
        OpenCurrent(dlg, false);
    } else if (static_cast<int>(hdr->code) == NM_RECOGNIZEGESTURE) {
        const auto* info = reinterpret_cast<const NMRGINFO*>(hdr);
        // A hold beside the rows overwrites an earlier row, so ShowContextMenu does not act on a
        // stale one.
        g_contextRow = ListHitTest(List(dlg), info->ptAction.x, info->ptAction.y);
    }
    return 0;
}

void ShowContextMenu(HWND dlg, LPARAM point) {
    if (g_contextRow < 0) return;
    TrackContextMenu(dlg, g_hRes, IDCM_FAMILY_FILE, point);
}
} // namespace

// Both steps round down: 1023 bytes give "0K", 1,048,575 give "1023K", 1,048,576 give "1M" and
// 1,572,864 still "1M". The caller provides at least 16 characters.
void FormatFamilyFileSize(DWORD bytes, wchar_t* out) {
    DWORD k = bytes >> 10;
    if (k < 1024)
        swprintf(out, 16, L"%luK", static_cast<unsigned long>(k));
    else
        swprintf(out, 16, L"%luM", static_cast<unsigned long>(k >> 10));
}

INT_PTR CALLBACK FamilyFileChooserProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_FAMILY_FILE_CHOOSER);
        // The columns have to exist before the rows go in, so the layout comes before the filling.
        FitList(dlg, true);
        FillList(dlg);
        ShowWindow(dlg, SW_SHOW);
        // The automatic opening runs once the chooser stands on the screen.
        PostMessageW(dlg, kAutoOpen, 0, 0);
        return TRUE;
    case kAutoOpen: AutoOpen(dlg); return TRUE;
    case WM_COMMAND: OnCommand(dlg, wParam); return TRUE;
    case WM_NOTIFY:
        // A dialog procedure hands a notification's answer back through DWLP_MSGRESULT; its own
        // TRUE says only that the message was handled.
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, OnNotify(dlg, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case WM_CONTEXTMENU: ShowContextMenu(dlg, lParam); return TRUE;
    // Closing the menu removes the highlight from the row that was held.
    case WM_EXITMENULOOP: ClearListSelection(List(dlg)); return TRUE;
    case WM_MEASUREITEM: return MeasureListRow(lParam);
    case WM_SIZE:
        // A size message can be handled even when the list does not exist; the layout is then
        // skipped.
        if (List(dlg)) FitList(dlg, false);
        return TRUE;
    case WM_DRAWITEM:
        DrawOwnerItem(dlg, IDC_FAMILY_FILE_LIST, 3, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                      PaintRow);
        return TRUE;
    case WM_ERASEBKGND: {
        EraseScreenBackground(dlg, reinterpret_cast<HDC>(wParam),
                              StartupLabel(IDS_LBL_FAMILY_FILES), 0, &g_progress);
        // The 1 tells the system that the background is already erased.
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    // Zero equals WA_INACTIVE and is passed even on activation, unlike in the naming dialog, which
    // passes the real state.
    case WM_ACTIVATE: SipForActivation(0); return 0;
    }
    return FALSE;
}
