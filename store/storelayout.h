// The six stores' creation records and open flags, shared by the family-file operations.
#pragma once
#include "device/objstore/objstore.h"
#include "store/storestate.h"

// Fills the creation record of store `index` (StoreIndex) under the given name.
void FillCreationInfo(int index, const wchar_t* name, CEDBASEINFOEX* info);
// Creates store `index` under the given name in the object store; its CEOID, 0 on failure.
CEOID CreateStore(int index, const wchar_t* name);
// The creation CreateStore calls: CeCreateDatabaseEx2, or a test's replacement that makes a
// chosen creation fail.
extern CEOID (*g_createDatabase)(PCEGUID volume, CEDBASEINFOEX* info);
// CEDB_AUTOINCREMENT for the person, event and source stores, 0 for the others.
DWORD StoreOpenFlags(int index);
// Opens a store by name (the CEOID it has is stored in *oid) or, with a name of null, by *oid.
HANDLE OpenStore(CEOID* oid, const wchar_t* name, DWORD flags);
// Sets a store's name (CEDB_VALIDNAME only).
BOOL SetStoreName(CEOID oid, const wchar_t* name);
// The thread's error after a failed platform call; never 0.
DWORD FailureCode();
// A base name of 1 to 30 characters without a backslash.
bool ValidBaseName(const wchar_t* baseName);
