// Finds the device folder and maps device paths to host paths.
#include "device/system/device.h"

#include <windows.h>
#include <shlobj.h>

namespace {
// Cached for the process; DeviceReset clears it for tests that switch devices.
std::wstring g_folder;
unsigned g_epoch = 0;

// An empty result covers an unset, an empty and an overlong variable alike, and DeviceFolder then
// falls back to the default.
std::wstring FromEnvironment() {
    wchar_t buf[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(L"KINFOLIO_DEVICE", buf, ARRAYSIZE(buf));
    // On success n leaves out the terminator; when buf is too small it is the size needed, so n >=
    // the buffer size means nothing usable was copied.
    if (n == 0 || n >= ARRAYSIZE(buf)) return {};
    std::wstring path(buf, n);
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    // A Unix path ("/tmp/dev") names a folder on Wine's Z: drive.
    if (!path.empty() && path[0] == L'\\' && (path.size() < 2 || path[1] != L'\\'))
        path = L"Z:" + path;
    return path;
}

std::wstring DefaultFolder() {
    wchar_t base[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, base) !=
        S_OK)
        return L".\\KinfolioDevice";
    return std::wstring(base) + L"\\Kinfolio\\Device";
}

// Creates each level in turn, since CreateDirectoryW makes only the last one: "C:\a\b" gives
// "C:\a", then "C:\a\b". Starting at 3 skips the drive root. Failures are ignored, because a level
// that already exists also reports one.
void CreateFolders(const std::wstring& path) {
    for (size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == L'\\')
            CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}
} // namespace

const std::wstring& DeviceFolder() {
    if (g_folder.empty()) {
        g_folder = FromEnvironment();
        if (g_folder.empty()) g_folder = DefaultFolder();
        // Stopping at three characters keeps the backslash of a drive root such as "C:\".
        while (g_folder.size() > 3 && g_folder.back() == L'\\')
            g_folder.pop_back();
        CreateFolders(g_folder);
    }
    return g_folder;
}

std::wstring DeviceFile(const wchar_t* name) {
    return DeviceFolder() + L"\\" + name;
}

void DeviceReset() {
    g_folder.clear();
    ++g_epoch;
}

unsigned DeviceEpoch() {
    return g_epoch;
}

std::wstring MapDevicePath(const wchar_t* devicePath) {
    static const wchar_t prefix[] = L"\\Windows\\";
    const size_t n = ARRAYSIZE(prefix) - 1;
    // The prefix is nine characters and matches in any letter case; "\Windows" without the closing
    // backslash comes back unchanged.
    if (_wcsnicmp(devicePath, prefix, n) != 0) return devicePath;
    wchar_t exe[MAX_PATH];
    DWORD len = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe, len);
    size_t slash = dir.find_last_of(L"\\/");
    dir = slash == std::wstring::npos ? L"." : dir.substr(0, slash);
    return dir + L"\\" + (devicePath + n);
}
