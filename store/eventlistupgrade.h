// Conversion of an event list store of the older layout (owner, kind, data; two sort
// properties) into note pages and one-property event lists.
#pragma once
#include "store/familyfile.h"

// Called by OpenFamilyFile with all six stores open. 0 on success (the event list slot then
// holds the new store), else 1 or the platform's error code. A failure while the older
// store is there (one that cannot be read, or deleted because another handle holds it)
// leaves it and the note store as they were; only a failure after the older store is gone
// keeps the notes written, their only copy then.
DWORD UpgradeEventListStore(const wchar_t* baseName, const FamilyProgress* progress);
