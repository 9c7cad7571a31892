// The relationship screen: relates a chosen person to the current person and draws the
// lines of descent, one column for an ancestor, two columns under a common ancestor.
#include "screens/relationshipscreen.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/colours.h"
#include "draw/displayname.h"
#include "draw/drawlog.h"
#include "draw/fonts.h"
#include "draw/listfit.h"
#include "draw/ownerdraw.h"
#include "draw/personname.h"
#include "draw/textfit.h"
#include "rsrc/resource.h"
#include "screens/personchooser.h"
#include "store/events.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "store/uihooks.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

#include <commctrl.h>

namespace {
// The list's top and bottom margin (pixels at 96 DPI).
constexpr int kListTop = 49;
constexpr int kListMargin = 26;

// One relationship screen is open at a time; the painter reads these while it draws.
struct RelationScreen {
    CEOID other;      // B, drawn underlined
    int lastRow;      // rows less 1
    TopCouple top;    // the names of the top couple row
    HFONT phraseFont; // bold, for 1121
};
RelationScreen g_screen{kNoPerson, 0, {true, kNoPerson}, nullptr};

HWND List(HWND dlg) {
    return GetDlgItem(dlg, IDC_RELATION_LIST);
}

int TopRow(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
}

// The line between the two columns, below the top couple row; only for two lines of descent.
// One pixel wide at 96 DPI, in the context's pen.
void DrawConnector(HWND list, HDC dc, int x) {
    if (!g_relation.twoBranch) return;
    for (int k = 0; k < SCALEX(1); ++k) {
        MoveToEx(dc, x + k, TopRow(list) == 0 ? SCALEY(kListRowHeight) : 0, nullptr);
        LineTo(dc, x + k, ScreenHeight() - SHELL_MENUBAR_HEIGHT);
    }
}

// The names of the top couple: the search records the other parent at the meeting point;
// when the common ancestor was reached as a mother while B's line has a father there, that
// father stands in the record, so the row shows the ancestor herself instead.
TopCouple FindTopCouple() {
    TopCouple top{true, g_relation.topPartner};
    const RelationChain& first = g_relation.first;
    const RelationChain& second = g_relation.second;
    if (!g_relation.twoBranch || first.count < 1 || second.count < 2) return top;
    const CEOID ancestor = first.person[first.count - 1];
    top.ancestorOnLeft = GetPersonSex(ancestor) == SEX_MALE;
    if (top.ancestorOnLeft || top.right == kNoPerson || top.right == ancestor) return top;
    CEOID father, mother;
    GetParents(second.person[second.count - 2], &father, &mother);
    if (mother == ancestor && father == top.right) top.right = ancestor;
    return top;
}

void ShowResult(HWND dlg) {
    HWND list = List(dlg);
    if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0)
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    int rows = g_relation.first.count > g_relation.second.count ? g_relation.first.count
                                                                : g_relation.second.count;
    g_screen.lastRow = rows - 1;
    g_screen.top = FindTopCouple();
    SendMessageW(list, LVM_SETITEMCOUNT, rows, 0);
    SetDlgItemTextW(dlg, IDC_RELATION_PHRASE, g_relation.phrase);
}

void RelateAndShow(HWND dlg) {
    Relate(g_currentPerson, g_screen.other, kRelationDepth);
    ShowResult(dlg);
}

