// Finding the device's databases for the companion's commands.
#pragma once
#include "device/objstore/objstore.h"

// Calls visit(oid, description) for each database of the object store (type 0: all) in
// enumeration order.
template <class F> void EachDatabase(DWORD dbType, F visit) {
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    HANDLE e = CeFindFirstDatabaseEx(&volume, dbType);
    if (e == INVALID_HANDLE_VALUE || !e) return;
    while (CEOID oid = CeFindNextDatabaseEx(e, &volume)) {
        CEOIDINFOEX info = {};
        info.wVersion = 1;
        if (CeOidGetInfoEx2(&volume, oid, &info) && info.wObjType == OBJTYPE_DATABASE)
            visit(oid, info.infDatabase);
    }
    CeCloseHandle(e);
}

// The CEOID of the database with that name (letter case ignored, as the object store
// compares names), 0 if none.
CEOID FindDatabaseByName(const wchar_t* name);
