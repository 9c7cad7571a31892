// databases: one line per database of the device, in enumeration order:
// CEOID, type, record count, size in bytes and name, tab-separated.
#include "companion/commands.h"
#include "companion/output.h"
#include "store/familyfile.h"

#include <string>

namespace {
// A name as one field of a tab-separated line: backslash, tab, line feed and carriage
// return written as \\, \t, \n and \r.
std::wstring Field(const wchar_t* text) {
    std::wstring out;
    for (const wchar_t* p = text; *p; ++p) {
        switch (*p) {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        default: out += *p;
        }
    }
    return out;
}
} // namespace

int CmdDatabases(int argc, wchar_t**) {
    if (argc != 0) {
        Fail(L"usage: databases");
        return kExitUsage;
    }
    EachStore(0, [](CEOID oid, const CEDBASEINFOEX& info) {
        Out(std::to_wstring(oid) + L"\t" + std::to_wstring(info.dwDbaseType) + L"\t" +
            std::to_wstring(info.dwNumRecords) + L"\t" + std::to_wstring(info.dwSize) + L"\t" +
            Field(info.szDbaseName) + L"\n");
        return true;
    });
    return 0;
}
