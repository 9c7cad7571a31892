// peghelp.exe: shows one topic of an HTML help file on the device screen, until it is closed
// or the program that started it ends.
// Command line: "file:<path>#<topic>". The path names a file to read, nothing else.
#include "device/shell/dlgtemplate.h"
#include "device/shell/helpviewer/helptext.h"
#include "device/shell/shell.h"
#include "device/system/device.h"
#include <string>
#include <tlhelp32.h>

namespace {

const WORD kTextId = 100;
const DWORD kMaxFileSize = 8 << 20;
// The text's margins inside the screen: left, top and right (pixels at 96 DPI).
const int kMarginLeft = 6, kMarginTop = 4, kMarginRight = 4;
// How often the viewer looks whether the program that started it still runs.
const UINT kStarterCheckMs = 250;
const UINT_PTR kStarterTimer = 1;

// The process that started the viewer (its parent), or none; opened at start, while it runs.
HANDLE g_starter;

struct Shown {
    std::wstring title;
    std::wstring text;
};

bool ReadWholeFile(const std::wstring& path, std::string* bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart <= kMaxFileSize;
    if (ok) {
        bytes->resize((size_t)size.QuadPart);
        DWORD got = 0;
        ok = bytes->empty() || (ReadFile(f, bytes->data(), (DWORD)bytes->size(), &got, nullptr) &&
                                got == bytes->size());
    }
    CloseHandle(f);
    return ok;
}

// The help file: the device path mapped to the host, or, for a bare file name, the file
// of that name next to the viewer (where the device keeps its help files).
bool ReadHelpFile(const std::wstring& path, std::string* bytes) {
    if (ReadWholeFile(MapDevicePath(path.c_str()), bytes)) return true;
    if (path.find_first_of(L"\\/:") != std::wstring::npos) return false;
    return ReadWholeFile(MapDevicePath((L"\\Windows\\" + path).c_str()), bytes);
}

Shown Load(const wchar_t* commandLine) {
    std::wstring path, topic;
    if (!HelpParseCommandLine(commandLine, &path, &topic))
        return Shown{L"Help", L"No help file was named."};
    std::string bytes;
    if (!ReadHelpFile(path, &bytes))
        return Shown{L"Help", L"The help file \"" + path + L"\" cannot be opened."};
    HelpSection section = HelpExtract(HelpDecode(bytes), topic);
    return Shown{section.title.empty() ? L"Help" : section.title, section.text};
}

// Read-only text shows no caret, and the keys scroll it instead of moving a caret nobody sees.
WNDPROC g_editProc;
LRESULT CALLBACK TextProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN) {
        int scroll = -1;
        switch (wParam) {
        case VK_UP: scroll = SB_LINEUP; break;
        case VK_DOWN: scroll = SB_LINEDOWN; break;
        case VK_PRIOR: scroll = SB_PAGEUP; break;
        case VK_NEXT: scroll = SB_PAGEDOWN; break;
        }
        if (scroll >= 0) {
            SendMessageW(edit, EM_SCROLL, scroll, 0);
            return 0;
        }
    }
    LRESULT r = CallWindowProcW(g_editProc, edit, msg, wParam, lParam);
    // The edit makes its caret when it takes the focus; without one, nothing blinks.
    if (msg == WM_SETFOCUS) DestroyCaret();
    return r;
}

// The text fills the screen with a margin; it has a scroll bar only when it is longer than that.
HWND MakeText(HWND dlg, const std::wstring& text, bool scroll) {
    RECT rc;
    GetClientRect(dlg, &rc);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    if (scroll) style |= WS_VSCROLL;
    HWND edit = CreateWindowExW(0, L"EDIT", L"", style, 0, 0, rc.right, rc.bottom, dlg,
                                (HMENU)(UINT_PTR)kTextId, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit, WM_SETFONT, SendMessageW(dlg, WM_GETFONT, 0, 0), FALSE);
    RECT format;
    GetClientRect(edit, &format);
    format.left += SCALEX(kMarginLeft);
    format.top += SCALEY(kMarginTop);
    format.right -= SCALEX(kMarginRight);
    SendMessageW(edit, EM_SETRECTNP, 0, (LPARAM)&format);
    SetWindowTextW(edit, text.c_str());
    g_editProc = (WNDPROC)SetWindowLongPtrW(edit, GWLP_WNDPROC, (LONG_PTR)TextProc);
    return edit;
}

bool Overflows(HWND edit) {
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(edit, WM_GETFONT, 0, 0));
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    RECT rc;
    SendMessageW(edit, EM_GETRECT, 0, (LPARAM)&rc);
    LRESULT lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    return lines * tm.tmHeight > rc.bottom - rc.top;
}

INT_PTR CALLBACK ViewerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* shown = (const Shown*)lParam;
        SetWindowTextW(dlg, shown->title.c_str());
        SHINITDLGINFO sh = {SHIDIM_FLAGS, dlg,
                            SHIDIF_FULLSCREENNOMENUBAR | SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN};
        SHInitDialog(&sh);
        HWND text = MakeText(dlg, shown->text, false);
        if (Overflows(text)) {
            DestroyWindow(text);
            text = MakeText(dlg, shown->text, true);
        }
        SetFocus(text);
        SendMessageW(text, EM_SETSEL, 0, 0);
        if (g_starter) SetTimer(dlg, kStarterTimer, kStarterCheckMs, nullptr);
        return FALSE;
    }
    case WM_TIMER:
        // The viewer closes with the program that started it.
        if (wParam == kStarterTimer && WaitForSingleObject(g_starter, 0) != WAIT_TIMEOUT)
            EndDialog(dlg, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// The process that started this one, opened to wait for; none when it has gone already.
HANDLE OpenStarter() {
    const DWORD self = GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    DWORD parent = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    return parent ? OpenProcess(SYNCHRONIZE, FALSE, parent) : nullptr;
}

} // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // The whole command line: the program passes only "file:...", without a program name.
    Shown shown = Load(GetCommandLineW());
    g_starter = OpenStarter();
    // Topmost, like the shell's bars: the viewer stands in front of the program that
    // started it, input panel included.
    std::vector<WORD> tpl =
        BuildDialogTemplate(WS_POPUP, WS_EX_TOPMOST, L"Help", 160, 200, nullptr, 0);
    DialogBoxIndirectParamW(inst, (LPCDLGTEMPLATEW)tpl.data(), nullptr, ViewerProc, (LPARAM)&shown);
    if (g_starter) CloseHandle(g_starter);
    return 0;
}
