// Person index benchmarks on a generated family file: painting a screen of the person list,
// opening the person index, find, and rebuilding the chooser's restricted list. A
// QueryPerformanceCounter harness; figures go to bench/index/README.md.
//   bench_index [--persons N] [--seed S] [--device DIR]
// Run it on the 240 x 320 desktop (see the README). The generated family file is kept in the
// device folder and reused by later runs.
#include "bench/records/familygen.h"

#include "app/globals.h"
#include "app/settings.h"
#include "device/system/device.h"
#include "draw/colours.h"
#include "draw/drawlog.h"
#include "draw/ownerdraw.h"
#include "draw/rowpainters.h"
#include "rsrc/resource.h"
#include "screens/find.h"
#include "screens/personindex.h"
#include "screens/screens.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

double g_ticksPerMicro;

double Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / g_ticksPerMicro;
}

void Report(const char* what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[static_cast<size_t>(q * (us.size() - 1))]; };
    double sum = 0;
    for (double v : us)
        sum += v;
    printf("%-58s n=%-5zu median %10.1f us  p90 %10.1f us  max %10.1f us  mean %10.1f us\n", what,
           us.size(), at(0.5), at(0.9), us.back(), sum / us.size());
    fflush(stdout);
}

// The person index as the chooser opens it: the family file opened, the dialog created and
// set up (list, count, rebuild) and everything on it painted. The dialog, or null.
HWND OpenIndex(const wchar_t* baseName, double* us) {
    HRSRC found = FindResourceW(g_hRes, MAKEINTRESOURCEW(IDD_PERSON_INDEX), RT_DIALOG);
    auto* tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(g_hRes, found)));
    double t0 = Now();
    if (OpenFamilyFile(baseName) != 0) return nullptr;
    ReadLastView(baseName);
    g_lastView[0] = g_lastView[1] = 0; // the index alone, not a reopened view
    HWND dlg = CreateDialogIndirectParamW(g_hRes, tmpl, nullptr, PersonIndexProc, 0);
    if (!dlg) return nullptr;
    RedrawWindow(dlg, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    *us = Now() - t0;
    return dlg;
}

void CloseIndex(HWND dlg) {
    SendMessageW(dlg, WM_COMMAND, IDOK, 0); // closes the family file
    DestroyWindow(dlg);
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void BenchOpen(const wchar_t* baseName) {
    std::vector<double> open;
    for (int i = 0; i < 15; ++i) {
        double us = 0;
        HWND dlg = OpenIndex(baseName, &us);
        if (!dlg) {
            printf("the person index could not be opened\n");
            return;
        }
        open.push_back(us);
        Pump();
        CloseIndex(dlg);
    }
    Report("open the person index (open, set up, first paint)", open);
}

// One screen of the person list painted by the list itself, and by the painters alone.
void BenchPaint(HWND dlg, SplitMix64& rng) {
    HWND list = GetDlgItem(dlg, IDC_PERSON_LIST);
    DWORD rows = static_cast<DWORD>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    int page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    std::vector<double> whole, painters;
    for (int i = 0; i < 300; ++i) {
        int top = static_cast<int>(rng.Below(rows - page));
        SendMessageW(list, LVM_ENSUREVISIBLE, rows - 1, FALSE);
        SendMessageW(list, LVM_ENSUREVISIBLE, top, FALSE);
        Pump();
        double t0 = Now();
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        whole.push_back(Now() - t0);

        // The painters of every visible cell, as the dispatcher calls them.
        HDC dc = GetDC(list);
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
        RECT cells[4];
        int left = 3;
        for (int c = 0; c < 4; ++c) {
            int w = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
            cells[c] = RECT{left, 0, left + w - (c == 0 ? 6 : 0), 15};
            left += w - (c == 0 ? 3 : 0);
        }
        t0 = Now();
        for (int r = 0; r < page; ++r) {
            DRAWITEMSTRUCT item{};
            item.hDC = dc;
            item.hwndItem = list;
            item.itemID = static_cast<UINT>(top + r);
            for (int c = 0; c < 4; ++c) {
                RECT cell = cells[c];
                OffsetRect(&cell, 0, r * 15);
                PaintPersonCell(&item, PersonListPosition(top + r), c, &cell);
            }
        }
        painters.push_back(Now() - t0);
        ReleaseDC(list, dc);
    }
    char what[96];
    snprintf(what, sizeof what, "paint one screen of the list (%d rows, 4 columns)", page);
    Report(what, whole);
    snprintf(what, sizeof what, "  of which the row painters (%d rows x 4 cells)", page);
    Report(what, painters);
}

// Where the time of a repaint goes. A list view made here, like the index's but without the
// shell's subclassing, repainted with the same dispatcher and painters; and the cost of one
// message to the index's list and to the index dialog (both subclassed by the shell) against
// one to that plain list.
HWND g_probe = nullptr;

void PaintProbeRow(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect) {
    PaintPersonCell(item, PersonListPosition(row), column, rect);
}

LRESULT CALLBACK ProbeProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DRAWITEM) {
        DrawOwnerItem(wnd, IDC_PERSON_LIST, 4, reinterpret_cast<DRAWITEMSTRUCT*>(lParam),
                      PaintProbeRow);
        return TRUE;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

HWND MakePlainList(HWND index) {
    RECT r;
    GetWindowRect(index, &r);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KfPaintProbe";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&wc);
    g_probe = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, g_screenWidth,
                              g_screenHeight, nullptr, nullptr, wc.hInstance, nullptr);
    HWND list = CreateWindowExW(
        0, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL |
            LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
        -1, r.top, r.right - r.left, r.bottom - r.top, g_probe,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PERSON_LIST)), wc.hInstance, nullptr);
    SendMessageW(list, WM_SETFONT, SendMessageW(index, WM_GETFONT, 0, 0), FALSE);
    for (int c = 0; c < 4; ++c) {
        LVCOLUMNW col{};
        col.mask = LVCF_WIDTH | LVCF_SUBITEM;
        col.cx = static_cast<int>(SendMessageW(index, LVM_GETCOLUMNWIDTH, c, 0));
        col.iSubItem = c;
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
    }
    SendMessageW(list, LVM_SETITEMCOUNT, SendMessageW(index, LVM_GETITEMCOUNT, 0, 0), 0);
    return list;
}

