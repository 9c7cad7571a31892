// A second process on the device registry, driven by the registry tests:
//   set <key> <value> <dword>  -> writes, exit 0 or the error code
//   get <key> <value>          -> exit code = the DWORD read, or 100000 + the error code
//   fill <key> <prefix> <n>    -> writes <prefix>0 .. <prefix>n-1 as DWORD i
#include "device/system/registry.h"

#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 2;
    std::wstring cmd = argv[1];
    HKEY key;
    LONG r =
        DevRegCreateKeyExW(HKEY_LOCAL_MACHINE, argv[2], 0, nullptr, 0, 0, nullptr, &key, nullptr);
    if (r != ERROR_SUCCESS) return 100000 + r;
    if (cmd == L"set" && argc == 5) {
        DWORD v = wcstoul(argv[4], nullptr, 10);
        r = DevRegSetValueExW(key, argv[3], 0, REG_DWORD, (const BYTE*)&v, 4);
        DevRegCloseKey(key);
        return r;
    }
    if (cmd == L"get") {
        DWORD v = 0, size = 4;
        r = DevRegQueryValueExW(key, argv[3], nullptr, nullptr, (BYTE*)&v, &size);
        DevRegCloseKey(key);
        return r == ERROR_SUCCESS ? (int)v : 100000 + r;
    }
    if (cmd == L"fill" && argc == 5) {
        int n = _wtoi(argv[4]);
        for (int i = 0; i < n; ++i) {
            std::wstring name = argv[3] + std::to_wstring(i);
            DWORD v = i;
            r = DevRegSetValueExW(key, name.c_str(), 0, REG_DWORD, (const BYTE*)&v, 4);
            if (r != ERROR_SUCCESS) return 100000 + r;
        }
        DevRegCloseKey(key);
        return 0;
    }
    return 2;
}
