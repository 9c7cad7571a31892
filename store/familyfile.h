// The family-file set: six record stores sharing a base name (base name + P, E, X, S, N, C),
// found, listed, measured, created, opened, closed, renamed, deleted and emptied here.
#pragma once
#include "device/objstore/objstore.h"
#include "store/storestate.h"

#include <vector>

// Database types of the six stores, in store order.
constexpr DWORD kStoreTypes[STORE_COUNT] = {1000, 2000, 3000, 4000, 5000, 6000};

// Reports the progress of long work (upgrading an older family file, emptying one).
// Any member may be null; the progress bar of the chooser fills them in.
struct FamilyProgress {
    void (*start)(void* context, DWORD range);
    void (*step)(void* context, DWORD position);
    void (*end)(void* context);
    void* context;
};

struct FamilyFileEntry {
    wchar_t baseName[kMaxBaseName + 1];
    CEOID personStore; // the person store's CEOID
    DWORD personCount; // the person store's record count
};

// Calls visit(oid, description) for each store of that type (0: every database of the
// object store) whose description can be read, in enumeration order, until visit returns
// false.
template <class F> void EachStore(DWORD dbType, F visit) {
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    HANDLE e = CeFindFirstDatabaseEx(&volume, dbType);
    if (e == INVALID_HANDLE_VALUE || !e) return;
    while (CEOID oid = CeFindNextDatabaseEx(e, &volume)) {
        CEOIDINFOEX info = {};
        info.wVersion = 1;
        if (!CeOidGetInfoEx2(&volume, oid, &info) || info.wObjType != OBJTYPE_DATABASE) continue;
        if (!visit(oid, info.infDatabase)) break;
    }
    CeCloseHandle(e);
}

// "%s%c" of the base name (cut to 30 characters) and the letter into out (>= 32 characters).
void MakeStoreName(const wchar_t* baseName, wchar_t letter, wchar_t* out);
// The CEOID of the store of that type (0: any) with that name, letter case ignored as the
// object store compares names; 0 if none. Never opens it.
CEOID FindStore(const wchar_t* storeName, DWORD dbType);
// The store's size in bytes as the object store reports it, 0 when not found.
DWORD GetStoreSize(const wchar_t* storeName, DWORD dbType);
// The sum of GetStoreSize over the six stores; a missing store adds 0.
DWORD GetFamilyFileSize(const wchar_t* baseName);
// One entry per family file (person store of type 1000 whose name ends in "P"), in the
// object store's enumeration order. Never opens a store.
std::vector<FamilyFileEntry> ListFamilyFiles();

// Replaces any family file of that name by six empty stores (not opened). 0, or the error
// code of the failed removal or creation; a failed creation leaves no store behind.
DWORD CreateFamilyFile(const wchar_t* baseName);
// Opens the six stores into g_stores, creating missing ones and upgrading an older event
// list layout (progress may be null). 0, or the error code (1 for a failed upgrade); a
// failed open leaves every store closed.
DWORD OpenFamilyFile(const wchar_t* baseName, const FamilyProgress* progress = nullptr);
// Closes every open store handle.
void CloseFamilyFile();
// Renames the stores of the family file that exist (a missing one is skipped), all of them
// or none, and moves LASTOID0/LASTOID1 to the new name's key. 0, or the error code of the
// rename that failed (the stores keep the old name then); ERROR_FILE_NOT_FOUND when none
// of the six exists.
DWORD RenameFamilyFile(const wchar_t* oldBaseName, const wchar_t* newBaseName);
// Deletes the six stores and the family file's registry key. 0, or the error code of the
// last store that could not be deleted.
DWORD DeleteFamilyFile(const wchar_t* baseName);
// Deletes the family file's registry key (its last-view values), for a family file whose
// stores were replaced.
void DeleteFamilyFileKey(const wchar_t* baseName);
// Deletes every record of the open family file; the stores stay open.
void EmptyFamilyFile(const FamilyProgress* progress);
// The store's record count, 0xFFFFFFFF when its information cannot be read.
DWORD GetRecordCount(HANDLE store);
// Closes the store and deletes it; sets the variable to 0 in every case. True when the
// store was deleted (another handle holding it open keeps it).
bool DeleteStoreByHandle(HANDLE* store);
