// Tap-and-hold: SHRecognizeGesture in a screen's WM_LBUTTONDOWN, and the list views and
// tree views of a screen reporting NM_RECOGNIZEGESTURE then WM_CONTEXTMENU.
#include "tests/shell/shelltest.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {

const int kLabelId = 1001, kListId = 1010, kTreeId = 1011;

// The constructor passes the number of these items as a literal 3, which has to change along with
// this table.
const DlgItemSpec kItems[] = {
    {L"STATIC", L"Father: John Smith", kLabelId, SS_LEFT, 4, 4, 120, 10},
    {WC_LISTVIEWW, L"", kListId, LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | WS_BORDER, 4, 20,
     150, 60},
    {WC_TREEVIEWW, L"", kTreeId, TVS_HASLINES | WS_BORDER, 4, 90, 150, 60},
};

// HOLD keeps the pen down until the expected message arrives, and MOVE_AWAY keeps it down just as
// long as a hold would need but shifts it first.
enum Action { HOLD, TAP, RIGHT, MOVE_AWAY };

// A screen with a label, a three-row list and a two-item tree. The window writes to the log
// through a pointer, so an instance must not be copied or moved while its window exists.
struct GestureScreen {
    ScreenLog log;
    HWND dlg = nullptr, list = nullptr, tree = nullptr;
    HTREEITEM treeItems[2] = {};

    explicit GestureScreen(bool gestureOnPress = false) {
        // Set before the window is made. With it the screen calls SHRecognizeGesture on a press
        // and keeps each answer in gestureResults.
        log.gestureOnPress = gestureOnPress;
        dlg = MakeScreen(L"Gestures", kItems, 3, &log);
        list = GetDlgItem(dlg, kListId);
        tree = GetDlgItem(dlg, kTreeId);
        const wchar_t* names[] = {L"Ann", L"Bob", L"Cid"};
        FillTextList(list, 200, names, 3);
        // The tree gets only the first two names, so valid item indexes are 0 and 1, while the
        // list has rows 0 to 2.
        for (int i = 0; i < 2; ++i) {
            TVINSERTSTRUCTW ins = {};
            ins.hParent = TVI_ROOT;
            ins.hInsertAfter = TVI_LAST;
            ins.item.mask = TVIF_TEXT;
            ins.item.pszText = (wchar_t*)names[i];
            treeItems[i] = (HTREEITEM)SendMessageW(tree, TVM_INSERTITEMW, 0, (LPARAM)&ins);
        }
        // Messages caused by building the screen arrive here and are then dropped, so the counts
        // in a test start from zero.
        Pump(50);
        log.events.clear();
    }
    ~GestureScreen() {
        // The log is a member and outlives this body, so messages sent during destruction still
        // have somewhere to go.
        DestroyWindow(dlg);
        Pump(20);
    }
    // A point on a list row or tree item, in the control's client coordinates.
    POINT RowPoint(int row) const {
        RECT rc = {};
        // LVM_GETITEMRECT reads the wanted part of the row from left before it overwrites the
        // rectangle.
        rc.left = LVIR_LABEL;
        SendMessageW(list, LVM_GETITEMRECT, row, (LPARAM)&rc);
        return POINT{rc.left + 10, (rc.top + rc.bottom) / 2};
    }
    POINT ItemPoint(int i) const {
        RECT rc = {};
        // A 64-bit handle is wider than left and spills into top, which is why it is copied as
        // bytes and not assigned.
        memcpy(&rc, &treeItems[i], sizeof treeItems[i]); // TVM_GETITEMRECT takes the item there
        // TRUE asks for the rectangle of the item's text alone, so the point lands on the text and
        // not on the lines before it.
        SendMessageW(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&rc);
        return POINT{rc.left + 5, (rc.top + rc.bottom) / 2};
    }
};

// Works on its own copy of the point, so the caller keeps the client coordinates to compare with
// later.
POINT ToScreen(HWND hwnd, POINT pt) {
    ClientToScreen(hwnd, &pt);
    return pt;
}

// Position of the first matching event, used to compare the order of two messages. A missing event
// gives -1, which would pass as earlier than anything, so callers check the counts first.
int IndexOf(const ScreenLog& log, UINT msg, UINT_PTR code) {
    for (size_t i = 0; i < log.events.size(); ++i)
        if (log.events[i].msg == msg && log.events[i].code == code) return (int)i;
    return -1;
}

