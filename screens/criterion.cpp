// The criterion dialog: the field, the operator of the field's class and the value of one
// person-filter criterion. It works on a copy, so a cancel leaves the slot as it was.
#include "screens/criterion.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/controls.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "screens/filter_match.h"
#include "store/filterstate.h"
#include "values/startuplabels.h"

#include <cwchar>

// Edits one slot of the filter's criteria through a working copy. Opening sets the slot and the
// new-or-existing flag, and WM_INITDIALOG then loads the copy from them. Changes of field or
// operator go into the copy at once and rearrange the controls, while the typed value stays in its
// edit control until OK. Only OK writes the slot and, for a new criterion, raises the count.
Criterion g_criteria[kMaxCriteria];

namespace {
// One criterion dialog is open at a time: the slot it stores into and the copy it edits.
int g_slot = 0;
bool g_isNew = false;
Criterion g_edit;

constexpr int kYearDigits = 4;

int OperatorCombo(WORD field) {
    return IsYearField(field) ? IDC_CRITERION_YEAR_OP : IDC_CRITERION_TEXT_OP;
}

// The value field and its caption show unless the operator compares with nothing; hiding
// clears the value.
void ShowValue(HWND dlg) {
    // Depends on the field and operator in g_edit, so callers update both before calling.
    const bool show = OperatorNeedsValue(g_edit.field, g_edit.op);
    if (!show) SetDlgItemTextW(dlg, IDC_CRITERION_VALUE, L"");
    ShowControl(dlg, IDC_CRITERION_VALUE, show);
    ShowControl(dlg, IDC_CRITERION_VALUE_CAPTION, show);
}

// The operator combo box of the field's class with the operator selected, the value's
// limit (20 characters of text, or 4 digits) and the focus.
void ShowFieldClass(HWND dlg) {
    const bool years = IsYearField(g_edit.field);
    ShowControl(dlg, IDC_CRITERION_TEXT_OP, !years);
    ShowControl(dlg, IDC_CRITERION_YEAR_OP, years);
    // Both operator lists must be filled by now, and the operator must be in range for the field's
    // class.
    SelectCombo(dlg, OperatorCombo(g_edit.field), g_edit.op);
    TextLimit(dlg, IDC_CRITERION_VALUE, years ? kYearDigits : kCriterionValueChars - 1);
    StyleBit(dlg, IDC_CRITERION_VALUE, ES_NUMBER, years);
    ShowValue(dlg);
    if (OperatorNeedsValue(g_edit.field, g_edit.op))
        FocusAtEnd(dlg, IDC_CRITERION_VALUE);
    else
        SetFocus(GetDlgItem(dlg, IDC_CRITERION_FIELD));
}

void OnInitDialog(HWND dlg) {
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_FILTER_CRITERION);
    LayOutForOrientation(dlg, IDD_FILTER_CRITERION, IDD_FILTER_CRITERION_WIDE);
    if (g_isNew)
        g_edit = Criterion{};
    else
        g_edit = g_criteria[g_slot];
    if (g_edit.field >= FIELD_COUNT) g_edit.field = FIELD_SURNAME;
    const WORD ops = IsYearField(g_edit.field) ? WORD{YEAR_OP_COUNT} : WORD{TEXT_OP_COUNT};
    if (g_edit.op >= ops) g_edit.op = 0;
    FillCombo(dlg, IDC_CRITERION_FIELD, g_hRes, IDS_FIELD_FIRST, FIELD_COUNT, g_edit.field);
    FillCombo(dlg, IDC_CRITERION_TEXT_OP, g_hRes, IDS_TEXT_OP_FIRST, TEXT_OP_COUNT, 0);
    FillCombo(dlg, IDC_CRITERION_YEAR_OP, g_hRes, IDS_YEAR_OP_FIRST, YEAR_OP_COUNT, 0);
    SetDlgItemTextW(dlg, IDC_CRITERION_VALUE, g_edit.value);
    ShowControl(dlg, IDC_CRITERION_RADIO1, false);
    ShowControl(dlg, IDC_CRITERION_RADIO2, false);
    ShowFieldClass(dlg);
}