void BenchMessage(HWND target, UINT msg, const char* what) {
    std::vector<double> us;
    for (int i = 0; i < 500; ++i) {
        RECT rc = {LVIR_BOUNDS, 1, 0, 0};
        double t0 = Now();
        SendMessageW(target, msg, 5, reinterpret_cast<LPARAM>(&rc));
        us.push_back(Now() - t0);
    }
    Report(what, us);
}

void BenchPaintParts(HWND dlg, SplitMix64& rng) {
    HWND index = GetDlgItem(dlg, IDC_PERSON_LIST);
    HWND list = MakePlainList(index);
    DWORD rows = static_cast<DWORD>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    int page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    std::vector<double> drawn;
    for (int i = 0; i < 300; ++i) {
        int top = static_cast<int>(rng.Below(rows - page));
        SendMessageW(list, LVM_ENSUREVISIBLE, rows - 1, FALSE);
        SendMessageW(list, LVM_ENSUREVISIBLE, top, FALSE);
        Pump();
        double t0 = Now();
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        drawn.push_back(Now() - t0);
    }
    Report("  the same screen in a list view without the shell's hooks", drawn);
    BenchMessage(index, LVM_GETSUBITEMRECT, "  one LVM_GETSUBITEMRECT to the index's list");
    BenchMessage(list, LVM_GETSUBITEMRECT, "  one LVM_GETSUBITEMRECT to that plain list");
    BenchMessage(dlg, WM_NULL, "  one WM_NULL to the index dialog");
    DestroyWindow(g_probe);
}

void BenchFind(SplitMix64& rng) {
    HANDLE store = g_stores[STORE_PERSON];
    DWORD rows = GetRecordCount(store);
    std::vector<double> bySurname, byBoth, prefix;
    for (int i = 0; i < 2000; ++i) {
        NameSet names;
        ReadPersonNames(store, SeekToIndex(store, rng.Below(rows)), &names, nullptr);
        double t0 = Now();
        FindPersonRow(rows, names.part[NAME_SURNAME], L"");
        bySurname.push_back(Now() - t0);
        wchar_t given[3] = {names.part[NAME_GIVEN1][0], names.part[NAME_GIVEN1][1], 0};
        t0 = Now();
        FindPersonRow(rows, names.part[NAME_SURNAME], given);
        byBoth.push_back(Now() - t0);
        wchar_t start[3] = {names.part[NAME_SURNAME][0], names.part[NAME_SURNAME][1], 0};
        t0 = Now();
        FindPersonRow(rows, start, L"");
        prefix.push_back(Now() - t0);
    }
    Report("find by surname", bySurname);
    Report("find by surname and the first letters of a given name", byBoth);
    Report("find by the first two letters of a surname", prefix);
}

