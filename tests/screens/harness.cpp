// Runs the program under test in a child process with its own device and script.
#include "tests/screens/harness.h"

#include "device/objstore/objstore.h"
#include "device/system/device.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {
std::wstring BinFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    return dir.substr(0, dir.find_last_of(L"\\/"));
}

std::wstring TempFolder() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    return tmp;
}

void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// What a file holds from byte `from` on.
std::string FileTail(const std::wstring& path, long long from) {
    std::string text;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f) return text;
    if (_fseeki64(f, from, SEEK_SET) == 0) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
    }
    fclose(f);
    return text;
}

// The file in which the test wrapper keeps the Unix standard error that the programs share
// (Xlib writes its errors there, not to the program's handles); empty when not run by it.
std::wstring UnixErrorLog() {
    wchar_t path[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"KINFOLIO_UNIX_STDERR", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return L"";
    std::wstring p = L"Z:";
    for (const wchar_t* c = path; *c; ++c)
        p += *c == L'/' ? L'\\' : *c;
    return p;
}

// A program run that provoked an X error failed, whatever its exit code says.
void FailOnXErrors(const std::string& output, const char* where) {
    for (const char* sign : {"X Error of failed request", "X protocol error", "BadWindow"})
        if (output.find(sign) != std::string::npos) {
            ADD_FAILURE() << "an X error in the program's " << where << ":\n" << output;
            return;
        }
}

// The script has a step that turns the screen.
bool TurnsScreen(const std::string& script) {
    size_t at = 0;
    for (;;) {
        at = script.find("rotate", at);
        if (at == std::string::npos) return false;
        bool lineStart = at == 0 || script[at - 1] == '\n';
        size_t end = at + 6;
        if (lineStart && (end == script.size() || script[end] == '\n' || script[end] == '\r'))
            return true;
        at = end;
    }
}

// A new desktop of the device's size (Wine sizes a desktop by its name's entry under
// Explorer\Desktops), for a run that turns the screen.
std::wstring TurnableDesktop() {
    static int count = 0;
    std::wstring name = L"KinfolioTurned-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(++count);
    DevScreen screen = TestScreen();
    std::wstring size = std::to_wstring(screen.width) + L"x" + std::to_wstring(screen.height);
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(size.c_str()),
                       static_cast<DWORD>((size.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    return name;
}

DWORD RunProgram(const std::wstring& device, const std::wstring& scriptPath,
                 const std::wstring& commandLine, DWORD timeoutMs, std::string* errors,
                 bool turnsScreen = false) {
    std::wstring exe = BinFolder() + L"\\kinfolio.exe";
    std::wstring errPath = device + L"-stderr.txt";
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    // Shared for writing: the desktop's process of the run before may still hold it, having
    // inherited it, and the file must still be made new for this run's report.
    HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &sa, CREATE_ALWAYS, 0, nullptr);
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", device.c_str());
    SetEnvironmentVariableW(L"KINFOLIO_SCRIPT", scriptPath.empty() ? nullptr : scriptPath.c_str());
    std::wstring line = L"\"" + exe + L"\"";
    if (!commandLine.empty()) line += L" " + commandLine;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    // The program's own desktop of the device screen's size; a child would otherwise share
    // the test's.
    std::wstring desktop = turnsScreen ? TurnableDesktop() : DevScreenDesktopName();
    si.lpDesktop = desktop.data();
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = err;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    DWORD code = 0xDEAD;
    std::wstring unixLog = UnixErrorLog();
    long long unixFrom = FileSize(unixLog);
    // Under Wine a start can fail while the desktop of the run before is going away: tried
    // again a few times before the run counts as failed.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt) Sleep(500);
        started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 nullptr, &si, &pi) != FALSE;
    }
    if (started) {
        if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0) {
            TerminateProcess(pi.hProcess, 0xDEAD);
            WaitForSingleObject(pi.hProcess, 5000);
        }
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    SetEnvironmentVariableW(L"KINFOLIO_SCRIPT", nullptr);
    // The desktop, made at the program's start, no longer needs its entry.
    if (turnsScreen)
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops",
                           desktop.c_str());
    CloseHandle(err);
    std::string output = FileTail(errPath, 0);
    FailOnXErrors(output, "output");
    if (!unixLog.empty()) FailOnXErrors(FileTail(unixLog, unixFrom), "Unix standard error");
    if (errors) *errors = output;
    return code;
}
} // namespace

DevScreen TestScreen() {
    wchar_t text[64];
    DWORD n = GetEnvironmentVariableW(L"KINFOLIO_SCREEN", text, ARRAYSIZE(text));
    DevScreen screen;
    if (n == 0 || n >= ARRAYSIZE(text) || !DevParseScreen(text, &screen)) {
        SetEnvironmentVariableW(L"KINFOLIO_SCREEN", L"240x320");
        DevParseScreen(L"240x320", &screen);
    }
    return screen;
}

std::wstring FreshDevice(const char* name) {
    TestScreen(); // the program and the test's scaling read the same screen
    ReleaseDevice();
    wchar_t wide[128];
    swprintf(wide, 128, L"%hs-%lu", name, GetCurrentProcessId());
    std::wstring dir = TempFolder() + L"kinfolio-screens-" + wide;
    RemoveTree(dir);
    CreateDirectoryW(dir.c_str(), nullptr);
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", dir.c_str());
    DeviceReset();
    return dir;
}

ProgramRun RunScript(const std::wstring& device, const std::string& script, DWORD timeoutMs) {
    ReleaseDevice();
    std::wstring path = device + L"-script.kfs";
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f) {
        fwrite(script.data(), 1, script.size(), f);
        fclose(f);
    }
    ProgramRun run{};
    run.exitCode = RunProgram(device, path, L"", timeoutMs, &run.errors, TurnsScreen(script));
    return run;
}

DWORD RunCommand(const std::wstring& device, const std::wstring& commandLine) {
    ReleaseDevice();
    return RunProgram(device, L"", commandLine, 60000, nullptr);
}

DWORD RunCompanion(const std::wstring& args, std::string* output) {
    std::wstring exe = BinFolder() + L"\\kinfolio-companion.exe";
    wchar_t device[MAX_PATH];
    GetEnvironmentVariableW(L"KINFOLIO_DEVICE", device, MAX_PATH);
    std::wstring outPath = std::wstring(device) + L"-companion.txt";
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0,
                             nullptr);
    std::wstring line = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi{};
    DWORD code = 0xDEAD;
    if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                       &pi)) {
        WaitForSingleObject(pi.hProcess, 120000);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(out);
    if (output) *output = FileTail(outPath, 0);
    DeleteFileW(outPath.c_str());
    return code;
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string FileBytes(const std::wstring& path) {
    return FileTail(path, 0);
}

void ReleaseDevice() {
    ObjStoreUnmount();
}
