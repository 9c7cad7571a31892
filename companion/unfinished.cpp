// Unfinished family files: created under types of their own, finished by renaming and
// retyping all six stores in one group (deleting a family file they replace in the same
// group), and removed when their command died.
#include "companion/unfinished.h"

#include "store/changegroup.h"
#include "store/familyfile.h"
#include "store/storelayout.h"

#include <cwchar>
#include <map>
#include <vector>

namespace {
// The stores named base name + store letter, with their CEOIDs and types (0: none).
struct SetStores {
    CEOID oid[STORE_COUNT] = {};
    DWORD type[STORE_COUNT] = {};
};
SetStores FindSet(const wchar_t* baseName) {
    SetStores set;
    wchar_t names[STORE_COUNT][CEDB_MAXDBASENAMELEN];
    for (int i = 0; i < STORE_COUNT; ++i)
        MakeStoreName(baseName, g_storeLetters[i], names[i]);
    EachStore(0, [&](CEOID oid, const CEDBASEINFOEX& info) {
        for (int i = 0; i < STORE_COUNT; ++i)
            if (CompareStringOrdinal(info.szDbaseName, -1, names[i], -1, TRUE) == CSTR_EQUAL) {
                set.oid[i] = oid;
                set.type[i] = info.dwDbaseType;
            }
        return true;
    });
    return set;
}

bool ProcessRunning(DWORD pid) {
    if (pid == GetCurrentProcessId()) return false; // its own leftovers are of an earlier run
    HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
    bool running = p && WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
    if (p) CloseHandle(p);
    return running;
}

// The process number at the end of an unfinished family file's name; 0 when there is none.
DWORD OwnerOf(const std::wstring& baseName) {
    size_t space = baseName.rfind(L' ');
    if (space == std::wstring::npos || baseName.size() - space != 9) return 0;
    wchar_t* end = nullptr;
    unsigned long pid = wcstoul(baseName.c_str() + space + 1, &end, 16);
    return *end ? 0 : DWORD(pid);
}
} // namespace

DWORD UnfinishedStoreType(int index) {
    return kStoreTypes[index] + 1;
}

DWORD CreateUnfinished(const wchar_t* command, std::wstring* baseName) {
    wchar_t name[kMaxBaseName + 1];
    swprintf(name, kMaxBaseName + 1, L"~%ls %08lX", command,
             static_cast<unsigned long>(GetCurrentProcessId()));
    *baseName = name;
    if (DWORD e = DeleteUnfinished(name)) return e;
    ChangeGroup group;
    wchar_t storeName[CEDB_MAXDBASENAMELEN];
    for (int i = 0; i < STORE_COUNT; ++i) {
        MakeStoreName(name, g_storeLetters[i], storeName);
        CEDBASEINFOEX info;
        FillCreationInfo(i, storeName, &info);
        info.dwDbaseType = UnfinishedStoreType(i);
        CEGUID volume;
        CREATE_SYSTEMGUID(&volume);
        if (!g_createDatabase(&volume, &info)) return FailureCode();
    }
    return group.Keep();
}

DWORD DeleteUnfinished(const std::wstring& baseName) {
    SetStores set = FindSet(baseName.c_str());
    DWORD last = 0;
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    for (int i = 0; i < STORE_COUNT; ++i)
        if (set.oid[i] && set.type[i] == UnfinishedStoreType(i) &&
            !CeDeleteDatabaseEx(&volume, set.oid[i]))
            last = FailureCode();
    return last;
}

void RemoveLeftovers() {
    // Every store of an unfinished type, by the base name its name gives; a set may have
    // lost its person store (or any other) to an earlier clean-up that was cut short.
    std::map<std::wstring, bool> sets;
    EachStore(0, [&](CEOID, const CEDBASEINFOEX& info) {
        size_t n = wcsnlen(info.szDbaseName, CEDB_MAXDBASENAMELEN);
        for (int i = 0; i < STORE_COUNT; ++i)
            if (n >= 2 && info.dwDbaseType == UnfinishedStoreType(i) &&
                info.szDbaseName[n - 1] == g_storeLetters[i])
                sets[std::wstring(info.szDbaseName, n - 1)] = true;
        return true;
    });
    for (const auto& [baseName, unused] : sets)
        if (!ProcessRunning(OwnerOf(baseName))) DeleteUnfinished(baseName);
}

DWORD FinishUnfinished(const std::wstring& baseName, const wchar_t* finalName, bool replace) {
    SetStores made = FindSet(baseName.c_str());
    SetStores old = FindSet(finalName);
    bool replacing = false;
    for (int i = 0; i < STORE_COUNT; ++i) {
        if (!made.oid[i] || made.type[i] != UnfinishedStoreType(i)) return ERROR_FILE_NOT_FOUND;
        // A database of that name that is no store of a family file is not replaced.
        if (old.oid[i] && old.type[i] != kStoreTypes[i]) return ERROR_DUP_NAME;
        replacing |= old.oid[i] != 0;
    }
    if (replacing && !replace) return ERROR_ALREADY_EXISTS;
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    {
        ChangeGroup group;
        // A store that some process has open cannot be deleted: the whole change is dropped.
        for (int i = 0; i < STORE_COUNT; ++i)
            if (old.oid[i] && !CeDeleteDatabaseEx(&volume, old.oid[i])) return FailureCode();
        wchar_t storeName[CEDB_MAXDBASENAMELEN];
        for (int i = 0; i < STORE_COUNT; ++i) {
            CEDBASEINFOEX info = {};
            info.wVersion = 1;
            info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE;
            MakeStoreName(finalName, g_storeLetters[i], storeName);
            wcsncpy(info.szDbaseName, storeName, CEDB_MAXDBASENAMELEN - 1);
            info.dwDbaseType = kStoreTypes[i];
            if (!CeSetDatabaseInfoEx2(&volume, made.oid[i], &info)) return FailureCode();
        }
        if (DWORD e = group.Keep()) return e;
    }
    // The replaced family file's last view named records that are gone.
    if (replacing) DeleteFamilyFileKey(finalName);
    return 0;
}
