// Opening the relationship screen, the ancestor chart and the descendant chart on a generated
// family file, each timed alone with QueryPerformanceCounter from the call that opens the
// screen to the first time its modal loop is idle (every window has painted then), then the
// parts of the descendant chart's scan. Figures go to bench/charts/README.md.
//   bench_charts [--persons N] [--seed S] [--device DIR] [--runs R]
// The program runs itself again on the 240 x 320 desktop of the screens.
#include "bench/records/familygen.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/system/device.h"
#include "draw/colours.h"
#include "rsrc/resource.h"
#include "screens/charts.h"
#include "screens/relationshipscreen.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/eventtypes.h"
#include "values/relationship.h"
#include "values/startuplabels.h"

#include <windows.h>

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
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[static_cast<size_t>(q * (us.size() - 1))]; };
    double sum = 0;
    for (double v : us)
        sum += v;
    printf("%-56s n=%-5zu median %9.2f ms  p90 %9.2f ms  max %9.2f ms  mean %9.2f ms\n", what,
           us.size(), at(0.5) / 1000, at(0.9) / 1000, us.back() / 1000, sum / us.size() / 1000);
    fflush(stdout);
}

// ---- Timing one opening --------------------------------------------------------------------
// The screens are opened owned by a hidden window, to which a modal loop sends WM_ENTERIDLE
// once its queue is empty: every window has painted by then. The first idle of the screen
// ends the timing and closes it; a message box (a descendant chart asking to show fewer
// generations) is answered No and leaves the timing void.

double g_openedAt;
bool g_idle;
bool g_asked;
HWND g_owner;

LRESULT CALLBACK OwnerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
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
        return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

bool MakeOwner() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BenchChartsOwner";
    RegisterClassW(&wc);
    g_owner = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              wc.hInstance, nullptr);
    return g_owner != nullptr;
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
    if (!PrepareRelationship(nullptr, g_hRes, kRelationDepth)) return;
    for (int i = 0; i < runs; ++i) {
        CEOID a = PersonAt(rng.Below(count)), b = PersonAt(rng.Below(count));
        if (!a || !b || a == b) continue;
        double t0 = Now();
        Relate(a, b, kRelationDepth);
        relate.push_back(Now() - t0);
    }
    FreeRelationship();
    Report("Relate alone, depth 10, random pairs", relate);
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
    Report(what, whole);
    Report("  creating the dialog from its template", g_create);
    Report("  WM_INITDIALOG", g_init);
    Report("  painting until the loop is idle", g_paint);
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
    Report("walking the person store by position", walk);
    Report("walking it and reading every person's parents", parents);
}

// The screens need the process state that the interactive start-up makes.
bool StartScreens() {
    std::wstring library = MapDevicePath(L"\\Windows\\KinfolioRsrc.dll");
    g_hInstance = GetModuleHandleW(nullptr);
    g_hRes = LoadLibraryW(library.c_str());
    if (!g_hRes) return false;
    g_scratch = static_cast<wchar_t*>(LocalAlloc(LMEM_FIXED, kScratchChars * sizeof(wchar_t)));
    LocaliseEventTypes(g_hRes);
    LoadStartupLabels(g_hRes);
    InitSexColours();
    HDC screen = GetDC(nullptr);
    g_screenWidth = GetDeviceCaps(screen, HORZRES);
    g_screenHeight = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    return g_scratch != nullptr;
}

// Runs this program again on the screens' 240 x 320 desktop and returns its exit code.
int RunOnScreenDesktop() {
    wchar_t name[64] = L"";
    GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name,
                              nullptr);
    if (lstrcmpiW(name, L"Kinfolio") == 0) return -1;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    wchar_t desktop[] = L"Kinfolio";
    si.lpDesktop = desktop;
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
    DWORD persons = 100000;
    uint64_t seed = 1;
    int runs = 200;
    std::wstring device;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::wstring arg = argv[i];
        if (arg == L"--persons")
            persons = wcstoul(argv[i + 1], nullptr, 10);
        else if (arg == L"--seed")
            seed = wcstoull(argv[i + 1], nullptr, 0);
        else if (arg == L"--device")
            device = argv[i + 1];
        else if (arg == L"--runs")
            runs = _wtoi(argv[i + 1]);
    }
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    g_ticksPerMicro = static_cast<double>(f.QuadPart) / 1e6;
    if (device.empty()) {
        wchar_t exe[MAX_PATH];
        DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring dir(exe, n);
        device = dir.substr(0, dir.find_last_of(L"\\/")) + L"\\bench-charts-device";
    }
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", device.c_str());
    DeviceReset();
    FillStoreLetters();
    g_recordHeap = HeapCreate(0, 0, 0);
    if (!StartScreens() || !MakeOwner()) {
        printf("the resource library cannot be loaded\n");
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
        printf("generating %ls...\n", baseName);
        fflush(stdout);
        if (DWORD e = GenerateFamilyFile(baseName, persons, seed, &stats)) {
            printf("generating failed: %lu\n", e);
            return 1;
        }
    }
    if (DWORD e = OpenFamilyFile(baseName)) {
        printf("cannot open %ls: %lu\n", baseName, e);
        return 1;
    }
    const DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    printf("family file %ls: %lu persons, %lu events\n", baseName, count,
           GetRecordCount(g_stores[STORE_EVENT]));
    fflush(stdout);

    SplitMix64 rng{seed * 7919};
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
