// What the shell's own files share: its fonts and colours, the navigation bar's bookkeeping
// and the pieces of tap-and-hold that the dialog and control hooks reuse.
#pragma once
#include "device/shell/shell.h"

// Colours of the shell's own windows.
#define SHELL_NAVBAR_COLOR RGB(16, 44, 112)
#define SHELL_NAVBAR_TEXT RGB(255, 255, 255)
#define SHELL_BAR_COLOR RGB(214, 214, 214)
#define SHELL_KEY_COLOR RGB(250, 250, 250)
#define SHELL_KEY_DOWN_COLOR RGB(16, 44, 112)
#define SHELL_EDGE_COLOR RGB(128, 128, 128)

// Tahoma 8 and its bold face, created once for the process and never deleted.
HFONT ShellFont();
HFONT ShellBoldFont();
// Registers a window class of the shell (once); false when it cannot.
bool ShellRegisterClass(const wchar_t* name, WNDPROC proc);
// The navigation bar, the menu bars' window and the input panel.
bool IsShellWindow(HWND hwnd);

// WM_DISPLAYCHANGE (the navigation bar takes it): reads the screen's new size and lays out
// for it, in this order, the input panel, the menu bars, the navigation bar and the
// full-screen screens; then tells every other top-level window (SETTINGCHANGE_RESET).
void ShellDisplayChanged();
void SipScreenChanged();
void MenuBarScreenChanged();
void NavBarScreenChanged();

// Where SHInitDialog put a screen, and where it puts it again when the screen is turned.
enum ScreenPlacement {
    SCREEN_AS_MADE,       // left as the dialog made it
    SCREEN_ABOVE_MENUBAR, // below the navigation bar, above the menu bar
    SCREEN_TO_BOTTOM,     // below the navigation bar, to the bottom of the screen
};
// The rectangle of a full-screen screen (screen coordinates).
RECT ScreenRect(ScreenPlacement placement);

// The navigation bar's list of screens, innermost last.
void NavBarAddScreen(HWND dlg, bool doneButton, ScreenPlacement placement);
void NavBarScreenActivated(HWND dlg);
void NavBarRemoveScreen(HWND dlg);
void NavBarRefresh();
// Calls fn for every screen the navigation bar knows.
void NavBarForEachScreen(void (*fn)(HWND dlg));
// Where the screen stands in that list (0 outermost), or -1 when it is not a screen.
int NavBarScreenDepth(HWND dlg);

// Shows the menu bar of the innermost screen that has one (NavBarRefresh calls it).
void MenuBarRefresh();
// Destroys the menu bars of a screen that is being destroyed.
void MenuBarScreenGone(HWND screen);

// The input panel's button in the menu bars' window (sipbutton.cpp): its rectangle in the
// window, its painting, a press at a client point of the window (false when it is not on the
// button), and a repaint after the panel went up or down.
RECT SipButtonRect(HWND host);
void SipButtonPaint(HWND host, HDC dc);
bool SipButtonPress(HWND host, LPARAM point);
void SipButtonChanged();

// Cuts the input panel's rectangle out of the screen's window while the panel is shown,
// and gives the screen its whole window back while it is hidden. Under Wine the host
// display stacks a window it shows above every other, whatever the window order says, so
// a screen shown after the panel would otherwise cover it there.
void SipClipScreen(HWND dlg);

// Waits while the left button stays down near screenPt (screen coordinates), with the mouse
// captured by hwnd. True once delayMs have passed; false when the button is released or
// the pen moves away first. The releasing WM_LBUTTONUP stays in the queue.
bool ShellWaitForHold(HWND hwnd, POINT screenPt, DWORD delayMs);

// Makes a list view or tree view report tap-and-hold to its parent; a list view with a
// border gets the device's border (below).
void ShellHookGestures(HWND control);
// A list view that the dialog manager gave a 3-D client edge for its border gets a plain
// one-pixel border back; true when the list has a border. The border is SHELL_LIST_BORDER
// pixels (one at 96 DPI); the list's hook reserves what WS_BORDER does not.
#define SHELL_LIST_BORDER SCALEX(1)
bool ShellFlattenListBorder(HWND list);
// Draws the list's border in black (after its own non-client painting).
void ShellPaintListBorder(HWND list);

// Set while a screen's right press is being handed to its dialog procedure as a left press:
// SHRecognizeGesture then recognises a hold at once and clears it.
extern bool g_shellRightPress;
