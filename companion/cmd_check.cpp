// check: reads the device's object store entry by entry, changing nothing, and says what is
// damaged and where; every index is checked against the records. Exit code 1 when
// something is damaged.
#include "companion/commands.h"
#include "companion/damage.h"
#include "companion/output.h"
#include "device/objstore/maintenance.h"
#include "device/objstore/objstore.h"

#include <string>

namespace {
std::wstring Number(uint64_t n) {
    return std::to_wstring(n);
}
} // namespace

int CmdCheck(int argc, wchar_t**) {
    if (argc != 0) {
        Fail(L"usage: check");
        return kExitUsage;
    }
    VolFileReport report;
    int e = ObjStoreCheckDevice(&report);
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
        Out(L"the device has no object store yet\n");
        return 0;
    }
    if (e) {
        Fail(L"cannot read the device's object store (error " + std::to_wstring(e) + L")");
        return kExitFailed;
    }
    Out(L"objstore.vol: " + Number(report.fileSize) + L" bytes, " + Number(report.entries) +
        L" valid entries, " + Number(report.databases) + L" databases, " + Number(report.records) +
        L" records\n");
    ReportProblems(report);
    Out(report.indexError ? L"an index does not agree with the records\n"
                          : L"every index agrees with the records\n");
    bool damaged = !report.problems.empty() || report.indexError;
    Out(damaged ? L"damaged: see kinfolio-companion salvage\n" : L"no damage found\n");
    return damaged ? kExitFailed : 0;
}
