// The record layer's process-wide state.
#include "store/storestate.h"
#include "store/filterstate.h"

// One thread uses the record layer; the open family file is the whole process's.
wchar_t g_storeLetters[STORE_COUNT];
HANDLE g_stores[STORE_COUNT];
wchar_t g_openBaseName[kMaxBaseName + 1];
wchar_t g_lastDbName[kMaxBaseName + 1];
HANDLE g_recordHeap;

DWORD g_filterCriteriaCount;
DWORD g_optionFlags;

void FillStoreLetters() {
    static const wchar_t letters[STORE_COUNT] = {L'P', L'E', L'X', L'S', L'N', L'C'};
    for (int i = 0; i < STORE_COUNT; ++i)
        g_storeLetters[i] = letters[i];
}
