// Person index benchmarks on a generated family file: painting a screen of the person list,
// opening the person index, find, and rebuilding the chooser's restricted list. A
// QueryPerformanceCounter harness; figures go to bench/index/README.md.
//   bench_index [--persons N] [--seed S] [--device DIR]
// Run it on the 240 x 320 desktop (see the README). The generated family file is kept in the
// device folder and reused by later runs.
#include "bench/common/benchclock.h"
#include "bench/common/benchscreens.h"
#include "bench/common/benchsetup.h"
#include "companion/familygen/familygen.h"

#include "app/globals.h"
#include "app/settings.h"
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

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <vector>

namespace {

// Times the person index with real windows and a real store, gathering microsecond samples into
// vectors that Report prints in the format below. BenchOpen runs first because it opens and closes
// an index for every sample. After it, wmain opens one more index and leaves it open, since the
// paint, find and rebuild benchmarks work on its list and on the person store behind it. One
// random generator is passed by reference through those benchmarks, so their order decides which
// rows and names each one draws.
constexpr ReportFormat kFormat{.labelWidth = 58, .countWidth = 5, .figureWidth = 10, .decimals = 1};

// The person index as the chooser opens it: the family file opened, the dialog created and
// set up (list, count, rebuild) and everything on it painted. The dialog, or null.
HWND OpenIndex(const wchar_t* baseName, double* us) {
    // The dialog template is found and locked before the clock starts, so the resource lookup
    // stays out of the figure.
    HRSRC found = FindResourceW(g_hRes, MAKEINTRESOURCEW(IDD_PERSON_INDEX), RT_DIALOG);
    auto* tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(g_hRes, found)));
    double t0 = Now();
    if (OpenFamilyFile(baseName) != 0) return nullptr;
    ReadLastView(baseName);
    g_lastView[0] = g_lastView[1] = 0; // the index alone, not a reopened view
    // WM_INITDIALOG is sent and handled before this call returns, so the dialog's whole set-up
    // falls inside the timed span.
    HWND dlg = CreateDialogIndirectParamW(g_hRes, tmpl, nullptr, PersonIndexProc, 0);
    if (!dlg) return nullptr;
    // RDW_UPDATENOW has the painting done before the call returns. Without it the paint messages
    // would wait for a later message loop and be missing from the time.
    RedrawWindow(dlg, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    *us = Now() - t0;
    return dlg;
}

// Takes a dialog from OpenIndex. The command must go first, while the window still exists to
// handle it; DestroyWindow alone would not send IDOK, and the next OpenIndex opens the family file
// again.
void CloseIndex(HWND dlg) {
    SendMessageW(dlg, WM_COMMAND, IDOK, 0); // closes the family file
    DestroyWindow(dlg);
}

// Each of the 15 samples is a full cycle of open and close. OpenIndex takes the time itself, so
// neither the message pumping nor the closing is counted.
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
    Report("open the person index (open, set up, first paint)", open, kFormat);
}

