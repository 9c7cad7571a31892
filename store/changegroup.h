// Changes to records and stores that happen all together or not at all: the object store's
// group, held for a scope.
#pragma once
#include "device/objstore/objstore.h"

// Begins a group; Keep writes it. A scope left without Keep drops every change made since,
// as does a Keep that cannot write them (a full device).
struct ChangeGroup {
    bool open;
    ChangeGroup() : open(ObjStoreBeginGroup() != FALSE) {}
    ChangeGroup(const ChangeGroup&) = delete;
    ChangeGroup& operator=(const ChangeGroup&) = delete;
    // 0, or the platform's error code (nothing was kept then).
    DWORD Keep() {
        if (!open) return ERROR_INVALID_PARAMETER;
        open = false;
        if (ObjStoreEndGroup(TRUE)) return 0;
        DWORD e = GetLastError();
        return e ? e : ERROR_INVALID_PARAMETER;
    }
    ~ChangeGroup() {
        if (open) {
            DWORD e = GetLastError(); // what failed inside the group, for the caller to read
            ObjStoreEndGroup(FALSE);
            SetLastError(e);
        }
    }
};
