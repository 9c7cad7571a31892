// The dialog framework every screen uses.
#include "app/framework.h"

#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/listfit.h"
#include "rsrc/resource.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
// The template being opened: OpenScreen sets it just before the dialog's WM_INITDIALOG,
// which runs synchronously inside DialogBoxIndirectParamW, so nesting cannot mix it up.
int g_openingId = 0;
} // namespace

DLGPROC g_viewOptionProc = nullptr;

INT_PTR OpenScreen(int dialogId, HWND owner, DLGPROC proc, LPARAM param) {
    HRSRC found = FindResourceW(g_hRes, MAKEINTRESOURCEW(dialogId), RT_DIALOG);
    if (!found) return 0;
    HGLOBAL loaded = LoadResource(g_hRes, found);
    const BYTE* tmpl = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    DWORD size = SizeofResource(g_hRes, found);
    if (!tmpl || size == 0) return 0;
    // Every screen is a full screen: its dialog is made where SHInitDialog would move it.
    std::vector<BYTE> placed(tmpl, tmpl + size);
    ShellPlaceScreenTemplate(placed.data(), placed.size());
    int outer = g_openingId;
    g_openingId = dialogId;
    INT_PTR result = DialogBoxIndirectParamW(
        g_hRes, reinterpret_cast<LPCDLGTEMPLATEW>(placed.data()), owner, proc, param);
    g_openingId = outer;
    return result;
}

int ScreenDialogId(HWND dlg) {
    return static_cast<int>(GetWindowLongPtrW(dlg, GWLP_USERDATA));
}

HWND CommonSetup(HWND dlg, DWORD shellFlags, int menuBarId) {
    // In the window's user data, which the process reads without a server round trip.
    if (g_openingId) SetWindowLongPtrW(dlg, GWLP_USERDATA, g_openingId);
    SHINITDLGINFO init{};
    init.dwMask = SHIDIM_FLAGS;
    init.hDlg = dlg;
    init.dwFlags = shellFlags | SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(&init);

    SHMENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    bar.hwndParent = dlg;
    bar.nToolBarId = menuBarId;
    bar.hInstRes = g_hRes;
    return SHCreateMenuBar(&bar) ? bar.hwndMB : nullptr;
}

int CommonCommand(HWND dlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDM_EXIT:
        g_quit = 1;
        PostQuitMessage(0);
        return 1;
    case IDM_ABOUT: OpenScreen(IDD_ABOUT, dlg, AboutProc, 0); return 1;
    case IDM_VIEW_OPTION:
        // The view option dialog belongs to the screens; they register its procedure.
        if (g_viewOptionProc) OpenScreen(IDD_VIEW_OPTION, dlg, g_viewOptionProc, 0);
        return 1;
    case IDM_CUT: SendMessageW(GetFocus(), WM_CUT, 0, 0); return 0;
    case IDM_COPY: SendMessageW(GetFocus(), WM_COPY, 0, 0); return 0;
    case IDM_PASTE: SendMessageW(GetFocus(), WM_PASTE, 0, 0); return 0;
    case IDM_CLEAR: SendMessageW(GetFocus(), WM_CLEAR, 0, 0); return 0;
    case IDM_SELECT_ALL: SendMessageW(GetFocus(), EM_SETSEL, 0, -1); return 0;
    default: return 0;
    }
}

int ShowMessage(HWND owner, UINT captionId, UINT textId, UINT style, ...) {
    wchar_t text[512], caption[50], expanded[512];
    if (!LoadStringW(g_hRes, textId, text, 512)) return 0;
    if (!LoadStringW(g_hRes, captionId, caption, 50)) return 0;
    va_list args;
    va_start(args, style);
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING, text, 0, 0, expanded, 512, &args);
    va_end(args);
    if (n == 0) lstrcpynW(expanded, text, 512);
    return ShellMessageBox(owner, expanded, caption, style);
}

void ShowOutOfMemory(HWND owner) {
    ShowMessage(owner, IDS_MSG_OUT_OF_MEMORY_CAPTION, IDS_MSG_OUT_OF_MEMORY, kMsgError);
}

