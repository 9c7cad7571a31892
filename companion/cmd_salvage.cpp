// salvage <to-folder>: copies every database and record that can still be read from the
// device's object store into a new device in the folder (with the device's registry and
// profile), and says what could not be read. The device itself is not changed.
#include "companion/commands.h"
#include "companion/damage.h"
#include "companion/output.h"
#include "device/objstore/maintenance.h"
#include "device/system/device.h"

#include <string>

namespace {
// Creates the folder and those above it.
bool MakeFolder(const std::wstring& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || ((path[i] == L'\\' || path[i] == L'/') && path[i - 1] != L':'))
            CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

int CmdSalvage(int argc, wchar_t** argv) {
    if (argc != 1 || !argv[0][0]) {
        Fail(L"usage: salvage <to-folder>");
        return kExitUsage;
    }
    std::wstring folder = argv[0];
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    if (!MakeFolder(folder)) {
        Fail(L"cannot make the folder \"" + folder + L"\" (error " +
             std::to_wstring(GetLastError()) + L")");
        return kExitFailed;
    }
    VolFileReport report;
    int e = ObjStoreSalvageDevice(folder, &report);
    if (e == ERROR_ALREADY_EXISTS) {
        Fail(L"\"" + folder + L"\" holds an object store already; give a new folder");
        return kExitFailed;
    }
    if (e) {
        Fail(L"cannot salvage the device's object store into \"" + folder + L"\" (error " +
             std::to_wstring(e) + L"); nothing was written there");
        return kExitFailed;
    }
    // The registry and the profile come along as they are.
    for (const wchar_t* name : {L"registry.dat", L"profile.ini"}) {
        std::wstring from = DeviceFile(name), to = folder + L"\\" + name;
        if (GetFileAttributesW(from.c_str()) != INVALID_FILE_ATTRIBUTES &&
            !CopyFileW(from.c_str(), to.c_str(), TRUE))
            Fail(L"cannot copy " + std::wstring(name) + L" (error " +
                 std::to_wstring(GetLastError()) + L")");
    }
    Out(L"salvaged " + std::to_wstring(report.databases) + L" databases and " +
        std::to_wstring(report.records) + L" records into \"" + folder + L"\"\n");
    ReportProblems(report);
    Out(report.problems.empty() ? L"everything could be read\n"
                                : L"what the damaged ranges held could not be read\n");
    return 0;
}
