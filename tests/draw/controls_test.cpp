// Window-level pieces: list fitting, the owner-draw dispatcher, the title strip and the
// shared control operations, on real windows and controls.
#include "draw/colours.h"
#include "draw/controls.h"
#include "draw/fonts.h"
#include "draw/listfit.h"
#include "draw/menubar.h"
#include "draw/ownerdraw.h"
#include "draw/titlestrip.h"
#include "device/shell/shell.h"
#include "device/system/sysinfo.h"
#include "tahoma_dc.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// Checks the drawing and control helpers by calling them on live Win32 windows and memory bitmaps,
// then reading the result back through messages, GetPixel or GetObject. Most tests build on a bare
// popup window that owns the child controls, so destroying it ends them too. The owner-draw tests
// add a bitmap one row high and a painter that records each cell it is given in a global list,
// which must be emptied before each test. Other globals link a test to a window procedure it
// installs for a while: they must be set before the message that reads them arrives.
constexpr int kListId = 1000;
constexpr int kComboId = 1001;
constexpr int kRadioFirst = 1100;

// A 240 x 268 top-level window at (0, 0) standing in for a full-screen dialog.
class Screen : public ::testing::Test {
  protected:
    // The common control classes must be registered before a list, tree or toolbar is created, or
    // CreateWindowExW finds no such class and returns null.
    void SetUp() override {
        INITCOMMONCONTROLSEX icc = {sizeof icc,
                                    ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
        // The popup has no border and sits at the screen's origin, so client and screen
        // coordinates are equal and GetWindowRect of a child can be compared with dialog positions
        // directly. It starts hidden, since WS_VISIBLE is not given.
        dialog = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 268, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override { DestroyWindow(dialog); }

    // For a child window the menu parameter of CreateWindowExW carries the control id, hence the
    // cast. The dialog is the parent, so its destruction in TearDown also destroys the child.
    HWND Child(const wchar_t* cls, DWORD style, int id, int x = 0, int y = 0, int w = 200,
               int h = 100) {
        return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    // Gives a list with three columns that add up to 240, the dialog's width, and rows whose data
    // is 7000 plus the row number. Tests use that to tell which row they got: row 3 must answer
    // 7003.
    HWND ReportList(int rows) {
        HWND list = Child(WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDRAWFIXED, kListId, -1, 49, 242, 182);
        const int widths[] = {100, 60, 80};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNW col = {};
            col.mask = LVCF_WIDTH;
            col.cx = widths[c];
            SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
        }
        for (int i = 0; i < rows; ++i) {
            LVITEMW item = {};
            item.mask = LVIF_PARAM | LVIF_TEXT;
            item.iItem = i;
            item.lParam = 7000 + i;
            item.pszText = const_cast<wchar_t*>(L"row");
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        return list;
    }

    HWND dialog = nullptr;
};

TEST_F(Screen, ListFittingInWholeRows) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT, kListId);
    // The room is 268 - 49 - 26 = 193 pixels. Less 2 for the list's edges that leaves 191, which
    // holds 12 rows of 15. The window is 242 wide from -1, so one pixel hangs over each side of
    // the dialog, while the value returned is the 240 between.
    EXPECT_EQ(FitListToDialog(dialog, list, 49, 26), 240);
    RECT r;
    GetWindowRect(list, &r);
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.top, 49);
    EXPECT_EQ(r.bottom - r.top, 182); // 12 rows of 15 plus 2
    EXPECT_EQ(r.right - r.left, 242);

    HWND tree = Child(WC_TREEVIEWW, 0, kListId + 1);
    // The same 193 pixels hold 13 tree rows of 14 with 6 to spare for the edges, 188 in all; a
    // fourteenth row would need 202. From 10 the tree runs 231 pixels to 241, one past the dialog,
    // and the value returned is 2 less than its width.
    EXPECT_EQ(FitTreeToDialog(dialog, tree, 10, 49, 26), 229);
    GetWindowRect(tree, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom - r.top, 13 * 14 + 6);
    EXPECT_EQ(r.right - r.left, 231);

