// Reading and writing the settings in the device registry.
#include "app/settings.h"

#include "device/system/registry.h"
#include "store/filterstate.h"
#include "store/storestate.h"

#include <cwchar>

DWORD g_categoryChoice;
CEOID g_lastView[2];

namespace {
// Room for "%s\%s\%s" of the application key, Databases and a base name.
constexpr size_t kKeyPathChars = 128;

bool CreateKey(const wchar_t* path, HKEY* key) {
    return DevRegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, key, nullptr) ==
           ERROR_SUCCESS;
}

// A REG_DWORD of exactly 4 bytes, else def.
DWORD QueryDword(HKEY key, const wchar_t* name, DWORD def) {
    DWORD type = 0, value = 0, size = sizeof value;
    if (DevRegQueryValueExW(key, name, nullptr, &type, (BYTE*)&value, &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return def;
    return value;
}

void SetDword(HKEY key, const wchar_t* name, DWORD value) {
    DevRegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
}

// LASTDBNAME into the zero-filled name buffer (its full 62 bytes offered); a value that
// is not a string, does not fit or is not terminated within the buffer leaves it empty.
void QueryLastDbName(HKEY key) {
    wmemset(g_lastDbName, 0, kMaxBaseName + 1);
    DWORD type = 0, size = sizeof g_lastDbName;
    if (DevRegQueryValueExW(key, KF_VALUE_LASTDBNAME, nullptr, &type, (BYTE*)g_lastDbName, &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ || g_lastDbName[kMaxBaseName] != 0)
        wmemset(g_lastDbName, 0, kMaxBaseName + 1);
}

void SetLastDbName(HKEY key) {
    DWORD chars = (DWORD)wcsnlen(g_lastDbName, kMaxBaseName);
    DevRegSetValueExW(key, KF_VALUE_LASTDBNAME, 0, REG_SZ, (const BYTE*)g_lastDbName,
                      (chars + 1) * sizeof(wchar_t));
}

// The key of a family file. A base name is 1 to 30 characters and one key name: with a
// backslash it would name another key, so such a name has no key.
bool FamilyKeyPath(const wchar_t* baseName, wchar_t* path) {
    size_t n = baseName ? wcsnlen(baseName, kMaxBaseName + 1) : 0;
    if (n == 0 || n > (size_t)kMaxBaseName || wcschr(baseName, L'\\')) return false;
    swprintf(path, kKeyPathChars, L"%ls\\%ls\\%ls", KF_APP_KEY, KF_DATABASES_KEY, baseName);
    return true;
}
} // namespace

bool OpenAppKey(HKEY* key) {
    return CreateKey(KF_APP_KEY, key);
}

void ReadSettings() {
    g_categoryChoice = 0;
    g_optionFlags = 0;
    wmemset(g_lastDbName, 0, kMaxBaseName + 1);
    HKEY key;
    if (OpenAppKey(&key)) {
        g_categoryChoice = QueryDword(key, KF_VALUE_ECATEGORY, 0);
        g_optionFlags = QueryDword(key, KF_VALUE_FLAGS, 0);
        QueryLastDbName(key);
        DevRegCloseKey(key);
    }
    wchar_t path[kKeyPathChars];
    swprintf(path, kKeyPathChars, L"%ls\\%ls", KF_APP_KEY, KF_DATABASES_KEY);
    if (CreateKey(path, &key)) DevRegCloseKey(key);
}

void WriteSettings() {
    HKEY key;
    if (!OpenAppKey(&key)) return;
    SetDword(key, KF_VALUE_ECATEGORY, g_categoryChoice);
    SetDword(key, KF_VALUE_FLAGS, g_optionFlags);
    SetLastDbName(key);
    DevRegCloseKey(key);
}

void ReadLastView(const wchar_t* baseName) {
    g_lastView[0] = g_lastView[1] = 0;
    wchar_t path[kKeyPathChars];
    HKEY key;
    if (!FamilyKeyPath(baseName, path) || !CreateKey(path, &key)) return;
    g_lastView[0] = QueryDword(key, KF_VALUE_LASTOID0, 0);
    g_lastView[1] = QueryDword(key, KF_VALUE_LASTOID1, 0);
    DevRegCloseKey(key);
}

void WriteLastView(CEOID first, CEOID second) {
    g_lastView[0] = first;
    g_lastView[1] = second;
    wchar_t path[kKeyPathChars];
    HKEY key;
    if (!FamilyKeyPath(g_openBaseName, path) || !CreateKey(path, &key)) return;
    // Both in one write of the registry: each view opening and closing writes the pair.
    const LPCWSTR names[2] = {KF_VALUE_LASTOID0, KF_VALUE_LASTOID1};
    const DWORD values[2] = {first, second};
    DevRegSetDwordValuesW(key, 2, names, values);
    DevRegCloseKey(key);
}

bool ForgetLastDbName() {
    HKEY key;
    if (!OpenAppKey(&key)) return false;
    wmemset(g_lastDbName, 0, kMaxBaseName + 1);
    SetLastDbName(key);
    DevRegCloseKey(key);
    return true;
}
