// The help viewer as the program starts it: "peghelp.exe" with "file:<path>#<topic>", no
// program name, and no waiting.
#include "tests/shell/shelltest.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs the real viewer executable as a child process and checks its window from outside. The first
// test writes the help text to a temporary file; Start launches the process and fills a Viewer
// with its handles and dialog window, Text reads captions across the process boundary, and Close
// presses OK, collects the exit code and releases the handles. Close has to follow a successful
// Start, since nothing else here ends the process.
const char kHelp[] = "<html><head><title>Test Help</title></head><body>\n"
                     "<h2><a name=\"quality\"></a>Citation quality</h2>\n"
                     "<p>How far the source can be <b>trusted</b>.</p>\n"
                     "<h2 id=\"other\">Other</h2><p>Not this one.</p>\n"
                     "</body></html>\n";

// Cuts the test's own path after its last backslash, so the viewer is looked for beside the test
// executable, whatever the current directory is.
std::wstring Folder(const wchar_t* file) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir = exe;
    return dir.substr(0, dir.find_last_of(L'\\') + 1) + file;
}

std::wstring WriteHelpFile() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring path = std::wstring(tmp) + L"Kinfolio Shell Test Help.htm";
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    // sizeof counts the literal's terminating zero; the minus one keeps it out of the file.
    WriteFile(f, kHelp, sizeof kHelp - 1, &written, nullptr);
    CloseHandle(f);
    return path;
}

struct Viewer {
    PROCESS_INFORMATION pi = {};
    HWND window = nullptr;
};

BOOL CALLBACK FindViewer(HWND hwnd, LPARAM lParam) {
    auto* v = (Viewer*)lParam;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[16];
    GetClassNameW(hwnd, cls, 16);
    // #32770 is the system's dialog class. Process id, visibility and class together rule out
    // other programs' dialogs and hidden helper windows; FALSE then ends the enumeration at the
    // first match.
    if (pid == v->pi.dwProcessId && IsWindowVisible(hwnd) && wcscmp(cls, L"#32770") == 0) {
        v->window = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Starts the viewer as the program does and waits for its window.
bool Start(Viewer* v, const std::wstring& commandLine) {
    std::wstring exe = Folder(L"peghelp.exe");
    // CreateProcessW may write into the command line, so it gets a writable copy.
    std::wstring cmd = commandLine;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &v->pi))
        return false;
    return PumpUntil(
        [&] {
            EnumWindows(FindViewer, (LPARAM)v);
            return v->window != nullptr;
        },
        10000);
}

std::wstring Text(HWND hwnd) {
    wchar_t buf[512] = L"";
    // GetWindowTextW does not read a control's text in another process, so the message is sent
    // directly. After a timeout buf is still empty.
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, (LPARAM)buf, SMTO_ABORTIFHUNG, 2000, nullptr);
    return buf;
}

DWORD Close(Viewer* v) {
    PostMessageW(v->window, WM_COMMAND, IDOK, 0);
    // Stays 1 if the viewer does not exit in time, so the callers' check for 0 fails.
    DWORD code = 1;
    if (WaitForSingleObject(v->pi.hProcess, 10000) == WAIT_OBJECT_0)
        GetExitCodeProcess(v->pi.hProcess, &code);
    else
        TerminateProcess(v->pi.hProcess, 1);
    CloseHandle(v->pi.hThread);
    CloseHandle(v->pi.hProcess);
    return code;
}

TEST(HelpViewer, ShowsTheTopicFullScreen) {
    std::wstring path = WriteHelpFile();
    Viewer v;
    ASSERT_TRUE(Start(&v, L"file:" + path + L"#quality"));
    EXPECT_EQ(L"Citation quality", Text(v.window));
    ExpectRect(WindowRect(v.window), 0, 26, 240, 320);
    EXPECT_TRUE(GetWindowLongPtrW(v.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    std::wstring text = Text(GetDlgItem(v.window, 100));
    EXPECT_EQ(L"How far the source can be trusted.", text);
    EXPECT_EQ(0u, Close(&v));
    DeleteFileW(path.c_str());
}

TEST(HelpViewer, SaysSoWhenTheFileIsMissing) {
    Viewer v;
    ASSERT_TRUE(Start(&v, L"file:C:\\no such folder\\none.htm#quality"));
    EXPECT_EQ(L"Help", Text(v.window));
    EXPECT_NE(std::wstring::npos, Text(GetDlgItem(v.window, 100)).find(L"cannot be opened"));
    EXPECT_EQ(0u, Close(&v));
}

} // namespace
