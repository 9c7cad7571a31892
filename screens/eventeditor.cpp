// The event and attribute editors: loading the record at the current event position, the
// person slots with their chooser and context menu, saving with the event-list bookkeeping,
// notes and citations, and the request to delete.
#include "screens/eventeditor.h"

#include "app/framework.h"
#include "app/globals.h"
#include "app/settings.h"
#include "device/shell/shell.h"
#include "draw/colours.h"
#include "draw/controls.h"
#include "draw/displayname.h"
#include "draw/fonts.h"
#include "draw/menubar.h"
#include "draw/personname.h"
#include "rsrc/resource.h"
#include "screens/personchooser.h"
#include "store/eventlists.h"
#include "store/events.h"
#include "store/navigation.h"
#include "store/pages.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/storestate.h"
#include "store/uihooks.h"
#include "values/dateentry.h"
#include "values/dates.h"
#include "values/eventtypes.h"

#include <windowsx.h>

#include <cstdio>

namespace {
constexpr int kMaxPlace = 120;
constexpr int kMaxValue = 248;
constexpr int kNoSlot = -1;

// The working copy of the record being edited. The editors are modal and neither opens
// the other (nor itself), so one copy serves both.
struct Editor {
    bool attribute; // the attribute editor
    bool loaded;    // the record was read; nothing is written for one that was not
    HWND menuBar;
    HFONT typeFont;
    CEOID event;
    CEOID persons[3]; // properties 0-2 as read
    WORD type;
    WORD qualifier;
    std::uint32_t dates[2]; // properties 3 and 4 as read: what untouched date fields keep
    CEOID slot[2];          // the person each slot shows, -1 for none
    CEOID loadedSlot[2];    // what the slot held when loaded, -1 when not applicable
    WORD slotSex[2];
    CEOID main; // the person the event is edited for, -1 for none
    WORD mainSex;
    bool hasNote, hasCitation;
    int lastSlot; // the slot last pressed, for the context menu
};
Editor g_ed;

const int kSlotName[2] = {IDC_SLOT1_NAME, IDC_SLOT2_NAME};
const int kSlotChoose[2] = {IDC_SLOT1_CHOOSE, IDC_SLOT2_CHOOSE};
const int kSlotCaption[2] = {IDC_SLOT1_CAPTION, IDC_SLOT2_CAPTION};

HANDLE Persons() {
    return g_stores[STORE_PERSON];
}
HANDLE Events() {
    return g_stores[STORE_EVENT];
}

// Shown for a woman, a couple event keeps her in property 1 and offers the man in slot 1.
bool ForWomanOfCouple() {
    return IsCoupleEvent(g_ed.type) && g_currentSex == SEX_FEMALE;
}

// How many people besides the principal the type names (0-2).
int LinkedCount() {
    const EventType* row = EventTypeRow(g_ed.type);
    if (!row || g_ed.attribute || IsAttribute(g_ed.type)) return 0;
    return row->countOrMaxLength < 2 ? row->countOrMaxLength : 2;
}

bool SlotApplicable(int k) {
    return LinkedCount() > k;
}

// The person's display name into the control, fitted in the control's font; returns the
// person's sex code for the colour.
WORD ShowPersonName(HWND dlg, int id, CEOID person) {
    HWND control = GetDlgItem(dlg, id);
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    NameSet names;
    wchar_t text[kDisplayNameChars];
    WORD sex = SEX_UNKNOWN;
    DisplayNameIntoControl(dlg, Persons(), person, dc, &names, NAME_STYLE_GIVEN_FIRST, text, id,
                           &sex);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return sex;
}

// A slot shows its person's name, or its choose button while it is empty and applicable.
void ShowSlot(HWND dlg, int k) {
    bool holds = g_ed.slot[k] != kNoPerson;
    if (holds) g_ed.slotSex[k] = ShowPersonName(dlg, kSlotName[k], g_ed.slot[k]);
    ShowControl(dlg, kSlotName[k], holds);
    ShowControl(dlg, kSlotChoose[k], !holds && SlotApplicable(k));
    InvalidateRect(GetDlgItem(dlg, kSlotName[k]), nullptr, TRUE);
}

void ShowIndicators(HWND dlg) {
    g_ed.hasNote = FindFirstPage(dlg, IDC_NOTE_INDICATOR, g_stores[STORE_NOTE], g_ed.event,
                                 kPageNote, kOwnerEvent);
    g_ed.hasCitation = FindFirstPage(dlg, IDC_CITATION_INDICATOR, g_stores[STORE_CITATION],
                                     g_ed.event, kPageCitation, kOwnerEvent);
}

// Reads the record at the current event position into the working copy and the controls.
// False when it cannot be read (the controls then stay empty).
bool LoadEvent(HWND dlg) {
    g_ed.event = SeekToIndex(Events(), g_currentEventPosition);
    g_currentEvent = g_ed.event;
    RecordProps props{};
    if (g_ed.event == 0 || !ReadRecordProps(Events(), g_ed.event, 0, nullptr, g_recordHeap, &props))
        return false;
    SetDlgItemTextW(dlg, IDC_PLACE, PropText(props, kEventPlace));
    g_ed.type = PropWord(props, kEventType, 0xFFFF);
    g_ed.qualifier = PropWord(props, kEventQualifier, 0) & 7;
    g_ed.persons[0] = PropLong(props, kEventPrincipal, kNoPerson);
    g_ed.persons[1] = PropLong(props, kEventFirst, kNoPerson);
    g_ed.persons[2] = PropLong(props, kEventSecond, kNoPerson);
    g_ed.dates[0] = PropLong(props, kEventDate1, kNoDate);
    g_ed.dates[1] = PropLong(props, kEventDate2, kNoDate);
    if (g_ed.attribute) SetDlgItemTextW(dlg, IDC_ATTRIBUTE_VALUE, PropText(props, kEventValue));
    FreeRecordProps(&props);

    CEOID main = g_ed.persons[0];
    if (g_ed.attribute) {
        g_ed.slot[0] = g_ed.slot[1] = kNoPerson;
    } else {
        if (ForWomanOfCouple()) {
            main = g_ed.persons[1];
            g_ed.slot[0] = g_ed.persons[0];
        } else {
            g_ed.slot[0] = g_ed.persons[1];
        }
        g_ed.slot[1] = g_ed.persons[2];
        for (int k = 0; k < 2; ++k)
            ShowSlot(dlg, k);
    }
    g_ed.loadedSlot[0] = g_ed.slot[0];
    g_ed.loadedSlot[1] = g_ed.slot[1];
    ShowDates(dlg, g_ed.dates[0], g_ed.dates[1]);
    g_ed.main = main;
    if (main != kNoPerson) g_ed.mainSex = ShowPersonName(dlg, IDC_MAIN_PERSON, main);
    ShowIndicators(dlg);
    MenuItemEnabled(g_ed.menuBar, IDM_EDITOR_MENU, IDM_NOTES, true);
    return true;
}

const wchar_t* TypeName() {
    const EventType* row = EventTypeRow(g_ed.type);
    return row ? row->name : L"";
}

void SetRoleCaptions(HWND dlg) {
    int count = LinkedCount();
    for (int k = 0; k < 2; ++k) {
        wchar_t caption[16];
        swprintf(caption, 16, L"%ls:", LinkedPersonLabel(g_ed.type, k, g_currentSex));
        SetDlgItemTextW(dlg, kSlotCaption[k], caption);
        ShowControl(dlg, kSlotCaption[k], count > k);
    }
}

// The upright or the landscape layout, as the screen stands.
bool LayOut(HWND dlg) {
    return g_ed.attribute
               ? LayOutForOrientation(dlg, IDD_ATTRIBUTE_EDITOR, IDD_ATTRIBUTE_EDITOR_WIDE)
               : LayOutForOrientation(dlg, IDD_EVENT_EDITOR, IDD_EVENT_EDITOR_WIDE);
}

// WM_SIZE: the screen turned; the date fields and the names follow the controls they stand in.
void OnSize(HWND dlg) {
    if (!LayOut(dlg)) return;
    LayOutDateEntry(dlg);
    if (g_ed.main != kNoPerson) ShowPersonName(dlg, IDC_MAIN_PERSON, g_ed.main);
    if (!g_ed.attribute)
        for (int k = 0; k < 2; ++k)
            ShowSlot(dlg, k);
}

// What both editors do on WM_INITDIALOG before their own parts.
void SetUp(HWND dlg, bool attribute, int menuBarId, int typeNameId) {
    g_ed = Editor{};
    g_ed.attribute = attribute;
    g_ed.lastSlot = kNoSlot;
    g_ed.persons[0] = g_ed.persons[1] = g_ed.persons[2] = kNoPerson;
    g_ed.slot[0] = g_ed.slot[1] = g_ed.loadedSlot[0] = g_ed.loadedSlot[1] = kNoPerson;
    g_ed.slotSex[0] = g_ed.slotSex[1] = g_ed.mainSex = SEX_UNKNOWN;
    g_ed.main = kNoPerson;
    g_ed.menuBar = CommonSetup(dlg, SHIDIF_DONEBUTTON, menuBarId);
    LayOut(dlg);
    g_ed.typeFont = SetBoldControlFont(dlg, typeNameId);
    TextLimit(dlg, IDC_PLACE, kMaxPlace);
    g_ed.loaded = LoadEvent(dlg);
    FillCombo(dlg, IDC_DATE_QUALIFIER, g_hRes, IDS_QUALIFIER_FIRST, kQualifierCount,
              g_ed.qualifier);
    LayOutDateEntry(dlg);
    ShowDateQualifier(dlg, g_ed.qualifier);
    SetDlgItemTextW(dlg, typeNameId, TypeName());
}

// ---- Saving ---------------------------------------------------------------------------

// The couple the family view shows follows a changed partner, and becomes the last view.
void FollowCouple() {
    if (g_currentPerson != g_currentCouple[0] && g_currentPerson != g_currentCouple[1]) return;
    if (g_currentSex != SEX_MALE)
        g_currentCouple[0] = g_ed.slot[0];
    else
        g_currentCouple[1] = g_ed.slot[0];
    WriteLastView(g_currentCouple[0], g_currentCouple[1]);
}

// Writes the working copy and the fields back. The event lists change only once the record
// is written, so a refused or failed save leaves the record and every list as they were.
bool Save(HWND dlg) {
    if (!g_ed.loaded) return false;
    int qualifier = DateQualifierChoice(dlg);
    std::uint32_t date1, date2;
    if (!ReadDatesKeeping(dlg, qualifier, g_hRes, g_ed.dates[0], g_ed.dates[1], &date1, &date2))
        return false;
    CEOID written[3] = {g_ed.persons[0], g_ed.persons[1], g_ed.persons[2]};
    if (!g_ed.attribute) {
        if (ForWomanOfCouple())
            written[0] = g_ed.slot[0];
        else
            written[1] = g_ed.slot[0];
        written[2] = g_ed.slot[1];
    }
    // Lists are re-sorted only when a date field was touched.
    bool reposition = DatesChanged(dlg);
    wchar_t place[kMaxPlace + 1], value[kMaxValue + 1] = L"";
    ReadText(dlg, IDC_PLACE, place, kMaxPlace + 1);
    if (g_ed.attribute) ReadText(dlg, IDC_ATTRIBUTE_VALUE, value, kMaxValue + 1);
    if (WriteEventRecord(g_ed.event, written[0], written[1], written[2], date1, date2, g_ed.type,
                         static_cast<WORD>(qualifier & 7), place, value, reposition) == 0) {
        ShowMessage(dlg, IDS_MSG_NOT_SAVED_CAPTION, IDS_MSG_EVENT_NOT_SAVED, kMsgError);
        return false;
    }
    for (int k = 0; k < 2; ++k)
        if (g_ed.loadedSlot[k] != kNoPerson && g_ed.loadedSlot[k] != g_ed.slot[k])
            RemoveEventFromList(g_ed.loadedSlot[k], g_ed.event);
    for (int k = 0; k < 2; ++k)
        if (g_ed.slot[k] != kNoPerson && g_ed.slot[k] != g_ed.loadedSlot[k])
            AddEventToList(g_ed.slot[k], g_ed.event, false);
    // The record now holds what was written; a later save starts from there.
    for (int i = 0; i < 3; ++i)
        g_ed.persons[i] = written[i];
    g_ed.loadedSlot[0] = g_ed.slot[0];
    g_ed.loadedSlot[1] = g_ed.slot[1];
    g_ed.dates[0] = date1;
    g_ed.dates[1] = date2;
    if (IsCoupleEvent(g_ed.type)) FollowCouple();
    return true;
}

// ---- Slots ----------------------------------------------------------------------------

void ChooseSlotPerson(HWND dlg, int k) {
    const EventType* row = EventTypeRow(g_ed.type);
    BYTE role = ROLE_NONE;
    if (row) role = k == 0 ? row->firstRole : row->secondRole;
    if (!ChoosePerson(dlg, kSlotChoose[k], RoleToSexFilter(role, g_currentSex)) || g_quit) return;
    CEOID person = SeekToIndex(Persons(), g_chosenPosition);
    if (person == 0) return;
    g_ed.slot[k] = person;
    ShowSlot(dlg, k);
}

void ClearSlot(HWND dlg, int k) {
    g_ed.slot[k] = kNoPerson;
    ShowSlot(dlg, k);
}

// A tap on a slot's person: save, then show that person. A refused or failed save (its
// message shown) keeps the editor open with what the user entered, to be put right.
void GoToSlotPerson(HWND dlg, int k) {
    CEOID person = g_ed.slot[k];
    if (person == kNoPerson || !Save(dlg)) return;
    g_currentPerson = person;
    EndDialog(dlg, kEditorSaved);
}

// A press on a slot's name: a tap goes to the person, a hold opens the context menu.
bool OnPenDown(HWND dlg, LPARAM lParam) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HWND child = ChildWindowFromPointEx(dlg, pt, CWP_SKIPINVISIBLE);
    int id = child && child != dlg ? GetDlgCtrlID(child) : 0;
    g_ed.lastSlot = id == IDC_SLOT1_NAME ? 0 : id == IDC_SLOT2_NAME ? 1 : kNoSlot;
    if (g_ed.lastSlot == kNoSlot) return false;
    SHRGINFO info{};
    info.cbSize = sizeof info;
    info.hwndClient = dlg;
    info.ptDown = pt;
    info.dwFlags = SHRG_RETURNCMD;
    if (SHRecognizeGesture(&info) == 0) SendMessageW(dlg, WM_COMMAND, id, 0);
    return true;
}

