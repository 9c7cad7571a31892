// The new-person dialog: reads the names, the sex and the birth date and creates the person.
#include "screens/newperson.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/controls.h"
#include "draw/menubar.h"
#include "rsrc/resource.h"
#include "screens/nameeditor.h"
#include "store/events.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/dateentry.h"
#include "values/dates.h"
#include "values/eventtypes.h"

namespace {
// The opener's parameters, from OpenNewPerson until the dialog ends; the dialog is modal and
// never opens itself, so one set is enough.
struct NewPersonParams {
    CEOID father, mother;
    int defaultSex;
};
NewPersonParams g_params;

void OnInit(HWND dlg) {
    HWND bar = CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_NEW_PERSON);
    LayOutForOrientation(dlg, IDD_NEW_PERSON, IDD_NEW_PERSON_WIDE);
    // Creating and opening is for the person index; the other openers show the person.
    MenuBarButtonVisible(bar, IDM_NEW_PERSON_OPEN, g_childMode == 0);
    LimitNameFields(dlg);
    CheckRadioButton(dlg, IDC_SEX_MALE, IDC_SEX_UNKNOWN, IDC_SEX_MALE + g_params.defaultSex);
    FillCombo(dlg, IDC_DATE_QUALIFIER, g_hRes, IDS_QUALIFIER_FIRST, kQualifierCount, 0);
    LayOutDateEntry(dlg);
    ShowDateQualifier(dlg, 0);
    if (g_params.father != kNoPerson) {
        wchar_t surname[kNamePartChars];
        if (ReadStringProperty(g_stores[STORE_PERSON], g_params.father, kPersonSurname, surname,
                               kNamePartChars) == 0)
            SetDlgItemTextW(dlg, IDC_SURNAME, surname);
    }
    FocusAtEnd(dlg, IDC_SURNAME);
}

// The views behind a child-mode dialog remember store positions; the new person and the new
// Birth event may have been inserted at or before them.
void ShiftRememberedPositions(DWORD personPosition, DWORD birthPosition) {
    if (personPosition != kNoPosition) {
        if (g_currentIndexPosition != kNoPosition && personPosition <= g_currentIndexPosition)
            ++g_currentIndexPosition;
        if (g_excludedPosition != kNoPosition && personPosition <= g_excludedPosition)
            ++g_excludedPosition;
    }
    if (birthPosition != kNoPosition && g_currentEventPosition != kNoPosition &&
        birthPosition <= g_currentEventPosition)
        ++g_currentEventPosition;
}

// Creates the person from the fields; false (nothing written) when the dates are refused
// or the records cannot be written.
bool CreateFromFields(HWND dlg) {
    int qualifier = DateQualifierChoice(dlg);
    std::uint32_t first, second;
    if (!ReadDates(dlg, qualifier, g_hRes, &first, &second)) return false;
    int choice = RadioChoice(dlg, IDC_SEX_MALE, IDC_SEX_UNKNOWN);
    WORD sex = static_cast<WORD>(choice < 0 ? SEX_UNKNOWN : choice & 3);
    NameSet names;
    ReadNameFields(dlg, &names);
    CEOID person = CreatePerson(names, sex, g_params.father, g_params.mother, first, second,
                                static_cast<WORD>(qualifier));
    if (person == 0) {
        ShowMessage(dlg, IDS_MSG_NOT_SAVED_CAPTION, IDS_MSG_PERSON_NOT_CREATED, kMsgError);
        return false;
    }
    DWORD personPosition = IndexOfRecord(g_stores[STORE_PERSON], person);
    DWORD birth, birthPosition = kNoPosition;
    if (ReadLongProperty(g_stores[STORE_PERSON], person, kPersonBirth, &birth) == 0)
        birthPosition = IndexOfRecord(g_stores[STORE_EVENT], birth);
    g_newPersonPosition = personPosition;
    g_dataChanged = 1;
    if (g_childMode) {
        g_childMode = 0;
        ShiftRememberedPositions(personPosition, birthPosition);
    }
    return true;
}

void OnCommand(HWND dlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK:
        if (CreateFromFields(dlg)) EndDialog(dlg, 1);
        return;
    case IDM_NEW_PERSON_OPEN:
        if (CreateFromFields(dlg)) EndDialog(dlg, IDM_NEW_PERSON_OPEN);
        return;
    case IDM_CANCEL: EndDialog(dlg, 0); return;
    case IDC_DATE_QUALIFIER:
        if (HIWORD(wParam) == CBN_SELCHANGE) ShowDateQualifier(dlg, DateQualifierChoice(dlg));
        return;
    }
    CommonCommand(dlg, wParam);
}
} // namespace

INT_PTR OpenNewPerson(HWND owner, int childMode, CEOID father, CEOID mother, int defaultSex) {
    // A missing partner of the family view (-2) names nobody in the Birth event.
    g_params.father = father == kNoPartner ? kNoPerson : father;
    g_params.mother = mother == kNoPartner ? kNoPerson : mother;
    g_params.defaultSex = defaultSex >= SEX_MALE && defaultSex <= SEX_UNKNOWN ? defaultSex : 0;
    g_childMode = childMode;
    return OpenScreen(IDD_NEW_PERSON, owner, NewPersonProc, 0);
}

INT_PTR CALLBACK NewPersonProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: OnInit(dlg); return FALSE;
    case WM_SIZE:
        if (LayOutForOrientation(dlg, IDD_NEW_PERSON, IDD_NEW_PERSON_WIDE)) LayOutDateEntry(dlg);
        return TRUE;
    case WM_ACTIVATE: SipForActivation(wParam); return 0;
    case WM_COMMAND: OnCommand(dlg, wParam); return TRUE;
    }
    return FALSE;
}
