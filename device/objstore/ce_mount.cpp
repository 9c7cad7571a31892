// The device's object-store volume and the table of database and enumeration handles.
// Process-wide state: the program has one object store, reached from one thread.
#include "device/objstore/ce_mount.h"

#include "device/objstore/collation_win32.h"
#include "device/system/device.h"
#include "device/system/profile.h"

#include <string>

namespace {
Volume* g_volume = nullptr;
unsigned g_epoch = 0;
std::vector<CeHandle> g_handles;
VolDamage g_damage; // of the last mount that failed on a damaged volume

// Handle values: 0x40000000 | generation << 12 | slot, never 0 or INVALID_HANDLE_VALUE.
constexpr uintptr_t kTag = 0x40000000;
// As many slots as the low 12 bits of a handle can number.
constexpr size_t kMaxHandles = 4096;

// Slot 5 with generation 2 gives 0x40002005. Only 14 bits of the generation fit, so a slot's
// values repeat after 16384 generations.
HANDLE Encode(size_t slot, uint16_t gen) {
    return reinterpret_cast<HANDLE>(kTag | uintptr_t(gen & 0x3FFF) << 12 | slot);
}
} // namespace

std::string Utf8Path(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

void ObjStoreUnmount() {
    if (g_volume) {
        for (CeHandle& h : g_handles)
            if (h.kind == CeKind::Database) VolCloseCursor(g_volume, h.cursor);
        VolUnmount(g_volume);
    }
    g_volume = nullptr;
    for (CeHandle& h : g_handles) {
        h.kind = CeKind::Free;
        h.oids.clear();
        // Makes handles issued before the unmount fail the comparison in CeFindHandle, even after
        // their slot is reused.
        h.generation++;
    }
}

Volume* CeVolume() {
    if (g_volume && g_epoch == DeviceEpoch()) return g_volume;
    if (g_volume) ObjStoreUnmount(); // the device changed
    g_epoch = DeviceEpoch();
    std::string path = Utf8Path(DeviceFile(L"objstore.vol"));
    // A device whose profile gives its object store a size: the files may hold no more.
    const VolOs* os = VolOsWin32();
    int limit = DevProfileInt(DEVPROFILE_OBJECTSTOREBYTES, 0);
    if (limit > 0) os = VolOsLimited(os, uint64_t(limit));
    int e = VolMount(os, CollationWin32(), path, &g_volume, &g_damage);
    if (e) {
        g_volume = nullptr;
        SetLastError(DWORD(e));
    }
    return g_volume;
}

DWORD ObjStoreMount(ULONGLONG* damageOffset, DWORD* damageKind) {
    g_damage = VolDamage{};
    DWORD e = CeVolume() ? 0 : GetLastError();
    if (damageOffset) *damageOffset = e == ERROR_FILE_CORRUPT ? g_damage.offset : 0;
    if (damageKind) *damageKind = e == ERROR_FILE_CORRUPT ? DWORD(g_damage.kind) : 0;
    return e;
}

BOOL ObjStoreBeginGroup() {
    Volume* v = CeVolume();
    return v && CeOk(VolBeginGroup(v));
}

BOOL ObjStoreEndGroup(BOOL keep) {
    Volume* v = CeVolume();
    return v && CeOk(VolEndGroup(v, keep != FALSE));
}

bool CeOk(int err) {
    if (err) SetLastError(DWORD(err));
    return err == 0;
}

bool CeSystemVolume(const CEGUID* g) {
    return !g || (g->Data1 == 0 && g->Data2 == 0 && g->Data3 == 0 && g->Data4 == 0);
}

HANDLE CeNewHandle(CeKind kind, CeHandle** out) {
    size_t slot = 0;
    while (slot < g_handles.size() && g_handles[slot].kind != CeKind::Free)
        slot++;
    // Reached only when all 4096 slots are in use, since the search stops at the first free one.
    if (slot == kMaxHandles) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return nullptr;
    }
    if (slot == g_handles.size()) g_handles.emplace_back();
    CeHandle& h = g_handles[slot];
    h.kind = kind;
    h.cursor = -1;
    h.oids.clear();
    h.next = 0;
    *out = &h;
    return Encode(slot, h.generation);
}

CeHandle* CeFindHandle(HANDLE h, CeKind kind) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    size_t slot = v & 0xFFF;
    // The mask drops the 26 bits of slot and generation to leave the tag; encoding the slot again
    // then checks the generation.
    if ((v & ~uintptr_t(0x3FFFFFF)) != kTag || slot >= g_handles.size() ||
        g_handles[slot].kind != kind || Encode(slot, g_handles[slot].generation) != h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &g_handles[slot];
}

void CeFreeHandle(HANDLE h) {
    size_t slot = reinterpret_cast<uintptr_t>(h) & 0xFFF;
    if (slot >= g_handles.size()) return;
    g_handles[slot].kind = CeKind::Free;
    g_handles[slot].oids.clear();
    g_handles[slot].generation++;
}

BOOL ObjStoreCompact() {
    Volume* v = CeVolume();
    return v && CeOk(VolCompact(v));
}

BOOL ObjStoreCheckpoint() {
    Volume* v = CeVolume();
    return v && CeOk(VolCheckpoint(v));
}

BOOL ObjStoreMountedFromCheckpoint() {
    Volume* v = CeVolume();
    return v && VolGetStats(v).checkpointLoads > 0;
}
