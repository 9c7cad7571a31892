// Person filter benchmarks on a generated family file: applying three criteria to every
// person, the writes of the changed filter-match bits included, and rebuilding the person
// index's filtered list. A QueryPerformanceCounter harness; figures in the README.
//   bench_filter [--persons N] [--seed S] [--family NAME] [--runs R] --device DIR
// Run it on the 240 x 320 desktop. It writes filter-match bits into the family file, so give
// it a device of its own (a copy of bench_records' device).
#include "bench/common/benchclock.h"
#include "bench/common/benchscreens.h"
#include "bench/common/benchsetup.h"

#include "app/globals.h"
#include "app/settings.h"
#include "draw/colours.h"
#include "rsrc/resource.h"
#include "screens/criterion.h"
#include "screens/filter_match.h"
#include "screens/personindex.h"
#include "screens/screens.h"
#include "store/familyfile.h"
#include "store/filterstate.h"
#include "store/navigation.h"
#include "store/storestate.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

constexpr ReportFormat kFormat{.labelWidth = 58,
                               .countWidth = 3,
                               .figureWidth = 9,
                               .decimals = 1,
                               .millis = true,
                               .minimum = true};

Criterion Make(WORD field, WORD op, const wchar_t* value) {
    Criterion c{field, op, {}, {}};
    wcscpy(c.value, value);
    FoldCriterionValue(&c);
    return c;
}

void SetCriteria(std::initializer_list<Criterion> criteria) {
    g_filterCriteriaCount = 0;
    for (const Criterion& c : criteria)
        g_criteria[g_filterCriteriaCount++] = c;
}

// The person index as the chooser opens it, for its list.
HWND OpenIndex(const wchar_t* baseName) {
    HRSRC found = FindResourceW(g_hRes, MAKEINTRESOURCEW(IDD_PERSON_INDEX), RT_DIALOG);
    auto* tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(g_hRes, found)));
    if (OpenFamilyFile(baseName) != 0) return nullptr;
    g_lastView[0] = g_lastView[1] = 0;
    return CreateDialogIndirectParamW(g_hRes, tmpl, nullptr, PersonIndexProc, 0);
}

// Two sets of three criteria that keep different people, applied in turn so that every
// application writes the bits that change. names first: the surname test fails for most
// people and ends their evaluation; places first: every person's Birth event is read.
void BenchApply(const char* what, std::initializer_list<Criterion> a,
                std::initializer_list<Criterion> b, int rounds) {
    ProgressBar bar;
    PrepareProgress(&bar, SCALEY(287), SCALEY(6), ScreenWidth(), SexColour(COLOUR_QUALIFIED), 100);
    std::vector<double> us;
    for (int i = 0; i < rounds; ++i) {
        SetCriteria(i % 2 ? b : a);
        double t0 = Now();
        EvaluateEveryPerson(&bar);
        us.push_back(Now() - t0);
    }
    Report(what, us, kFormat);
}

// What OK of the filter dialog does for one criterion: the evaluation with the bit writes
// filling the index's rows in the same pass. The two values alternate, so that every
// application rewrites the bits of the people either value keeps.
void BenchApplyWithRows(const char* what, const wchar_t* a, const wchar_t* b, int rounds) {
    ProgressBar bar;
    PrepareProgress(&bar, SCALEY(287), SCALEY(6), ScreenWidth(), SexColour(COLOUR_QUALIFIED), 100);
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    std::vector<DWORD> map(count ? count : 1);
    std::vector<double> us;
    DWORD rows = 0;
    for (int i = 0; i < rounds; ++i) {
        SetCriteria({Make(FIELD_SURNAME, TEXT_BEGINS, i % 2 ? b : a)});
        double t0 = Now();
        EvaluateEveryPerson(&bar, map.data(), count, &rows);
        us.push_back(Now() - t0);
    }
    Report(what, us, kFormat);
    printf("  (%lu of %lu persons listed at the last)\n", static_cast<unsigned long>(rows),
           static_cast<unsigned long>(count));
}

