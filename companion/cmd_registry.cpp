// registry: every value of the device registry under the application key and its subkeys
// (Databases and one key per family file), one line each, tab-separated: key path, value
// name, type, value. Numbers as decimal and hex, texts as JSON strings, other data as hex.
// Opens keys only for reading; a device without the application key prints nothing.
#include "app/settings.h"
#include "companion/commands.h"
#include "companion/output.h"
#include "device/system/registry.h"

#include <string>
#include <vector>

namespace {
std::wstring TypeName(DWORD type) {
    switch (type) {
    case REG_NONE: return L"REG_NONE";
    case REG_SZ: return L"REG_SZ";
    case REG_EXPAND_SZ: return L"REG_EXPAND_SZ";
    case REG_BINARY: return L"REG_BINARY";
    case REG_DWORD: return L"REG_DWORD";
    case REG_MULTI_SZ: return L"REG_MULTI_SZ";
    case REG_QWORD: return L"REG_QWORD";
    }
    return L"type " + std::to_wstring(type);
}

std::wstring ValueText(DWORD type, const std::vector<BYTE>& data) {
    if (type == REG_DWORD && data.size() == sizeof(DWORD)) {
        DWORD v;
        memcpy(&v, data.data(), sizeof v);
        return std::to_wstring(v) + L" (" + Hex32(v) + L")";
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text(data.size() / sizeof(wchar_t), L'\0');
        if (!text.empty()) memcpy(&text[0], data.data(), text.size() * sizeof(wchar_t));
        // The terminator is part of the stored bytes, not of the text.
        if (!text.empty() && text.back() == L'\0') text.pop_back();
        return JsonString(text.c_str(), text.size());
    }
    return Hex(data.data(), data.size());
}

// One value by name; false if it vanished meanwhile (another process may change the device).
bool QueryValue(HKEY key, const wchar_t* name, DWORD* type, std::vector<BYTE>* data) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = (DWORD)data->size();
        LONG r = DevRegQueryValueExW(key, name, nullptr, type, data->data(), &size);
        if (r == ERROR_SUCCESS && size <= data->size()) {
            data->resize(size);
            return true;
        }
        if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) return false;
        data->resize(size);
    }
    return false;
}

// The key's values, then its subkeys' in the registry's order.
void PrintKey(HKEY parent, const std::wstring& path, const std::wstring& name, int depth) {
    HKEY key;
    if (depth > 32 || DevRegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    std::vector<wchar_t> valueName(16384);
    for (DWORD i = 0;; ++i) {
        DWORD cch = (DWORD)valueName.size();
        if (DevRegEnumValueW(key, i, valueName.data(), &cch, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        if (!QueryValue(key, valueName.data(), &type, &data)) continue;
        Out(path + L"\t" + std::wstring(valueName.data(), cch) + L"\t" + TypeName(type) + L"\t" +
            ValueText(type, data) + L"\n");
    }
    std::vector<std::wstring> subkeys;
    for (DWORD i = 0;; ++i) {
        wchar_t sub[256];
        DWORD cch = ARRAYSIZE(sub);
        if (DevRegEnumKeyExW(key, i, sub, &cch, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subkeys.emplace_back(sub, cch);
    }
    for (const std::wstring& sub : subkeys)
        PrintKey(key, path + L"\\" + sub, sub, depth + 1);
    DevRegCloseKey(key);
}
} // namespace

int CmdRegistry(int argc, wchar_t**) {
    if (argc != 0) {
        Fail(L"usage: registry");
        return kExitUsage;
    }
    PrintKey(HKEY_LOCAL_MACHINE, KF_APP_KEY, KF_APP_KEY, 0);
    return 0;
}
