// View benchmarks on a generated family file: loading the individual view of a person with
// 40 events and 12 brothers and sisters, and refreshing the family view of a couple with 12
// children whose spouses have 3 partners each. A QueryPerformanceCounter harness; figures
// go to bench/views/README.md.
//   bench_views [--persons N] [--seed S] [--device DIR] [--runs R]
// The generated family file is kept in the device folder and reused by later runs; the
// families measured are added to it and deleted again, so it stays as generated.
#include "bench/common/benchclock.h"
#include "bench/common/benchscreens.h"
#include "bench/common/benchsetup.h"

#include "app/globals.h"
#include "app/settings.h"
#include "rsrc/resource.h"
#include "screens/familyview.h"
#include "screens/individualview.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/dates.h"
#include "values/eventtypes.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr ReportFormat kFormat{
    .labelWidth = 58, .countWidth = 5, .figureWidth = 9, .decimals = 2, .millis = true};

NameSet Names(const wchar_t* given, const wchar_t* surname) {
    return NameSetOf(surname, given);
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

std::wstring ControlText(HWND dlg, int id) {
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
                   Rows(dlg, IDC_EVENT_LIST), ControlText(dlg, IDC_SIBLING_COUNT).c_str());
            if (Rows(dlg, IDC_EVENT_LIST) != 40 || ControlText(dlg, IDC_SIBLING_COUNT) != L"12")
                return false;
        }
        int row = RowOf(dlg, IDC_EVENT_LIST, sonBirth);
        if (row < 0) return false;
        Click(dlg, IDC_EVENT_LIST, row, 2);
        Pump();
        if (g_currentPerson != son) return false;
    }
    Report("individual view: load (40 events, 12 siblings)", load, kFormat);
    Report("individual view: load and paint", drawn, kFormat);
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
           ControlText(dlg, IDC_WIFE_CANDIDATES).c_str(),
           ControlText(dlg, IDC_HUSBAND_CANDIDATES).c_str());
    if (Rows(dlg, IDC_CHILDREN) != 12 || ControlText(dlg, IDC_WIFE_CANDIDATES) != L"3" ||
        ControlText(dlg, IDC_HUSBAND_CANDIDATES) != L"3")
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
    Report("family view: refresh (12 children, 3 partners each)", refresh, kFormat);
    Report("family view: refresh and paint", drawn, kFormat);
    DestroyWindow(dlg);
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    BenchArgs args = ParseBenchArgs(argc, argv);
    int runs = std::max(1, args.runs);
    UseDevice(args.device.empty() ? BesideProgram(L"bench-records-device") : args.device);
    if (!StartScreens(ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES)) return 1;
    if (!MakeFamilyFile(args) || !OpenBenchFile(args.baseName)) return 1;
    printf("family file %ls: %lu persons, %lu events\n", args.baseName,
           static_cast<unsigned long>(GetRecordCount(g_stores[STORE_PERSON])),
           static_cast<unsigned long>(GetRecordCount(g_stores[STORE_EVENT])));
    CEOID lastView[2];
    ReadLastView(args.baseName);
    lastView[0] = g_lastView[0];
    lastView[1] = g_lastView[1];

    {
        std::vector<double> us;
        for (int i = 0; i < 50; ++i) {
            double t0 = Now();
            WriteLastView(lastView[0], lastView[1]);
            us.push_back(Now() - t0);
        }
        Report("part of a load: writing the last view (registry)", us, kFormat);
    }
    bool ok = BenchIndividualView(runs) && BenchFamilyView(runs);
    if (!ok) printf("a view did not show what was set up\n");
    for (CEOID p : g_added)
        DeletePerson(p);
    WriteLastView(lastView[0], lastView[1]);
    CloseFamilyFile();
    return ok ? 0 : 1;
}
