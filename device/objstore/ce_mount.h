// Inside the Ce* operations: the device's mounted volume, the handle table, error reporting.
#pragma once
#include "device/objstore/objstore.h"
#include "device/objstore/volume.h"

#include <cstdint>
#include <string>
#include <vector>

// The device's volume, mounted at the first call (and again after the device changed);
// null with the last error set when it cannot be opened.
Volume* CeVolume();
// Sets the thread's last error from an engine code when it is one; true when it was 0.
bool CeOk(int err);
// A path as the engine takes it (UTF-8).
std::string Utf8Path(const std::wstring& path);
// Whether a volume argument names the object store (null or the all-zero GUID).
bool CeSystemVolume(const CEGUID* g);

enum class CeKind { Free, Database, Enumeration };

struct CeHandle {
    CeKind kind = CeKind::Free;
    uint16_t generation = 0;
    int cursor = -1;            // a database handle's engine cursor
    std::vector<uint32_t> oids; // an enumeration's databases
    size_t next = 0;
};

HANDLE CeNewHandle(CeKind kind, CeHandle** out);
// The handle's entry when h is a live handle of that kind; else null (last error set).
CeHandle* CeFindHandle(HANDLE h, CeKind kind);
void CeFreeHandle(HANDLE h);
