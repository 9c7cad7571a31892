// Control operations shared by the screens.
#include "draw/controls.h"

#include "device/system/scale.h"

#include <commctrl.h>

// The handheld's flag for a key event without the key click. Desktop Win32 has no such
// flag (its 0x0004 means a Unicode character), so here it adds nothing.
#ifndef KEYEVENTF_SILENT
#define KEYEVENTF_SILENT 0
#endif

// Small operations on dialog controls, mostly sent as window messages: reading and setting edits,
// radio buttons and combo boxes, filling, selecting and scrolling lists, hit tests and measuring.
// Nothing is kept between calls, since the controls hold the state. Functions that take a first
// and a last id walk every id between them, both ends included, so those controls need consecutive
// ids. RadioChoice returns an offset from the first id, and the row lookups a row index, with -1
// for none.
int RadioChoice(HWND dialog, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED) return id - first;
    return -1;
}

// Limits what the user enters; text set by the program is not cut.
void TextLimit(HWND dialog, int id, int chars) {
    SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, chars, 0);
}

void FocusAtEnd(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    LRESULT length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    // Equal start and end select nothing and put the caret after the last character.
    SendMessageW(control, EM_SETSEL, length, length);
    SetFocus(control);
}

void ReadText(HWND dialog, int id, wchar_t* buffer, int chars) {
    if (chars <= 0) return;
    // The call returns 0 for an empty text and for a failure alike; both leave an empty string.
    // The size in chars includes the terminator.
    if (!GetDlgItemTextW(dialog, id, buffer, chars)) buffer[0] = L'\0';
}

// The edit control raises this flag when the user changes its text and clears it when the program
// sets the text.
bool AnyModified(HWND dialog, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (SendDlgItemMessageW(dialog, id, EM_GETMODIFY, 0, 0)) return true;
    return false;
}

// Adds to what the combo holds already, so filling it twice doubles the entries.
void FillCombo(HWND dialog, int id, HINSTANCE library, UINT firstString, int count, int selection) {
    HWND combo = GetDlgItem(dialog, id);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256];
        // A string that cannot be loaded still adds an empty entry, so that entry i keeps standing
        // for firstString + i.
        if (!LoadStringW(library, firstString + i, text, 256)) text[0] = L'\0';
        // Inserting at -1 appends without sorting, even in a combo with the sort style;
        // CB_ADDSTRING would sort there and break the index order.
        SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(text));
    }
    SendMessageW(combo, CB_SETCURSEL, selection, 0);
}

void SelectCombo(HWND dialog, int id, int index) {
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0);
}

void InsertListColumns(HWND list, const int* widths, const int* formats, int count) {
    for (int c = 0; c < count; ++c) {
        LVCOLUMNW col{};
        col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
        col.fmt = formats[c];
        col.cx = widths[c];
        col.iSubItem = c;
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
    }
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

bool SetListColumnWidths(HWND list, const int* widths, int count) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // Checked before any width is set: with too few columns the list stays unchanged and the
    // caller learns that they must be inserted first.
    if (!header || SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) < count) return false;
    for (int c = 0; c < count; ++c)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, c, widths[c]);
    return true;
}

void AppendListRow(HWND list, LPARAM data) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.lParam = data;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void ClearListSelection(HWND list) {
    // Row by row: the state of all rows at once (-1) makes the list visit and notify every
    // row, a million of them in a long virtual list. A single-selection list's selected row
    // is its focused row or its selection mark; other rows are looked for only while the
    // list still counts selected ones.
    LVITEMW item{};
    // The state itself stays 0, so setting it under this mask clears both selection and focus.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    const LRESULT marked[2] = {
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_FOCUSED, 0)),
        SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0)};
    // Both entries may name the same row; the state check then skips it the second time.
    for (LRESULT row : marked)
        if (row >= 0 && SendMessageW(list, LVM_GETITEMSTATE, row, item.stateMask))
            SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    // Each search starts after the row cleared last, so a row that keeps its state (the
    // parent refused the change) cannot hold the loop.
    for (LRESULT row = -1; SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) > 0;) {
        row = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                           MAKELPARAM(LVNI_SELECTED, 0));
        if (row < 0) break;
        SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }
}

