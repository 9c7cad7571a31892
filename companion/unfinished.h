// Family files that a companion command writes before they take their name (import,
// generate). Their six stores have types of their own (a family file's store type + 1),
// which no family file has and no name can give, so that they are never taken for a family
// file, and a family file is never taken for one, whatever it is called. They are named
// "~<command> <process number in hex>"; those whose process is gone were left by a command
// that was killed, and the next command removes every store of them.
#pragma once
#include <windows.h>

#include <string>

// The database type of store `index` of an unfinished family file.
DWORD UnfinishedStoreType(int index);

// Creates the six stores of a new unfinished family file of this process, all or none, and
// gives its base name. 0, or the error code.
DWORD CreateUnfinished(const wchar_t* command, std::wstring* baseName);
// Deletes every store of the unfinished family file (only stores of the unfinished types).
// 0, or the error code of the last store that could not be deleted.
DWORD DeleteUnfinished(const std::wstring& baseName);
// Deletes the unfinished family files whose process has ended.
void RemoveLeftovers();
// Gives the unfinished family file its name and the family file's store types, in one change.
// A family file of that name is replaced only with replace (ERROR_ALREADY_EXISTS without),
// and never while a process has one of its stores open (ERROR_SHARING_VIOLATION): then
// nothing changes. 0, or the error code.
DWORD FinishUnfinished(const std::wstring& baseName, const wchar_t* finalName, bool replace);
