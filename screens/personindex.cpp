// The person index of an open family file. For now it shows the family file's name and
// closes the family file on OK.
#include "screens/screens.h"

#include "app/framework.h"
#include "device/shell/shell.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "store/familyfile.h"
#include "store/storestate.h"

INT_PTR CALLBACK PersonIndexProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_PERSON_INDEX); return TRUE;
    case WM_PAINT: PaintTitle(dlg, g_openBaseName); return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            CloseFamilyFile();
            EndDialog(dlg, 0);
            return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    }
    return FALSE;
}
