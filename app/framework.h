// What every screen shares: opening a screen from its template, the common set-up and
// command handler, the exit mechanism, message boxes from resource strings, the input-panel
// rule and a few small operations.
#pragma once
#include <windows.h>

// Runs the dialog template `dialogId` of the resource library modally with `proc`, owned by
// `owner` (none for the first screen). The result is what the screen passed to EndDialog.
INT_PTR OpenScreen(int dialogId, HWND owner, DLGPROC proc, LPARAM param);
// The template identifier of a screen opened by OpenScreen; 0 for other windows.
int ScreenDialogId(HWND dlg);

// Called by every screen on WM_INITDIALOG: full-screen set-up with the given shell flags and
// the menu bar `menuBarId`. Returns the menu-bar window, or none.
HWND CommonSetup(HWND dlg, DWORD shellFlags, int menuBarId);
// Commands every screen falls back to (exit, about, view option, edit commands). 1 when the
// command was handled and needs nothing more, else 0.
int CommonCommand(HWND dlg, WPARAM wParam);

// A message box from two resource strings; %1, %2, ... in the text take the inserts, which
// are texts. The MessageBoxW result, or 0 when a string is missing and nothing was shown.
int ShowMessage(HWND owner, UINT captionId, UINT textId, UINT style, ...);
constexpr UINT kMsgError = MB_ICONSTOP;
constexpr UINT kMsgNotice = MB_ICONINFORMATION;
constexpr UINT kMsgConfirm = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
// The out-of-memory message (stop icon).
void ShowOutOfMemory(HWND owner);

// WM_ACTIVATE: screens with text entry pass their WPARAM (the panel shows while they are
// active); screens without pass 0 (always hidden).
void SipForActivation(WPARAM wParam);

void ShowControl(HWND dlg, int id, bool show);
// Fits an edit control between `top` and the input panel (or the menu bar while the panel is
// hidden), from x = left (-1: the full width), then scrolls it to its last line. Editors call
// it on start and on WM_SETTINGCHANGE for the input panel.
void FitToInputPanel(HWND dlg, int editId, int top, int left);
// Starts the help viewer at a topic of the help file; does not wait for it.
void ShowHelpTopic(const wchar_t* helpFile, const char* topic);

// Lays a screen's controls out for the screen as it stands: where its upright template puts
// them, or its landscape template `wideId` while the screen is wider than high (RelayoutDialog
// moves them; what they hold stays). Screens with a landscape layout call it on WM_INITDIALOG
// and on WM_SIZE (the shell resizes every screen when the screen turns), then lay out what
// they place themselves. True when the controls moved.
bool LayOutForOrientation(HWND dlg, int uprightId, int wideId);

// The view option dialog's procedure; the screens set it at start-up (the framework only
// opens it, for command 40020).
extern DLGPROC g_viewOptionProc;

// The about box (dialog 102).
INT_PTR CALLBACK AboutProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