void OnContextMenu(HWND dlg, LPARAM lParam) {
    if (g_ed.lastSlot == kNoSlot) return;
    TrackContextMenu(dlg, g_hRes, IDCM_PERSON_SLOT, lParam);
}

// ---- Notes, citations, deleting -------------------------------------------------------

void OpenEventPages(HWND dlg, int storeKind) {
    // Without an editor to show them, no empty first page is made.
    if (!g_ed.loaded || !g_openPageEditor) return;
    HANDLE store = g_stores[storeKind == kPageNote ? STORE_NOTE : STORE_CITATION];
    bool has = storeKind == kPageNote ? g_ed.hasNote : g_ed.hasCitation;
    OpenPages(dlg, storeKind, kOwnerEvent, has, store, g_ed.event);
    if (!g_quit) ShowIndicators(dlg);
}

void AskToDelete(HWND dlg) {
    if (!g_ed.loaded) return;
    if (!g_ed.attribute && g_ed.type == EVENT_BIRTH) {
        ShowMessage(dlg, IDS_MSG_BIRTH_DELETE_CAPTION, IDS_MSG_BIRTH_DELETE, kMsgNotice);
        return;
    }
    if (ShowMessage(dlg, IDS_MSG_CONFIRM_CAPTION, IDS_MSG_DELETE_EVENT, kMsgConfirm) == IDYES &&
        !g_quit)
        EndDialog(dlg, kEditorDelete);
}