void FocusListRow(HWND list, int row) {
    LVITEMW item{};
    // Only the focus bit is in the mask, so the row's selection stays as it is.
    item.state = item.stateMask = LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// A click beside the rows gives -1, as does Enter with no row selected.
int ListActionRow(const NMHDR* hdr) {
    if (hdr->code == static_cast<UINT>(NM_CLICK))
        return reinterpret_cast<const NMITEMACTIVATE*>(hdr)->iItem;
    if (hdr->code == static_cast<UINT>(NM_RETURN))
        return static_cast<int>(
            SendMessageW(hdr->hwndFrom, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return -1;
}

LPARAM ListItemData(HWND list, int item) {
    LVITEMW lv = {};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    // Failure gives -1 too, so rows should not carry -1 as their data.
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv))) return -1;
    return lv.lParam;
}

int ListHitTest(HWND list, int x, int y, int* subItem) {
    LVHITTESTINFO hit = {};
    hit.pt = POINT{x, y};
    int item =
        static_cast<int>(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Written even when no row was hit; the returned item tells whether it means anything.
    if (subItem) *subItem = hit.iSubItem;
    return item;
}

void RedrawVisibleRows(HWND list) {
    LRESULT top = SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
    LRESULT page = SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0);
    // The page counts only whole rows and the range includes its end: top 10 and page 8 redraw
    // rows 10 to 18, the last being the one partly in view.
    SendMessageW(list, LVM_REDRAWITEMS, top, top + page);
}

void ScrollToTop(HWND list, int item) {
    LRESULT count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    // Going to the end first makes the item come in from above and stop at the top edge. With 100
    // rows, 10 to a page, row 40 lands on top; row 95 is in view already and stays in the middle.
    if (count > 0) SendMessageW(list, LVM_ENSUREVISIBLE, count - 1, FALSE);
    SendMessageW(list, LVM_ENSUREVISIBLE, item, FALSE);
}

HTREEITEM TreeHitTest(HWND tree, int x, int y) {
    TVHITTESTINFO hit = {};
    hit.pt = POINT{x, y};
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void ScaleTabPadding(HWND tabs) {
    SendMessageW(tabs, TCM_SETPADDING, 0, MAKELPARAM(SCALEX(6), SCALEY(3)));
}

void StyleBit(HWND dialog, int id, LONG bits, bool on) {
    HWND control = GetDlgItem(dialog, id);
    LONG style = GetWindowLongW(control, GWL_STYLE);
    // Only the style word changes; no redraw is asked for here.
    SetWindowLongW(control, GWL_STYLE, on ? style | bits : style & ~bits);
}

// The keys go through the system's input queue to whatever window has the focus when they are
// handled, so set the focus first and expect the effect after this returns.
void PressDown(int count) {
    for (int i = 0; i < count; ++i) {
        keybd_event(VK_DOWN, 0, KEYEVENTF_SILENT, 0);
        keybd_event(VK_DOWN, 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
    }
}

// In screen coordinates; a missing control leaves the rectangle all zero.
static RECT ControlRect(HWND dialog, int id) {
    RECT rect = {};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    return rect;
}

int ControlWidth(HWND dialog, int id) {
    RECT rect = ControlRect(dialog, id);
    return rect.right - rect.left + 1;
}

int ControlBottom(HWND dialog, int id) {
    return ControlRect(dialog, id).bottom;
}
int ControlLeft(HWND dialog, int id) {
    return ControlRect(dialog, id).left;
}

bool IsOverControl(HWND dialog, int id, POINT pt) {
    HWND control = GetDlgItem(dialog, id);
    if (!control || !IsWindowVisible(control)) return false;
    RECT r;
    GetWindowRect(control, &r);
    // Passing both corners as 2 points moves the rectangle into the dialog's client coordinates,
    // which pt must use as well.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return PtInRect(&r, pt) != FALSE;
}

// Each member uses the one before it, and members are initialised in the order of their
// declaration, so the class must declare control, dc and old in that order.
ControlDC::ControlDC(HWND dialog, int id)
    : control(GetDlgItem(dialog, id)), dc(GetDC(control)),
      old(SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))) {}

ControlDC::~ControlDC() {
    // The old font goes back before the release; the selected one belongs to the control and is
    // not deleted.
    SelectObject(dc, old);
    ReleaseDC(control, dc);
}
