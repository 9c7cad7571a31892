// Process-wide state of the record layer: the open family file's store handles and names,
// the store letters and the record heap. Set up by the entry point and start-up; one thread.
#pragma once
#include <windows.h>

// Positions of the six stores of a family file, the order of creation, opening, closing
// and emptying.
enum StoreIndex : int {
    STORE_PERSON = 0,
    STORE_EVENT = 1,
    STORE_EVENTLIST = 2,
    STORE_SOURCE = 3,
    STORE_NOTE = 4,
    STORE_CITATION = 5,
    STORE_COUNT = 6,
};

// A base name holds at most 30 characters; buffers of names hold 31 with the terminator.
constexpr int kMaxBaseName = 30;

// "P", "E", "X", "S", "N", "C", filled by the entry point (FillStoreLetters).
extern wchar_t g_storeLetters[STORE_COUNT];
void FillStoreLetters();

// Handles of the open family file's stores, in store order; 0 when closed.
extern HANDLE g_stores[STORE_COUNT];

// Base name of the open family file (empty when none has been opened).
extern wchar_t g_openBaseName[kMaxBaseName + 1];

// The remembered family-file name, written to the registry as LASTDBNAME by the settings.
extern wchar_t g_lastDbName[kMaxBaseName + 1];

// Private heap for multi-property record reads; 0 until start-up creates it.
extern HANDLE g_recordHeap;
