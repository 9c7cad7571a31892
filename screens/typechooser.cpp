// The event type chooser: the category filter, the list of types and the choice.
#include "screens/typechooser.h"

#include "app/framework.h"
#include "app/globals.h"
#include "app/settings.h"
#include "device/shell/shell.h"
#include "draw/controls.h"
#include "draw/drawlog.h"
#include "draw/listfit.h"
#include "draw/ownerdraw.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "store/navigation.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

#include <commctrl.h>

namespace {
// The strip is taller here: the category filter stands on it (pixels at 96 DPI).
constexpr int kTitleLine = 24;
constexpr int kAttributesTab = 1;

HWND List(HWND dlg) {
    return GetDlgItem(dlg, IDC_TYPE_LIST);
}

// Couple mode wins over the tab: with g_coupleMode set, the answer is false even while g_viewTab
// is 1.
bool ListsAttributes() {
    return !g_coupleMode && g_viewTab == kAttributesTab;
}

TypeListMode Mode() {
    if (g_coupleMode) return TYPE_LIST_COUPLE;
    return ListsAttributes() ? TYPE_LIST_ATTRIBUTES : TYPE_LIST_EVENTS;
}

// A remembered choice outside the six filters (a hand-edited registry) reads as all events.
int CategoryChoice() {
    // The value is unsigned, so this one test also catches a stored -1, which reads as 0xFFFFFFFF.
    // The correction goes back into the global, so later readers see a usable filter too.
    if (g_categoryChoice >= static_cast<DWORD>(kCategoryFilterCount))
        g_categoryChoice = kCategoryFilterAllEvents;
    return static_cast<int>(g_categoryChoice);
}

// Rebuilds the whole list from the current mode and filter. Each row carries its type code as item
// data, which painting and tapping read back, so neither depends on the order of the rows.
void FillTypes(HWND dlg) {
    HWND list = List(dlg);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    // Room for every event type. The codes that TypeList puts here are used directly as indexes
    // into g_eventTypes.
    int codes[kEventTypeCount];
    int count = TypeList(CategoryChoice(), Mode(), codes);
    for (int i = 0; i < count; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = g_eventTypes[codes[i]].name;
        item.lParam = codes[i];
        int row = static_cast<int>(
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        // A failed insertion ends the filling; the rows already added stay and can be chosen.
        if (row < 0) break;
        LVITEMW sub{};
        sub.iSubItem = 1;
        sub.pszText = g_eventTypes[codes[i]].abbrev;
        // Uses the row the control returned, so the abbreviation lands on the item just inserted
        // wherever the control placed it.
        SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
    }
}

void PaintTypeRow(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect) {
    // A row whose item data matches no type is left unpainted.
    const EventType* type = EventTypeRow(static_cast<int>(ListItemData(item->hwndItem, row)));
    if (!type) return;
    RECT r = *rect;
    DrawCellText(item->hDC, column == 0 ? type->name : type->abbrev, &r,
                 DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The list below the strip's line down to the menu bar; the abbreviations' column 46 pixels
// wide at 96 DPI, the names' the rest. Made once, then laid out again for a turned screen.
void FitList(HWND dlg, bool make) {
    HWND list = List(dlg);
    if (!list) return;
    int width = FitListToDialog(dlg, list, SCALEY(kTitleLine + 1), SHELL_MENUBAR_HEIGHT);
    // The scroll bar's width is set aside so that the columns still fit when it shows. With a
    // width of 240 at 96 DPI and a 13 pixel bar, the names get 240 - 13 - 48 = 179 and the
    // abbreviations 46, which leaves 2 spare.
    const int widths[2] = {width - GetSystemMetrics(SM_CXVSCROLL) - SCALEX(48), SCALEX(46)};
    const int formats[2] = {LVCFMT_LEFT, LVCFMT_LEFT};
    if (make)
        InsertListColumns(list, widths, formats, 2);
    else
        SetListColumnWidths(list, widths, 2);
}

void OnInit(HWND dlg) {
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_PLAIN);
    // The category filter is shown and filled for the plain event list only; couple events and
    // attributes appear without it.
    bool filtered = Mode() == TYPE_LIST_EVENTS;
    ShowControl(dlg, IDC_TYPE_CATEGORY, filtered);
    if (filtered)
        FillCombo(dlg, IDC_TYPE_CATEGORY, g_hRes, IDS_CATEGORY_FIRST, kCategoryFilterCount,
                  CategoryChoice());
    // The columns must exist before the rows, because FillTypes writes the abbreviations into the
    // second one.
    FitList(dlg, true);
    FillTypes(dlg);
}

LRESULT OnNotify(HWND dlg, const NMHDR* hdr) {
    if (hdr->idFrom != IDC_TYPE_LIST || hdr->code != NM_CLICK) return 0;
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
    int row = click->iItem;
    // A negative item means the notification named no row, so the tapped point is tested instead.
    // A tap that still meets no row leaves the chooser open.
    if (row < 0) row = ListHitTest(List(dlg), click->ptAction.x, click->ptAction.y);
    if (row < 0) return 0;
    LPARAM code = ListItemData(List(dlg), row);
    // The code itself becomes the dialog's result, and only a code with a row in the type table
    // may end the dialog.
    if (EventTypeRow(static_cast<int>(code))) EndDialog(dlg, code);
    return 0;
}

void OnCommand(HWND dlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK: EndDialog(dlg, kNoTypeChosen); return;
    case IDC_TYPE_CATEGORY:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            LRESULT choice = SendDlgItemMessageW(dlg, IDC_TYPE_CATEGORY, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when nothing is selected; the check keeps that out of the
            // unsigned setting.
            if (choice >= 0 && choice < kCategoryFilterCount) {
                // Stored before the refill, because FillTypes takes the filter from this global
                // through CategoryChoice.
                g_categoryChoice = static_cast<DWORD>(choice);
                FillTypes(dlg);
            }
        }
        return;
    }
    CommonCommand(dlg, wParam);
}
} // namespace

INT_PTR CALLBACK EventTypeChooserProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInit(dlg); return TRUE;
    case WM_COMMAND: OnCommand(dlg, wParam); return TRUE;
    case WM_NOTIFY:
        // A dialog procedure's return value only says that the message was handled; the
        // notification's own result has to go through DWLP_MSGRESULT.
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, OnNotify(dlg, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case WM_MEASUREITEM: return MeasureListRow(lParam);
    case WM_SIZE: FitList(dlg, false); return TRUE;
    case WM_DRAWITEM:
        DrawOwnerItem(dlg, IDC_TYPE_LIST, 2, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                      PaintTypeRow);
        return TRUE;
    case WM_PAINT:
        // The title is chosen at each painting by the test that also selects the attribute list,
        // so couple mode gets the event title.
        PaintTitle(dlg,
                   StartupLabel(ListsAttributes() ? IDS_LBL_ATTRIBUTE_TYPES : IDS_LBL_EVENT_TYPES),
                   SCALEY(kTitleLine));
        return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    }
    return FALSE;
}
