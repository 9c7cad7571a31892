// The person filter: three criterion slots with their add and delete buttons, the
// living-only choice, clearing, and applying the filter to every person.
#include "screens/filter.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/background.h"
#include "draw/colours.h"
#include "draw/controls.h"
#include "draw/progress.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "screens/progress_callbacks.h"
#include "screens/criterion.h"
#include "screens/filter_match.h"
#include "screens/personindex.h"
#include "store/familyfile.h"
#include "store/filterstate.h"
#include "store/storestate.h"
#include "values/startuplabels.h"

#include <windowsx.h>

namespace {
constexpr INT_PTR kFilterChanged = 100;
constexpr DWORD kProgressThreshold = 100;

// One filter dialog is open at a time: whether the user changed anything, and its bar.
bool g_changed = false;
ProgressBar g_progress;

// Add for the first free slot, delete for each criterion; the second and third slots show
// once the slot before them holds a criterion. Texts: the criteria's field names.
void ShowCriteria(HWND dlg) {
    const int count = static_cast<int>(g_filterCriteriaCount);
    for (int i = 0; i < kMaxCriteria; ++i) {
        const UINT label = i < count ? IDS_LBL_CRITERION_DELETE : IDS_LBL_CRITERION_ADD;
        SetDlgItemTextW(dlg, IDC_CRITERION1_BUTTON + i, StartupLabel(label));
        ShowControl(dlg, IDC_CRITERION1_BUTTON + i, i <= count);
        wchar_t name[kCriterionValueChars] = L"";
        if (i < count)
            LoadStringW(g_hRes, IDS_FIELD_FIRST + g_criteria[i].field, name, kCriterionValueChars);
        SetDlgItemTextW(dlg, IDC_CRITERION1_TEXT + i, name);
    }
}

void CheckLivingOnly(HWND dlg) {
    const bool living = (g_optionFlags & kOptionLivingOnly) != 0;
    CheckRadioButton(dlg, IDC_FILTER_EVERYONE, IDC_FILTER_LIVING,
                     living ? IDC_FILTER_LIVING : IDC_FILTER_EVERYONE);
}

// The bar lies 7 pixels (at 96 DPI) above the dialog's visible bottom (the top of the menu
// bar).
void PrepareBar(HWND dlg) {
    RECT r;
    GetWindowRect(dlg, &r);
    const LONG menuBarTop = ScreenHeight() - SHELL_MENUBAR_HEIGHT;
    const int bottom = r.bottom < menuBarTop ? r.bottom : menuBarTop;
    PrepareScreenProgress(&g_progress, dlg, bottom - SCALEY(kProgressAboveBottom),
                          kProgressThreshold);
}

void OnInitDialog(HWND dlg) {
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_PERSON_FILTER);
    LayOutForOrientation(dlg, IDD_PERSON_FILTER, IDD_PERSON_FILTER_WIDE);
    PrepareBar(dlg);
    CheckLivingOnly(dlg);
    ShowCriteria(dlg);
    g_changed = false;
}

void DeleteCriterion(HWND dlg, int slot) {
    for (int i = slot; i + 1 < static_cast<int>(g_filterCriteriaCount); ++i)
        g_criteria[i] = g_criteria[i + 1];
    --g_filterCriteriaCount;
    ShowCriteria(dlg);
    g_changed = true;
}

void EditCriterion(HWND dlg, int slot, bool isNew) {
    if (OpenCriterion(dlg, slot, isNew) != kCriterionStored || g_quit) return;
    ShowCriteria(dlg);
    g_changed = true;
}

void OnSlotButton(HWND dlg, int slot) {
    const int count = static_cast<int>(g_filterCriteriaCount);
    if (slot < count)
        DeleteCriterion(dlg, slot);
    else if (slot == count)
        EditCriterion(dlg, slot, true);
}

void OnLivingOnly(bool living) {
    g_optionFlags = living ? g_optionFlags | kOptionLivingOnly : g_optionFlags & ~kOptionLivingOnly;
    g_changed = true;
}

void OnClear(HWND dlg) {
    if (g_filterCriteriaCount == 0) return;
    g_filterCriteriaCount = 0;
    g_optionFlags &= ~kOptionLivingOnly;
    CheckLivingOnly(dlg);
    ShowCriteria(dlg);
    g_changed = true;
}

void FreeMap() {
    LocalFree(g_personIndexMap);
    g_personIndexMap = nullptr;
}

