// The database operations under the platform's names: create, open, delete, describe,
// rename, enumerate, and closing handles.
#include "device/objstore/ce_convert.h"
#include "device/objstore/ce_mount.h"

#include <cstring>

namespace {
// Puts the volume engine behind the platform's database calls. An operation validates its
// arguments, fetches the mounted volume with CeVolume, converts structures with the InfoFromCe,
// SortFromCe and InfoToCe helpers, and passes engine results through CeOk, which records the last
// error. Opening and enumerating store their state in handle table entries, which CeCloseHandle
// gives back. The volume has to be fetched before a handle is looked up, because remounting
// invalidates the handles of the earlier mount.
bool BadArgument() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}
} // namespace

CEOID CeCreateDatabaseEx2(PCEGUID pGuid, CEDBASEINFOEX* pInfo) {
    // The comma expression runs BadArgument for its last error, then yields the 0 that means no
    // object.
    if (!CeSystemVolume(pGuid) || !pInfo || pInfo->wVersion != 1) return BadArgument(), 0;
    VolDbInfo info;
    if (!InfoFromCe(*pInfo, pInfo->dwFlags, &info)) return BadArgument(), 0;
    Volume* v = CeVolume();
    if (!v) return 0;
    uint32_t oid = 0;
    if (!CeOk(VolCreateDb(v, info, pInfo->dwFlags, &oid))) return 0;
    return oid;
}

// A nonzero OID at poid selects the database directly; zero means look it up by name. The OID
// found is written back only once the handle exists, so a failed call leaves *poid as it was.
HANDLE CeOpenDatabaseEx2(PCEGUID pGuid, PCEOID poid, LPWSTR lpszName, SORTORDERSPECEX* pSort,
                         DWORD dwFlags, CENOTIFYREQUEST*) {
    if (!CeSystemVolume(pGuid) || !poid) return BadArgument(), INVALID_HANDLE_VALUE;
    VolSortSpec sort;
    if (pSort && !SortFromCe(*pSort, &sort)) return BadArgument(), INVALID_HANDLE_VALUE;
    Volume* v = CeVolume();
    if (!v) return INVALID_HANDLE_VALUE;
    uint32_t oid = *poid;
    if (oid == 0) {
        if (!lpszName) return BadArgument(), INVALID_HANDLE_VALUE;
        size_t len = wcslen(lpszName);
        // A name too long for any database is reported as not found, not as a bad argument.
        if (len > CEDB_MAXDBASENAMELEN - 1) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        // The cast relies on the platform's 16-bit wchar_t.
        std::u16string name(reinterpret_cast<const char16_t*>(lpszName), len);
        if (!CeOk(VolFindDb(v, name, &oid))) return INVALID_HANDLE_VALUE;
    }
    int cursor = -1;
    if (!CeOk(
            VolOpenCursor(v, oid, pSort ? &sort : nullptr, dwFlags & CEDB_AUTOINCREMENT, &cursor)))
        return INVALID_HANDLE_VALUE;
    CeHandle* h = nullptr;
    HANDLE handle = CeNewHandle(CeKind::Database, &h);
    if (!handle) {
        // No handle entry refers to this cursor yet, so neither CeCloseHandle nor ObjStoreUnmount
        // would ever close it.
        VolCloseCursor(v, cursor);
        return INVALID_HANDLE_VALUE;
    }
    h->cursor = cursor;
    *poid = oid;
    return handle;
}

BOOL CeDeleteDatabaseEx(PCEGUID pGuid, CEOID oid) {
    if (!CeSystemVolume(pGuid)) return BadArgument();
    Volume* v = CeVolume();
    return v && CeOk(VolDeleteDb(v, oid));
}

// dwFlags is the mask of fields to change; VolSetDbInfo keeps the database's present value for the
// others.
BOOL CeSetDatabaseInfoEx2(PCEGUID pGuid, CEOID oidDbase, CEDBASEINFOEX* pNewInfo) {
    if (!CeSystemVolume(pGuid) || !pNewInfo || pNewInfo->wVersion != 1) return BadArgument();
    VolDbInfo info;
    if (!InfoFromCe(*pNewInfo, pNewInfo->dwFlags, &info)) return BadArgument();
    Volume* v = CeVolume();
    return v && CeOk(VolSetDbInfo(v, oidDbase, info, pNewInfo->dwFlags));
}

