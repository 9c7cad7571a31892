// The Soundex calculator: the code follows every change of the surname field.
#include "screens/soundexcalc.h"

#include "app/framework.h"
#include "device/shell/shell.h"
#include "draw/controls.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "values/names.h"
#include "values/soundex.h"
#include "values/startuplabels.h"

namespace {
// Reads the field afresh on each call, so the same function serves set-up and typing, and no copy
// of the surname is kept between calls.
void ShowCode(HWND dlg) {
    wchar_t surname[kNamePartChars], code[kSoundexChars];
    ReadText(dlg, IDC_SURNAME, surname, kNamePartChars);
    SoundexCode(surname, code);
    SetDlgItemTextW(dlg, IDC_SOUNDEX_CODE, code);
}
} // namespace

INT_PTR CALLBACK SoundexCalculatorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_TEXT_TOOL);
        LayOutForOrientation(dlg, IDD_SOUNDEX, IDD_SOUNDEX_WIDE);
        TextLimit(dlg, IDC_SURNAME, kMaxNamePart);
        // Fills the code field before the first keystroke, so it already matches the surname field
        // when the dialog appears.
        ShowCode(dlg);
        SetFocus(GetDlgItem(dlg, IDC_SURNAME));
        return TRUE;
    case WM_SIZE: LayOutForOrientation(dlg, IDD_SOUNDEX, IDD_SOUNDEX_WIDE); return TRUE;
    case WM_PAINT: PaintTitle(dlg, StartupLabel(IDS_LBL_SOUNDEX)); return TRUE;
    case WM_ACTIVATE: SipForActivation(1); return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: EndDialog(dlg, 0); return TRUE;
        case IDC_SURNAME:
            // EN_CHANGE arrives after the edit control has taken the new text, so ShowCode reads
            // the current surname. Other notifications of the field end here and do not reach
            // CommonCommand.
            if (HIWORD(wParam) == EN_CHANGE) ShowCode(dlg);
            return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    }
    return FALSE;
}
