// Menu-bar buttons (the bar is a toolbar) and sub-menu items.
#include "draw/menubar.h"
#include "device/shell/shell.h"

#include <windowsx.h>

// Changes menu-bar buttons with toolbar messages and popup items through menu handles.
// MenuItemEnabled asks the bar for its sub-menu, while TrackContextMenu loads a menu for one use
// and destroys it.
void MenuBarButtonState(HWND menuBar, int buttonId, bool enabled) {
    // TB_SETSTATE replaces the whole state, so a hidden button shows again after this; hide it
    // afterwards.
    SendMessageW(menuBar, TB_SETSTATE, buttonId, MAKELONG(enabled ? TBSTATE_ENABLED : 0, 0));
}

void MenuBarButtonVisible(HWND menuBar, int buttonId, bool visible) {
    SendMessageW(menuBar, TB_HIDEBUTTON, buttonId, MAKELONG(!visible, 0));
}

void MenuItemEnabled(HWND menuBar, int subMenuId, int itemId, bool enabled) {
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuBar, SHCMBM_GETSUBMENU, 0, subMenuId));
    if (menu) EnableMenuItem(menu, itemId, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void TrackContextMenu(HWND dialog, HINSTANCE library, int menuId, LPARAM screenPoint) {
    HMENU menu = LoadMenuW(library, MAKEINTRESOURCEW(menuId));
    if (!menu) return;
    TrackPopupMenuEx(GetSubMenu(menu, 0), 0, GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint),
                     dialog, nullptr);
    DestroyMenu(menu);
}
