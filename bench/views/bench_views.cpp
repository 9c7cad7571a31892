// View benchmarks on a generated family file: loading the individual view of a person with
// 40 events and 12 brothers and sisters, and refreshing the family view of a couple with 12
// children whose spouses have 3 partners each. A QueryPerformanceCounter harness; figures
// go to bench/views/README.md.
//   bench_views [--persons N] [--seed S] [--device DIR] [--runs R]
// The generated family file is kept in the device folder and reused by later runs; the
// families measured are added to it and deleted again, so it stays as generated.
#include "bench/records/familygen.h"

#include "app/globals.h"
#include "app/settings.h"
#include "device/system/device.h"
#include "draw/colours.h"
#include "rsrc/resource.h"
#include "screens/familyview.h"
#include "screens/individualview.h"
#include "screens/screens.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/dates.h"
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
    printf("%-58s n=%-5zu median %9.2f ms  p90 %9.2f ms  max %9.2f ms  mean %9.2f ms\n", what,
           us.size(), at(0.5) / 1e3, at(0.9) / 1e3, us.back() / 1e3, sum / us.size() / 1e3);
    fflush(stdout);
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

NameSet Names(const wchar_t* given, const wchar_t* surname) {
    NameSet n;
    ClearNameSet(&n);
    wcsncpy(n.part[NAME_SURNAME], surname, kMaxNamePart);
    wcsncpy(n.part[NAME_GIVEN1], given, kMaxNamePart);
    return n;
}

std::vector<CEOID> g_added; // deleted again at the end

CEOID Person(const wchar_t* given, WORD sex, CEOID father, CEOID mother, unsigned year) {
    CEOID p =
        CreatePerson(Names(given, L"Viewbench"), sex, father, mother,
                     year ? EncodeDate(year, 1 + year % 12, 1 + year % 28) : kNoDate, kNoDate, 0);
    if (p) g_added.push_back(p);
    return p;
}

CEOID Event(CEOID principal, WORD type, unsigned year, CEOID first = kNoPerson) {
    return WriteEventRecord(0, principal, first, kNoPerson, EncodeDate(year, 6, 15), kNoDate, type,
                            0, L"Springfield, Kent, England", L"", false);
}

HWND Create(int dialogId, DLGPROC proc) {
    HRSRC found = FindResourceW(g_hRes, MAKEINTRESOURCEW(dialogId), RT_DIALOG);
    auto* tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(g_hRes, found)));
    HWND dlg = tmpl ? CreateDialogIndirectParamW(g_hRes, tmpl, nullptr, proc, 0) : nullptr;
    if (dlg) ShowWindow(dlg, SW_SHOW);
    Pump();
    return dlg;
}

std::wstring Text(HWND dlg, int id) {
    wchar_t text[64];
    GetDlgItemTextW(dlg, id, text, 64);
    return text;
}

int Rows(HWND dlg, int id) {
    return static_cast<int>(SendDlgItemMessageW(dlg, id, LVM_GETITEMCOUNT, 0, 0));
}

// A tap on a list cell as the list reports it to the dialog.
void Click(HWND dlg, int listId, int row, int column) {
    HWND list = GetDlgItem(dlg, listId);
    RECT r{};
    r.top = column;
    r.left = LVIR_BOUNDS;
    SendMessageW(list, column ? LVM_GETSUBITEMRECT : LVM_GETITEMRECT, row,
                 reinterpret_cast<LPARAM>(&r));
    if (column == 0) r.right = r.left + 10;
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = list;
    click.hdr.idFrom = static_cast<UINT_PTR>(listId);
    click.hdr.code = static_cast<UINT>(NM_CLICK);
    click.iItem = row;
    click.iSubItem = column;
    click.ptAction = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SendMessageW(dlg, WM_NOTIFY, static_cast<WPARAM>(listId), reinterpret_cast<LPARAM>(&click));
}

