// The open family file: opening its six stores (recreating missing ones), closing,
// emptying, and the store-level helpers on open handles.
#include "store/familyfile.h"

#include "store/eventlistupgrade.h"
#include "store/filterstate.h"
#include "store/records.h"
#include "store/storelayout.h"

#include <cwchar>

namespace {
// Opening fills the six slots of g_stores one by one, by name or by creating the store, then
// upgrades an event list that still has the older sort order. The base name and filter state are
// set only after all that has succeeded. Closing and emptying work on whatever slots are filled,
// where 0 means closed.
void Start(const FamilyProgress* p, DWORD range) {
    if (p && p->start) p->start(p->context, range);
}
void Step(const FamilyProgress* p, DWORD position) {
    if (p && p->step) p->step(p->context, position);
}
void End(const FamilyProgress* p) {
    if (p && p->end) p->end(p->context);
}

// Opens store `index` of the family file into its slot, creating it when it is missing.
DWORD OpenOrCreate(int index, const wchar_t* baseName) {
    wchar_t name[CEDB_MAXDBASENAMELEN];
    MakeStoreName(baseName, g_storeLetters[index], name);
    CEOID oid = 0;
    HANDLE h = OpenStore(&oid, name, StoreOpenFlags(index));
    if (h == INVALID_HANDLE_VALUE) {
        // Only a missing store is created; any other failure ends the open, so an existing store
        // that cannot be opened is never replaced.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return FailureCode();
        if (!(oid = CreateStore(index, name))) return FailureCode();
        // The new store is opened by the CEOID that creation returned, so no name is needed.
        h = OpenStore(&oid, nullptr, StoreOpenFlags(index));
        if (h == INVALID_HANDLE_VALUE) return FailureCode();
    }
    g_stores[index] = h;
    return 0;
}
} // namespace

DWORD OpenFamilyFile(const wchar_t* baseName, const FamilyProgress* progress) {
    if (!ValidBaseName(baseName)) return ERROR_INVALID_PARAMETER;
    // At most one family file is open.
    CloseFamilyFile();
    for (int i = 0; i < STORE_COUNT; ++i) {
        if (DWORD r = OpenOrCreate(i, baseName)) {
            // If store 3 fails, slots 0 to 2 are already open and are closed here.
            CloseFamilyFile();
            return r;
        }
    }
    BY_HANDLE_DB_INFORMATION info = {};
    info.wVersion = 1;
    // Two properties in the first sort order mark the older event list layout.
    if (CeGetDBInformationByHandle(g_stores[STORE_EVENTLIST], &info) &&
        info.infDatabase.rgSortSpecs[0].wNumProps == 2) {
        if (DWORD r = UpgradeEventListStore(baseName, progress)) {
            CloseFamilyFile();
            return r;
        }
    }
    wcsncpy(g_openBaseName, baseName, kMaxBaseName);
    // wcsncpy writes no terminator when the name fills all kMaxBaseName characters.
    g_openBaseName[kMaxBaseName] = 0;
    wcsncpy(g_lastDbName, baseName, kMaxBaseName);
    g_lastDbName[kMaxBaseName] = 0;
    g_filterCriteriaCount = 0;
    g_optionFlags &= ~kOptionLivingOnly;
    return 0;
}

void CloseFamilyFile() {
    for (HANDLE& h : g_stores) {
        if (!h) continue;
        CeCloseHandle(h);
        h = 0;
    }
}

void EmptyFamilyFile(const FamilyProgress* progress) {
    DWORD counts[STORE_COUNT] = {}, total = 0;
    for (int i = 0; i < STORE_COUNT; ++i) {
        if (!g_stores[i]) continue;
        DWORD n = GetRecordCount(g_stores[i]);
        // An unreadable count becomes 0, so 0xFFFFFFFF cannot distort the total.
        counts[i] = n == 0xFFFFFFFF ? 0 : n;
        total += counts[i];
    }
    if (total == 0) return;
    Start(progress, total);
    DWORD done = 0;
    for (int i = 0; i < STORE_COUNT; ++i) {
        for (DWORD k = 0; k < counts[i]; ++k) {
            // Each deletion makes the next record the first, so the loop seeks the front every
            // time.
            CEOID oid = SeekToFirst(g_stores[i]);
            // A failure gives up this store only; the later stores are still emptied.
            if (!oid || !CeDeleteRecord(g_stores[i], oid)) break;
            Step(progress, ++done);
        }
    }
    End(progress);
}

DWORD GetRecordCount(HANDLE store) {
    BY_HANDLE_DB_INFORMATION info = {};
    info.wVersion = 1;
    return CeGetDBInformationByHandle(store, &info) ? info.infDatabase.dwNumRecords : 0xFFFFFFFF;
}

bool DeleteStoreByHandle(HANDLE* store) {
    BY_HANDLE_DB_INFORMATION info = {};
    info.wVersion = 1;
    bool known = CeGetDBInformationByHandle(*store, &info);
    bool deleted = false;
    if (CeCloseHandle(*store) && known) {
        CEGUID volume;
        CREATE_SYSTEMGUID(&volume);
        deleted = CeDeleteDatabaseEx(&volume, info.oidDbase) != FALSE;
    }
    *store = 0;
    return deleted;
}
