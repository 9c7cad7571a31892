// Interactive mode: start-up, the family-file chooser, shut-down.
#include "app/startup.h"

#include "app/driver.h"
#include "app/framework.h"
#include "app/globals.h"
#include "app/settings.h"
#include "device/objstore/objstore.h"
#include "device/system/device.h"
#include "device/system/sysinfo.h"
#include "draw/colours.h"
#include "rsrc/resource.h"
#include "store/familyfile.h"
#include "store/storestate.h"
#include "values/dates.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

#include <cstdio>
#include <string>

HINSTANCE g_hInstance = nullptr;
HINSTANCE g_hRes = nullptr;
wchar_t* g_scratch = nullptr;
DWORD g_quit = 0;
wchar_t g_rsrcVersion[10] = L"??.??";
DWORD* g_personIndexMap = nullptr;

namespace {
DLGPROC g_chooserProc = nullptr;

void ReadLibraryVersion(const wchar_t* path) {
    lstrcpyW(g_rsrcVersion, L"??.??");
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) size = 4096;
    void* block = LocalAlloc(LMEM_FIXED, size);
    if (!block) return;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT len = 0;
    if (GetFileVersionInfoW(path, 0, size, block) &&
        VerQueryValueW(block, L"\\", reinterpret_cast<void**>(&info), &len) && info) {
        // The high word is the major and the low word the minor number, padded to two digits:
        // 0x00010005 gives "1.05". At most 9 characters are written, so the terminator is set
        // separately.
        _snwprintf(g_rsrcVersion, 9, L"%lu.%02lu",
                   static_cast<unsigned long>(HIWORD(info->dwProductVersionMS)),
                   static_cast<unsigned long>(LOWORD(info->dwProductVersionMS)));
        g_rsrcVersion[9] = L'\0';
    }
    LocalFree(block);
}

// The role labels of the event types are start-up labels too.
void PointRoleLabels() {
    g_roleLabels.father = StartupLabel(IDS_LBL_ROLE_FATHER);
    g_roleLabels.mother = StartupLabel(IDS_LBL_ROLE_MOTHER);
    g_roleLabels.fiance = StartupLabel(IDS_LBL_ROLE_FIANCE);
    g_roleLabels.fiancee = StartupLabel(IDS_LBL_ROLE_FIANCEE);
    g_roleLabels.husband = StartupLabel(IDS_LBL_ROLE_HUSBAND);
    g_roleLabels.wife = StartupLabel(IDS_LBL_ROLE_WIFE);
}

// 0, or the exit code of a failed start-up check.
int Initialise(const wchar_t* libraryPath) {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    DevGetVersionExW(&version);

    g_scratch = static_cast<wchar_t*>(LocalAlloc(LMEM_FIXED, kScratchChars * sizeof(wchar_t)));
    if (!g_scratch) {
        ShowOutOfMemory(nullptr);
        return 1;
    }
    if (!DevSystemParametersInfoW(SPI_GETPLATFORMTYPE, kScratchChars - 1, g_scratch, 0))
        g_scratch[0] = L'\0';
    if (version.dwMajorVersion < 4 || lstrcmpW(g_scratch, L"PocketPC") != 0) {
        ShowMessage(nullptr, IDS_MSG_WRONG_PLATFORM_CAPTION, IDS_MSG_WRONG_PLATFORM, kMsgError);
        return 1;
    }
    ReadSettings();
    LocaliseEventTypes(g_hRes);
    LoadStartupLabels(g_hRes);
    PointRoleLabels();
    ReadLibraryVersion(libraryPath);
    InitSexColours();

    // A failed query leaves what the buffer held, as the device does.
    DevGetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE, g_scratch, 10);
    g_dateOrder = DateOrderFromLocale(g_scratch);
    DevGetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, g_scratch, 10);
    g_dateSeparator = g_scratch[0];

    g_personIndexMap = nullptr;
    for (auto& h : g_stores)
        h = nullptr;
    g_quit = 0;
    g_recordHeap = HeapCreate(0, 1024, 0);
    return 0;
}

// Before the chooser: a device whose object store cannot be mounted would show an empty
// chooser and create nothing. Says what is wrong; false when the program is to end.
bool ObjectStoreReadable() {
    ULONGLONG offset = 0;
    DWORD kind = 0;
    DWORD e = ObjStoreMount(&offset, &kind);
    if (e == 0) return true;
    if (e == ERROR_FILE_CORRUPT) {
        UINT what = kind == OBJSTORE_DAMAGE_HEADER     ? IDS_STORE_DAMAGE_HEADER
                    : kind == OBJSTORE_DAMAGE_CONTENTS ? IDS_STORE_DAMAGE_CONTENTS
                                                       : IDS_STORE_DAMAGE_CHECKSUM;
        wchar_t reason[128];
        if (!LoadStringW(g_hRes, what, reason, ARRAYSIZE(reason))) reason[0] = 0;
        ShowMessage(nullptr, IDS_MSG_STORE_DAMAGED_CAPTION, IDS_MSG_STORE_DAMAGED, kMsgError,
                    std::to_wstring(offset).c_str(), reason);
    } else {
        ShowMessage(nullptr, IDS_MSG_STORE_DAMAGED_CAPTION, IDS_MSG_STORE_UNREADABLE, kMsgError,
                    std::to_wstring(e).c_str());
    }
    return false;
}

// With writeSettings false (the program ends before the chooser) the registry is left as
// it was.
void ShutDown(bool writeSettings = true) {
    CloseFamilyFile();
    ObjStoreUnmount(); // a clean close: the next start reads the checkpoint this leaves
    LocalFree(g_scratch);
    g_scratch = nullptr;
    LocalFree(g_personIndexMap);
    g_personIndexMap = nullptr;
    if (g_recordHeap) HeapDestroy(g_recordHeap);
    g_recordHeap = nullptr;
    if (writeSettings) WriteSettings();
    FreeLibrary(g_hRes);
    g_hRes = nullptr;
}
} // namespace

void SetChooserProc(DLGPROC proc) {
    g_chooserProc = proc;
}

int RunInteractive(HINSTANCE instance) {
    g_hInstance = instance;
    std::wstring library = MapDevicePath(L"\\Windows\\KinfolioRsrc.dll");
    g_hRes = LoadLibraryW(library.c_str());
    if (!g_hRes) {
        // Every text lives in the library, so this one cannot come from it.
        MessageBoxW(nullptr, L"The resource library KinfolioRsrc.dll cannot be loaded.",
                    L"Kinfolio", MB_ICONSTOP);
        return 1;
    }
    int failed = Initialise(library.c_str());
    if (failed) return failed;
    DriverStart();
    if (!ObjectStoreReadable()) {
        ShutDown(false);
        return DriverFinish(1);
    }
    if (g_chooserProc) OpenScreen(IDD_FAMILY_FILE_CHOOSER, nullptr, g_chooserProc, 0);
    ShutDown();
    return DriverFinish(0);
}
