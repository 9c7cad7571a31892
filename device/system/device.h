// Where the device is: a folder holding its object-store volume, its registry and its
// profile. Named by the environment variable KINFOLIO_DEVICE (a Unix path is taken as one on
// Wine's Z: drive), else a per-user default. A test gets a fresh device by naming a new folder.
#pragma once
#include <string>

// The device folder as a Windows path without a trailing backslash; created if missing.
const std::wstring& DeviceFolder();

// A file of the device folder: DeviceFile(L"objstore.vol").
std::wstring DeviceFile(const wchar_t* name);

// Forgets the cached folder, so the next call reads KINFOLIO_DEVICE again (tests switch
// devices with it; callers close what they opened on the old device first).
void DeviceReset();

// Changes at every DeviceReset, so that caches of device state (registry, profile) know to
// start again even when the new device has the old one's path.
unsigned DeviceEpoch();

// Maps a device path to a host path: "\Windows\X" is X in the program's install folder
// (the folder of the running executable); other paths stay as they are.
std::wstring MapDevicePath(const wchar_t* devicePath);