int ComboSelection(HWND dlg, int id) {
    return static_cast<int>(SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0));
}

void OnFieldChange(HWND dlg) {
    int field = ComboSelection(dlg, IDC_CRITERION_FIELD);
    if (field < 0 || field >= FIELD_COUNT) return;
    // Compared before g_edit.field is overwritten. Going from surname to birth place keeps the
    // typed text; going from surname to birth year clears it.
    const bool classChanged = IsYearField(static_cast<WORD>(field)) != IsYearField(g_edit.field);
    g_edit.field = static_cast<WORD>(field);
    // The same number means different things in the two classes: 2 is TEXT_EMPTY for texts but
    // YEAR_FROM for years.
    g_edit.op = 0;
    if (classChanged) SetDlgItemTextW(dlg, IDC_CRITERION_VALUE, L"");
    ShowFieldClass(dlg);
}

void OnOperatorChange(HWND dlg, int id) {
    int op = ComboSelection(dlg, id);
    // CB_GETCURSEL gives -1 when nothing is selected; the copy then keeps its operator.
    if (op < 0) return;
    g_edit.op = static_cast<WORD>(op);
    ShowValue(dlg);
}

// A year is the number typed as four digits, so an empty year field gives "0000" (the
// years of dates without one); only a text field can be left without a value.
void OnOk(HWND dlg) {
    wchar_t typed[kCriterionValueChars];
    ReadText(dlg, IDC_CRITERION_VALUE, typed, kCriterionValueChars);
    const bool years = IsYearField(g_edit.field);
    if (!years && !typed[0] && OperatorNeedsValue(g_edit.field, g_edit.op)) {
        ShowMessage(dlg, IDS_MSG_CRITERION_VALUE_CAPTION, IDS_MSG_CRITERION_VALUE, kMsgError);
        FocusAtEnd(dlg, IDC_CRITERION_VALUE);
        return;
    }
    if (years)
        swprintf(g_edit.value, kCriterionValueChars, L"%04u", static_cast<unsigned>(_wtoi(typed)));
    else
        wcscpy(g_edit.value, typed);
    FoldCriterionValue(&g_edit);
    g_criteria[g_slot] = g_edit;
    if (g_isNew) ++g_filterCriteriaCount;
    EndDialog(dlg, kCriterionStored);
}
} // namespace

// The slot and flag are set before the dialog starts because its initialisation reads them. A slot
// outside 0 to 2 returns 0, the same result as a cancel.
INT_PTR OpenCriterion(HWND owner, int slot, bool isNew) {
    if (slot < 0 || slot >= kMaxCriteria) return 0;
    g_slot = slot;
    g_isNew = isNew;
    return OpenScreen(IDD_FILTER_CRITERION, owner, CriterionProc, 0);
}

INT_PTR CALLBACK CriterionProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dlg); return FALSE;
    case WM_SIZE:
        LayOutForOrientation(dlg, IDD_FILTER_CRITERION, IDD_FILTER_CRITERION_WIDE);
        return TRUE;
    case WM_PAINT: PaintTitle(dlg, StartupLabel(IDS_LBL_FILTER_CRITERION)); return TRUE;
    case WM_ACTIVATE: SipForActivation(wParam); return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CRITERION_FIELD:
            if (HIWORD(wParam) == CBN_SELCHANGE) OnFieldChange(dlg);
            return TRUE;
        case IDC_CRITERION_TEXT_OP:
        case IDC_CRITERION_YEAR_OP:
            if (HIWORD(wParam) == CBN_SELCHANGE) OnOperatorChange(dlg, LOWORD(wParam));
            return TRUE;
        case IDOK: OnOk(dlg); return TRUE;
        case IDM_CRITERION_CANCEL: EndDialog(dlg, 0); return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    }
    return FALSE;
}
