// Conversion of an event list store of the older layout (owner, kind, data; two sort
// properties) into note pages and one-property event lists.
#pragma once
#include "store/familyfile.h"

// Called by OpenFamilyFile with all six stores open. 0 on success (the event list slot then
// holds the new store), else 1 or the platform's error code; on failure the older store
// and the note store are as they were.
DWORD UpgradeEventListStore(const wchar_t* baseName, const FamilyProgress* progress);
