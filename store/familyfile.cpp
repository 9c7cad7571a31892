// Family files on the device: naming, finding, listing and measuring their stores, and
// creating, renaming and deleting whole sets.
#include "store/familyfile.h"

#include "device/system/registry.h"
#include "store/changegroup.h"
#include "store/storelayout.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace {
const wchar_t kDatabasesKey[] = L"Software\\Brindlecot\\Kinfolio\\Databases";
const wchar_t kLastOid0[] = L"LASTOID0";
const wchar_t kLastOid1[] = L"LASTOID1";

// Database names compare as the object store compares them: without regard to case.
bool SameStoreName(const wchar_t* a, const wchar_t* b) {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

std::wstring FamilyKeyPath(const wchar_t* baseName) {
    return std::wstring(kDatabasesKey) + L"\\" + baseName;
}

// Reads LASTOID0 and LASTOID1 of a family file's key; a value that cannot be read is 0.
void ReadLastView(const wchar_t* baseName, DWORD view[2]) {
    view[0] = view[1] = 0;
    HKEY key;
    if (DevRegOpenKeyExW(HKEY_LOCAL_MACHINE, FamilyKeyPath(baseName).c_str(), 0, 0, &key) !=
        ERROR_SUCCESS)
        return;
    const wchar_t* names[2] = {kLastOid0, kLastOid1};
    for (int i = 0; i < 2; ++i) {
        DWORD type, size = sizeof(DWORD), v = 0;
        if (DevRegQueryValueExW(key, names[i], nullptr, &type, (BYTE*)&v, &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof(DWORD))
            view[i] = v;
    }
    DevRegCloseKey(key);
}

void WriteLastView(const wchar_t* baseName, const DWORD view[2]) {
    HKEY key;
    if (DevRegCreateKeyExW(HKEY_LOCAL_MACHINE, FamilyKeyPath(baseName).c_str(), 0, nullptr, 0, 0,
                           nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const LPCWSTR names[2] = {kLastOid0, kLastOid1};
    DevRegSetDwordValuesW(key, 2, names, view);
    DevRegCloseKey(key);
}

void DeleteFamilyKey(const wchar_t* baseName) {
    DevRegDeleteKeyW(HKEY_LOCAL_MACHINE, FamilyKeyPath(baseName).c_str());
}
} // namespace

void MakeStoreName(const wchar_t* baseName, wchar_t letter, wchar_t* out) {
    size_t n = wcsnlen(baseName, kMaxBaseName);
    wmemcpy(out, baseName, n);
    out[n] = letter;
    out[n + 1] = 0;
}

CEOID FindStore(const wchar_t* storeName, DWORD dbType) {
    CEOID found = 0;
    EachStore(dbType, [&](CEOID oid, const CEDBASEINFOEX& info) {
        if (!SameStoreName(info.szDbaseName, storeName)) return true;
        found = oid;
        return false;
    });
    return found;
}

DWORD GetStoreSize(const wchar_t* storeName, DWORD dbType) {
    DWORD size = 0;
    EachStore(dbType, [&](CEOID, const CEDBASEINFOEX& info) {
        if (!SameStoreName(info.szDbaseName, storeName)) return true;
        size = info.dwSize;
        return false;
    });
    return size;
}

DWORD GetFamilyFileSize(const wchar_t* baseName) {
    DWORD total = 0;
    wchar_t name[CEDB_MAXDBASENAMELEN];
    for (int i = 0; i < STORE_COUNT; ++i) {
        MakeStoreName(baseName, g_storeLetters[i], name);
        total += GetStoreSize(name, kStoreTypes[i]);
    }
    return total;
}

std::vector<FamilyFileEntry> ListFamilyFiles() {
    std::vector<FamilyFileEntry> files;
    EachStore(kStoreTypes[STORE_PERSON], [&](CEOID oid, const CEDBASEINFOEX& info) {
        size_t n = wcsnlen(info.szDbaseName, CEDB_MAXDBASENAMELEN);
        if (n >= 2 && n < CEDB_MAXDBASENAMELEN && info.szDbaseName[n - 1] == L'P') {
            FamilyFileEntry entry = {};
            wmemcpy(entry.baseName, info.szDbaseName, n - 1);
            entry.personStore = oid;
            entry.personCount = info.dwNumRecords;
            files.push_back(entry);
        }
        return true;
    });
    return files;
}

void DeleteFamilyFileKey(const wchar_t* baseName) {
    if (ValidBaseName(baseName)) DeleteFamilyKey(baseName);
}

DWORD DeleteFamilyFile(const wchar_t* baseName) {
    if (!ValidBaseName(baseName)) return ERROR_INVALID_PARAMETER;
    DWORD last = 0;
    wchar_t name[CEDB_MAXDBASENAMELEN];
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    for (int i = 0; i < STORE_COUNT; ++i) {
        MakeStoreName(baseName, g_storeLetters[i], name);
        CEOID oid = 0;
        HANDLE h = OpenStore(&oid, name, CEDB_AUTOINCREMENT);
        if (h == INVALID_HANDLE_VALUE) {
            // A store that is there but cannot be opened is not deleted: say so.
            if (GetLastError() != ERROR_FILE_NOT_FOUND) last = FailureCode();
            continue;
        }
        CeCloseHandle(h);
        if (!CeDeleteDatabaseEx(&volume, oid)) last = FailureCode();
    }
    DeleteFamilyKey(baseName);
    return last;
}

DWORD CreateFamilyFile(const wchar_t* baseName) {
    if (!ValidBaseName(baseName)) return ERROR_INVALID_PARAMETER;
    DWORD r = DeleteFamilyFile(baseName);
    if (r != 0) return r;
    // No half family file, even on a full device: the six come in one group.
    ChangeGroup group;
    wchar_t name[CEDB_MAXDBASENAMELEN];
    for (int i = 0; i < STORE_COUNT; ++i) {
        MakeStoreName(baseName, g_storeLetters[i], name);
        if (!CreateStore(i, name)) return FailureCode();
    }
    return group.Keep();
}

DWORD RenameFamilyFile(const wchar_t* oldBaseName, const wchar_t* newBaseName) {
    if (!ValidBaseName(oldBaseName) || !ValidBaseName(newBaseName)) return ERROR_INVALID_PARAMETER;
    CEOID oids[STORE_COUNT] = {};
    wchar_t name[CEDB_MAXDBASENAMELEN];
    for (int i = 0; i < STORE_COUNT; ++i) {
        MakeStoreName(oldBaseName, g_storeLetters[i], name);
        HANDLE h = OpenStore(&oids[i], name, CEDB_AUTOINCREMENT);
        if (h != INVALID_HANDLE_VALUE) {
            CeCloseHandle(h);
            continue;
        }
        // A missing store is skipped; one that cannot be opened would stay behind.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return FailureCode();
        oids[i] = 0;
    }
    // The stores that exist are renamed, whichever they are; with none, nothing is there to
    // rename.
    if (std::none_of(oids, oids + STORE_COUNT, [](CEOID oid) { return oid != 0; }))
        return ERROR_FILE_NOT_FOUND;
    // All six or none: in one group.
    {
        ChangeGroup group;
        for (int i = 0; i < STORE_COUNT; ++i) {
            if (!oids[i]) continue;
            MakeStoreName(newBaseName, g_storeLetters[i], name);
            if (!SetStoreName(oids[i], name)) return FailureCode();
        }
        if (DWORD r = group.Keep()) return r;
    }
    // The old key goes before the new one is written, so that a new name differing only in
    // letter case (the same key) keeps its values.
    DWORD view[2];
    ReadLastView(oldBaseName, view);
    DeleteFamilyKey(oldBaseName);
    WriteLastView(newBaseName, view);
    return 0;
}
