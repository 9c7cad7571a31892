// The companion's words for a damaged object store, and the test every command that works
// on the store makes first.
#include "companion/damage.h"

#include "companion/output.h"
#include "device/objstore/objstore.h"
#include "device/objstore/volume.h"

// DamageText is given kinds from two sources, the mount and the check's report, but switches on
// one set of constants. If the two sets ever differed, the wrong text would be printed, so the
// build stops instead.
static_assert(OBJSTORE_DAMAGE_HEADER == kDamageHeader &&
                  OBJSTORE_DAMAGE_CHECKSUM == kDamageChecksum &&
                  OBJSTORE_DAMAGE_CONTENTS == kDamageContents,
              "one set of damage kinds");

std::wstring DamageText(DWORD kind) {
    switch (kind) {
    case OBJSTORE_DAMAGE_HEADER: return L"the file header's checksum does not match";
    case OBJSTORE_DAMAGE_CHECKSUM: return L"checksum mismatch";
    case OBJSTORE_DAMAGE_CONTENTS: return L"an entry that does not fit the volume";
    default: return L"damage of an unknown kind";
    }
}

// Mounts the store and returns true only when that worked. The reason has been printed already
// when it returns false, so a caller needs no message of its own.
bool ObjectStoreUsable() {
    ULONGLONG offset = 0;
    DWORD kind = 0;
    DWORD e = ObjStoreMount(&offset, &kind);
    if (e == ERROR_FILE_CORRUPT) {
        Fail(L"the device's object store is damaged at offset " + std::to_wstring(offset) + L" (" +
             DamageText(kind) +
             L"); nothing was changed (kinfolio-companion check says more, salvage copies what "
             L"can still be read)");
        return false;
    }
    if (e) {
        Fail(L"the device's object store cannot be opened (error " + std::to_wstring(e) +
             L"); nothing was changed");
        return false;
    }
    return true;
}

// Prints nothing for a report without problems or torn bytes. A torn last write is not in the
// problems list, so check can mention one here and still end with "no damage found" and exit code
// 0.
void ReportProblems(const VolFileReport& report) {
    for (const VolProblem& p : report.problems) {
        Out(L"damaged at offset " + std::to_wstring(p.offset) + L", " + std::to_wstring(p.length) +
            L" bytes: " + DamageText(DWORD(p.kind)) + L"\n");
    }
    if (report.tornBytes)
        Out(L"an unfinished last write at offset " + std::to_wstring(report.tornAt) + L" (" +
            std::to_wstring(report.tornBytes) +
            L" bytes), not damage: the next mount cuts it off\n");
}
