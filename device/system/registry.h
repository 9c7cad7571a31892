// The device's registry. It lives in the device folder, not in the desktop's registry, and
// behaves as the handheld's does (for example the access mask of a key open is ignored).
// Only HKEY_LOCAL_MACHINE is kept. Results are Win32 error codes (ERROR_SUCCESS, ...).
#pragma once
#include <windows.h>

LONG DevRegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                        DWORD dwOptions, REGSAM samDesired,
                        LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                        LPDWORD lpdwDisposition);
LONG DevRegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult);
LONG DevRegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData);
LONG DevRegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE* lpData, DWORD cbData);
// Not of the platform: sets several REG_DWORD values of one key at once, in one new file
// (each value alone would write the file anew). Values that hold the data already, here and in
// DevRegSetValueExW, leave the file as it is.
LONG DevRegSetDwordValuesW(HKEY hKey, DWORD count, const LPCWSTR* names, const DWORD* values);
LONG DevRegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// Deletes a key with its values and subkeys, as the handheld's RegDeleteKey does.
LONG DevRegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
LONG DevRegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                      LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                      PFILETIME lpftLastWriteTime);
LONG DevRegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                      LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG DevRegCloseKey(HKEY hKey);