    EXPECT_EQ(FittedRows(268, 49, 26, 2, 15), 12);
    // Here 40 - 49 - 26 - 2 is -37, and a plain division by 15 would give -2, so the result has to
    // be held at 0.
    EXPECT_EQ(FittedRows(40, 49, 26, 2, 15), 0); // a dialog too short for any row
}

struct Painted {
    int row, column;
    RECT rect;
};
// Filled by RecordingPainter and emptied in OwnerDraw's SetUp, so the sizes the tests check count
// the cells of one test alone.
std::vector<Painted> g_painted;

// Paints each cell in a sex colour, as the real painters do.
void RecordingPainter(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect) {
    // The rectangle is stored by value, because the pointer belongs to the dispatcher and the
    // tests look at it after the call has returned.
    g_painted.push_back({row, column, *rect});
    // The text colour is left changed on purpose: putting it back is the dispatcher's part, and
    // the first owner-draw test checks for that.
    SetTextColor(item->hDC, SexColour(COLOUR_FEMALE));
    RECT cell = *rect;
    DrawTextW(item->hDC, L"WWWW", -1, &cell, DT_LEFT | DT_SINGLELINE);
}

class OwnerDraw : public Screen {
  protected:
    void SetUp() override {
        Screen::SetUp();
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        // The negative height makes the bitmap top-down. At 32 bits a pixel GetPixel gives back
        // exact colours, which the comparisons need. It is 240 wide, as the dialog is, so column
        // 239 is the last pixel of a row.
        info.bmiHeader = {sizeof info.bmiHeader, 240, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        g_painted.clear();
    }
    void TearDown() override {
        // The bitmap must be out of the device context before it is deleted, as GDI does not
        // delete a bitmap that is still selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        Screen::TearDown();
    }
    // Builds by hand what a list would send with WM_DRAWITEM, so a test can draw one row in a
    // chosen state without a paint cycle.
    DRAWITEMSTRUCT Item(HWND list, int row, UINT state) {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = kListId;
        dis.itemID = row;
        dis.itemState = state;
        dis.hwndItem = list;
        dis.hDC = dc;
        // LVM_GETITEMRECT reads the kind of rectangle wanted from the left field and then
        // overwrites it with the answer.
        dis.rcItem.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&dis.rcItem));
        // Moves the row to the top of the bitmap and keeps its horizontal place. Painted
        // rectangles therefore match the list's own in left and right but not in top and bottom,
        // and the tests compare only left and right.
        OffsetRect(&dis.rcItem, 0, -dis.rcItem.top); // the bitmap holds just this row
        return dis;
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

TEST_F(OwnerDraw, ColumnsGetTheirRectanglesAndColoursAreRestored) {
    HWND list = ReportList(3);
    DRAWITEMSTRUCT dis = Item(list, 1, 0);
    // A colour the painter does not use, so finding it again afterwards shows that it was restored
    // and not merely left as it was.
    SetTextColor(dc, 0x00123456);
    SetBkColor(dc, 0x00FFFFFF);
    DrawOwnerItem(dialog, kListId, 3, &dis, RecordingPainter);
    EXPECT_EQ(GetTextColor(dc), 0x00123456u);
    EXPECT_EQ(GetBkColor(dc), 0x00FFFFFFu);

    ASSERT_EQ(g_painted.size(), 3u);
    RECT bounds = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&bounds));
    EXPECT_EQ(g_painted[0].row, 1);
    // The first of several columns is inset by 3 pixels on both sides: with a width of 100 its
    // text ends at 97. The other columns get their sub-item rectangles unchanged.
    EXPECT_EQ(g_painted[0].rect.left, bounds.left + 3);
    EXPECT_EQ(g_painted[0].rect.right, 100 - 3);
    // Starts at 1 because for sub-item 0 the list answers with the bounds of the whole row, not of
    // the first column.
    for (int c = 1; c < 3; ++c) {
        // On input the left field holds the kind of rectangle and the top field the column number;
        // both are overwritten by the answer.
        RECT sub = {LVIR_BOUNDS, c, 0, 0};
        SendMessageW(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&sub));
        EXPECT_EQ(g_painted[c].column, c);
        EXPECT_EQ(g_painted[c].rect.left, sub.left);
        EXPECT_EQ(g_painted[c].rect.right, sub.right);
    }
    EXPECT_EQ(GetPixel(dc, 239, 1), 0x00FFFFFFu); // unselected: the saved background
}