// The row whose item data is that event's position, -1 when none.
int RowOf(HWND dlg, int listId, CEOID event) {
    DWORD position = IndexOfRecord(g_stores[STORE_EVENT], event);
    HWND list = GetDlgItem(dlg, listId);
    for (int r = 0; r < Rows(dlg, listId); ++r) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = r;
        SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        if (static_cast<DWORD>(item.lParam) == position) return r;
    }
    return -1;
}

// Paul: 40 rows on the events tab (his Birth, a marriage, his son's Birth and 37 other
// events) and 12 brothers and sisters. From his son's view the father's name loads him;
// the son's Birth row in Paul's list goes back.
bool BenchIndividualView(int runs) {
    CEOID father = Person(L"Frank", SEX_MALE, kNoPerson, kNoPerson, 1890);
    CEOID mother = Person(L"Mary", SEX_FEMALE, kNoPerson, kNoPerson, 1892);
    CEOID paul = Person(L"Paul", SEX_MALE, father, mother, 1915);
    for (int k = 0; k < 12; ++k)
        Person(k % 2 ? L"Sister" : L"Brother", k % 2, father, mother, 1912 + k);
    CEOID wife = Person(L"Wendy", SEX_FEMALE, kNoPerson, kNoPerson, 1918);
    Event(paul, EVENT_MARRIAGE, 1940, wife);
    CEOID son = Person(L"Sam", SEX_MALE, paul, wife, 1942);
    for (int k = 0; k < 37; ++k)
        Event(paul, 37 /* Residence */, 1930 + k);
    CEOID sonBirth = kNoEvent;
    ReadLongProperty(g_stores[STORE_PERSON], son, kPersonBirth, &sonBirth);

    g_currentIndexPosition = IndexOfRecord(g_stores[STORE_PERSON], son);
    HWND dlg = Create(IDD_INDIVIDUAL_VIEW, IndividualViewProc);
    if (!dlg) return false;
    std::vector<double> load, drawn;
    for (int i = 0; i < runs; ++i) {
        double t0 = Now();
        SendMessageW(dlg, WM_COMMAND, IDC_FATHER_NAME, 0);
        double t1 = Now();
        UpdateWindow(dlg);
        double t2 = Now();
        load.push_back(t1 - t0);
        drawn.push_back(t2 - t0);
        if (i == 0) {
            printf("  Paul's view: %d rows, brothers and sisters \"%ls\"\n",
                   Rows(dlg, IDC_EVENT_LIST), Text(dlg, IDC_SIBLING_COUNT).c_str());
            if (Rows(dlg, IDC_EVENT_LIST) != 40 || Text(dlg, IDC_SIBLING_COUNT) != L"12")
                return false;
        }
        int row = RowOf(dlg, IDC_EVENT_LIST, sonBirth);
        if (row < 0) return false;
        Click(dlg, IDC_EVENT_LIST, row, 2);
        Pump();
        if (g_currentPerson != son) return false;
    }
    Report("individual view: load (40 events, 12 siblings)", load);
    Report("individual view: load and paint", drawn);
    DestroyWindow(dlg);
    return true;
}

