// The source editor (dialog 1020): the five texts of one source, one at a time behind a strip
// of five tabs at the bottom.
#include "screens/sourcelist.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/controls.h"
#include "draw/listfit.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "store/records.h"
#include "store/sources.h"
#include "store/storestate.h"
#include "values/startuplabels.h"

#include <commctrl.h>

namespace {
// One source editor is open at a time (from the source list or the citation details); the
// source it edits is set by its opener.
CEOID g_source;
int g_tab;

constexpr UINT kTabLabels[kSourceTextCount] = {
    IDS_LBL_SOURCE_TAB_TITLE, IDS_LBL_SOURCE_TAB_AUTHOR, IDS_LBL_SOURCE_TAB_PUBLISHER,
    IDS_LBL_SOURCE_TAB_ARCHIVE, IDS_LBL_SOURCE_TAB_NOTES};
constexpr int kTabLimits[kSourceTextCount] = {248, 120, 248, 248, 32767};
constexpr int kTabStripHeight = 21; // pixels at 96 DPI

HANDLE Sources() {
    return g_stores[STORE_SOURCE];
}

// The text above the tab strip, both above the input panel when it is shown, else above the
// menu bar. Nothing moves when the panel cannot be asked.
void Layout(HWND dlg) {
    SIPINFO sip{};
    sip.cbSize = sizeof sip;
    if (!SipGetInfo(&sip)) return;
    bool panelUp = sip.rcVisibleDesktop.bottom != ScreenHeight();
    int margin = panelUp ? ScreenHeight() - sip.rcVisibleDesktop.bottom : SHELL_MENUBAR_HEIGHT;
    HWND edit = GetDlgItem(dlg, IDC_SOURCE_TEXT);
    FitTreeToDialog(dlg, edit, -1, SCALEY(kTitleStripHeight), margin + SCALEY(kTabStripHeight));
    LRESULT lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    SendMessageW(edit, EM_LINESCROLL, 0, lines);
    // The dialog's screen rectangle starts below the navigation bar: its bottom less 47 (at 96
    // DPI) is the strip's top in the dialog. The strip's side borders stand off the screen.
    RECT r;
    GetWindowRect(dlg, &r);
    int top = r.bottom - SHELL_NAVBAR_HEIGHT - SCALEY(kTabStripHeight);
    if (panelUp) top -= sip.rcSipRect.bottom - sip.rcSipRect.top;
    MoveWindow(GetDlgItem(dlg, IDC_SOURCE_TABS), -SCALEX(2), top, r.right + SCALEX(2),
               SCALEY(kTabStripHeight), TRUE);
    InvalidateRect(dlg, nullptr, TRUE);
}

// The current tab's text into its property, when the user changed it; an emptied field is
// written empty.
void SaveTab(HWND dlg) {
    HWND edit = GetDlgItem(dlg, IDC_SOURCE_TEXT);
    if (!SendMessageW(edit, EM_GETMODIFY, 0, 0)) return;
    int length = GetWindowTextLengthW(edit);
    auto* text = static_cast<wchar_t*>(
        HeapAlloc(GetProcessHeap(), 0, (static_cast<SIZE_T>(length) + 1) * sizeof(wchar_t)));
    if (!text) {
        ShowOutOfMemory(nullptr);
        return;
    }
    text[0] = L'\0';
    GetWindowTextW(edit, text, length + 1);
    if (WriteLongProperty(Sources(), g_source, SourceTextProp(g_tab), text))
        SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    HeapFree(GetProcessHeap(), 0, text);
}

// The current tab's property into the edit; a failed read leaves the edit's text, which then
// counts as unchanged.
void LoadTab(HWND dlg) {
    if (ReadStringProperty(Sources(), g_source, SourceTextProp(g_tab), g_scratch, kScratchChars) ==
        0)
        SetDlgItemTextW(dlg, IDC_SOURCE_TEXT, g_scratch);
    SendDlgItemMessageW(dlg, IDC_SOURCE_TEXT, EM_SETMODIFY, FALSE, 0);
    TextLimit(dlg, IDC_SOURCE_TEXT, kTabLimits[g_tab]);
    FocusAtEnd(dlg, IDC_SOURCE_TEXT);
}

void SwitchTab(HWND dlg) {
    SaveTab(dlg);
    int tab = static_cast<int>(SendDlgItemMessageW(dlg, IDC_SOURCE_TABS, TCM_GETCURSEL, 0, 0));
    if (tab < 0 || tab >= kSourceTextCount) return;
    g_tab = tab;
    LoadTab(dlg);
}

void OnInitDialog(HWND dlg) {
    HWND tabs = GetDlgItem(dlg, IDC_SOURCE_TABS);
    SendMessageW(tabs, CCM_SETVERSION, 0x20C, 0);
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_SOURCE_EDITOR);
    g_tab = 0;
    TextLimit(dlg, IDC_SOURCE_TEXT, kTabLimits[0]);
    // Tabs as wide as their labels, so that all five fit across the screen.
    SendMessageW(tabs, TCM_SETMINTABWIDTH, 0, 0);
    ScaleTabPadding(tabs);
    for (int t = 0; t < kSourceTextCount; ++t) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(StartupLabel(kTabLabels[t]));
        SendMessageW(tabs, TCM_INSERTITEMW, t, reinterpret_cast<LPARAM>(&item));
    }
    Layout(dlg);
    LoadTab(dlg);
}

INT_PTR CALLBACK SourceEditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dlg); return FALSE;
    case WM_PAINT: PaintTitle(dlg, StartupLabel(IDS_LBL_SOURCE)); return TRUE;
    case WM_ACTIVATE: SipForActivation(wParam); return 0;
    case WM_SETTINGCHANGE:
        // The input panel came or went, or the screen turned.
        if (wParam == SPI_SETSIPINFO || wParam == SETTINGCHANGE_RESET) Layout(dlg);
        return TRUE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom == IDC_SOURCE_TABS && hdr->code == static_cast<UINT>(TCN_SELCHANGE))
            SwitchTab(dlg);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            SaveTab(dlg);
            EndDialog(dlg, 1);
            return TRUE;
        case IDM_SOURCE_DELETE:
            if (ShowMessage(dlg, IDS_MSG_CONFIRM_CAPTION, IDS_MSG_DELETE_SOURCE, kMsgConfirm) ==
                IDYES)
                EndDialog(dlg, kSourceDelete);
            return TRUE;
        case IDM_EXIT: SaveTab(dlg); break;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    }
    return FALSE;
}
} // namespace

INT_PTR OpenSourceEditor(HWND owner, CEOID source) {
    g_source = source;
    return OpenScreen(IDD_SOURCE_EDITOR, owner, SourceEditorProc, 0);
}