// One screen of the person list painted by the list itself, and by the painters alone.
void BenchPaint(HWND dlg, SplitMix64& rng) {
    HWND list = GetDlgItem(dlg, IDC_PERSON_LIST);
    DWORD rows = static_cast<DWORD>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    int page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    std::vector<double> whole, painters;
    for (int i = 0; i < 300; ++i) {
        // Keeps a full page of rows below the chosen top: with 1000 rows and a page of 16 the
        // bound is 984. It needs a list longer than one page, as the subtraction is unsigned.
        int top = static_cast<int>(rng.Below(rows - page));
        // LVM_ENSUREVISIBLE scrolls only as far as it must. Coming up from the last row, the
        // wanted row stops at the top edge of the page; from above it would stop at the bottom,
        // and if already in view it would not move.
        SendMessageW(list, LVM_ENSUREVISIBLE, rows - 1, FALSE);
        SendMessageW(list, LVM_ENSUREVISIBLE, top, FALSE);
        // Handles the painting left over from the scrolling, so that the timed redraw starts with
        // nothing pending.
        Pump();
        double t0 = Now();
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        whole.push_back(Now() - t0);

        // The painters of every visible cell, as the dispatcher calls them.
        HDC dc = GetDC(list);
        // A DC from GetDC starts with the system font, so the list's own font is selected to make
        // the text cost comparable.
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
        RECT cells[4];
        int left = 3;
        for (int c = 0; c < 4; ++c) {
            int w = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
            // The first column is inset and the others are not. With widths 100 and 40, column 0
            // spans 3 to 97 and moves left on to 100, then column 1 spans 100 to 140.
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
                // A copy, because the offset moves it down 15 pixels a row while cells must keep
                // the coordinates of row 0.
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
    Report(what, whole, kFormat);
    snprintf(what, sizeof what, "  of which the row painters (%d rows x 4 cells)", page);
    Report(what, painters, kFormat);
}

// Where the time of a repaint goes. A list view made here, like the index's but without the
// shell's subclassing, repainted with the same dispatcher and painters; and the cost of one
// message to the index's list and to the index dialog (both subclassed by the shell) against
// one to that plain list.
HWND g_probe = nullptr;

// Adapts the dispatcher's callback to the painter: the dispatcher passes a list row, but
// PaintPersonCell takes the position that PersonListPosition gives for it.
void PaintProbeRow(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect) {
    PaintPersonCell(item, PersonListPosition(row), column, rect);
}

// An owner-drawn list view sends WM_DRAWITEM to its parent, so the probe window has to answer it
// for the plain list to show any rows.
LRESULT CALLBACK ProbeProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DRAWITEM) {
        DrawOwnerItem(wnd, IDC_PERSON_LIST, 4, reinterpret_cast<DRAWITEMSTRUCT*>(lParam),
                      PaintProbeRow);
        return TRUE;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// Copies size, font, column widths and row count from the index's list, so that both lists repaint
// comparable screens. The returned list is a child of g_probe and goes when that window is
// destroyed.
HWND MakePlainList(HWND index) {
    RECT r;
    GetWindowRect(index, &r);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KfPaintProbe";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&wc);
    g_probe = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, ScreenWidth(),
                              ScreenHeight(), nullptr, nullptr, wc.hInstance, nullptr);
    // LVS_OWNERDRAWFIXED brings the WM_DRAWITEM messages that ProbeProc handles, and LVS_OWNERDATA
    // means the control stores no items of its own.
    HWND list = CreateWindowExW(
        0, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL |
            LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
        -1, r.top, r.right - r.left, r.bottom - r.top, g_probe,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PERSON_LIST)), wc.hInstance, nullptr);
    // The font is only borrowed: the same handle serves both lists, so it must outlive the plain
    // one.
    SendMessageW(list, WM_SETFONT, SendMessageW(index, WM_GETFONT, 0, 0), FALSE);
    for (int c = 0; c < 4; ++c) {
        LVCOLUMNW col{};
        col.mask = LVCF_WIDTH | LVCF_SUBITEM;
        col.cx = static_cast<int>(SendMessageW(index, LVM_GETCOLUMNWIDTH, c, 0));
        col.iSubItem = c;
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
    }
    // For an owner-data list, setting the count is enough to make the rows exist; nothing is
    // inserted.
    SendMessageW(list, LVM_SETITEMCOUNT, SendMessageW(index, LVM_GETITEMCOUNT, 0, 0), 0);
    return list;
}

void BenchMessage(HWND target, UINT msg, const char* what) {
    std::vector<double> us;
    for (int i = 0; i < 500; ++i) {
        // LVM_GETSUBITEMRECT reads its request from the rectangle, the kind of bounds in left and
        // the column in top, and then overwrites it with the answer. It is therefore filled anew
        // on each pass. The 5 sent as wParam is the row; WM_NULL ignores both parameters.
        RECT rc = {LVIR_BOUNDS, 1, 0, 0};
        double t0 = Now();
        SendMessageW(target, msg, 5, reinterpret_cast<LPARAM>(&rc));
        us.push_back(Now() - t0);
    }
    Report(what, us, kFormat);
}

// Repeats BenchPaint's scrolling and redraw on the plain list, so the two figures differ by the
// list and its parent, not by the method. The index dialog must still be open, since its list is
// both the model and a message target.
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
    Report("  the same screen in a list view without the shell's hooks", drawn, kFormat);
    BenchMessage(index, LVM_GETSUBITEMRECT, "  one LVM_GETSUBITEMRECT to the index's list");
    BenchMessage(list, LVM_GETSUBITEMRECT, "  one LVM_GETSUBITEMRECT to that plain list");
    BenchMessage(dlg, WM_NULL, "  one WM_NULL to the index dialog");
    // Takes the plain list with it, as its child.
    DestroyWindow(g_probe);
}