// Performs the action at a screen point and lets its messages arrive.
void Perform(Action action, POINT pt, const std::function<bool()>& arrived) {
    switch (action) {
    case HOLD:
        PenDown(pt);
        // The pen is lifted as soon as the message is there, or after three seconds without it.
        // Only this case calls arrived, so the other actions may pass nullptr.
        PumpUntil(arrived, 3000);
        PenUp(pt);
        break;
    case TAP: Tap(pt); break;
    case RIGHT: RightClick(pt); break;
    case MOVE_AWAY:
        PenDown(pt);
        // Three times the slop is clearly too far for a hold.
        PenMove(POINT{pt.x + 3 * SHELL_HOLD_SLOP, pt.y});
        // Waits past the hold delay with the pen still down, so a gesture that ignored the
        // movement would have time to show up.
        Pump(SHELL_HOLD_DELAY_MS + 300);
        PenUp(POINT{pt.x + 3 * SHELL_HOLD_SLOP, pt.y});
        break;
    }
    // Leaves time for late messages; without it a check for none, or for exactly one, could pass
    // too early.
    Pump(200);
}

TEST(ListGesture, HoldAndRightClickReportThePointThenOpenTheContextMenu) {
    struct Case {
        bool tree;
        Action action;
        int target; // row or item index
    } cases[] = {{false, HOLD, 1}, {false, RIGHT, 2}, {true, HOLD, 1}, {true, RIGHT, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tree " << c.tree << " action " << c.action);
        GestureScreen s;
        HWND control = c.tree ? s.tree : s.list;
        POINT client = c.tree ? s.ItemPoint(c.target) : s.RowPoint(c.target);
        POINT screen = ToScreen(control, client);
        // The context menu message is the later of the two, so once it has arrived the
        // notification is in the log as well.
        Perform(c.action, screen, [&] { return s.log.Count(WM_CONTEXTMENU) > 0; });

        // Has to be fatal, because the pointer that Find returns is used right after it.
        ASSERT_EQ(1, s.log.Count(WM_NOTIFY, NotifyCode(NM_RECOGNIZEGESTURE)));
        const ScreenEvent* g = s.log.Find(WM_NOTIFY, NotifyCode(NM_RECOGNIZEGESTURE));
        EXPECT_EQ(control, g->from);
        // The notification carries client coordinates of the control, while the context menu
        // message below carries screen coordinates of the same spot.
        EXPECT_EQ(client.x, g->pt.x);
        EXPECT_EQ(client.y, g->pt.y);
        if (c.tree) {
            // A tree reports the item's handle; a list reports the row index.
            EXPECT_EQ((LONG_PTR)s.treeItems[c.target], g->item);
            TVHITTESTINFO hit = {};
            hit.pt = g->pt;
            EXPECT_EQ(s.treeItems[c.target],
                      (HTREEITEM)SendMessageW(s.tree, TVM_HITTEST, 0, (LPARAM)&hit));
        } else {
            EXPECT_EQ(c.target, g->item);
            // What the family-file chooser does with it.
            LVHITTESTINFO hit = {};
            hit.pt = g->pt;
            EXPECT_EQ(c.target, SendMessageW(s.list, LVM_HITTEST, 0, (LPARAM)&hit));
        }

        ASSERT_EQ(1, s.log.Count(WM_CONTEXTMENU));
        const ScreenEvent* menu = s.log.Find(WM_CONTEXTMENU, 0);
        EXPECT_EQ(control, menu->from);
        EXPECT_EQ(screen.x, menu->pt.x);
        EXPECT_EQ(screen.y, menu->pt.y);
        EXPECT_LT(IndexOf(s.log, WM_NOTIFY, NotifyCode(NM_RECOGNIZEGESTURE)),
                  IndexOf(s.log, WM_CONTEXTMENU, 0));
        // The same press must not also count as a click, or the screen would act on the row
        // besides opening the menu.
        EXPECT_EQ(0, s.log.Count(WM_NOTIFY, NM_CLICK));
        EXPECT_EQ(0, s.log.Count(WM_NOTIFY, NM_RCLICK));
    }
}

TEST(ListGesture, QuickTapOrMovingPenStaysAnOrdinaryClick) {
    struct Case {
        bool tree;
        Action action;
    } cases[] = {{false, TAP}, {false, MOVE_AWAY}, {true, TAP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tree " << c.tree << " action " << c.action);
        GestureScreen s;
        HWND control = c.tree ? s.tree : s.list;
        POINT client = c.tree ? s.ItemPoint(1) : s.RowPoint(2);
        Perform(c.action, ToScreen(control, client), nullptr);
        EXPECT_EQ(0, s.log.Count(WM_NOTIFY, NotifyCode(NM_RECOGNIZEGESTURE)));
        EXPECT_EQ(0, s.log.Count(WM_CONTEXTMENU));
        // For the moved pen only the absence of a gesture is checked; what follows holds for taps.
        if (c.action != TAP) continue;
        ASSERT_EQ(1, s.log.Count(WM_NOTIFY, NM_CLICK));
        if (c.tree) {
            const ScreenEvent* sel = s.log.Find(WM_NOTIFY, TVN_SELCHANGEDW);
            ASSERT_NE(nullptr, sel);
            EXPECT_EQ(TVC_BYMOUSE, sel->item);
            // The tap has also moved the tree's selection to the item, not just sent the
            // notification.
            EXPECT_EQ(s.treeItems[1],
                      (HTREEITEM)SendMessageW(s.tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        } else {
            EXPECT_EQ(2, s.log.Find(WM_NOTIFY, NM_CLICK)->item);
            EXPECT_EQ(2, SendMessageW(s.list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED));
        }
    }
}

TEST(ListGesture, LiftingThePenOnTheOpenContextMenuChoosesNothing) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 40093, L"Rename");
    AppendMenuW(menu, MF_STRING, 40095, L"Delete");
    GestureScreen s;
    s.log.contextMenu = menu;
    POINT pt = ToScreen(s.list, s.RowPoint(0));
    // These are static because the timer callback has to be a lambda without captures. They are
    // set again below, since they keep their values if the test is repeated in one process.
    static POINT penAt;
    static int ticks;
    penAt = pt;
    ticks = 0;
    // Inside the menu's loop: lift the pen, wait a little, then close the menu.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        // #32768 is the system's window class for popup menus. Ticks count only while one is
        // visible, so the pen is not lifted before the menu is open.
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (!popup || !IsWindowVisible(popup)) return;
        if (++ticks == 1) PenUp(penAt);
        // The sixth tick comes about 250 ms after the pen was lifted on the first, time enough for
        // a wrong choice to be made before Escape closes the menu.
        if (ticks >= 6) PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    PenDown(pt);
    PumpUntil([&] { return ticks >= 6; }, 4000);
    Pump(200);
    KillTimer(nullptr, timer);
    // Shows that the menu really stayed open through the lift; otherwise the check for no command
    // would prove nothing.
    EXPECT_GE(ticks, 6);
    EXPECT_EQ(1, s.log.Count(WM_CONTEXTMENU));
    EXPECT_EQ(0, s.log.Count(WM_COMMAND));
    DestroyMenu(menu);
}

TEST(RecognizeGesture, TellsAHoldFromATapInTheScreensPress) {
    struct Case {
        Action action;
        DWORD result;
        int contextMenus;
    } cases[] = {
        {HOLD, GN_CONTEXTMENU, 1}, {TAP, 0, 0}, {MOVE_AWAY, 0, 0}, {RIGHT, GN_CONTEXTMENU, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action);
        GestureScreen s(true);
        RECT label;
        GetWindowRect(GetDlgItem(s.dlg, kLabelId), &label);
        // A plain static control lets mouse input through to its parent, so a press on the label
        // arrives as the dialog's own WM_LBUTTONDOWN.
        POINT pt = {label.left + 10, (label.top + label.bottom) / 2};
        Perform(c.action, pt, [&] { return !s.log.gestureResults.empty(); });
        // One press gives one answer, even when that answer is 0 for no gesture.
        ASSERT_EQ(1u, s.log.gestureResults.size());
        EXPECT_EQ(c.result, s.log.gestureResults[0]);
        ASSERT_EQ(c.contextMenus, s.log.Count(WM_CONTEXTMENU));
        if (c.contextMenus) {
            const ScreenEvent* menu = s.log.Find(WM_CONTEXTMENU, 0);
            EXPECT_EQ(s.dlg, menu->from);
            EXPECT_EQ(pt.x, menu->pt.x);
            EXPECT_EQ(pt.y, menu->pt.y);
        }
    }
}

TEST(RecognizeGesture, NotifyParentSendsTheGestureToTheClientsParent) {
    GestureScreen s;
    HWND label = GetDlgItem(s.dlg, kLabelId);
    POINT client = {10, 5};
    // The pen is already down when the function is called directly below. This screen does not
    // recognize gestures on a press, so the notification can only come from that call.
    PenDown(ToScreen(label, client));
    // The label is the client window, so its parent, the dialog, receives the notification and
    // logs it. SHRG_RETURNCMD makes the gesture the return value as well.
    SHRGINFO rg = {sizeof rg, label, client, SHRG_RETURNCMD | SHRG_NOTIFYPARENT};
    EXPECT_EQ((DWORD)GN_CONTEXTMENU, SHRecognizeGesture(&rg));
    PenUp(ToScreen(label, client));
    Pump(100);
    const ScreenEvent* g = s.log.Find(WM_NOTIFY, NotifyCode(NM_RECOGNIZEGESTURE));
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(label, g->from);
    EXPECT_EQ(client.x, g->pt.x);
}

TEST(RecognizeGesture, NoWindowNoGesture) {
    // Both a missing structure and a structure without a window give 0, the same answer as a tap.
    EXPECT_EQ(0u, SHRecognizeGesture(nullptr));
    SHRGINFO rg = {sizeof rg, nullptr, {0, 0}, SHRG_RETURNCMD};
    EXPECT_EQ(0u, SHRecognizeGesture(&rg));
}

} // namespace
