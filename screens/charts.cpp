// What the ancestor and descendant charts share: their tree items, the notifications of the
// tree, the person menu and the commands that end a chart.
#include "screens/charts.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/colours.h"
#include "draw/controls.h"
#include "draw/menubar.h"
#include "draw/displayname.h"
#include "draw/listfit.h"
#include "draw/personname.h"
#include "draw/rowpainters.h"
#include "rsrc/resource.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/storestate.h"
#include "values/eventtypes.h"

#include <windowsx.h>

// Tree notifications enter through ChartTreeNotify, which lets the selection follow pen taps and
// the charts' own changes, and posts a tap to the dialog so that it acts after the tree has
// finished. A tap-and-hold stores its person in this variable, which ShowChartMenu and
// ChartCommonCommand read later, so the gesture has to be handled before the menu and its
// commands. A refill lives inside one ChartFill object: its constructor empties the tree, Insert
// adds items parent first, and its destructor turns drawing on again. The item data given to
// Insert comes back in notifications, where the chart's personOf callback turns it into a person.
CEOID g_chartGesturePerson = kNoPerson;

namespace {
constexpr int kChartIndent = 19, kChartItemHeight = 16; // the tree's at 96 DPI
} // namespace

namespace {
// Set while a chart changes the selection itself; every other change that is not a pen tap
// (the keyboard above all) is refused.
bool g_ownSelectionChange = false;

// Opens the selection for one scope. The tree asks for permission while SendMessageW is still
// running, so the flag has to be set around the call. The destructor clears the flag instead of
// restoring it, so these objects must not be nested.
struct OwnSelectionChange {
    OwnSelectionChange() { g_ownSelectionChange = true; }
    ~OwnSelectionChange() { g_ownSelectionChange = false; }
};

// The first stage only asks for a notification per item; without that answer the item stage would
// not arrive.
LRESULT OnCustomDraw(NMTVCUSTOMDRAW* draw, ChartItemPerson personOf) {
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        Lifespan lifespan;
        CEOID person = personOf(static_cast<LPARAM>(draw->nmcd.lItemlParam));
        // An item without a readable person still gets defined values: empty dates, neutral
        // colours and unknown sex.
        if (person == kNoPerson || !ReadLifespan(person, &lifespan)) {
            lifespan.birth[0] = lifespan.death[0] = L'\0';
            lifespan.birthColour = lifespan.deathColour = COLOUR_NEUTRAL;
            lifespan.sex = SEX_UNKNOWN;
        }
        // The DC belongs to the tree, so the background mode is put back after the lifespan is
        // drawn.
        int oldMode = SetBkMode(draw->nmcd.hdc, TRANSPARENT);
        DrawLifespan(draw->nmcd.hdc, &draw->nmcd.rc, lifespan);
        SetBkMode(draw->nmcd.hdc, oldMode);
        // The tree draws the name in the colour of the notification, not of the DC.
        draw->clrText = GetTextColor(draw->nmcd.hdc);
        // The tree now draws the label itself, after the lifespan and with the colour set above.
        return CDRF_DODEFAULT;
    }
    }
    return CDRF_DODEFAULT;
}
} // namespace

// Person and sex are set together so that they cannot disagree. The caller rules out kNoPerson
// first.
void MakeChartPersonCurrent(CEOID person) {
    g_currentPerson = person;
    g_currentSex = GetPersonSex(person);
}

void ClearChartSelection(HWND tree) {
    OwnSelectionChange own;
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, 0);
}

// The tree's font goes into the DC because Insert measures names with it.
ChartFill::ChartFill(HWND chartTree) : tree(chartTree), dc(GetDC(chartTree)) {
    savedFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(tree, WM_GETFONT, 0, 0)));
    RECT r;
    GetClientRect(tree, &r);
    width = r.right - r.left;
    SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    // The selection is dropped before the items, so the deletion has no selected item to move away
    // from; the guard covers both messages.
    OwnSelectionChange own;
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, 0);
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

// The old font goes back before the DC is released. The whole tree is then invalidated to paint
// what was inserted while drawing was off.
ChartFill::~ChartFill() {
    SelectObject(dc, savedFont);
    ReleaseDC(tree, dc);
    SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree, nullptr, TRUE);
}

