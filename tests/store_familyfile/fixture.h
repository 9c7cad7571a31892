// A fresh device with the record layer's process-wide state set up as the entry point and
// start-up set it, and small helpers to make and inspect records and registry values.
#pragma once
#include "device/objstore/objstore.h"
#include "device/system/registry.h"
#include "store/familyfile.h"
#include "store/records.h"
#include "tests/system/fresh_device.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// Values of records written straight to a store: LongValue, WordValue and TextValue of the
// record layer, and a blob.
inline CEPROPVAL Blob(CEPROPID id, const void* bytes, DWORD n) {
    CEPROPVAL p = {};
    p.propid = id;
    p.val.blob.dwCount = n;
    p.val.blob.lpb = (LPBYTE)bytes;
    return p;
}

inline CEOID AddRecord(HANDLE store, std::initializer_list<CEPROPVAL> values) {
    std::vector<CEPROPVAL> v(values);
    return CeWriteRecordProps(store, 0, (WORD)v.size(), v.data());
}

// Creates a database straight in the object store, sorted on the listed properties (none:
// no sort order). Its CEOID, 0 on failure.
inline CEOID MakeDatabase(const wchar_t* name, DWORD type,
                          std::initializer_list<CEPROPID> sortProps = {}) {
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    CEDBASEINFOEX info = {};
    info.wVersion = 1;
    info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE;
    wcscpy(info.szDbaseName, name);
    info.dwDbaseType = type;
    if (sortProps.size()) {
        info.dwFlags |= CEDB_VALIDSORTSPEC;
        info.wNumSortOrder = 1;
        info.rgSortSpecs[0].wVersion = 1;
        for (CEPROPID prop : sortProps)
            info.rgSortSpecs[0].rgPropID[info.rgSortSpecs[0].wNumProps++] = prop;
    }
    return CeCreateDatabaseEx2(&volume, &info);
}

// Opens a database of the object store by CEOID, with its first sort order;
// INVALID_HANDLE_VALUE on failure.
inline HANDLE OpenDatabase(CEOID oid) {
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    return CeOpenDatabaseEx2(&volume, &oid, nullptr, nullptr, 0, nullptr);
}

// The databases of that type (0: all) with their descriptions, in the object store's
// enumeration order.
struct ListedDatabase {
    CEOID oid;
    CEDBASEINFOEX info;
};
inline std::vector<ListedDatabase> ListedDatabases(DWORD type) {
    std::vector<ListedDatabase> listed;
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    HANDLE e = CeFindFirstDatabaseEx(&volume, type);
    while (CEOID oid = CeFindNextDatabaseEx(e, &volume)) {
        CEOIDINFOEX info = {};
        info.wVersion = 1;
        CeOidGetInfoEx2(&volume, oid, &info);
        listed.push_back({oid, info.infDatabase});
    }
    CeCloseHandle(e);
    return listed;
}

inline std::wstring StoreName(const wchar_t* base, int index) {
    wchar_t name[CEDB_MAXDBASENAMELEN];
    MakeStoreName(base, g_storeLetters[index], name);
    return name;
}

// The object store's description of a store, found by name and type.
inline bool Describe(const std::wstring& name, DWORD type, CEDBASEINFOEX* info) {
    CEOID oid = FindStore(name.c_str(), type);
    if (!oid) return false;
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    CEOIDINFOEX oi = {};
    oi.wVersion = 1;
    if (!CeOidGetInfoEx2(&volume, oid, &oi)) return false;
    *info = oi.infDatabase;
    return true;
}

// How many of the family file's six stores exist.
inline int StoresPresent(const wchar_t* base) {
    int n = 0;
    for (int i = 0; i < STORE_COUNT; ++i)
        n += FindStore(StoreName(base, i).c_str(), kStoreTypes[i]) != 0;
    return n;
}

inline std::wstring FamilyKey(const wchar_t* base) {
    return std::wstring(L"Software\\Brindlecot\\Kinfolio\\Databases\\") + base;
}

inline void WriteLastView(const wchar_t* base, DWORD a, DWORD b) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, DevRegCreateKeyExW(HKEY_LOCAL_MACHINE, FamilyKey(base).c_str(), 0,
                                                nullptr, 0, 0, nullptr, &key, nullptr));
    DevRegSetValueExW(key, L"LASTOID0", 0, REG_DWORD, (const BYTE*)&a, 4);
    DevRegSetValueExW(key, L"LASTOID1", 0, REG_DWORD, (const BYTE*)&b, 4);
    DevRegCloseKey(key);
}

// False when the family file has no key; a missing value reads as 0xDEAD.
inline bool ReadLastView(const wchar_t* base, DWORD* a, DWORD* b) {
    HKEY key;
    if (DevRegOpenKeyExW(HKEY_LOCAL_MACHINE, FamilyKey(base).c_str(), 0, 0, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 4;
    if (DevRegQueryValueExW(key, L"LASTOID0", nullptr, nullptr, (BYTE*)a, &size)) *a = 0xDEAD;
    size = 4;
    if (DevRegQueryValueExW(key, L"LASTOID1", nullptr, nullptr, (BYTE*)b, &size)) *b = 0xDEAD;
    DevRegCloseKey(key);
    return true;
}

// Collects the progress reports of one operation.
struct ProgressLog {
    std::vector<std::wstring> calls;
    DWORD range = 0;
    std::vector<DWORD> steps;
    int ends = 0;
    FamilyProgress Sink() {
        FamilyProgress p;
        p.start = [](void* c, DWORD r) {
            auto* log = (ProgressLog*)c;
            log->range = r;
            log->calls.push_back(L"start");
        };
        p.step = [](void* c, DWORD pos) { ((ProgressLog*)c)->steps.push_back(pos); };
        p.end = [](void* c) {
            auto* log = (ProgressLog*)c;
            ++log->ends;
            log->calls.push_back(L"end");
        };
        p.context = this;
        return p;
    }
};

class FamilyFileTest : public ::testing::Test {
  protected:
    FreshDevice device;
    void SetUp() override {
        FillStoreLetters();
        g_recordHeap = HeapCreate(0, 1024, 0);
    }
    void TearDown() override {
        CloseFamilyFile();
        HeapDestroy(g_recordHeap);
        g_recordHeap = nullptr;
    }
};

// Makes the record layer's store creations fail for names ending in one letter (0: none),
// with ERROR_DISK_FULL, for the lifetime of the object.
#include "store/storelayout.h"
struct FailCreation {
    static inline wchar_t letter = 0;
    static CEOID Create(PCEGUID volume, CEDBASEINFOEX* info) {
        size_t n = wcslen(info->szDbaseName);
        if (letter && n && info->szDbaseName[n - 1] == letter) {
            SetLastError(ERROR_DISK_FULL);
            return 0;
        }
        return CeCreateDatabaseEx2(volume, info);
    }
    explicit FailCreation(wchar_t l) {
        letter = l;
        g_createDatabase = Create;
    }
    ~FailCreation() {
        letter = 0;
        g_createDatabase = CeCreateDatabaseEx2;
    }
};
