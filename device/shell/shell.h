// The handheld's shell: full-screen dialogs under a navigation bar, menu bars along the
// bottom, tap-and-hold recognition and the input panel, under the platform's names.
//
// The screen is the desktop as the system reports it (SM_CXSCREEN x SM_CYSCREEN; 240 x 320
// or 480 x 640 on the device, 320 x 240 or 640 x 480 turned). From the top: the navigation
// bar (SHELL_NAVBAR_HEIGHT), the full-screen dialog from there to the bottom of the screen,
// over the dialog's last SHELL_MENUBAR_HEIGHT pixels its menu bar, and above the menu bar the
// input panel when it is shown. Every size of the shell's is a 96-DPI value scaled to the
// device's DPI (device/system/scale.h): the bars are 26 pixels high at 96 DPI, 52 at 192.
//
// Everything runs on the calling thread: the shell's windows belong to the thread that first
// calls SHInitDialog or SipShowIM.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "device/system/scale.h"

// ---- Layout ---------------------------------------------------------------------------

#define SHELL_NAVBAR_HEIGHT SCALEY(26)
#define SHELL_MENUBAR_HEIGHT SCALEY(26)
#define SHELL_SIP_HEIGHT SCALEY(80)
// The input panel's button at the right end of the menu bar, and its keyboard sign.
#define SHELL_SIP_BUTTON_WIDTH SCALEX(26)
#define SHELL_SIP_ICON_WIDTH SCALEX(17)
#define SHELL_SIP_ICON_HEIGHT SCALEY(11)

// The screen's size in pixels, as it is turned now.
int ShellScreenWidth();
int ShellScreenHeight();

// When the display changes size (the screen is turned: WM_DISPLAYCHANGE), the shell lays its
// bars and the input panel out again, gives every full-screen screen the new screen (WM_SIZE)
// and then sends WM_SETTINGCHANGE with SETTINGCHANGE_RESET to every top-level window of the
// thread but its own, so that the screens lay themselves out for it.
#define SETTINGCHANGE_RESET 0x3002

// ---- Full-screen dialogs --------------------------------------------------------------

#define SHIDIM_FLAGS 0x0001

#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010

struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
typedef SHINITDLGINFO* PSHINITDLGINFO;

// Sets up a screen. SHIDIF_SIZEDLGFULLSCREEN (or SHIDIF_FULLSCREENNOMENUBAR) removes the
// dialog's caption and frame and places it at (0, SHELL_NAVBAR_HEIGHT) - (width, height).
// (SHIDIF_SIZEDLGFULLSCREEN stops it above the menu bar's SHELL_MENUBAR_HEIGHT pixels.)
// SHIDIF_DONEBUTTON gives the navigation bar an OK button that sends WM_COMMAND IDOK to the
// dialog. SHIDIF_SIPDOWN hides the input panel. The navigation bar shows the window text of
// the innermost screen (the one set up or activated last and not yet destroyed) and follows
// its WM_SETTEXT. List views and tree views among the dialog's children report tap-and-hold
// (NM_RECOGNIZEGESTURE below). The dialog's default grey background becomes white.
BOOL SHInitDialog(PSHINITDLGINFO info);

// Rewrites a copy of a dialog template (DLGTEMPLATE or DLGTEMPLATEEX) of a full-screen
// screen so that its dialog is made without caption or frame and, once the dialog units
// of the screens' font are known (from the first screen), where SHInitDialog puts a full
// screen: SHInitDialog then has no window change left to make.
void ShellPlaceScreenTemplate(BYTE* tmpl, size_t size);

// Moves and sizes the controls of a dialog to where the dialog template templateName of
// instance puts them (dialog units of the dialog's own font), as a screen that turns between
// portrait and landscape takes its other layout: the two templates hold the same controls.
// Controls with an id are found by it, the unnamed ones (id -1, labels) in template order;
// what the controls hold and whether they show stays as it is. False when the template
// cannot be read.
BOOL RelayoutDialog(HINSTANCE instance, HWND dlg, LPCWSTR templateName);
// The screen is wider than it is high.
bool ShellIsLandscape();

// The navigation bar window (NULL before the first SHInitDialog) and, in screen
// coordinates, its OK button (false while the innermost screen has none).
HWND ShellNavBarWindow();
bool ShellNavBarOkRect(RECT* rc);
// The window along the bottom of the screen in which the menu bars stand (NULL before the
// first SHCreateMenuBar); it shows the innermost screen's bar.
HWND ShellMenuBarWindow();
// The screen the navigation bar currently belongs to, or NULL.
HWND ShellActiveScreen();

// ---- Menu bars ------------------------------------------------------------------------

#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

// cbSize is not checked: callers pass either this record's size or the device's 36 bytes.
struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
};
typedef SHMENUBARINFO* PSHMENUBARINFO;

// The images of a menu bar's bitmap: 16 x 16 below 192 DPI, 32 x 32 from 192 DPI (the 2x
// bitmaps, BitmapScale).
#define SHELL_MENUBAR_IMAGE (16 * BitmapScale())

