// How the companion names what is wrong with a damaged object store.
#pragma once
#include "device/objstore/volume.h"

#include <windows.h>

#include <string>

// "checksum mismatch" and the like, for a damage kind (OBJSTORE_DAMAGE_*).
std::wstring DamageText(DWORD kind);
// Mounts the device's object store for a command that works on it: true, or false after
// saying why it cannot be used ("the device's object store is damaged at offset N (...);
// nothing was changed").
bool ObjectStoreUsable();
// The lines check and salvage print about what they found: each damaged range or entry,
// and an unfinished last write.
void ReportProblems(const VolFileReport& report);