void SipForActivation(WPARAM wParam) {
    // The screen that showed the panel for its text entry. The window system may tell the
    // screen left behind of its deactivation only after the new one was activated; a hide
    // while the panel's screen is still the active one is that late message, not a change.
    static HWND panelScreen = nullptr;
    HWND active = GetActiveWindow();
    if (LOWORD(wParam)) {
        panelScreen = active;
        SipShowIM(SIPF_ON);
        return;
    }
    if (panelScreen && active == panelScreen) return;
    panelScreen = nullptr;
    SipShowIM(SIPF_OFF);
}

void ShowControl(HWND dlg, int id, bool show) {
    ShowWindow(GetDlgItem(dlg, id), show ? SW_SHOW : SW_HIDE);
}

void FitToInputPanel(HWND dlg, int editId, int top, int left) {
    SIPINFO sip{};
    sip.cbSize = sizeof sip;
    int margin = SHELL_MENUBAR_HEIGHT;
    if (SipGetInfo(&sip) && sip.rcVisibleDesktop.bottom != ScreenHeight())
        margin = ScreenHeight() - sip.rcVisibleDesktop.bottom;
    HWND edit = GetDlgItem(dlg, editId);
    RECT before, after;
    GetWindowRect(edit, &before);
    // The variant for controls other than lists: 14-pixel lines plus 6; x = -1 spans the
    // full width with the side borders off the screen.
    FitTreeToDialog(dlg, edit, left, top, margin);
    GetWindowRect(edit, &after);
    // The fitting moves without repainting: the strip a shortened edit left is painted
    // again, and a lengthened edit paints its new lines.
    if (after.bottom < before.bottom) {
        RECT strip = {before.left, after.bottom, before.right, before.bottom};
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&strip), 2);
        InvalidateRect(dlg, &strip, TRUE);
    }
    if (!EqualRect(&before, &after)) InvalidateRect(edit, nullptr, TRUE);
    LRESULT lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    SendMessageW(edit, EM_LINESCROLL, 0, lines);
}

void ShowHelpTopic(const wchar_t* helpFile, const char* topic) {
    wchar_t cmd[100];
    _snwprintf(cmd, 99, L"file:%s#%S", helpFile, topic);
    cmd[99] = 0;
    // The viewer is a program of the device's, beside ours; it is given the topic, never a
    // shell command line.
    static wchar_t viewer[MAX_PATH];
    if (!viewer[0]) {
        GetModuleFileNameW(nullptr, viewer, MAX_PATH);
        wchar_t* slash = wcsrchr(viewer, L'\\');
        lstrcpyW(slash ? slash + 1 : viewer, L"peghelp.exe");
    }
    wchar_t line[MAX_PATH + 110];
    _snwprintf(line, ARRAYSIZE(line) - 1, L"\"%s\" %s", viewer, cmd);
    line[ARRAYSIZE(line) - 1] = 0;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(viewer, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

INT_PTR CALLBACK AboutProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_ABOUT);
        LayOutForOrientation(dlg, IDD_ABOUT, IDD_ABOUT_WIDE);
        wchar_t text[64];
        _snwprintf(text, 63, L"%s v%s", L"Kinfolio", g_rsrcVersion);
        text[63] = 0;
        SetDlgItemTextW(dlg, IDC_ABOUT_VERSION, text);
        return TRUE;
    }
    case WM_SIZE: LayOutForOrientation(dlg, IDD_ABOUT, IDD_ABOUT_WIDE); return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    }
    return FALSE;
}

bool LayOutForOrientation(HWND dlg, int uprightId, int wideId) {
    // Not before the dialog has made its controls (a dialog is sized once before that).
    if (!GetWindow(dlg, GW_CHILD)) return false;
    const int want = ShellIsLandscape() ? wideId : uprightId;
    // The layout the controls stand in: a dialog starts in its own template's.
    LONG_PTR have = GetWindowLongPtrW(dlg, DWLP_USER);
    if ((have ? have : uprightId) == want) return false;
    if (!RelayoutDialog(g_hRes, dlg, MAKEINTRESOURCEW(want))) return false;
    SetWindowLongPtrW(dlg, DWLP_USER, want);
    return true;
}
