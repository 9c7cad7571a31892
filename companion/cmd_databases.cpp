// databases: one line per database of the device, in enumeration order:
// CEOID, type, record count, size in bytes and name, tab-separated.
#include "companion/commands.h"
#include "companion/output.h"
#include "store/familyfile.h"

#include <string>

int CmdDatabases(int argc, wchar_t**) {
    if (argc != 0) {
        Fail(L"usage: databases");
        return kExitUsage;
    }
    EachStore(0, [](CEOID oid, const CEDBASEINFOEX& info) {
        Out(std::to_wstring(oid) + L"\t" + std::to_wstring(info.dwDbaseType) + L"\t" +
            std::to_wstring(info.dwNumRecords) + L"\t" + std::to_wstring(info.dwSize) + L"\t" +
            info.szDbaseName + L"\n");
        return true;
    });
    return 0;
}
