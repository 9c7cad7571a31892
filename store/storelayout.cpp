// The six stores' creation records: database types, sort orders and open flags.
#include "store/storelayout.h"

#include "store/familyfile.h"

#include <cwchar>

namespace {
// Describes, creates, opens and renames databases on the system object store volume. A store index
// selects the database type, the row of the sort table and the open flags, so the rows must stay
// in the order of the STORE_ indexes. CreateStore has FillCreationInfo build the record that it
// passes to the platform.
struct SortSpec {
    WORD count;
    CEPROPID props[3];
    DWORD flags[3];
};
constexpr DWORD kNameSort = CEDB_SORT_CASEINSENSITIVE | CEDB_SORT_IGNORENONSPACE; // 0x12
const SortSpec kSorts[STORE_COUNT] = {
    {3, {0x3001F, 0x4001F, 0x5001F}, {kNameSort, kNameSort, kNameSort}}, // persons: names
    {1, {0x30013}, {0}},                                                 // events
    {1, {0x13}, {0}},                                                    // event lists: owner
    {1, {0x2001F}, {CEDB_SORT_CASEINSENSITIVE}},                         // sources: title
    {2, {0x13, 0x10012}, {0, 0}},                                        // notes: owner, page
    {2, {0x13, 0x10012}, {0, 0}},                                        // citations
};
} // namespace

// CreateStore calls through this pointer, so assigning it replaces the creation call for all
// stores.
CEOID (*g_createDatabase)(PCEGUID, CEDBASEINFOEX*) = CeCreateDatabaseEx2;

void FillCreationInfo(int index, const wchar_t* name, CEDBASEINFOEX* info) {
    *info = CEDBASEINFOEX{};
    info->wVersion = 1;
    info->wNumSortOrder = 1;
    info->dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC;
    // The record was zeroed above, so a name cut at this length still ends in a null.
    wcsncpy(info->szDbaseName, name, CEDB_MAXDBASENAMELEN - 1);
    info->dwDbaseType = kStoreTypes[index];
    SORTORDERSPECEX& sort = info->rgSortSpecs[0];
    sort.wVersion = 1;
    sort.wNumProps = kSorts[index].count;
    sort.wKeyFlags = 0;
    for (int p = 0; p < kSorts[index].count; ++p) {
        sort.rgPropID[p] = kSorts[index].props[p];
        sort.rgdwFlags[p] = kSorts[index].flags[p];
    }
}

CEOID CreateStore(int index, const wchar_t* name) {
    CEDBASEINFOEX info;
    FillCreationInfo(index, name, &info);
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    return g_createDatabase(&volume, &info);
}

// A read moves person, event and source stores to the next record. The others stay put:
// DeleteSource steps through citations with SeekToNext after each read, and would skip pages if
// reads advanced too.
DWORD StoreOpenFlags(int index) {
    return index == STORE_PERSON || index == STORE_EVENT || index == STORE_SOURCE
               ? CEDB_AUTOINCREMENT
               : 0;
}

// With a name, the CEOID is zeroed so that the platform searches by name and returns the CEOID
// found; with a null name, the caller's CEOID selects the database.
HANDLE OpenStore(CEOID* oid, const wchar_t* name, DWORD flags) {
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    wchar_t buf[CEDB_MAXDBASENAMELEN] = L"";
    if (name) {
        *oid = 0;
        wcsncpy(buf, name, CEDB_MAXDBASENAMELEN - 1);
    }
    return CeOpenDatabaseEx2(&volume, oid, name ? buf : nullptr, nullptr, flags, nullptr);
}

BOOL SetStoreName(CEOID oid, const wchar_t* name) {
    CEDBASEINFOEX info = {};
    info.wVersion = 1;
    // Only the name is marked valid, so type and sort order stay unchanged.
    info.dwFlags = CEDB_VALIDNAME;
    wcsncpy(info.szDbaseName, name, CEDB_MAXDBASENAMELEN - 1);
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    return CeSetDatabaseInfoEx2(&volume, oid, &info);
}

DWORD FailureCode() {
    DWORD e = GetLastError();
    // Callers take 0 as success, so a failure without a code must become a nonzero one.
    return e ? e : ERROR_GEN_FAILURE;
}

bool ValidBaseName(const wchar_t* baseName) {
    if (!baseName) return false;
    // Counting stops one past the limit, enough to reject a longer name.
    size_t n = wcsnlen(baseName, kMaxBaseName + 1);
    // The name is also one registry key's name (Databases\<base name>): a backslash would
    // make it name another family file's key, or one below it.
    return n >= 1 && n <= (size_t)kMaxBaseName && !wcschr(baseName, L'\\');
}