// Hal and Ann: 12 children; Hal has two other wives and Ann two other husbands. From the
// first child's family (he has none yet) the husband's parents refresh the couple.
bool BenchFamilyView(int runs) {
    CEOID hal = Person(L"Hal", SEX_MALE, kNoPerson, kNoPerson, 1880);
    CEOID ann = Person(L"Ann", SEX_FEMALE, kNoPerson, kNoPerson, 1882);
    Event(hal, EVENT_MARRIAGE, 1905, ann);
    for (int k = 0; k < 2; ++k) {
        Event(hal, EVENT_MARRIAGE, 1930 + k,
              Person(L"Wife", SEX_FEMALE, kNoPerson, kNoPerson, 1890));
        Event(Person(L"Husband", SEX_MALE, kNoPerson, kNoPerson, 1885), EVENT_MARRIAGE, 1900 + k,
              ann);
    }
    for (int k = 0; k < 12; ++k)
        Person(k % 2 ? L"Daughter" : L"Son", k % 2, hal, ann, 1906 + k);

    g_currentCouple[0] = hal;
    g_currentCouple[1] = ann;
    g_currentPerson = hal;
    g_currentSex = SEX_MALE;
    g_currentIndexPosition = IndexOfRecord(g_stores[STORE_PERSON], hal);
    HWND dlg = Create(IDD_FAMILY_VIEW, FamilyViewProc);
    if (!dlg) return false;
    printf("  Hal and Ann: %d children, %d couple events, wives \"%ls\", husbands \"%ls\"\n",
           Rows(dlg, IDC_CHILDREN), Rows(dlg, IDC_COUPLE_EVENTS),
           Text(dlg, IDC_WIFE_CANDIDATES).c_str(), Text(dlg, IDC_HUSBAND_CANDIDATES).c_str());
    if (Rows(dlg, IDC_CHILDREN) != 12 || Text(dlg, IDC_WIFE_CANDIDATES) != L"3" ||
        Text(dlg, IDC_HUSBAND_CANDIDATES) != L"3")
        return false;
    std::vector<double> refresh, drawn;
    for (int i = 0; i < runs; ++i) {
        Click(dlg, IDC_CHILDREN, 0, 0); // down to the first son
        Pump();
        if (g_currentCouple[0] == hal) return false;
        double t0 = Now();
        SendMessageW(dlg, WM_COMMAND, IDC_HUSBAND_PARENTS, 0);
        double t1 = Now();
        UpdateWindow(dlg);
        double t2 = Now();
        refresh.push_back(t1 - t0);
        drawn.push_back(t2 - t0);
        if (g_currentCouple[0] != hal || g_currentCouple[1] != ann || Rows(dlg, IDC_CHILDREN) != 12)
            return false;
    }
    Report("family view: refresh (12 children, 3 partners each)", refresh);
    Report("family view: refresh and paint", drawn);
    DestroyWindow(dlg);
    return true;
}

bool StartUp() {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring library(exe, n);
    library = library.substr(0, library.find_last_of(L"\\/")) + L"\\KinfolioRsrc.dll";
    g_hRes = LoadLibraryW(library.c_str());
    if (!g_hRes) return false;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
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
    int runs = 200;
    std::wstring device;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::wstring arg = argv[i];
        if (arg == L"--persons")
            persons = static_cast<DWORD>(_wtol(argv[i + 1]));
        else if (arg == L"--seed")
            seed = static_cast<uint64_t>(_wtoi64(argv[i + 1]));
        else if (arg == L"--runs")
            runs = std::max(1, _wtoi(argv[i + 1]));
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
            printf("generating failed: %lu\n", static_cast<unsigned long>(e));
            return 1;
        }
    }
    if (DWORD e = OpenFamilyFile(baseName)) {
        printf("cannot open %ls: %lu\n", baseName, static_cast<unsigned long>(e));
        return 1;
    }
    printf("family file %ls: %lu persons, %lu events\n", baseName,
           static_cast<unsigned long>(GetRecordCount(g_stores[STORE_PERSON])),
           static_cast<unsigned long>(GetRecordCount(g_stores[STORE_EVENT])));
    CEOID lastView[2];
    ReadLastView(baseName);
    lastView[0] = g_lastView[0];
    lastView[1] = g_lastView[1];

    {
        std::vector<double> us;
        for (int i = 0; i < 50; ++i) {
            double t0 = Now();
            WriteLastView(lastView[0], lastView[1]);
            us.push_back(Now() - t0);
        }
        Report("part of a load: writing the last view (registry)", us);
    }
    bool ok = BenchIndividualView(runs) && BenchFamilyView(runs);
    if (!ok) printf("a view did not show what was set up\n");
    for (CEOID p : g_added)
        DeletePerson(p);
    WriteLastView(lastView[0], lastView[1]);
    CloseFamilyFile();
    return ok ? 0 : 1;
}
