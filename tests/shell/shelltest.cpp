// The screen tests' desktop, message pump, pen input and screens.
#include "tests/shell/shelltest.h"
#include <gtest/gtest.h>

namespace {

// Every test of this executable runs on a private 240 x 320 desktop of its own: the
// device's screen, with no other program's windows on it.
class DeviceDesktop : public testing::Environment {
  public:
    void SetUp() override {
        const wchar_t name[] = L"KinfolioShellTests";
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0,
                                  nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
        const wchar_t size[] = L"240x320";
        RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)size, sizeof size);
        RegCloseKey(key);
        HDESK desk = CreateDesktopW(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        ASSERT_NE(nullptr, desk);
        ASSERT_TRUE(SetThreadDesktop(desk));
        // Asking for the desktop window starts the desktop's 240 x 320 screen; until then
        // the metrics are the host display's.
        ASSERT_NE(nullptr, GetDesktopWindow());
        ASSERT_EQ(240, ShellScreenWidth());
        ASSERT_EQ(320, ShellScreenHeight());
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        // Wine reads the pointer back from X once it has been still for a while; on a busy
        // machine the first warp may not stick.
        POINT pt{};
        for (int attempt = 0; attempt < 5 && (pt.x != 120 || pt.y != 160); ++attempt) {
            ParkPointer();
            Pump(300);
            GetCursorPos(&pt);
        }
        ASSERT_EQ(120, pt.x) << "the X pointer did not come into the desktop";
        ASSERT_EQ(160, pt.y);
    }

  private:
    // The X pointer starts outside the desktop's window (at the middle of a larger X
    // screen), where Wine cannot warp it from; confining it to a part of the desktop once
    // (the whole screen would count as no confinement) brings it in, after which pen
    // positions stick.
    static void ParkPointer() {
        HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                 nullptr, nullptr, nullptr);
        SetForegroundWindow(w);
        Pump(50);
        RECT middle = {100, 140, 140, 180};
        ClipCursor(&middle);
        Pump(100);
        ClipCursor(nullptr);
        SetCursorPos(120, 160);
        Pump(200);
        DestroyWindow(w);
        Pump(50);
    }
};

testing::Environment* const g_desktop = testing::AddGlobalTestEnvironment(new DeviceDesktop);

// The pointer is moved first and given a moment, so that the X server's own report of
// where it was arrives before the press, not during it; each event also carries its
// position.
void SendMouse(DWORD flags, POINT pt) {
    POINT now;
    if (!GetCursorPos(&now) || now.x != pt.x || now.y != pt.y) {
        SetCursorPos(pt.x, pt.y);
        Pump(30);
    }
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (pt.x * 65536 + w - 1) / w;
    in.mi.dy = (pt.y * 65536 + h - 1) / h;
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            HWND active = GetActiveWindow();
            if (active && IsDialogMessageW(active, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done && done()) return true;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return done ? done() : true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                  timeoutMs - elapsed < 20 ? timeoutMs - elapsed : 20, QS_ALLINPUT);
    }
}

void Pump(DWORD ms) {
    PumpUntil(nullptr, ms);
}

void PenDown(POINT pt) {
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
}

void PenMove(POINT pt) {
    SendMouse(MOUSEEVENTF_MOVE, pt);
}

void PenUp(POINT pt) {
    SendMouse(MOUSEEVENTF_LEFTUP, pt);
}

void Tap(POINT pt) {
    PenDown(pt);
    PenUp(pt);
}

void RightClick(POINT pt) {
    SendMouse(MOUSEEVENTF_RIGHTDOWN, pt);
    SendMouse(MOUSEEVENTF_RIGHTUP, pt);
}

POINT Center(const RECT& rc) {
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

RECT WindowRect(HWND hwnd) {
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    return rc;
}

void ExpectRect(const RECT& rc, LONG left, LONG top, LONG right, LONG bottom) {
    EXPECT_EQ(left, rc.left);
    EXPECT_EQ(top, rc.top);
    EXPECT_EQ(right, rc.right);
    EXPECT_EQ(bottom, rc.bottom);
}

void FillTextList(HWND list, int width, const wchar_t* const* texts, int count) {
    LVCOLUMNW col = {};
    col.mask = LVCF_WIDTH;
    col.cx = width;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
    for (int i = 0; i < count; ++i) {
        LVITEMW it = {};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = (wchar_t*)texts[i];
        SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&it);
    }
}

