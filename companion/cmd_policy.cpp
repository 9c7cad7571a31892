// policy <number>: the device's value of a security policy, "<number>\t<value>", followed by
// "\tdefault" while the device has never stored one (4097, the remote API policy: 0 disabled,
// 1 allowed fully, 2 restricted).
#include "companion/commands.h"
#include "companion/output.h"
#include "device/config/policies.h"

#include <cwchar>
#include <cwctype>
#include <string>

int CmdPolicy(int argc, wchar_t** argv) {
    wchar_t* end = nullptr;
    unsigned long long id = argc == 1 && iswdigit(argv[0][0]) ? wcstoull(argv[0], &end, 10) : 0;
    if (argc != 1 || !end || *end || id > 0xFFFFFFFFull) {
        Fail(L"usage: policy <number>");
        return kExitUsage;
    }
    DWORD value;
    bool stored = false;
    if (!DevGetSecurityPolicy((DWORD)id, &value, &stored)) {
        Fail(L"policy " + std::to_wstring(id) +
             L": not known to the device, or its policies cannot be read");
        return kExitFailed;
    }
    Out(std::to_wstring(id) + L"\t" + std::to_wstring(value) + (stored ? L"\n" : L"\tdefault\n"));
    return 0;
}
