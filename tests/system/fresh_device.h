// A wholly fresh device folder for one test: KINFOLIO_DEVICE names a new temporary folder,
// removed again afterwards. Shared by the tests of the device system layer and the store.
#pragma once
#include "device/system/device.h"

#include <windows.h>

#include <string>

inline void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// Makes a new device current on construction and removes it on destruction.
struct FreshDevice {
    std::wstring folder;
    FreshDevice() {
        static unsigned counter = 0;
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        folder = std::wstring(tmp) + L"kf-device-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++counter);
        SetEnvironmentVariableW(L"KINFOLIO_DEVICE", folder.c_str());
        DeviceReset();
        DeviceFolder();
    }
    ~FreshDevice() {
        DeviceReset();
        RemoveTree(folder);
    }
    FreshDevice(const FreshDevice&) = delete;
    FreshDevice& operator=(const FreshDevice&) = delete;
};

// The folder of the running test executable, where helper programs are built.
inline std::wstring ExeFolder() {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe, n);
    return dir.substr(0, dir.find_last_of(L"\\/"));
}

// Runs a program of the build folder with the given arguments (on the current device) and
// returns its exit code, or -1 when it could not be started.
inline long RunHelper(const std::wstring& exeName, const std::wstring& args,
                      PROCESS_INFORMATION* running = nullptr) {
    std::wstring cmd = L"\"" + ExeFolder() + L"\\" + exeName + L"\" " + args;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    CloseHandle(pi.hThread);
    if (running) {
        *running = pi;
        return 0;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    return (long)code;
}

inline long WaitHelper(PROCESS_INFORMATION& pi) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    return (long)code;
}

// Runs a program of the build folder and collects its stdout and stderr bytes (through
// files, so that neither stream can block the other). The exit code, or -1.
inline long RunCaptured(const std::wstring& exeName, const std::wstring& args, std::string* out,
                        std::string* err) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring base = std::wstring(tmp) + L"kf-capture-" +
                        std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(GetTickCount64());
    std::wstring paths[2] = {base + L".out", base + L".err"};
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE files[2];
    for (int i = 0; i < 2; ++i)
        files[i] = CreateFileW(paths[i].c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY, nullptr);
    std::wstring cmd = L"\"" + ExeFolder() + L"\\" + exeName + L"\" " + args;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = files[0];
    si.hStdError = files[1];
    PROCESS_INFORMATION pi = {};
    long code = -1;
    if (CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        code = WaitHelper(pi);
    }
    std::string* sinks[2] = {out, err};
    for (int i = 0; i < 2; ++i) {
        std::string data;
        DWORD size = GetFileSize(files[i], nullptr), got = 0;
        data.resize(size);
        SetFilePointer(files[i], 0, nullptr, FILE_BEGIN);
        if (size) ReadFile(files[i], data.data(), size, &got, nullptr);
        data.resize(got);
        if (sinks[i]) *sinks[i] = data;
        CloseHandle(files[i]);
        DeleteFileW(paths[i].c_str());
    }
    return code;
}