TEST_F(OwnerDraw, SelectedRowKeepsItsSexColoursOnTheHighlight) {
    HWND list = ReportList(1);
    DRAWITEMSTRUCT dis = Item(list, 0, ODS_SELECTED);
    // The column count passed is 1 although the list has three columns, so the painter must be
    // called once.
    DrawOwnerItem(dialog, kListId, 1, &dis, RecordingPainter);
    ASSERT_EQ(g_painted.size(), 1u);
    EXPECT_EQ(g_painted[0].rect.left, 0); // one column: no inset
    EXPECT_EQ(GetPixel(dc, 239, 1), GetSysColor(COLOR_HIGHLIGHT));
    bool red = false;
    const RECT& cell = g_painted[0].rect;
    // Looks through the first 30 pixels of the cell for one pixel of exactly the painter's colour;
    // the loops stop at the first one found.
    for (int x = cell.left; x < cell.left + 30 && !red; ++x)
        for (int y = cell.top; y < cell.bottom && !red; ++y)
            red = GetPixel(dc, x, y) == SexColour(COLOUR_FEMALE);
    EXPECT_TRUE(red);
}

TEST_F(Screen, ListOperations) {
    HWND list = ReportList(50);
    FitListToDialog(dialog, list, 49, 26);
    EXPECT_EQ(ListItemData(list, 3), 7003);
    // Rows run from 0 to 49, so 50 is the first that does not exist and gives -1.
    EXPECT_EQ(ListItemData(list, 50), -1);

    // Row 20 can reach the top only because 50 rows are far more than the fitted list shows at
    // once; a list cannot scroll past its last full page.
    ScrollToTop(list, 20);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 20);
    ScrollToTop(list, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);

    RECT sub = {LVIR_BOUNDS, 1, 0, 0};
    SendMessageW(list, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&sub));
    // Starts as a value that is no column, so the check below passes only if the hit test wrote
    // its answer.
    int column = -1;
    EXPECT_EQ(ListHitTest(list, sub.left + 5, sub.top + 2, &column), 2);
    EXPECT_EQ(column, 1);
}

TEST_F(Screen, ReportColumnsRowsAndSelection) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT, kListId, 0, 0, 240, 200);
    const int widths[3] = {90, 40, 70};
    const int formats[3] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT};
    InsertListColumns(list, widths, formats, 3);
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNW col = {};
        col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
        ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&col)));
        EXPECT_EQ(col.cx, widths[c]);
        // The format word can carry other flags than alignment, so only the alignment bits are
        // compared.
        EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, formats[c]);
        EXPECT_EQ(col.iSubItem, c);
    }
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT,
              LVS_EX_FULLROWSELECT);

    // The values are out of order on purpose: if rows were inserted sorted, row 0 would hold 7 and
    // not 41.
    for (LPARAM data : {LPARAM{41}, LPARAM{7}, LPARAM{19}})
        AppendListRow(list, data);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(ListItemData(list, 0), 41); // in the order appended
    EXPECT_EQ(ListItemData(list, 2), 19);

    LVITEMW mark = {};
    mark.state = mark.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // The list allows several selected rows, so rows 1 and 2 are both selected here and clearing
    // must reach more than the focused one.
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&mark));
    SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&mark));
    ClearListSelection(list);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED), 0);
}

