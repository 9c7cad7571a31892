// The device profile: what kind of handheld the device folder stands for, read once from
// profile.ini ([Device] section) of the device folder. Keys and defaults: README.md.
#pragma once
#include <string>

// Profile keys.
#define DEVPROFILE_MAJORVERSION L"MajorVersion"
#define DEVPROFILE_PLATFORMTYPE L"PlatformType"
#define DEVPROFILE_DATEORDER L"DateOrder"
#define DEVPROFILE_DATESEPARATOR L"DateSeparator"
#define DEVPROFILE_SCREENWIDTH L"ScreenWidth"
#define DEVPROFILE_SCREENHEIGHT L"ScreenHeight"
#define DEVPROFILE_SCREENDPI L"ScreenDpi"
#define DEVPROFILE_OBJECTSTOREBYTES L"ObjectStoreBytes"

// The value of a key; false when the profile does not set it.
bool DevProfileString(const wchar_t* key, std::wstring* value);
// A number, or def when the key is unset or not a number.
int DevProfileInt(const wchar_t* key, int def);

// Sets a key in the device's profile.ini (null value: removes it) and in this process's
// copy. For tests and set-up scripts; the program itself never writes the profile.
bool DevSetProfileValue(const wchar_t* key, const wchar_t* value);