// Evaluates every person and fills a map with the index's rows in the same pass, so that the
// index's rebuild need not read every person again. The map is the index's own when a rebuild
// follows anyway, else a new one that replaces it only when a bit changed (otherwise the index
// keeps its rows and its scroll position); without memory for it the rebuild scans.
void Evaluate(bool* rebuild) {
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    if (count == 0xFFFFFFFF) count = 0;
    const DWORD room = static_cast<DWORD>(LocalSize(g_personIndexMap) / sizeof(DWORD));
    DWORD* map =
        *rebuild && room >= count
            ? g_personIndexMap
            : static_cast<DWORD*>(LocalAlloc(LMEM_FIXED, (count ? count : 1) * sizeof(DWORD)));
    DWORD rows = 0;
    if (EvaluateEveryPerson(&g_progress, map, map ? count : 0, &rows)) *rebuild = true;
    if (map && map != g_personIndexMap) {
        if (!*rebuild) {
            LocalFree(map);
            return;
        }
        LocalFree(g_personIndexMap);
        g_personIndexMap = map;
    }
    if (map) PersonIndexMapFilled(rows);
}

// A new map has no rows yet, and the bits may change in the evaluation: either way the
// list needs a rebuild, whether or not the user changed anything in the dialog.
void OnOk(HWND dlg) {
    bool rebuild = g_changed;
    const bool living = (g_optionFlags & kOptionLivingOnly) != 0;
    if (g_filterCriteriaCount == 0 && !living) {
        if (g_personIndexMap) rebuild = true;
        FreeMap();
        EndDialog(dlg, rebuild ? kFilterChanged : 0);
        return;
    }
    if (!g_personIndexMap) {
        DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
        if (count == 0xFFFFFFFF) count = 0;
        g_personIndexMap =
            static_cast<DWORD*>(LocalAlloc(LMEM_FIXED, (count ? count : 1) * sizeof(DWORD)));
        if (!g_personIndexMap) {
            ShowOutOfMemory(dlg);
            g_filterCriteriaCount = 0;
            EndDialog(dlg, rebuild ? kFilterChanged : 0);
            return;
        }
        rebuild = true;
    }
    if (g_filterCriteriaCount > 0) Evaluate(&rebuild);
    EndDialog(dlg, rebuild ? kFilterChanged : 0);
}

void OnCommand(HWND dlg, WPARAM wParam) {
    const int id = LOWORD(wParam);
    switch (id) {
    case IDOK: OnOk(dlg); return;
    case IDC_FILTER_EVERYONE: OnLivingOnly(false); return;
    case IDC_FILTER_LIVING: OnLivingOnly(true); return;
    case IDC_CRITERION1_BUTTON:
    case IDC_CRITERION2_BUTTON:
    case IDC_CRITERION3_BUTTON: OnSlotButton(dlg, id - IDC_CRITERION1_BUTTON); return;
    case IDC_CRITERION1_TEXT:
    case IDC_CRITERION2_TEXT:
    case IDC_CRITERION3_TEXT:
        if (id - IDC_CRITERION1_TEXT < static_cast<int>(g_filterCriteriaCount))
            EditCriterion(dlg, id - IDC_CRITERION1_TEXT, false);
        return;
    case IDM_FILTER_CLEAR: OnClear(dlg); return;
    }
    CommonCommand(dlg, wParam);
}

// Static texts let the pen through: a tap on a criterion's text reaches the dialog.
bool OnPenDown(HWND dlg, LPARAM lParam) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HWND child = ChildWindowFromPointEx(dlg, pt, CWP_SKIPINVISIBLE);
    int id = child && child != dlg ? GetDlgCtrlID(child) : 0;
    if (id < IDC_CRITERION1_TEXT || id > IDC_CRITERION3_TEXT) return false;
    SendMessageW(dlg, WM_COMMAND, id, 0);
    return true;
}

void OnEraseBackground(HWND dlg, HDC dc) {
    EraseScreenBackground(dlg, dc, StartupLabel(IDS_LBL_PERSON_FILTER), 0, &g_progress);
}
} // namespace

INT_PTR OpenPersonFilter(HWND owner) {
    return OpenScreen(IDD_PERSON_FILTER, owner, PersonFilterProc, 0);
}

INT_PTR CALLBACK PersonFilterProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dlg); return FALSE;
    case WM_COMMAND: OnCommand(dlg, wParam); return TRUE;
    case WM_LBUTTONDOWN: return OnPenDown(dlg, lParam) ? TRUE : FALSE;
    case WM_SIZE:
        if (LayOutForOrientation(dlg, IDD_PERSON_FILTER, IDD_PERSON_FILTER_WIDE)) PrepareBar(dlg);
        return TRUE;
    case WM_ERASEBKGND:
        OnEraseBackground(dlg, reinterpret_cast<HDC>(wParam));
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    }
    return FALSE;
}