// The rows a list reports changing to its parent while its selection is cleared.
std::vector<int> g_changedRows;
WNDPROC g_parentProc = nullptr;
LRESULT CALLBACK CountChanges(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        // Every notification begins with the same header, so its code can be read first; the row
        // is read only once the code shows that the structure is an NMLISTVIEW.
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (change->hdr.code == LVN_ITEMCHANGED) g_changedRows.push_back(change->iItem);
        // A virtual list may report a whole range of rows in this one message. It is recorded as
        // -2, which is no row and also differs from the -1 that stands for all rows, so the
        // comparison with a single row fails.
        if (change->hdr.code == LVN_ODSTATECHANGED) g_changedRows.push_back(-2);
    }
    return CallWindowProcW(g_parentProc, wnd, msg, wParam, lParam);
}

// A virtual list of many rows: clearing its selection changes the selected row alone, and
// leaves no row selected or focused.
TEST_F(Screen, ClearingTheSelectionOfALongVirtualList) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA | LVS_OWNERDRAWFIXED,
                      kListId);
    const int widths[1] = {180};
    const int formats[1] = {LVCFMT_LEFT};
    InsertListColumns(list, widths, formats, 1);
    constexpr int kRows = 300000;
    SendMessageW(list, LVM_SETITEMCOUNT, kRows, 0);
    // The list notifies its parent, so it is the dialog's procedure that is replaced. The old one
    // is kept for CountChanges to pass messages on to, and is put back at the end of the test.
    g_parentProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountChanges)));
    for (int row : {0, 123456, kRows - 1}) {
        SCOPED_TRACE(row);
        LVITEMW mark = {};
        mark.state = mark.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&mark));
        ASSERT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
        // Selecting the row sent notifications of its own, which must be dropped before the
        // clearing is measured.
        g_changedRows.clear();
        ClearListSelection(list);
        // Exactly one entry is expected, so selection and focus have to go in a single change: two
        // separate changes would record the row twice.
        EXPECT_EQ(g_changedRows, std::vector<int>{row});
        EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
        // A start of -1 makes the search begin before the first row, so row 0 is looked at too.
        EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), -1);
    }
    // Nothing selected: nothing to change.
    g_changedRows.clear();
    ClearListSelection(list);
    EXPECT_TRUE(g_changedRows.empty());
    SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_parentProc));
}

TEST_F(Screen, PointsOverControlsAndTheirFonts) {
    // A child counts as visible only while its parent is, and the dialog was created hidden.
    // SW_SHOWNA shows it without activating it.
    ShowWindow(dialog, SW_SHOWNA);
    HWND label = Child(L"STATIC", 0, 1400, 20, 30, 80, 16);
    EXPECT_TRUE(IsOverControl(dialog, 1400, POINT{20, 30}));
    // The label covers x from 20 to 99 and y from 30 to 45, so this is its last pixel inside; 100
    // and 46 are the first outside.
    EXPECT_TRUE(IsOverControl(dialog, 1400, POINT{99, 45}));
    EXPECT_FALSE(IsOverControl(dialog, 1400, POINT{100, 30})); // the right edge is outside
    EXPECT_FALSE(IsOverControl(dialog, 1400, POINT{50, 46}));
    EXPECT_FALSE(IsOverControl(dialog, 4242, POINT{20, 30})); // no such control
    ShowWindow(label, SW_HIDE);
    EXPECT_FALSE(IsOverControl(dialog, 1400, POINT{50, 35}));

    HFONT font = CreateBoldSystemFont();
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    {
        // The inner block ends the ControlDC before the font is deleted below. WM_SETFONT does not
        // hand the font over, so the test has to delete it.
        ControlDC cdc(dialog, 1400);
        EXPECT_EQ(GetCurrentObject(cdc.dc, OBJ_FONT), font);
    }
    DeleteObject(font);

    HDC dc = CreateCompatibleDC(nullptr);
    // The result is a brush cast to an integer, the form in which a dialog procedure answers
    // WM_CTLCOLORSTATIC. The text background set below is white like the brush, so no other shade
    // shows behind the letters.
    EXPECT_EQ(SexColouredStatic(dc, COLOUR_FEMALE),
              reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetTextColor(dc), SexColour(COLOUR_FEMALE));
    EXPECT_EQ(GetBkColor(dc), 0x00FFFFFFu);
    DeleteDC(dc);
}