// Searches for names read from random records, so the surnames looked for do occur in the store.
// Reading the record comes before the clock starts.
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
        // Two letters and a terminator. A name of one letter brings its own terminator as the
        // second character, so the shorter string still ends properly.
        wchar_t given[3] = {names.part[NAME_GIVEN1][0], names.part[NAME_GIVEN1][1], 0};
        t0 = Now();
        FindPersonRow(rows, names.part[NAME_SURNAME], given);
        byBoth.push_back(Now() - t0);
        wchar_t start[3] = {names.part[NAME_SURNAME][0], names.part[NAME_SURNAME][1], 0};
        t0 = Now();
        FindPersonRow(rows, start, L"");
        prefix.push_back(Now() - t0);
    }
    Report("find by surname", bySurname, kFormat);
    Report("find by surname and the first letters of a given name", byBoth, kFormat);
    Report("find by the first two letters of a surname", prefix, kFormat);
}

// Rebuilds the list 20 times, switching the sex restriction between 0 and 1 and excluding a random
// position each time.
void BenchRestricted(HWND dlg, SplitMix64& rng) {
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    ProgressBar bar;
    PrepareProgress(&bar, SCALEY(287), SCALEY(6), ScreenWidth(), SexColour(COLOUR_QUALIFIED), 200);
    std::vector<double> rebuild;
    DWORD shown = 0;
    for (int i = 0; i < 20; ++i) {
        // One entry per person is room enough even if the restrictions left nobody out. The map is
        // allocated and freed outside the timed span.
        g_personIndexMap = static_cast<DWORD*>(LocalAlloc(LMEM_FIXED, count * sizeof(DWORD)));
        g_sexRestriction = static_cast<BYTE>(i % 2);
        g_excludedPosition = rng.Below(count);
        double t0 = Now();
        shown = RebuildPersonList(dlg, IDC_PERSON_LIST, ROWS_RESTRICTED, &bar);
        rebuild.push_back(Now() - t0);
        LocalFree(g_personIndexMap);
        // Leaves no dangling pointer in the global once the map is freed.
        g_personIndexMap = nullptr;
    }
    Report("rebuild the chooser's list (one sex, one exclusion)", rebuild, kFormat);
    printf("  (last rebuild listed %lu of %lu persons)\n", static_cast<unsigned long>(shown),
           static_cast<unsigned long>(count));
    // Lifts the exclusion and lists the index's rows again, so the dialog no longer shows a
    // restricted list when wmain closes it.
    g_excludedPosition = kNoPosition;
    RebuildPersonList(dlg, IDC_PERSON_LIST, ROWS_INDEX, &bar);
}

} // namespace

// The device folder is chosen before the screens start and the family file is made. Failure at any
// of the checked steps ends the run with exit code 1.
int wmain(int argc, wchar_t** argv) {
    BenchArgs args = ParseBenchArgs(argc, argv);
    UseDevice(args.device.empty() ? BesideProgram(L"bench-records-device") : args.device);
    if (!StartScreens(ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES)) return 1;
    printf("screen %d x %d\n", ScreenWidth(), ScreenHeight());
    if (!MakeFamilyFile(args)) return 1;
    const wchar_t* baseName = args.baseName;

    BenchOpen(baseName);
    double us = 0;
    // This opening's time is not reported; it only provides the dialog and open stores for what
    // follows.
    HWND dlg = OpenIndex(baseName, &us);
    if (!dlg) return 1;
    printf("family file %ls: %lu persons\n", baseName,
           static_cast<unsigned long>(GetRecordCount(g_stores[STORE_PERSON])));
    // The same seed draws the same rows and names in every run, while the XOR makes this
    // generator's seed differ from the one given in the arguments.
    SplitMix64 rng{args.seed ^ 0x1DE7};
    BenchPaint(dlg, rng);
    BenchPaintParts(dlg, rng);
    BenchFind(rng);
    BenchRestricted(dlg, rng);
    CloseIndex(dlg);
    return 0;
}