// Creates the menu bar of hwndParent from the MENUEX resource nToolBarId of hInstRes. Each
// top-level item is a text button: a plain item sends WM_COMMAND with its id to hwndParent,
// a POPUP opens its items above the button and the chosen item arrives at hwndParent as
// WM_COMMAND. SHCMBF_EMPTYBAR makes a bar without buttons, SHCMBF_HIDDEN a hidden one. With
// nBmpId, the bitmap's cBmpImages images of SHELL_MENUBAR_IMAGE square are added to the bar
// (TB_ADDBITMAP), ready for TB_ADDBUTTONS. hwndMB receives the bar: a toolbar control
// (TOOLBARCLASSNAME), so TB_SETSTATE, TB_HIDEBUTTON, TB_ADDBUTTONS and the other toolbar messages
// work on it with the button ids. The bar is a child of the parent and is destroyed with it. False
// when the resource cannot be loaded (hwndMB is then NULL). Unless made with
// SHCMBF_HIDESIPBUTTON, the bar shows the input panel's button at its right end
// (SHELL_SIP_BUTTON_WIDTH wide, beside the buttons); a tap on it puts the panel up, or down
// when it is up (SipShowIM, with WM_SETTINGCHANGE to the screens).
BOOL SHCreateMenuBar(SHMENUBARINFO* info);

// The menu bar of a screen (its toolbar), or NULL.
HWND SHFindMenuBar(HWND screen);

// Menu-bar messages. SHCMBM_GETSUBMENU: wParam 0, lParam = the id of a POPUP button;
// returns its HMENU, or NULL. SHCMBM_GETMENU: the bar's whole menu.
#define SHCMBM_GETSUBMENU (WM_USER + 401)
#define SHCMBM_GETMENU (WM_USER + 402)

// ---- Tap-and-hold ---------------------------------------------------------------------

// The pen held down this long without moving more than SHELL_HOLD_SLOP pixels in either
// direction is a tap-and-hold; a right click counts as one at once.
#define SHELL_HOLD_DELAY_MS 500
#define SHELL_HOLD_SLOP SCALEX(4)

#define SHRG_RETURNCMD 0x0001
#define SHRG_NOTIFYPARENT 0x0002
#define SHRG_LONGDELAY 0x0008
#define SHRG_NOANIMATION 0x0010

#define GN_CONTEXTMENU 1000

// cbSize is not checked: the device's record is 20 bytes, this one larger.
struct SHRGINFO {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown; // client coordinates of hwndClient
    DWORD dwFlags;
};
typedef SHRGINFO* PSHRGINFO;

// Called on WM_LBUTTONDOWN: waits while the pen stays down at ptDown. Returns
// GN_CONTEXTMENU for a tap-and-hold and 0 when the pen is lifted or moves away first (the
// WM_LBUTTONUP stays queued for the window). A recognised hold also posts WM_CONTEXTMENU
// to hwndClient (wParam hwndClient, lParam the screen point), so callers act on that
// message and use the result only to tell a tap from a hold. With SHRG_NOTIFYPARENT the
// parent of hwndClient first receives NM_RECOGNIZEGESTURE. SHRG_LONGDELAY doubles the
// delay. A right press on a screen set up with SHInitDialog reaches its dialog procedure
// as a WM_LBUTTONDOWN that SHRecognizeGesture recognises at once.
DWORD SHRecognizeGesture(SHRGINFO* info);

// Sent (WM_NOTIFY) by the list views and tree views of a screen to their dialog when a
// tap-and-hold is recognised on them, followed by WM_CONTEXTMENU to the dialog (wParam the
// control, lParam the screen point). ptAction is in the control's client coordinates, ready
// for LVM_HITTEST or TVM_HITTEST; dwItemSpec is the list row or the tree item (HTREEITEM)
// under it, -1 or NULL when there is none. A quick tap reaches the control as an ordinary
// click (NM_CLICK, selection change).
#define NM_RECOGNIZEGESTURE (-50)

struct NMRGINFO {
    NMHDR hdr;
    POINT ptAction;
    DWORD_PTR dwItemSpec;
};
typedef NMRGINFO* PNMRGINFO;

// ---- Input panel ----------------------------------------------------------------------

#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004

#define SPI_SETSIPINFO 224
#define SPI_GETSIPINFO 225

struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
};

// Shows (SIPF_ON) or hides (SIPF_OFF) the input panel: a soft keyboard of
// SHELL_SIP_HEIGHT pixels directly above the menu bar that types into the focused window
// and never takes the focus. When its state changes, every top-level window of the thread
// receives WM_SETTINGCHANGE with wParam SPI_SETSIPINFO.
BOOL SipShowIM(DWORD flags);

// fdwFlags: SIPF_ON | SIPF_DOCKED while shown, else SIPF_DOCKED. rcVisibleDesktop: the
// screen below the navigation bar and above the panel (down to the screen's bottom while
// it is hidden). rcSipRect: where the panel stands when shown. cbSize must cover
// rcSipRect; false otherwise.
BOOL SipGetInfo(SIPINFO* info);

// The panel window (NULL before it is first shown) and, in screen coordinates, the key
// with the given label: a character (L"q", L"1", L",") or one of L"space", L"back",
// L"enter", L"shift", L"123" (the key that switches between letters and digits, labelled
// "abc" on the digits). False when the current layout has no such key.
HWND ShellInputPanelWindow();
bool ShellInputPanelKeyRect(const wchar_t* label, RECT* rc);

// MessageBoxW, with the box kept on the screen: at most as wide as the screen, its text
// wrapped to that width.
int ShellMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);