TEST_F(Screen, ComboFromConsecutiveStrings) {
    Child(WC_COMBOBOXW, CBS_DROPDOWNLIST, kComboId, 0, 0, 100, 200);
    // Loads 6 strings from id 40064 on, so 40064 to 40069, and selects index 5, the last. The
    // strings must be in the resources of the test program itself.
    FillCombo(dialog, kComboId, GetModuleHandleW(nullptr), 40064, 6, 5);
    EXPECT_EQ(SendDlgItemMessageW(dialog, kComboId, CB_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(SendDlgItemMessageW(dialog, kComboId, CB_GETCURSEL, 0, 0), 5);
    wchar_t text[32];
    SendDlgItemMessageW(dialog, kComboId, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"General");
    SendDlgItemMessageW(dialog, kComboId, CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"All events");
    SelectCombo(dialog, kComboId, 2);
    EXPECT_EQ(SendDlgItemMessageW(dialog, kComboId, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(Screen, ButtonsEditsAndRectangles) {
    for (int i = 0; i < 3; ++i)
        Child(L"BUTTON", BS_RADIOBUTTON, kRadioFirst + i, 0, 20 * i, 80, 18);
    // With no button checked the answer is -1; otherwise it is the distance from the first id, so
    // 1102 - 1100 gives 2. The ids have to be consecutive for this.
    EXPECT_EQ(RadioChoice(dialog, kRadioFirst, kRadioFirst + 2), -1);
    CheckDlgButton(dialog, kRadioFirst + 2, BST_CHECKED);
    EXPECT_EQ(RadioChoice(dialog, kRadioFirst, kRadioFirst + 2), 2);

    HWND edit = Child(L"EDIT", 0, 1200, 10, 70, 100, 20);
    Child(L"EDIT", 0, 1201, 10, 95, 100, 20);
    TextLimit(dialog, 1200, 4);
    SetWindowTextW(edit, L"abcdefgh"); // the limit binds typing only
    SendMessageW(edit, EM_SETSEL, 0, -1);
    // Replacing the selection counts as typing, so with all eight letters selected only four of
    // the six digits fit.
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"123456"));
    wchar_t text[16];
    ReadText(dialog, 1200, text, 16);
    EXPECT_STREQ(text, L"1234");
    // The size counts the terminating zero, so 3 leaves room for two characters.
    ReadText(dialog, 1200, text, 3);
    EXPECT_STREQ(text, L"12");
    // Old content in the buffer shows that a missing control still yields an empty string and not
    // whatever was there.
    wcscpy(text, L"junk");
    ReadText(dialog, 4242, text, 16); // no such control
    EXPECT_STREQ(text, L"");

    // Only the first of the two edits was changed, and one is enough for the whole range of ids.
    EXPECT_TRUE(AnyModified(dialog, 1200, 1201)); // EM_REPLACESEL with undo marks it
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(AnyModified(dialog, 1200, 1201));

    FocusAtEnd(dialog, 1200);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Start and end both equal the length of "1234", so the caret is behind the last character and
    // nothing is selected.
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 4u);

    // The edit runs from 10 to 110, and the extra 1 makes 101. The bottom checked below is the
    // plain 70 + 20, with nothing added.
    EXPECT_EQ(ControlWidth(dialog, 1200), 101); // right - left + 1
    EXPECT_EQ(ControlLeft(dialog, 1200), 10);
    EXPECT_EQ(ControlBottom(dialog, 1200), 90);

    StyleBit(dialog, 1200, ES_NUMBER, true);
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_NUMBER);
    StyleBit(dialog, 1200, ES_NUMBER, false);
    EXPECT_FALSE(GetWindowLongW(edit, GWL_STYLE) & ES_NUMBER);
}

TEST_F(Screen, TreeHitTest) {
    HWND tree = Child(WC_TREEVIEWW, 0, 1300, 0, 0, 200, 200);
    TVINSERTSTRUCTW ins = {};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<wchar_t*>(L"Smith, John");
    HTREEITEM first = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    RECT r = {};
    // The message expects the item handle in the first bytes of the rectangle that will receive
    // the answer. Copying bytes works for any handle size; a 64-bit handle fills left and top.
    std::memcpy(&r, &first, sizeof first); // TVM_GETITEMRECT takes the item in the rect
    // TRUE asks for the rectangle of the text alone, so a point 2 pixels inside it is on the
    // item's label.
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(TreeHitTest(tree, r.left + 2, r.top + 2), first);
    // The tree is 200 high with a single item at the top, so this point is in the empty part below
    // and hits nothing.
    EXPECT_EQ(TreeHitTest(tree, 5, 190), nullptr);
}

// A menu bar that answers SHCMBM_GETSUBMENU for button 500 with a popup of its own.
HMENU g_popup = nullptr;
LRESULT CALLBACK BarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // Any other button gets 0, meaning no menu; the call with 777 below relies on that.
    if (msg == SHCMBM_GETSUBMENU) return lp == 500 ? reinterpret_cast<LRESULT>(g_popup) : 0;
    return DefWindowProcW(w, msg, wp, lp);
}

