// The companion's check and salvage of the device's volume: the engine's, on Win32 files.
#include "device/objstore/maintenance.h"

#include "device/objstore/ce_mount.h"
#include "device/objstore/collation_win32.h"
#include "device/system/device.h"

#include <windows.h>

int ObjStoreCheckDevice(VolFileReport* out) {
    return VolCheckFile(VolOsWin32(), CollationWin32(), Utf8Path(DeviceFile(L"objstore.vol")), out);
}

int ObjStoreSalvageDevice(const std::wstring& folder, VolFileReport* out) {
    return VolSalvage(VolOsWin32(), CollationWin32(), Utf8Path(DeviceFile(L"objstore.vol")),
                      Utf8Path(folder + L"\\objstore.vol"), out);
}