BOOL CeGetDBInformationByHandle(HANDLE hDbase, LPBY_HANDLE_DB_INFORMATION lpDBInfo) {
    if (!lpDBInfo || lpDBInfo->wVersion != 1) return BadArgument();
    Volume* v = CeVolume();
    CeHandle* h = v ? CeFindHandle(hDbase, CeKind::Database) : nullptr;
    // The last error is already set, by CeVolume or by CeFindHandle, whichever failed.
    if (!h) return FALSE;
    uint32_t oid = 0;
    VolDbInfo info;
    if (!CeOk(VolCursorDb(v, h->cursor, &oid)) || !CeOk(VolGetDbInfo(v, oid, &info))) return FALSE;
    lpDBInfo->wReserved = 0;
    CREATE_SYSTEMGUID(&lpDBInfo->guidVol);
    lpDBInfo->oidDbase = oid;
    InfoToCe(info, &lpDBInfo->infDatabase);
    return TRUE;
}

// Takes a snapshot of the matching OIDs, type 0 matching all of them. Databases created later do
// not show up in this enumeration.
HANDLE CeFindFirstDatabaseEx(PCEGUID pGuid, DWORD dwDbaseType) {
    if (!CeSystemVolume(pGuid)) return BadArgument(), INVALID_HANDLE_VALUE;
    Volume* v = CeVolume();
    if (!v) return INVALID_HANDLE_VALUE;
    std::vector<uint32_t> oids;
    if (!CeOk(VolListDbs(v, dwDbaseType, &oids))) return INVALID_HANDLE_VALUE;
    CeHandle* h = nullptr;
    HANDLE handle = CeNewHandle(CeKind::Enumeration, &h);
    if (!handle) return INVALID_HANDLE_VALUE;
    h->oids.swap(oids);
    return handle;
}

CEOID CeFindNextDatabaseEx(HANDLE hEnum, PCEGUID pGuid) {
    if (!CeSystemVolume(pGuid)) return BadArgument(), 0;
    Volume* v = CeVolume();
    CeHandle* h = v ? CeFindHandle(hEnum, CeKind::Enumeration) : nullptr;
    if (!h) return 0;
    // Databases deleted since the enumeration began are passed over.
    while (h->next < h->oids.size()) {
        // The position moves on before the check, so a skipped OID is not tried again. With oids
        // {5, 8, 9} and 8 deleted, the calls return 5, then 9 (next goes from 1 to 3), then 0.
        uint32_t oid = h->oids[h->next++];
        int kind = 0;
        uint32_t parent = 0;
        // Called without CeOk, so that a vanished database does not disturb the last error.
        if (VolObjectKind(v, oid, &kind, &parent) == 0 && kind == OBJTYPE_DATABASE) return oid;
    }
    SetLastError(ERROR_NO_MORE_ITEMS);
    return 0;
}

BOOL CeOidGetInfoEx2(PCEGUID pGuid, CEOID oid, CEOIDINFOEX* oidInfo) {
    if (!CeSystemVolume(pGuid) || !oidInfo || oidInfo->wVersion != 1) return BadArgument();
    Volume* v = CeVolume();
    if (!v) return FALSE;
    int kind = 0;
    uint32_t parent = 0;
    if (!CeOk(VolObjectKind(v, oid, &kind, &parent))) return FALSE;
    if (kind == OBJTYPE_DATABASE) {
        VolDbInfo info;
        if (!CeOk(VolGetDbInfo(v, oid, &info))) return FALSE;
        oidInfo->wObjType = OBJTYPE_DATABASE;
        InfoToCe(info, &oidInfo->infDatabase);
    } else {
        oidInfo->wObjType = OBJTYPE_RECORD;
        // Cleared before oidParent is written: where the two members share storage, the other
        // order would wipe the parent.
        std::memset(&oidInfo->infDatabase, 0, sizeof oidInfo->infDatabase);
        oidInfo->infRecord.oidParent = parent;
    }
    return TRUE;
}

BOOL CeCloseHandle(HANDLE h) {
    Volume* v = CeVolume(); // first: a change of device closes every handle
    if (CeHandle* db = CeFindHandle(h, CeKind::Database)) {
        // The cursor is closed while the entry still holds it; once freed, the slot can go to
        // another handle.
        if (v) VolCloseCursor(v, db->cursor);
        CeFreeHandle(h);
        return TRUE;
    }
    if (CeFindHandle(h, CeKind::Enumeration)) {
        CeFreeHandle(h);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