TEST_F(Screen, MenuBarButtonsAndItems) {
    HWND bar = Child(TOOLBARCLASSNAMEW, CCS_NORESIZE, 1400, 0, 240, 240, 26);
    // The toolbar must know the size of TBBUTTON before buttons are added, because it reads the
    // array by that size.
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBBUTTON buttons[2] = {};
    buttons[0].idCommand = 500;
    buttons[1].idCommand = 501;
    for (TBBUTTON& b : buttons) {
        b.iBitmap = I_IMAGENONE;
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = BTNS_BUTTON;
    }
    SendMessageW(bar, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));
    MenuBarButtonState(bar, 501, false);
    EXPECT_FALSE(SendMessageW(bar, TB_GETSTATE, 501, 0) & TBSTATE_ENABLED);
    MenuBarButtonState(bar, 501, true);
    EXPECT_TRUE(SendMessageW(bar, TB_GETSTATE, 501, 0) & TBSTATE_ENABLED);
    MenuBarButtonVisible(bar, 500, false);
    EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONHIDDEN, 500, 0));
    MenuBarButtonVisible(bar, 500, true);
    EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONHIDDEN, 500, 0));

    g_popup = CreatePopupMenu();
    AppendMenuW(g_popup, MF_STRING, 40073, L"Exit");
    // Replaced only after the button checks: BarProc passes other messages to DefWindowProcW and
    // not to the toolbar's own procedure, so TB_ messages no longer work from here on.
    SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BarProc));
    MenuItemEnabled(bar, 500, 40073, false);
    EXPECT_TRUE(GetMenuState(g_popup, 40073, MF_BYCOMMAND) & MF_GRAYED);
    MenuItemEnabled(bar, 500, 40073, true);
    EXPECT_FALSE(GetMenuState(g_popup, 40073, MF_BYCOMMAND) & MF_GRAYED);
    // The item was enabled just before, so if the call reached the popup in spite of the unknown
    // button, the item would turn grey.
    MenuItemEnabled(bar, 777, 40073, false); // no such sub-menu: nothing happens
    EXPECT_FALSE(GetMenuState(g_popup, 40073, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(g_popup);
}

TEST(Fonts, BoldSystemFont) {
    LOGFONTW system = {}, bold = {};
    DevGetSystemFont(&system);
    HFONT font = CreateBoldSystemFont();
    ASSERT_NE(font, nullptr);
    GetObjectW(font, sizeof bold, &bold);
    EXPECT_EQ(bold.lfWeight, 700);
    EXPECT_EQ(bold.lfHeight, system.lfHeight);
    EXPECT_STREQ(bold.lfFaceName, system.lfFaceName);
    DeleteObject(font);

    HDC dc = CreateCompatibleDC(nullptr);
    HFONT saved = nullptr, made = nullptr;
    // When switched on, the call puts the font that was in use into saved and the underlined one
    // into made; the call with false needs both again to undo it.
    UnderlinedText(true, dc, &saved, &made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), made);
    LOGFONTW underlined = {};
    GetObjectW(made, sizeof underlined, &underlined);
    EXPECT_EQ(underlined.lfUnderline, 1);
    // Copied because the next call gets the address of saved and could change it.
    HFONT previous = saved;
    UnderlinedText(false, dc, &saved, &made);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), previous);
    DeleteDC(dc);
}