int ChartVisibleBottom(HWND dlg) {
    RECT r;
    GetWindowRect(dlg, &r);
    const LONG menuBarTop = ScreenHeight() - SHELL_MENUBAR_HEIGHT;
    // With the menu bar's top at 294, a dialog ending at 320 gives 294, and one ending at 268
    // gives 268.
    return r.bottom < menuBarTop ? r.bottom : menuBarTop;
}

int FitChartTree(HWND dlg, HWND tree, int top, int margin) {
    RECT r;
    GetWindowRect(dlg, &r);
    // The tree's own indent and item height follow its font only roughly; at 96 DPI a
    // generation's indent is 19 pixels and an item 16 high, and so on other screens scaled.
    if (ScaleDpi() != 96) {
        SendMessageW(tree, TVM_SETINDENT, SCALEX(kChartIndent), 0);
        SendMessageW(tree, TVM_SETITEMHEIGHT, SCALEY(kChartItemHeight), 0);
    }
    // The part of the dialog under the menu bar is added to the margin: a dialog bottom of 320, a
    // visible bottom of 294 and a margin of 10 pass 36.
    return FitTreeToDialog(dlg, tree, -1, top, margin + (r.bottom - ChartVisibleBottom(dlg)));
}

HTREEITEM ChartFill::Insert(HTREEITEM parent, CEOID person, int nameWidth, LPARAM data) {
    wchar_t name[kDisplayNameChars] = L"";
    NameSet names;
    DisplayNameOfPerson(g_stores[STORE_PERSON], person, dc, &names, NAME_STYLE_GIVEN_FIRST, name,
                        MARGIN_1PX, nameWidth);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    // Siblings stay in the order of the calls.
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;
    insert.item.state = TVIS_EXPANDED;
    insert.item.stateMask = TVIS_EXPANDED;
    insert.item.pszText = name;
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

LRESULT ChartTreeNotify(HWND dlg, const NMHDR* hdr, ChartItemPerson personOf) {
    switch (hdr->code) {
    case TVN_SELCHANGINGW: {
        const auto* change = reinterpret_cast<const NMTREEVIEWW*>(hdr);
        // A nonzero answer makes the tree keep its old selection.
        return (change->action == TVC_BYMOUSE || g_ownSelectionChange) ? 0 : 1;
    }
    case TVN_SELCHANGEDW: {
        const auto* change = reinterpret_cast<const NMTREEVIEWW*>(hdr);
        // Re-rooting rebuilds the tree, which must not happen inside its own notification.
        if (change->action == TVC_BYMOUSE && change->itemNew.hItem)
            PostMessageW(dlg, kChartTapped, static_cast<WPARAM>(change->itemNew.lParam), 0);
        return 0;
    }
    case static_cast<UINT>(NM_RECOGNIZEGESTURE): {
        const auto* info = reinterpret_cast<const NMRGINFO*>(hdr);
        HTREEITEM item = TreeHitTest(hdr->hwndFrom, info->ptAction.x, info->ptAction.y);
        // Forgetting the previous person first means that a hold on empty space brings no menu.
        g_chartGesturePerson = kNoPerson;
        if (item) {
            TVITEMW tv{};
            tv.mask = TVIF_PARAM;
            tv.hItem = item;
            if (SendMessageW(hdr->hwndFrom, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)))
                g_chartGesturePerson = personOf(tv.lParam);
        }
        return 0;
    }
    case NM_CUSTOMDRAW:
        // The const is cast away because OnCustomDraw writes the text colour back into the
        // notification.
        return OnCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(const_cast<NMHDR*>(hdr)), personOf);
    }
    return 0;
}

void ShowChartMenu(HWND dlg, LPARAM point) {
    if (g_chartGesturePerson == kNoPerson) return;
    TrackContextMenu(dlg, g_hRes, IDCM_CHART, point);
}

bool ChartCommonCommand(HWND dlg, int id) {
    switch (id) {
    case IDOK: EndDialog(dlg, kChartShowPerson); return true;
    case IDM_CHART_SHOW_PERSON:
    case IDM_CHART_SHOW_FAMILY:
        // Without a noted person the command counts as handled, but the chart stays open.
        if (g_chartGesturePerson == kNoPerson) return true;
        // The result code tells only which view follows, so the person has to be stored before the
        // dialog ends.
        MakeChartPersonCurrent(g_chartGesturePerson);
        EndDialog(dlg, id == IDM_CHART_SHOW_PERSON ? kChartShowPerson : kChartFamilyView);
        return true;
    }
    return false;
}
