// Opening the relationship screen, the ancestor chart and the descendant chart on a generated
// family file, each timed alone with QueryPerformanceCounter from the call that opens the
// screen to the first time its modal loop is idle (every window has painted then), then the
// parts of the descendant chart's scan. Figures go to bench/charts/README.md.
//   bench_charts [--persons N] [--seed S] [--device DIR] [--runs R]
// The program runs itself again on the desktop of the device screen (KINFOLIO_SCREEN).
#include "bench/common/benchclock.h"
#include "bench/common/benchscreens.h"
#include "bench/common/benchsetup.h"
#include "companion/familygen/familygen.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/system/screen.h"
#include "rsrc/resource.h"
#include "screens/charts.h"
#include "screens/relationshipscreen.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/relationship.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr ReportFormat kFormat{
    .labelWidth = 56, .countWidth = 5, .figureWidth = 9, .decimals = 2, .millis = true};

// ---- Timing one opening --------------------------------------------------------------------
// The screens are opened from a screen, as in the program (the navigation bar and a menu bar
// are up already): a modeless about box. A modal loop sends WM_ENTERIDLE to it once its queue
// is empty: every window has painted by then. The first idle of the screen ends the timing
// and closes it; a message box (a descendant chart asking to show fewer generations) is
// answered No and leaves the timing void.

double g_openedAt;
bool g_idle;
bool g_asked;
HWND g_owner;

INT_PTR CALLBACK OwnerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        CommonSetup(dlg, 0, IDMB_ABOUT);
        return TRUE;
    }
    if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
        HWND dialog = reinterpret_cast<HWND>(lParam);
        if (!ScreenDialogId(dialog)) {
            g_asked = true;
            PostMessageW(dialog, WM_COMMAND, IDNO, 0);
        } else if (!g_idle) {
            g_openedAt = Now();
            g_idle = true;
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }
    return FALSE;
}

bool MakeOwner() {
    g_owner = CreateDialogParamW(g_hRes, MAKEINTRESOURCEW(IDD_ABOUT), nullptr, OwnerProc, 0);
    if (!g_owner) return false;
    ShowWindow(g_owner, SW_SHOW);
    Pump();
    return true;
}

// The phases of the last opening: WM_INITDIALOG's start and end, seen by a dialog procedure
// in front of the screen's own. (Hooks on the calls of window procedures would cost three
// server round trips per message under Wine and slow down what they measure.)
double g_initStart, g_initEnd;

template <DLGPROC Proc> INT_PTR CALLBACK Timed(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_INITDIALOG) return Proc(dlg, msg, wParam, lParam);
    g_initStart = Now();
    INT_PTR r = Proc(dlg, msg, wParam, lParam);
    g_initEnd = Now();
    return r;
}

// The microseconds from the call to the screen's first idle; negative when it did not get
// there without a question.
template <typename Open> double TimeOpening(Open open) {
    g_idle = g_asked = false;
    double t0 = Now();
    open();
    return g_idle && !g_asked ? g_openedAt - t0 : -1;
}

CEOID PersonAt(DWORD position) {
    return SeekToIndex(g_stores[STORE_PERSON], position);
}

template <typename Open> bool TimePhases(std::vector<double>* whole, Open open);
void ReportPhases(const char* what, const std::vector<double>& whole);

void BenchRelationship(SplitMix64& rng, DWORD count, int runs) {
    std::vector<double> open, relate;
    if (!PrepareRelationship(g_hRes, kRelationDepth, kRecordRelationLookup)) return;
    for (int i = 0; i < runs; ++i) {
        CEOID a = PersonAt(rng.Below(count)), b = PersonAt(rng.Below(count));
        if (!a || !b || a == b) continue;
        double t0 = Now();
        Relate(a, b, kRelationDepth);
        relate.push_back(Now() - t0);
    }
    FreeRelationship();
    Report("Relate alone, depth 10, random pairs", relate, kFormat);
    for (int i = 0; i < runs; ++i) {
        CEOID a = PersonAt(rng.Below(count)), b = PersonAt(rng.Below(count));
        if (!a || !b || a == b) continue;
        g_currentPerson = a;
        TimePhases(&open, [&] {
            OpenScreen(IDD_RELATIONSHIP, g_owner, Timed<RelationshipProc>, static_cast<LPARAM>(b));
        });
    }
    ReportPhases("relationship screen opened and painted, random pairs", open);
}

