// Direct access to the device registry for the settings tests: put a device in a given
// state and look at what the program wrote.
#pragma once
#include "app/settings.h"
#include "device/system/registry.h"

#include <string>
#include <vector>

// Wraps the emulated registry calls so that a test can plant a value of any type and size, well
// formed or not, and read back exactly the bytes that were stored. Paths start from AppPath and
// are opened under HKEY_LOCAL_MACHINE, and each helper closes the key it opened before returning.
// Failures come back as false, an empty list or a StoredValue with found unset, which leaves the
// asserting to the test.
inline std::wstring AppPath(const std::wstring& sub = L"") {
    return sub.empty() ? KF_APP_KEY : std::wstring(KF_APP_KEY) + L"\\" + sub;
}

inline bool KeyExists(const std::wstring& path) {
    HKEY key;
    if (DevRegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
        return false;
    DevRegCloseKey(key);
    return true;
}

inline bool PutValue(const std::wstring& path, const wchar_t* name, DWORD type, const void* data,
                     DWORD size) {
    HKEY key;
    // Creating also opens a key that is already there, so callers need not prepare the path.
    if (DevRegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, 0, nullptr, &key,
                           nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = DevRegSetValueExW(key, name, 0, type, (const BYTE*)data, size);
    DevRegCloseKey(key);
    return r == ERROR_SUCCESS;
}

inline bool PutDword(const std::wstring& path, const wchar_t* name, DWORD value) {
    return PutValue(path, name, REG_DWORD, &value, sizeof value);
}

struct StoredValue {
    bool found = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    DWORD Dword() const {
        // Returned when the data is not exactly 4 bytes, so a missing or odd-sized value does not
        // read as 0.
        DWORD v = 0xDEADBEEF;
        if (data.size() == sizeof v) memcpy(&v, data.data(), sizeof v);
        return v;
    }
    std::wstring Text() const {
        // Keeps a stored terminator as part of the text: 2 bytes holding an empty string give a
        // length of 1.
        return std::wstring((const wchar_t*)data.data(), data.size() / sizeof(wchar_t));
    }
};

inline StoredValue GetValue(const std::wstring& path, const wchar_t* name) {
    StoredValue v;
    HKEY key;
    if (DevRegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return v;
    DWORD size = 0;
    // The first query gets just the size, the second fills the buffer made from it.
    if (DevRegQueryValueExW(key, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.data.resize(size);
        v.found =
            DevRegQueryValueExW(key, name, nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
        v.data.resize(size);
    }
    DevRegCloseKey(key);
    return v;
}

// Names of the subkeys of a key, in the registry's order.
inline std::vector<std::wstring> Subkeys(const std::wstring& path) {
    std::vector<std::wstring> names;
    HKEY key;
    if (DevRegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        // The call takes the capacity in n and returns the length there, so it must be set anew on
        // each turn.
        DWORD n = ARRAYSIZE(name);
        if (DevRegEnumKeyExW(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, n);
    }
    DevRegCloseKey(key);
    return names;
}