void BenchRebuild(HWND dlg, const char* what, bool living) {
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    ProgressBar bar;
    PrepareProgress(&bar, SCALEY(287), SCALEY(6), ScreenWidth(), SexColour(COLOUR_QUALIFIED), 200);
    g_optionFlags = living ? kOptionLivingOnly : 0;
    std::vector<double> us;
    DWORD shown = 0;
    for (int i = 0; i < 15; ++i) {
        g_personIndexMap = static_cast<DWORD*>(LocalAlloc(LMEM_FIXED, count * sizeof(DWORD)));
        g_excludedPosition = kNoPosition;
        double t0 = Now();
        shown = RebuildPersonList(dlg, IDC_PERSON_LIST, ROWS_INDEX, &bar);
        us.push_back(Now() - t0);
        LocalFree(g_personIndexMap);
        g_personIndexMap = nullptr;
    }
    Report(what, us, kFormat);
    printf("  (%lu of %lu persons listed)\n", static_cast<unsigned long>(shown),
           static_cast<unsigned long>(count));
    g_optionFlags = 0;
}

void BenchTheRest(HWND dlg) {
    BenchApply(
        "apply: surname, birth place, birth year (names first)",
        {Make(FIELD_SURNAME, TEXT_BEGINS, L"S"), Make(FIELD_BIRTH_PLACE, TEXT_CONTAINS, L"usa"),
         Make(FIELD_BIRTH_YEAR, YEAR_UP_TO, L"1900")},
        {Make(FIELD_SURNAME, TEXT_BEGINS, L"M"), Make(FIELD_BIRTH_PLACE, TEXT_CONTAINS, L"sweden"),
         Make(FIELD_BIRTH_YEAR, YEAR_FROM, L"1850")},
        10);
    BenchApply(
        "apply: birth place, birth year, surname (events first)",
        {Make(FIELD_BIRTH_PLACE, TEXT_CONTAINS, L"a"), Make(FIELD_BIRTH_YEAR, YEAR_FROM, L"1000"),
         Make(FIELD_SURNAME, TEXT_CONTAINS, L"e")},
        {Make(FIELD_BIRTH_PLACE, TEXT_CONTAINS, L"o"), Make(FIELD_BIRTH_YEAR, YEAR_FROM, L"1000"),
         Make(FIELD_SURNAME, TEXT_CONTAINS, L"a")},
        6);
    BenchRebuild(dlg, "rebuild the filtered index (last criteria)", false);
    g_filterCriteriaCount = 0;
    BenchRebuild(dlg, "rebuild the filtered index (living only)", true);
    // Where the time goes: one criterion that nobody meets (no bit writes after the first).
    BenchApply("  one surname criterion (the person reads alone)",
               {Make(FIELD_SURNAME, TEXT_BEGINS, L"Q~")}, {Make(FIELD_SURNAME, TEXT_BEGINS, L"Q~")},
               6);
    BenchApply("  one birth-place criterion (+ event list and Birth)",
               {Make(FIELD_BIRTH_PLACE, TEXT_BEGINS, L"Q~")},
               {Make(FIELD_BIRTH_PLACE, TEXT_BEGINS, L"Q~")}, 6);
    BenchApply("  one death-place criterion (+ event list, every event)",
               {Make(FIELD_DEATH_PLACE, TEXT_BEGINS, L"Q~")},
               {Make(FIELD_DEATH_PLACE, TEXT_BEGINS, L"Q~")}, 6);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    BenchArgs args = ParseBenchArgs(argc, argv);
    if (args.device.empty()) {
        printf("usage: bench_filter --device DIR (a copy of bench_records' device)\n");
        return 2;
    }
    UseDevice(args.device);
    if (!StartScreens(ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES)) return 1;
    if (!MakeFamilyFile(args)) return 1;
    HWND dlg = OpenIndex(args.baseName);
    if (!dlg) return 1;
    printf("family file %ls: %lu persons\n", args.baseName,
           static_cast<unsigned long>(GetRecordCount(g_stores[STORE_PERSON])));

    // --runs below 10: that many rounds of the first figure alone (a million persons take a
    // second a round).
    const bool all = args.runs >= 10;
    BenchApplyWithRows("apply: surname begins S / M, the index's rows filled", L"S", L"M",
                       all ? 10 : args.runs);
    if (all) BenchTheRest(dlg);
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    DestroyWindow(dlg);
    return 0;
}