std::vector<double> g_create, g_init, g_paint;

// Times one opening with its three phases: creating the dialog from its template,
// WM_INITDIALOG, and painting until idle. False when it did not get there.
template <typename Open> bool TimePhases(std::vector<double>* whole, Open open) {
    double t0 = Now();
    double us = TimeOpening(open);
    if (us < 0) return false;
    whole->push_back(us);
    g_create.push_back(g_initStart - t0);
    g_init.push_back(g_initEnd - g_initStart);
    g_paint.push_back(g_openedAt - g_initEnd);
    return true;
}

void ReportPhases(const char* what, const std::vector<double>& whole) {
    Report(what, whole, kFormat);
    Report("  creating the dialog from its template", g_create, kFormat);
    Report("  WM_INITDIALOG", g_init, kFormat);
    Report("  painting until the loop is idle", g_paint, kFormat);
    g_create.clear();
    g_init.clear();
    g_paint.clear();
}

template <DLGPROC Proc>
void BenchChart(SplitMix64& rng, DWORD count, int runs, int dialogId, const char* what) {
    std::vector<double> open;
    for (int i = 0; i < runs; ++i) {
        CEOID p = PersonAt(rng.Below(count));
        if (!p) continue;
        g_currentPerson = p;
        TimePhases(&open, [&] { OpenScreen(dialogId, g_owner, Timed<Proc>, 0); });
    }
    ReportPhases(what, open);
}

// The parts of the descendant scan: walking the person store, and asking the store for one
// person's parents (what the scan does at most once per person).
void BenchScanParts(DWORD count) {
    HANDLE persons = g_stores[STORE_PERSON];
    std::vector<double> walk, parents;
    for (int run = 0; run < 3; ++run) {
        double t0 = Now();
        for (DWORD i = 0; i < count; ++i)
            SeekToIndex(persons, i);
        walk.push_back(Now() - t0);
        t0 = Now();
        for (DWORD i = 0; i < count; ++i) {
            CEOID f, m;
            GetParents(SeekToIndex(persons, i), &f, &m);
        }
        parents.push_back(Now() - t0);
    }
    Report("walking the person store by position", walk, kFormat);
    Report("walking it and reading every person's parents", parents, kFormat);
}

// Runs this program again on the device screen's desktop and returns its exit code.
int RunOnScreenDesktop() {
    wchar_t name[64] = L"";
    GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name,
                              nullptr);
    std::wstring desktop = DevScreenDesktopName();
    if (lstrcmpiW(name, desktop.c_str()) == 0) return -1;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.lpDesktop = desktop.data();
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    std::wstring line = GetCommandLineW();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi))
        return 1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (int code = RunOnScreenDesktop(); code >= 0) return code;
    BenchArgs args = ParseBenchArgs(argc, argv);
    UseDevice(args.device.empty() ? BesideProgram(L"bench-charts-device") : args.device);
    if (!StartScreens(0)) return 1;
    if (!MakeOwner()) {
        printf("the owner window cannot be made\n");
        return 1;
    }
    if (!MakeFamilyFile(args) || !OpenBenchFile(args.baseName)) return 1;
    const DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    printf("family file %ls: %lu persons, %lu events\n", args.baseName, count,
           GetRecordCount(g_stores[STORE_EVENT]));
    fflush(stdout);

    SplitMix64 rng{args.seed * 7919};
    const int runs = args.runs;
    // What any screen costs to open: the about box, a template with two texts and a menu bar.
    BenchChart<AboutProc>(rng, count, runs, IDD_ABOUT, "about box opened and painted (baseline)");
    BenchRelationship(rng, count, runs);
    BenchChart<AncestorChartProc>(rng, count, runs, IDD_ANCESTOR_CHART,
                                  "ancestor chart opened and painted, random persons");
    BenchChart<DescendantChartProc>(rng, count, runs / 10 > 5 ? runs / 10 : 5, IDD_DESCENDANT_CHART,
                                    "descendant chart opened and painted, random persons");
    BenchScanParts(count);
    CloseFamilyFile();
    return 0;
}