void BenchRestricted(HWND dlg, SplitMix64& rng) {
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    ProgressBar bar;
    PrepareProgress(&bar, 287, 6, g_screenWidth, SexColour(COLOUR_QUALIFIED), 200);
    std::vector<double> rebuild;
    DWORD shown = 0;
    for (int i = 0; i < 20; ++i) {
        g_personIndexMap = static_cast<DWORD*>(LocalAlloc(LMEM_FIXED, count * sizeof(DWORD)));
        g_sexRestriction = static_cast<BYTE>(i % 2);
        g_excludedPosition = rng.Below(count);
        double t0 = Now();
        shown = RebuildPersonList(dlg, IDC_PERSON_LIST, ROWS_RESTRICTED, &bar);
        rebuild.push_back(Now() - t0);
        LocalFree(g_personIndexMap);
        g_personIndexMap = nullptr;
    }
    Report("rebuild the chooser's list (one sex, one exclusion)", rebuild);
    printf("  (last rebuild listed %lu of %lu persons)\n", static_cast<unsigned long>(shown),
           static_cast<unsigned long>(count));
    g_excludedPosition = kNoPosition;
    RebuildPersonList(dlg, IDC_PERSON_LIST, ROWS_INDEX, &bar);
}

bool StartUp() {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring library(exe, n);
    library = library.substr(0, library.find_last_of(L"\\/")) + L"\\KinfolioRsrc.dll";
    g_hRes = LoadLibraryW(library.c_str());
    if (!g_hRes) return false;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    g_scratch = static_cast<wchar_t*>(LocalAlloc(LMEM_FIXED, kScratchChars * sizeof(wchar_t)));
    LocaliseEventTypes(g_hRes);
    LoadStartupLabels(g_hRes);
    InitSexColours();
    HDC screen = GetDC(nullptr);
    g_screenWidth = GetDeviceCaps(screen, HORZRES);
    g_screenHeight = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    FillStoreLetters();
    g_recordHeap = HeapCreate(0, 1024, 0);
    RegisterScreens();
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    DWORD persons = 100000;
    uint64_t seed = 1;
    std::wstring device;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::wstring arg = argv[i];
        if (arg == L"--persons")
            persons = static_cast<DWORD>(_wtol(argv[i + 1]));
        else if (arg == L"--seed")
            seed = static_cast<uint64_t>(_wtoi64(argv[i + 1]));
        else if (arg == L"--device")
            device = argv[i + 1];
    }
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    g_ticksPerMicro = static_cast<double>(f.QuadPart) / 1e6;
    if (device.empty()) {
        wchar_t exe[MAX_PATH];
        DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring dir(exe, n);
        device = dir.substr(0, dir.find_last_of(L"\\/")) + L"\\bench-records-device";
    }
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", device.c_str());
    DeviceReset();
    if (!StartUp()) {
        printf("the resource library is missing\n");
        return 1;
    }
    printf("screen %d x %d\n", g_screenWidth, g_screenHeight);

    wchar_t baseName[32];
    swprintf(baseName, 32, L"Bench%lu-%llu", static_cast<unsigned long>(persons),
             static_cast<unsigned long long>(seed));
    bool have = false;
    for (const FamilyFileEntry& e : ListFamilyFiles())
        if (wcscmp(e.baseName, baseName) == 0 && e.personCount >= persons) have = true;
    if (!have) {
        FamilyGenStats stats;
        printf("generating %ls ...\n", baseName);
        fflush(stdout);
        if (DWORD e = GenerateFamilyFile(baseName, persons, seed, &stats)) {
            printf("generating failed: %lu\n", e);
            return 1;
        }
    }

    BenchOpen(baseName);
    double us = 0;
    HWND dlg = OpenIndex(baseName, &us);
    if (!dlg) return 1;
    printf("family file %ls: %lu persons\n", baseName,
           static_cast<unsigned long>(GetRecordCount(g_stores[STORE_PERSON])));
    SplitMix64 rng{seed ^ 0x1DE7};
    BenchPaint(dlg, rng);
    BenchPaintParts(dlg, rng);
    BenchFind(rng);
    BenchRestricted(dlg, rng);
    CloseIndex(dlg);
    return 0;
}
