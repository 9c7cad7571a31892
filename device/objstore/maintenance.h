// Not of the platform: the desktop companion's read-only check of the device's object-store
// volume and its salvage into a new device. Neither mounts the volume, so both work on one
// that is too damaged to mount; neither changes it.
#pragma once
#include "device/objstore/volume.h"

#include <string>

// Checks the device's objstore.vol entry by entry and every index against the records.
// 0 (what is wrong is in *out), ERROR_FILE_NOT_FOUND when the device has no volume, or the
// error of reading it.
int ObjStoreCheckDevice(VolFileReport* out);
// Writes every database and record that can still be read into <folder>\objstore.vol, a
// new volume (ERROR_ALREADY_EXISTS when the folder holds one).
int ObjStoreSalvageDevice(const std::wstring& folder, VolFileReport* out);
