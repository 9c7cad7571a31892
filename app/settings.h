// Settings in the device registry, HKEY_LOCAL_MACHINE\Software\Brindlecot\Kinfolio: the
// global values ECATEGORY, FLAGS and LASTDBNAME, read once at start-up and written once at
// shut-down, and each family file's last view (LASTOID0, LASTOID1) under
// Databases\<base name>, read when a family file is reopened and written at every change.
// Registry failures are silent: a value that cannot be read takes its default.
#pragma once
#include "device/objstore/objstore.h"

#include <windows.h>

#define KF_APP_KEY L"Software\\Brindlecot\\Kinfolio"
#define KF_DATABASES_KEY L"Databases"
#define KF_VALUE_ECATEGORY L"ECATEGORY"
#define KF_VALUE_FLAGS L"FLAGS"
#define KF_VALUE_LASTDBNAME L"LASTDBNAME"
#define KF_VALUE_LASTOID0 L"LASTOID0"
#define KF_VALUE_LASTOID1 L"LASTOID1"

// Process-wide settings; one thread. The option flags are g_optionFlags
// (store/filterstate.h), the remembered family-file name g_lastDbName (store/storestate.h).
// The category filter choice last made in the event type chooser.
extern DWORD g_categoryChoice;
// The last view of the open family file: (0, 0) the person index, (person, 0) the
// individual view, (husband, wife) the family view (-1 or -2 for a missing partner).
extern CEOID g_lastView[2];

// Opens the application key, creating it if missing. False (key untouched) on failure.
bool OpenAppKey(HKEY* key);

// Start-up: reads ECATEGORY, FLAGS and LASTDBNAME (each missing or unreadable one takes its
// default: 0, 0, empty), then makes sure the Databases subkey exists.
void ReadSettings();
// Shut-down: writes ECATEGORY and FLAGS as REG_DWORD and LASTDBNAME as REG_SZ.
void WriteSettings();

// Reads the family file's LASTOID0 and LASTOID1 into g_lastView, creating its key; a value
// that cannot be read becomes 0.
void ReadLastView(const wchar_t* baseName);
// Sets g_lastView, then writes it under the key of the open family file (g_openBaseName),
// creating the key. With no family file open only the pair in memory changes.
void WriteLastView(CEOID first, CEOID second);

// CREATEDBSET: empties the remembered family-file name and writes LASTDBNAME at once.
// False when the application key cannot be opened (nothing changes then).
bool ForgetLastDbName();
