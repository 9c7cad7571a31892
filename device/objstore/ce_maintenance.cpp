// The companion's check and salvage of the device's volume: the engine's, on Win32 files.
#include "device/objstore/maintenance.h"

#include "device/objstore/collation_win32.h"
#include "device/system/device.h"

#include <windows.h>

namespace {
std::string Utf8(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}
} // namespace

int ObjStoreCheckDevice(VolFileReport* out) {
    return VolCheckFile(VolOsWin32(), CollationWin32(), Utf8(DeviceFile(L"objstore.vol")), out);
}

int ObjStoreSalvageDevice(const std::wstring& folder, VolFileReport* out) {
    return VolSalvage(VolOsWin32(), CollationWin32(), Utf8(DeviceFile(L"objstore.vol")),
                      Utf8(folder + L"\\objstore.vol"), out);
}