int ScreenLog::Count(UINT msg, UINT_PTR code) const {
    int n = 0;
    for (const ScreenEvent& e : events)
        n += e.msg == msg && e.code == code;
    return n;
}

int ScreenLog::Count(UINT msg) const {
    int n = 0;
    for (const ScreenEvent& e : events)
        n += e.msg == msg;
    return n;
}

const ScreenEvent* ScreenLog::Find(UINT msg, UINT_PTR code) const {
    for (const ScreenEvent& e : events)
        if (e.msg == msg && e.code == code) return &e;
    return nullptr;
}

static INT_PTR CALLBACK LoggingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) SetWindowLongPtrW(dlg, DWLP_USER, lParam);
    auto* log = (ScreenLog*)GetWindowLongPtrW(dlg, DWLP_USER);
    if (!log) return FALSE;
    ScreenEvent e = {msg, 0, nullptr, {0, 0}, -1, 0};
    switch (msg) {
    case WM_INITDIALOG:
        if (log->shellFlags) {
            SHINITDLGINFO info = {SHIDIM_FLAGS, dlg, SHIDIF_SIZEDLGFULLSCREEN | log->shellFlags};
            SHInitDialog(&info);
        }
        return TRUE;
    case WM_COMMAND:
        e.code = LOWORD(wParam);
        log->events.push_back(e);
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* hdr = (const NMHDR*)lParam;
        e.code = hdr->code;
        e.from = hdr->hwndFrom;
        if ((int)hdr->code == NM_RECOGNIZEGESTURE) {
            const NMRGINFO* rg = (const NMRGINFO*)lParam;
            e.pt = rg->ptAction;
            e.item = (LONG_PTR)rg->dwItemSpec;
        } else if (hdr->code == NM_CLICK) {
            wchar_t cls[32];
            GetClassNameW(hdr->hwndFrom, cls, 32);
            if (lstrcmpiW(cls, WC_LISTVIEWW) == 0) e.item = ((const NMITEMACTIVATE*)lParam)->iItem;
        } else if (hdr->code == TVN_SELCHANGEDW) {
            e.item = (LONG_PTR)((const NMTREEVIEWW*)lParam)->action;
        }
        log->events.push_back(e);
        return FALSE;
    }
    case WM_CONTEXTMENU:
        e.from = (HWND)wParam;
        e.pt = POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
        log->events.push_back(e);
        if (log->contextMenu) {
            UINT cmd = (UINT)TrackPopupMenuEx(log->contextMenu, TPM_RETURNCMD, e.pt.x, e.pt.y, dlg,
                                              nullptr);
            if (cmd) log->events.push_back(ScreenEvent{WM_COMMAND, cmd, nullptr, {}, -1, 0});
        }
        return TRUE;
    case WM_SETTINGCHANGE: {
        e.code = wParam;
        SIPINFO si = {};
        si.cbSize = sizeof si;
        if (SipGetInfo(&si)) e.sipBottom = si.rcVisibleDesktop.bottom;
        log->events.push_back(e);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        if (log->gestureOnPress) {
            SHRGINFO rg = {
                sizeof rg, dlg, {(short)LOWORD(lParam), (short)HIWORD(lParam)}, SHRG_RETURNCMD};
            log->gestureResults.push_back(SHRecognizeGesture(&rg));
            return TRUE;
        }
        return FALSE;
    case WM_CTLCOLORSTATIC:
        if (log->ownBrush) return (INT_PTR)log->ownBrush;
        return FALSE;
    }
    return FALSE;
}

HWND MakeScreen(const wchar_t* title, const DlgItemSpec* items, int count, ScreenLog* log,
                HWND owner, DWORD style) {
    std::vector<WORD> tpl = BuildDialogTemplate(style, 0, title, 160, 200, items, count);
    HWND dlg = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)tpl.data(),
                                          owner, LoggingProc, (LPARAM)log);
    if (dlg) {
        ShowWindow(dlg, SW_SHOW);
        SetForegroundWindow(dlg);
        Pump(50);
    }
    return dlg;
}
