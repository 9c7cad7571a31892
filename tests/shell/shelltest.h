// What the shell's screen tests share: the 240 x 320 desktop they run on, message pumping,
// pen input through the system's input queue, and screens made from in-memory templates.
#pragma once
#include "device/shell/dlgtemplate.h"
#include "device/shell/shell.h"
#include <functional>
#include <vector>

// Resource identifiers of testres.rc.
#define IDM_TESTBAR 501
#define IDM_EMPTYPOPUPBAR 502
#define IDM_IMAGEBAR 503
#define IDB_TESTPAGES 601
#define IDC_NEW 40014
#define IDC_TOOLS 40015
#define IDC_FIND 40007
#define IDC_EXIT 40073
#define IDC_GREYED 40099

// Runs the thread's messages (through IsDialogMessage for the active window) for ms
// milliseconds, or until done() holds; returns done()'s last answer.
void Pump(DWORD ms);
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// Pen input at a screen point, queued as the hardware's would be.
void PenDown(POINT pt);
void PenMove(POINT pt);
void PenUp(POINT pt);
void Tap(POINT pt);
void RightClick(POINT pt);
POINT Center(const RECT& rc);

// The window's rectangle in screen coordinates, and a check of all four edges.
RECT WindowRect(HWND hwnd);
void ExpectRect(const RECT& rc, LONG left, LONG top, LONG right, LONG bottom);

// Gives a list view one column of that width and a text row for each of the texts.
void FillTextList(HWND list, int width, const wchar_t* const* texts, int count);

// What a test screen's dialog procedure saw.
struct ScreenEvent {
    UINT msg;       // WM_COMMAND, WM_NOTIFY, WM_CONTEXTMENU, WM_SETTINGCHANGE
    UINT_PTR code;  // command id, notification code, settings wParam
    HWND from;      // notifying control, WM_CONTEXTMENU's wParam
    POINT pt;       // NM_RECOGNIZEGESTURE's point, WM_CONTEXTMENU's screen point
    LONG_PTR item;  // NM_RECOGNIZEGESTURE's item, NM_CLICK's row
    LONG sipBottom; // WM_SETTINGCHANGE: SipGetInfo's visible bottom seen then
};

// A notification code as ScreenEvent::code holds it.
inline UINT_PTR NotifyCode(int code) {
    return (UINT)code;
}

struct ScreenLog {
    DWORD shellFlags = SHIDIF_DONEBUTTON; // for SHInitDialog in WM_INITDIALOG (with full
                                          // screen); 0: no SHInitDialog
    bool gestureOnPress = false;          // WM_LBUTTONDOWN runs SHRecognizeGesture
    HBRUSH ownBrush = nullptr;            // WM_CTLCOLORSTATIC answers it
    HMENU contextMenu = nullptr; // WM_CONTEXTMENU shows it; a choice is logged as WM_COMMAND
    std::vector<ScreenEvent> events;
    std::vector<DWORD> gestureResults;
    int Count(UINT msg, UINT_PTR code) const;
    int Count(UINT msg) const;
    const ScreenEvent* Find(UINT msg, UINT_PTR code) const;
};

// A modeless dialog made from items (dialog units), logging into log; shown and activated.
HWND MakeScreen(const wchar_t* title, const DlgItemSpec* items, int count, ScreenLog* log,
                HWND owner = nullptr, DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU);
