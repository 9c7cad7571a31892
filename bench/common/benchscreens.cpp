// The process state the screens need in a benchmark.
#include "bench/common/benchscreens.h"

#include "app/globals.h"
#include "bench/common/benchsetup.h"
#include "device/system/device.h"
#include "draw/colours.h"
#include "screens/screens.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

#include <commctrl.h>

#include <cstdio>

// Loads the resource library first, because the event types and labels are localised from it, then
// allocates the scratch buffer and sets up the store and the screens. A failure returns at once
// and leaves in place what was already made.
bool StartScreens(DWORD controls) {
    g_hInstance = GetModuleHandleW(nullptr);
    g_hRes = LoadLibraryW(MapDevicePath(L"\\Windows\\KinfolioRsrc.dll").c_str());
    if (!g_hRes) {
        printf("the resource library is missing\n");
        return false;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, controls};
    if (controls) InitCommonControlsEx(&icc);
    g_scratch = static_cast<wchar_t*>(LocalAlloc(LMEM_FIXED, kScratchChars * sizeof(wchar_t)));
    if (!g_scratch) return false;
    LocaliseEventTypes(g_hRes);
    LoadStartupLabels(g_hRes);
    InitSexColours();
    StartStore();
    RegisterScreens();
    return true;
}

void Pump() {
    MSG msg;
    // PeekMessageW returns at once on an empty queue, where GetMessageW would block the benchmark.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