using TitleText = TahomaDc;

TEST_F(TitleText, KeepsEightyCharactersThenShortens) {
    // One more than the character limit, for the terminating zero.
    wchar_t out[kTitleChars + 1];
    FitTitleText(dc, L"Family files", 200, out);
    EXPECT_STREQ(out, L"Family files");

    std::wstring longTitle(100, L'i');
    // The width of 10000 is far more than 100 narrow letters need, so only the character limit
    // acts. The cut at 80 adds no ellipsis.
    FitTitleText(dc, longTitle.c_str(), 10000, out);
    EXPECT_EQ(std::wstring(out), std::wstring(80, L'i'));

    // This title is shorter than 80 characters, so here only the width of 120 shortens it. The
    // result ends in the single ellipsis character, which has to fit within the width too, with at
    // least one letter before it.
    FitTitleText(dc, L"Descendants of Wolfeschlegelstein, Hubert Blaine", 120, out);
    size_t n = wcslen(out);
    ASSERT_GE(n, 2u);
    EXPECT_EQ(out[n - 1], L'\x2026');
    EXPECT_LE(W(out), 120);
}

TEST(TitleStrip, LineAndBackground) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof info.bmiHeader, 240, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 240, 40};
    // The bitmap starts grey so that both white that was painted and rows that were left alone can
    // be told apart.
    HBRUSH grey = CreateSolidBrush(0x00808080);
    FillRect(dc, &all, grey);
    DeleteObject(grey);

    // With 0 as the last argument the strip fills rows 0 to 19 with white, draws the black line at
    // row 20 and leaves row 21 onwards grey. The pixels checked at x 238 lie far right of the
    // short title.
    EraseTitleStrip(dc, L"Family files", 0);
    EXPECT_EQ(GetPixel(dc, 0, 20), 0u); // the line, across the whole width
    EXPECT_EQ(GetPixel(dc, 239, 20), 0u);
    EXPECT_EQ(GetPixel(dc, 238, 5), 0x00FFFFFFu);  // the cleared strip
    EXPECT_EQ(GetPixel(dc, 238, 25), 0x00808080u); // below is left alone

    // Begins at row 21, just under the line. The pixel checked is the one found grey before, so
    // the change to white comes from this call.
    FillBelowTitle(dc, 0, 21, 240, 40);
    EXPECT_EQ(GetPixel(dc, 238, 25), 0x00FFFFFFu);

    bool blue = false;
    // The title's place is not checked exactly: one pixel of the title colour between x 2 and 119
    // above the line is enough.
    for (int x = 2; x < 120 && !blue; ++x)
        for (int y = 0; y < 20 && !blue; ++y)
            blue = GetPixel(dc, x, y) == kTitleColour;
    EXPECT_TRUE(blue);

    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