// Each text is fitted in the font it is drawn with: an underlined name in the underlined
// system font, which is larger than the list's.
void DrawPiece(HWND list, HDC dc, int row, int slot, const RelationPiece& piece, LONG left,
               const RECT& rowRect) {
    HFONT saved = nullptr, made = nullptr;
    if (piece.underline) UnderlinedText(true, dc, &saved, &made);
    wchar_t text[kDisplayNameChars];
    int colour = piece.colour;
    if (slot == REL_SLOT_EQUALS) {
        lstrcpyW(text, L"=");
    } else if (piece.person == kNoPerson) {
        lstrcpynW(text, StartupLabel(IDS_LBL_UNKNOWN_PARTNER), kDisplayNameChars);
        EllipsisShorten(dc, text, piece.fitWidth);
    } else {
        NameSet names;
        WORD sex = SEX_UNKNOWN;
        if (!DisplayNameOfPerson(g_stores[STORE_PERSON], piece.person, dc, &names,
                                 NAME_STYLE_GIVEN_FIRST, text, MARGIN_1PX, piece.fitWidth, &sex))
            text[0] = L'\0';
        if (colour == kOwnSexColour) colour = sex;
    }
    if (colour == kOwnSexColour) colour = COLOUR_NEUTRAL;
    RECT box = {left + piece.left, rowRect.top, left + piece.right, rowRect.bottom};
    SetTextColor(dc, SexColour(colour));
    SetDrawnCell(list, row, slot);
    DrawCellText(dc, text, &box, piece.align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (piece.underline) UnderlinedText(false, dc, &saved, &made);
}

void PaintRelationRow(const DRAWITEMSTRUCT* item, int row, int, const RECT* rect) {
    HWND list = item->hwndItem;
    HDC dc = item->hDC;
    const int width = rect->right - rect->left;
    const int gap = TextWidth(dc, L"=") + SCALEX(2);
    RelationRowLayout layout = LayoutRelationRow(g_relation, g_currentPerson, g_screen.other, row,
                                                 TopRow(list), width, gap, g_screen.top);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    for (int slot = REL_SLOT_LEFT; slot <= REL_SLOT_RIGHT; ++slot)
        if (layout.piece[slot].used)
            DrawPiece(list, dc, row, slot, layout.piece[slot], rect->left, *rect);
    SetBkMode(dc, oldMode);
    if (row == g_screen.lastRow) DrawConnector(list, dc, width / 2);
}

// The margin counts from the menu bar's top, whether the dialog reaches under the menu bar
// or stops above it.
// Made once, then laid out again for a turned screen.
void SetUpList(HWND dlg, bool make = true) {
    HWND list = List(dlg);
    if (!list) return;
    RECT r;
    GetWindowRect(dlg, &r);
    const LONG menuBarTop = ScreenHeight() - SHELL_MENUBAR_HEIGHT;
    const int covered = r.bottom > menuBarTop ? r.bottom - menuBarTop : 0;
    int width = FitListToDialog(dlg, list, SCALEY(kListTop), SCALEY(kListMargin) + covered);
    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH;
    col.fmt = LVCFMT_LEFT;
    col.cx = width - GetSystemMetrics(SM_CXVSCROLL);
    if (make) SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, col.cx);
}

void OnInitDialog(HWND dlg) {
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_RELATIONSHIP);
    SetUpList(dlg);
    g_screen.phraseFont = SetBoldControlFont(dlg, IDC_RELATION_PHRASE);
    if (!PrepareRelationship(g_hRes, kRelationDepth, kRecordRelationLookup)) {
        ReportOutOfMemory(dlg);
        EndDialog(dlg, 0);
        return;
    }
    RelateAndShow(dlg);
}

void ChooseOther(HWND dlg) {
    if (!ChoosePerson(dlg, IDM_RELATION_CHOOSE, SEX_ANY) || g_quit) return;
    CEOID other = SeekToIndex(g_stores[STORE_PERSON], g_chosenPosition);
    if (other == 0) return;
    g_screen.other = other;
    RelateAndShow(dlg);
}

// No row stays selected; every notification also puts the connector back, the last one of a
// paint (post-paint) after the rows are drawn.
LRESULT OnListNotify(HWND dlg, const NMHDR* hdr) {
    HWND list = List(dlg);
    int mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
    if (mark >= 0 && SendMessageW(list, LVM_GETITEMSTATE, mark, LVIS_SELECTED)) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, mark, reinterpret_cast<LPARAM>(&item));
    }
    if (g_relation.twoBranch) {
        HDC dc = GetDC(list);
        DrawConnector(list, dc, (ScreenWidth() - GetSystemMetrics(SM_CXVSCROLL)) / 2);
        ReleaseDC(list, dc);
    }
    if (hdr->code == static_cast<UINT>(NM_CUSTOMDRAW) &&
        reinterpret_cast<const NMCUSTOMDRAW*>(hdr)->dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYPOSTPAINT;
    return 0;
}
} // namespace

INT_PTR OpenRelationshipScreen(HWND owner, CEOID other) {
    return OpenScreen(IDD_RELATIONSHIP, owner, RelationshipProc, static_cast<LPARAM>(other));
}

INT_PTR CALLBACK RelationshipProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        g_screen.other = static_cast<CEOID>(lParam);
        OnInitDialog(dlg);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: EndDialog(dlg, 0); return TRUE;
        case IDM_RELATION_CHOOSE: ChooseOther(dlg); return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom != IDC_RELATION_LIST) return FALSE;
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, OnListNotify(dlg, hdr));
        return TRUE;
    }
    case WM_MEASUREITEM: return MeasureListRow(lParam);
    case WM_SIZE:
        SetUpList(dlg, false);
        InvalidateRect(dlg, nullptr, TRUE);
        return TRUE;
    case WM_DRAWITEM:
        DrawOwnerItem(dlg, IDC_RELATION_LIST, 1, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                      PaintRelationRow);
        return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    case WM_DESTROY:
        FreeRelationship();
        if (g_screen.phraseFont) DeleteObject(g_screen.phraseFont);
        g_screen.phraseFont = nullptr;
        return 0;
    }
    return FALSE;
}