// Commands both editors share; false for the ones an editor handles itself.
bool SharedCommand(HWND dlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK:
        if (!g_ed.loaded)
            EndDialog(dlg, 0);
        else if (Save(dlg))
            EndDialog(dlg, kEditorSaved);
        return true;
    case IDC_DATE_QUALIFIER:
        if (HIWORD(wParam) == CBN_SELCHANGE) ShowDateQualifier(dlg, DateQualifierChoice(dlg));
        return true;
    case IDC_NOTE_INDICATOR:
    case IDM_NOTES: OpenEventPages(dlg, kPageNote); return true;
    case IDC_CITATION_INDICATOR:
    case IDM_CITATIONS: OpenEventPages(dlg, kPageCitation); return true;
    case IDM_DELETE_EVENT: AskToDelete(dlg); return true;
    }
    return false;
}

// WM_CTLCOLORSTATIC: the people's names in their sex colours on the white dialog.
INT_PTR OnCtlColor(HDC dc, HWND control) {
    int id = GetDlgCtrlID(control);
    int colour = id == IDC_MAIN_PERSON                     ? g_ed.mainSex
                 : !g_ed.attribute && id == IDC_SLOT1_NAME ? g_ed.slotSex[0]
                 : !g_ed.attribute && id == IDC_SLOT2_NAME ? g_ed.slotSex[1]
                                                           : -1;
    if (colour < 0) return 0;
    SetTextColor(dc, SexColour(colour));
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

void OnDestroy() {
    if (g_ed.typeFont) DeleteObject(g_ed.typeFont);
    g_ed.typeFont = nullptr;
}

void OnEventCommand(HWND dlg, WPARAM wParam) {
    if (SharedCommand(dlg, wParam)) return;
    int id = LOWORD(wParam);
    switch (id) {
    case IDC_SLOT1_CHOOSE:
    case IDC_SLOT2_CHOOSE:
        if (HIWORD(wParam) == BN_CLICKED) ChooseSlotPerson(dlg, id == IDC_SLOT1_CHOOSE ? 0 : 1);
        return;
    case IDC_SLOT1_NAME:
    case IDC_SLOT2_NAME: GoToSlotPerson(dlg, id == IDC_SLOT1_NAME ? 0 : 1); return;
    case IDM_SLOT_CLEAR:
        if (g_ed.lastSlot != kNoSlot) ClearSlot(dlg, g_ed.lastSlot);
        return;
    case IDM_SLOT_CHOOSE:
        if (g_ed.lastSlot != kNoSlot) ChooseSlotPerson(dlg, g_ed.lastSlot);
        return;
    }
    CommonCommand(dlg, wParam);
}

void OnEventInit(HWND dlg, LPARAM focus) {
    SetUp(dlg, false, IDMB_EVENT_EDITOR, IDC_EVENT_TYPE_NAME);
    SetRoleCaptions(dlg);
    // The place when asked for; otherwise the first date field rather than the qualifier box,
    // where the panel's first key would change the qualifier.
    FocusAtEnd(dlg, focus == IDC_PLACE ? IDC_PLACE : IDC_DATE1_FIELD1);
}

void OnAttributeInit(HWND dlg) {
    SetUp(dlg, true, IDMB_ATTRIBUTE_EDITOR, IDC_ATTRIBUTE_TYPE_NAME);
    const EventType* row = EventTypeRow(g_ed.type);
    TextLimit(dlg, IDC_ATTRIBUTE_VALUE,
              row && IsAttribute(g_ed.type) ? row->countOrMaxLength : kMaxValue);
    FocusAtEnd(dlg, IDC_ATTRIBUTE_VALUE);
}
} // namespace

INT_PTR CALLBACK EventEditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnEventInit(dlg, lParam); return FALSE;
    case WM_COMMAND: OnEventCommand(dlg, wParam); return TRUE;
    case WM_LBUTTONDOWN: return OnPenDown(dlg, lParam);
    case WM_CONTEXTMENU: OnContextMenu(dlg, lParam); return TRUE;
    case WM_SIZE: OnSize(dlg); return TRUE;
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ACTIVATE: SipForActivation(wParam); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    }
    return FALSE;
}

INT_PTR CALLBACK AttributeEditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnAttributeInit(dlg); return FALSE;
    case WM_COMMAND:
        if (!SharedCommand(dlg, wParam)) CommonCommand(dlg, wParam);
        return TRUE;
    case WM_SIZE: OnSize(dlg); return TRUE;
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ACTIVATE: SipForActivation(wParam); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    }
    return FALSE;
}
