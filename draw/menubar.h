// Buttons of a screen's menu bar and the items of their popup sub-menus, by identifier;
// context menus from menu resources.
#pragma once
#include <windows.h>

void MenuBarButtonState(HWND menuBar, int buttonId, bool enabled);
void MenuBarButtonVisible(HWND menuBar, int buttonId, bool visible);
// Enables the item of the sub-menu of menu-bar button `subMenuId`, or greys it.
void MenuItemEnabled(HWND menuBar, int subMenuId, int itemId, bool enabled);
// WM_CONTEXTMENU: the first popup of the library's menu `menuId` at the message's screen
// point; the chosen item comes to the dialog as WM_COMMAND.
void TrackContextMenu(HWND dialog, HINSTANCE library, int menuId, LPARAM screenPoint);
