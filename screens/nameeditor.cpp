// The name editor and the name fields it shares with the new-person dialog.
#include "screens/nameeditor.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/controls.h"
#include "draw/displayname.h"
#include "rsrc/resource.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/soundex.h"

namespace {
// Copies the surname field into g_sharedNames before coding it, so the shared surname follows the
// typing even if the dialog later ends with 0.
void ShowSoundex(HWND dlg) {
    ReadText(dlg, IDC_SURNAME, g_sharedNames.part[NAME_SURNAME], kNamePartChars);
    wchar_t code[kSoundexChars];
    SoundexCode(g_sharedNames.part[NAME_SURNAME], code);
    SetDlgItemTextW(dlg, IDC_SOUNDEX_CODE, code);
}

void OnInit(HWND dlg) {
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_NAME_EDITOR);
    LayOutForOrientation(dlg, IDD_NAME_EDITOR, IDD_NAME_EDITOR_WIDE);
    LimitNameFields(dlg);
    g_currentPerson = SeekToIndex(g_stores[STORE_PERSON], g_currentIndexPosition);
    ClearNameSet(&g_sharedNames);
    // When the seek gives 0 the set stays cleared and the fields start empty.
    if (g_currentPerson != 0)
        ReadPersonNames(g_stores[STORE_PERSON], g_currentPerson, &g_sharedNames, nullptr);
    // Filling the surname field raises EN_CHANGE, which runs ShowSoundex and writes to
    // g_sharedNames during the loop; the copy keeps the source text apart from that write.
    NameSet shown = g_sharedNames;
    for (int k = 0; k < NAME_PART_COUNT; ++k)
        SetDlgItemTextW(dlg, IDC_SURNAME + k, shown.part[k]);
    ShowSoundex(dlg);
    FocusAtEnd(dlg, IDC_SURNAME);
}

void OnOk(HWND dlg) {
    // The fields are read into g_sharedNames even when nothing was modified.
    bool modified = ReadNameFields(dlg, &g_sharedNames);
    // Nothing to write to when the person could not be read: a write would make a record.
    if (!modified || g_currentPerson == 0) {
        EndDialog(dlg, 0);
        return;
    }
    // A failed write leaves the dialog open with the typed names still in the fields.
    if (WritePersonNames(g_currentPerson, g_sharedNames) == 0) {
        ShowMessage(dlg, IDS_MSG_NOT_SAVED_CAPTION, IDS_MSG_NAMES_NOT_SAVED, kMsgError);
        return;
    }
    EndDialog(dlg, 1);
}
} // namespace

void LimitNameFields(HWND dlg) {
    for (int id = IDC_SURNAME; id <= IDC_GIVEN_NAME3; ++id)
        TextLimit(dlg, id, kMaxNamePart);
    TextLimit(dlg, IDC_NAME_SUFFIX, kMaxNameSuffix);
}

bool ReadNameFields(HWND dlg, NameSet* names) {
    // The control ids must run in name part order from IDC_SURNAME. The extra one is for the
    // terminating null: 20 characters need 21, the suffix's 10 need 11.
    for (int k = 0; k < NAME_PART_COUNT; ++k)
        ReadText(dlg, IDC_SURNAME + k, names->part[k],
                 (k == NAME_SUFFIX ? kMaxNameSuffix : kMaxNamePart) + 1);
    return AnyModified(dlg, IDC_SURNAME, IDC_NAME_SUFFIX);
}

INT_PTR CALLBACK NameEditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    // FALSE keeps the focus that OnInit set; TRUE would let the dialog manager move it.
    case WM_INITDIALOG: OnInit(dlg); return FALSE;
    case WM_SIZE: LayOutForOrientation(dlg, IDD_NAME_EDITOR, IDD_NAME_EDITOR_WIDE); return TRUE;
    case WM_ACTIVATE: SipForActivation(wParam); return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: OnOk(dlg); return TRUE;
        case IDC_SURNAME:
            if (HIWORD(wParam) == EN_CHANGE) ShowSoundex(dlg);
            return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    }
    return FALSE;
}
