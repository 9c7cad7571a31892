// The view option: a choice between the individual view and the family view, kept in the
// option flags that the settings write to FLAGS at shut-down.
#include "screens/viewoption.h"

#include "app/framework.h"
#include "device/shell/shell.h"
#include "draw/controls.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "store/filterstate.h"
#include "values/startuplabels.h"

namespace {
constexpr int kViewShift = 1;
constexpr DWORD kViewMask = 3u << kViewShift;

void OnInitDialog(HWND dlg) {
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_PLAIN);
    // Only value 1 means the family view; any other value reads as the individual view.
    bool family = ((g_optionFlags & kViewMask) >> kViewShift) == 1;
    CheckRadioButton(dlg, IDC_VIEW_INDIVIDUAL, IDC_VIEW_FAMILY,
                     family ? IDC_VIEW_FAMILY : IDC_VIEW_INDIVIDUAL);
}

void OnOk(HWND dlg) {
    int choice = RadioChoice(dlg, IDC_VIEW_INDIVIDUAL, IDC_VIEW_FAMILY);
    if (choice >= 0)
        g_optionFlags = (g_optionFlags & ~kViewMask) | (static_cast<DWORD>(choice) << kViewShift);
    EndDialog(dlg, 0);
}
} // namespace

INT_PTR CALLBACK ViewOptionProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dlg); return TRUE;
    case WM_PAINT: PaintTitle(dlg, StartupLabel(IDS_LBL_VIEW_OPTION)); return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            OnOk(dlg);
            return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    }
    return FALSE;
}
