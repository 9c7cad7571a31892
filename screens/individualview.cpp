// The individual view: one person with sex, parents and a list on three tabs (events,
// attributes, brothers and sisters); moving to another person reloads the same dialog.
#include "screens/individualview.h"

#include "app/framework.h"
#include "app/globals.h"
#include "app/settings.h"
#include "device/shell/shell.h"
#include "draw/colours.h"
#include "draw/controls.h"
#include "draw/displayname.h"
#include "draw/listfit.h"
#include "draw/menubar.h"
#include "draw/ownerdraw.h"
#include "draw/personname.h"
#include "draw/rowpainters.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "screens/charts.h"
#include "screens/couple.h"
#include "screens/eventeditor.h"
#include "screens/familyview.h"
#include "screens/nameeditor.h"
#include "screens/newperson.h"
#include "screens/personchooser.h"
#include "screens/relationshipscreen.h"
#include "screens/typechooser.h"
#include "store/eventlists.h"
#include "store/events.h"
#include "store/navigation.h"
#include "store/pages.h"
#include "store/persons.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/storestate.h"
#include "store/uihooks.h"
#include "values/dates.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstdio>

namespace {
constexpr int kMaxSiblings = 20;
// Where the list and the tabs stand, in pixels at 96 DPI: the list's top and its margin below
// (the tabs and the menu bar), the tabs' height.
constexpr int kListTop = 110, kListMargin = 46, kTabHeight = 21;
constexpr int kTabCount = 3;
enum : int { TAB_EVENTS = 0, TAB_ATTRIBUTES = 1, TAB_SIBLINGS = 2 };
enum : int { SIDE_FATHER = 0, SIDE_MOTHER = 1, SIDE_NONE = -1 };

// One individual view is open at a time (the views open each other only through results),
// so its values live here; the row painters read the shared navigation state instead.
struct ViewState {
    CEOID shown; // the person the view loaded; the radio buttons hold that person's sex
    CEOID birthEvent;
    WORD parentSex[2];
    int contextTarget; // the parent name last pressed, SIDE_NONE after a hold in the list
    DWORD siblings[kMaxSiblings]; // event positions of the brothers' and sisters' births
    CEOID siblingEvents[kMaxSiblings];
    int siblingCount;
    bool siblingOverflow;
    bool hasNote, hasCitation;
    int listWidth; // what the list fitting returned
    int columns;   // columns the list has now
    HFONT nameFont;
    wchar_t displayName[kDisplayNameChars];
    wchar_t parentName[2][kDisplayNameChars];
};
ViewState g_view;

HANDLE Persons() {
    return g_stores[STORE_PERSON];
}
HANDLE Events() {
    return g_stores[STORE_EVENT];
}
HWND List(HWND dlg) {
    return GetDlgItem(dlg, IDC_EVENT_LIST);
}

// The control's font made bold and given to it; the caller deletes it.
HFONT BoldFontOf(HWND dlg, int id) {
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendDlgItemMessageW(dlg, id, WM_GETFONT, 0, 0)), sizeof lf,
               &lf);
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    if (font) SendDlgItemMessageW(dlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return font;
}

// ---- Columns and rows -----------------------------------------------------------------

int ColumnCount(int tab) {
    return tab == TAB_ATTRIBUTES ? 2 : 3;
}

// The type and date columns are 39 and 75 pixels wide at 96 DPI, the third takes the rest; on
// the attributes tab the value takes all but the type's.
void ColumnWidths(int tab, int* widths) {
    const int rest = g_view.listWidth - GetSystemMetrics(SM_CXVSCROLL);
    widths[0] = SCALEX(39);
    widths[1] = tab == TAB_ATTRIBUTES ? rest - SCALEX(41) : SCALEX(75);
    widths[2] = rest - SCALEX(116);
}

void SetColumns(HWND dlg, int tab) {
    // Tabs 0 and 2 share their columns; they are rebuilt only for another layout.
    if (ColumnCount(tab) == g_view.columns) return;
    g_view.columns = ColumnCount(tab);
    HWND list = List(dlg);
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {
    }
    int widths[3], formats[3] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT};
    ColumnWidths(tab, widths);
    if (tab == TAB_ATTRIBUTES) formats[1] = LVCFMT_LEFT;
    InsertListColumns(list, widths, formats, ColumnCount(tab));
}

// Adds one brother's or sister's event, once; a 21st sets the overflow flag instead.
void AddSibling(CEOID event) {
    for (int k = 0; k < g_view.siblingCount; ++k)
        if (g_view.siblingEvents[k] == event) return;
    if (g_view.siblingCount == kMaxSiblings) {
        g_view.siblingOverflow = true;
        return;
    }
    DWORD position = IndexOfRecord(Events(), event);
    if (position == kNoPosition) return;
    g_view.siblingEvents[g_view.siblingCount] = event;
    g_view.siblings[g_view.siblingCount++] = position;
}

// The Births and Adoptions in the parent's list that name the parent on that side and
// are not the current person's own.
void CollectChildrenOf(CEOID parent, int side) {
    if (parent == kNoPerson) return;
    EventList list;
    if (ReadEventList(parent, &list)) {
        for (DWORD k = 0; k < list.count; ++k) {
            EventLinks e;
            if (!ReadEventLinksOf(list.entries[k], &e)) continue;
            CEOID named = side == SIDE_FATHER ? e.first : e.second;
            if (named == parent && e.principal != g_currentPerson &&
                (e.type == EVENT_BIRTH || e.type == EVENT_ADOPTION))
                AddSibling(list.entries[k]);
        }
    }
    FreeEventList(&list);
}

void CollectSiblings() {
    g_view.siblingCount = 0;
    g_view.siblingOverflow = false;
    CollectChildrenOf(g_currentCouple[0], SIDE_FATHER);
    CollectChildrenOf(g_currentCouple[1], SIDE_MOTHER);
}

bool NamesPerson(const EventLinks& e, CEOID person) {
    return e.principal == person || e.first == person || e.second == person;
}

void FillList(HWND dlg) {
    HWND list = List(dlg);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list, LVM_SETITEMCOUNT, 40, 0); // room for a person's usual rows
    if (g_viewTab == TAB_SIBLINGS) {
        for (int k = 0; k < g_view.siblingCount; ++k)
            AppendListRow(list, static_cast<LPARAM>(g_view.siblings[k]));
    } else if (g_currentPerson != 0) {
        bool attributes = g_viewTab == TAB_ATTRIBUTES;
        EventList events;
        if (ReadEventList(g_currentPerson, &events)) {
            for (DWORD k = 0; k < events.count; ++k) {
                EventLinks e;
                if (!ReadEventLinksOf(events.entries[k], &e)) break;
                if (IsAttribute(e.type) != attributes || !NamesPerson(e, g_currentPerson)) continue;
                DWORD position = IndexOfRecord(Events(), events.entries[k]);
                if (position != kNoPosition) AppendListRow(list, static_cast<LPARAM>(position));
            }
        }
        FreeEventList(&events);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// ---- The person, the parents and the sex ----------------------------------------------

void ShowPersonName(HWND dlg) {
    ControlDC cdc(dlg, IDC_PERSON_NAME);
    ComposeDisplayName(cdc.dc, g_sharedNames, NAME_STYLE_GIVEN_FIRST, g_view.displayName,
                       MARGIN_5PX, ControlWidth(dlg, IDC_PERSON_NAME));
    SetDlgItemTextW(dlg, IDC_PERSON_NAME, g_view.displayName);
}

// The choose button while the side holds nobody, else the parent's name.
void ShowParent(HWND dlg, int side) {
    int button = side == SIDE_FATHER ? IDC_FATHER_CHOOSE : IDC_MOTHER_CHOOSE;
    int name = side == SIDE_FATHER ? IDC_FATHER_NAME : IDC_MOTHER_NAME;
    CEOID parent = g_currentCouple[side];
    if (parent == kNoPerson) {
        ShowControl(dlg, name, false);
        ShowControl(dlg, button, true);
        return;
    }
    ShowControl(dlg, button, false);
    NameSet names;
    WORD sex = SEX_UNKNOWN;
    ControlDC cdc(dlg, name);
    DisplayNameIntoControl(dlg, Persons(), parent, cdc.dc, &names, NAME_STYLE_GIVEN_FIRST,
                           g_view.parentName[side], name, &sex);
    g_view.parentSex[side] = sex;
    ShowControl(dlg, name, true);
}

void CheckSex(HWND dlg, WORD sex) {
    CheckRadioButton(dlg, IDC_SEX_MALE, IDC_SEX_UNKNOWN, IDC_SEX_MALE + (sex > 2 ? 2 : sex));
}

// The sex of the checked radio button goes into the person's flags.
void WriteSex(HWND dlg) {
    int checked = RadioChoice(dlg, IDC_SEX_MALE, IDC_SEX_UNKNOWN);
    // A chart may have made someone else the current person: the buttons are not theirs.
    if (g_currentPerson == 0 || g_currentPerson != g_view.shown || checked < 0) return;
    SetPersonSex(g_currentPerson, static_cast<WORD>(checked));
}

void ShowIndicators(HWND dlg) {
    g_view.hasNote = FindFirstPage(dlg, IDC_NOTE_INDICATOR, g_stores[STORE_NOTE], g_currentPerson,
                                   kPageNote, kOwnerPerson);
    g_view.hasCitation = FindFirstPage(dlg, IDC_CITATION_INDICATOR, g_stores[STORE_CITATION],
                                       g_currentPerson, kPageCitation, kOwnerPerson);
}

void LoadPerson(HWND dlg) {
    g_currentPerson = SeekToIndex(Persons(), g_currentIndexPosition);
    g_view.shown = g_currentPerson;
    ClearNameSet(&g_sharedNames);
    g_view.birthEvent = kNoEvent;
    WORD flags = 0;
    RecordProps props{};
    if (g_currentPerson != 0 &&
        ReadRecordProps(Persons(), g_currentPerson, 0, nullptr, g_recordHeap, &props)) {
        g_view.birthEvent = PropLong(props, kPersonBirth, kNoEvent);
        flags = PropWord(props, kPersonFlags, 0);
        for (int k = 0; k < NAME_PART_COUNT; ++k)
            CopyPropText(props, PersonNameProp(k), g_sharedNames.part[k], kNamePartChars);
    } else {
        g_currentPerson = 0;
    }
    FreeRecordProps(&props);

    g_currentEvent = g_view.birthEvent;
    g_currentCouple[0] = g_currentCouple[1] = kNoPerson;
    DWORD parent;
    if (ReadLongProperty(Events(), g_view.birthEvent, kEventFirst, &parent) == 0)
        g_currentCouple[0] = parent;
    if (ReadLongProperty(Events(), g_view.birthEvent, kEventSecond, &parent) == 0)
        g_currentCouple[1] = parent;

    g_currentSex = SexOfFlags(flags);
    CheckSex(dlg, g_currentSex);
    ShowPersonName(dlg);
    ShowParent(dlg, SIDE_FATHER);
    ShowParent(dlg, SIDE_MOTHER);
    CollectSiblings();
    FillList(dlg);
    ShowIndicators(dlg);
    WriteLastView(g_currentPerson, 0);
}

void Reload(HWND dlg, int tab) {
    g_viewTab = tab;
    g_showPlaces = false;
    SetColumns(dlg, tab);
    SendDlgItemMessageW(dlg, IDC_VIEW_TABS, TCM_SETCURSEL, tab, 0);
    LoadPerson(dlg);
    wchar_t count[16];
    swprintf(count, 16, L"%u%s", static_cast<unsigned>(g_view.siblingCount),
             g_view.siblingOverflow ? L"+" : L"");
    SetDlgItemTextW(dlg, IDC_SIBLING_COUNT, count);
}

// Shows a person found by record: the person's position becomes the index position.
void GoToPerson(HWND dlg, CEOID person) {
    DWORD position = IndexOfRecord(Persons(), person);
    if (position == kNoPosition) return; // a dangling reference: stay where we are
    g_currentIndexPosition = position;
    Reload(dlg, TAB_EVENTS);
}

// Whether the person is a partner or parent as a man (sex 0) or as a woman (sex 1).
bool HasPartner(WORD sex) {
    if (sex > SEX_FEMALE) return false;
    return FindPartner(g_currentPerson, sex == SEX_MALE ? PARTNER_WIFE : PARTNER_HUSBAND) !=
           kNoPartner;
}

void ChangeSex(HWND dlg, WORD wanted) {
    if (wanted == g_currentSex) return;
    if (g_currentPerson != 0 && HasPartner(g_currentSex)) {
        ShowMessage(dlg, IDS_MSG_SEX_CHANGE_CAPTION, IDS_MSG_SEX_CHANGE, kMsgError);
        CheckSex(dlg, g_currentSex);
        SetFocus(GetDlgItem(dlg, IDC_SEX_MALE + g_currentSex));
        return;
    }
    g_currentSex = wanted;
    CheckSex(dlg, wanted);
    InvalidateRect(GetDlgItem(dlg, IDC_PERSON_NAME), nullptr, TRUE);
}

// ---- Parents --------------------------------------------------------------------------

// A person written by another program may have no Birth event: it is made (no date, the
// person its principal, first in the person's list) and referenced from the person.
bool EnsureBirthEvent() {
    EventLinks e;
    if (ReadEventLinksOf(g_view.birthEvent, &e)) return true;
    if (g_currentPerson == 0) return false;
    CEOID birth = WriteEventRecord(0, g_currentPerson, kNoPerson, kNoPerson, kNoDate, kNoDate,
                                   EVENT_BIRTH, 0, L"", L"", false);
    if (birth == 0) return false;
    if (WriteLongProperty(Persons(), g_currentPerson, kPersonBirth, birth) == 0) {
        DeleteEvent(IndexOfRecord(Events(), birth));
        return false;
    }
    g_view.birthEvent = g_currentEvent = birth;
    return true;
}

void SetParent(HWND dlg, int side, CEOID parent) {
    CEOID old = g_currentCouple[side];
    if (parent == old) return;
    if (parent != kNoPerson ? !EnsureBirthEvent() : g_view.birthEvent == kNoEvent) return;
    CEPROPID slot = side == SIDE_FATHER ? kEventFirst : kEventSecond;
    ChangeEventPerson(g_view.birthEvent, slot, old, parent);
    // Shown is what the Birth event holds now, also when a step of the change failed.
    DWORD stored;
    g_currentCouple[side] =
        ReadLongProperty(Events(), g_view.birthEvent, slot, &stored) == 0 ? stored : kNoPerson;
    ShowParent(dlg, side);
}

// The chooser for a father (sex 0) or a mother (sex 1); the chosen person becomes that
// parent. The brothers and sisters follow the new parents.
void ChooseParent(HWND dlg, int side) {
    int chosen = ChoosePerson(dlg, side == SIDE_FATHER ? IDC_FATHER_CHOOSE : IDC_MOTHER_CHOOSE,
                              side == SIDE_FATHER ? SEX_MALE : SEX_FEMALE);
    if (g_quit) return;
    bool changed = false;
    if (chosen) {
        CEOID person = SeekToIndex(Persons(), g_chosenPosition);
        if (person != 0) {
            SetParent(dlg, side, person);
            changed = true;
        }
    }
    if (changed || g_dataChanged) Reload(dlg, g_viewTab);
}

void GoToParent(HWND dlg, int side) {
    if (g_currentCouple[side] == kNoPerson) return;
    WriteSex(dlg);
    GoToPerson(dlg, g_currentCouple[side]);
}

// ---- Rows and their editors -----------------------------------------------------------

void DeleteEditedEvent() {
    EventLinks e;
    CEOID event = ReadEventLinks(g_currentEventPosition, &e);
    if (event == 0) return;
    DeleteEvent(g_currentEventPosition);
    DWORD death;
    if (e.type == EVENT_DIED && g_currentPerson != 0 &&
        ReadLongProperty(Persons(), g_currentPerson, kPersonDeath, &death) == 0 && death == event)
        WriteLongProperty(Persons(), g_currentPerson, kPersonDeath, kNoEvent);
}

// The row at the current event position: a brother or sister is shown; an event or an
// attribute opens its editor.
INT_PTR OpenRowEditor(HWND dlg, int focus) {
    int tab = g_viewTab;
    if (tab == TAB_SIBLINGS) {
        EventLinks e;
        if (ReadEventLinks(g_currentEventPosition, &e)) GoToPerson(dlg, e.principal);
        return 0;
    }
    INT_PTR result;
    if (tab == TAB_EVENTS) {
        g_coupleMode = 0;
        result = OpenScreen(IDD_EVENT_EDITOR, dlg, EventEditorProc, focus);
    } else {
        result = OpenScreen(IDD_ATTRIBUTE_EDITOR, dlg, AttributeEditorProc, 0);
    }
    if (g_quit) return result;
    if (result == kEditorSaved) {
        FollowPersonInIndex(g_currentPerson);
        Reload(dlg, tab);
    } else if (result == kEditorDelete) {
        DeleteEditedEvent();
        Reload(dlg, tab);
    }
    return result;
}

// A tap in column 2: the other person the event names, or the editor when there is none.
void GoToOtherPerson(HWND dlg) {
    EventLinks e;
    if (!ReadEventLinks(g_currentEventPosition, &e)) return;
    CEOID other = kNoPerson;
    if (!(e.principal == g_currentPerson && e.type == EVENT_BIRTH)) {
        const CEOID named[3] = {e.principal, e.first, e.second};
        for (CEOID p : named)
            if (p != kNoPerson && p != g_currentPerson) {
                other = p;
                break;
            }
    }
    WriteSex(dlg);
    if (other == kNoPerson)
        OpenRowEditor(dlg, IDC_PLACE);
    else
        GoToPerson(dlg, other);
}

void OnRowClick(HWND dlg, const NMITEMACTIVATE* click) {
    HWND list = List(dlg);
    int column = 0;
    int row = ListHitTest(list, click->ptAction.x, click->ptAction.y, &column);
    if (row < 0) row = click->iItem;
    if (row < 0) return;
    LPARAM data = ListItemData(list, row);
    if (data == -1) return;
    g_currentEventPosition = static_cast<DWORD>(data);
    if (column == 2)
        GoToOtherPerson(dlg);
    else
        OpenRowEditor(dlg, IDC_DATE_QUALIFIER);
}

// New event or attribute of the chosen type, then its editor; the record stays even when
// the editor is left without saving.
void NewEvent(HWND dlg) {
    g_coupleMode = 0;
    INT_PTR type = OpenScreen(IDD_EVENT_TYPE_CHOOSER, dlg, EventTypeChooserProc, 0);
    if (type == kNoTypeChosen || g_quit || !EventTypeRow(static_cast<int>(type))) return;
    CEOID principal = g_currentPerson, first = kNoPerson;
    if (IsCoupleEvent(static_cast<int>(type))) {
        if (g_currentSex == SEX_UNKNOWN) {
            ShowMessage(dlg, IDS_MSG_COUPLE_SEX_CAPTION, IDS_MSG_COUPLE_EVENT_SEX, 0,
                        g_eventTypes[type].name);
            return;
        }
        if (g_currentSex == SEX_FEMALE) {
            principal = kNoPerson;
            first = g_currentPerson;
        }
    }
    CEOID event = WriteEventRecord(0, principal, first, kNoPerson, kNoDate, kNoDate,
                                   static_cast<WORD>(type), 0, L"", L"", false);
    if (event == 0) return;
    g_currentEventPosition = IndexOfRecord(Events(), event);
    INT_PTR result = OpenRowEditor(dlg, IDC_DATE_QUALIFIER);
    // Left without saving, the new event stays and is listed.
    if (!g_quit && result != kEditorSaved && result != kEditorDelete) Reload(dlg, g_viewTab);
}

void NewSibling(HWND dlg) {
    if (g_currentCouple[0] == kNoPerson && g_currentCouple[1] == kNoPerson) {
        ShowMessage(dlg, IDS_MSG_NO_PARENTS_CAPTION, IDS_MSG_NO_PARENTS, kMsgNotice);
        return;
    }
    INT_PTR result = OpenNewPerson(dlg, 1, g_currentCouple[0], g_currentCouple[1], SEX_MALE);
    if (result && !g_quit) Reload(dlg, TAB_SIBLINGS);
}

// ---- Other screens --------------------------------------------------------------------

void OpenPagesOf(HWND dlg, int storeKind) {
    if (!g_openPageEditor || g_currentPerson == 0) return;
    HANDLE store = g_stores[storeKind == kPageNote ? STORE_NOTE : STORE_CITATION];
    WORD sex;
    ReadPersonNames(Persons(), g_currentPerson, &g_sharedNames, &sex);
    bool has = storeKind == kPageNote ? g_view.hasNote : g_view.hasCitation;
    OpenPages(dlg, storeKind, kOwnerPerson, has, store, g_currentPerson);
    if (!g_quit) ShowIndicators(dlg);
}

void ShowCurrentPerson(HWND dlg) {
    FollowPersonInIndex(g_currentPerson);
    Reload(dlg, TAB_EVENTS);
}

void OpenChart(HWND dlg, bool ancestors) {
    INT_PTR result = ancestors ? OpenScreen(IDD_ANCESTOR_CHART, dlg, AncestorChartProc, 0)
                               : OpenScreen(IDD_DESCENDANT_CHART, dlg, DescendantChartProc, 0);
    if (g_quit) return;
    switch (result) {
    case kChartShowPerson: ShowCurrentPerson(dlg); break;
    case kChartFamilyView: SendMessageW(dlg, WM_COMMAND, IDM_FAMILY_VIEW, 0); break;
    case kChartAncestors: SendMessageW(dlg, WM_COMMAND, IDM_ANCESTOR_CHART, 0); break;
    case kChartDescendants: SendMessageW(dlg, WM_COMMAND, IDM_DESCENDANT_CHART, 0); break;
    }
}

void OpenFamilyView(HWND dlg) {
    if (g_currentPerson == 0) return;
    // The family view forms the couple by this sex, so the person's record gets it first.
    WriteSex(dlg);
    FormCouple(g_currentPerson, g_currentSex);
    INT_PTR result = OpenScreen(IDD_FAMILY_VIEW, dlg, FamilyViewProc, 0);
    if (g_quit) return;
    if (result == kFamilyResultBackToIndex)
        EndDialog(dlg, 0);
    else if (result == kFamilyResultShowPerson)
        ShowCurrentPerson(dlg);
    else
        Reload(dlg, g_viewTab);
}

void OpenRelationship(HWND dlg) {
    if (ChoosePerson(dlg, IDM_RELATIONSHIP, SEX_ANY) && !g_quit) {
        CEOID other = SeekToIndex(Persons(), g_chosenPosition);
        if (other != 0) OpenRelationshipScreen(dlg, other);
    }
    if (g_dataChanged && !g_quit) Reload(dlg, g_viewTab);
}

void EditName(HWND dlg) {
    if (OpenScreen(IDD_NAME_EDITOR, dlg, NameEditorProc, 0) && !g_quit) {
        ShowPersonName(dlg);
        // New names move the person in the sort order; the index position follows, and the
        // person index rebuilds its list (a filtered one maps rows to old positions).
        FollowPersonInIndex(g_currentPerson);
        g_dataChanged = 1;
    }
}

// ---- Messages -------------------------------------------------------------------------

// The list from below the brothers and sisters (110 pixels at 96 DPI upright, where the
// landscape layout puts it turned) down to the tabs, which stand above the menu bar (21
// pixels high, their side borders off the screen).
void FitListAndTabs(HWND dlg) {
    LayOutForOrientation(dlg, IDD_INDIVIDUAL_VIEW, IDD_INDIVIDUAL_VIEW_WIDE);
    int top = SCALEY(kListTop);
    if (ShellIsLandscape()) {
        RECT placed;
        GetWindowRect(List(dlg), &placed);
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&placed), 2);
        top = placed.top;
    }
    RECT r;
    GetWindowRect(dlg, &r);
    g_view.listWidth = FitListToDialog(dlg, List(dlg), top, SCALEY(kListMargin));
    MoveWindow(GetDlgItem(dlg, IDC_VIEW_TABS), -SCALEX(2),
               r.bottom - SHELL_NAVBAR_HEIGHT - SCALEY(kTabHeight), r.right + SCALEX(2),
               SCALEY(kTabHeight), FALSE);
}

// WM_SIZE: the screen turned; the layout, the list's columns and the fitted names follow.
void OnSize(HWND dlg) {
    if (!List(dlg) || !g_view.columns) return;
    FitListAndTabs(dlg);
    int widths[3];
    ColumnWidths(g_viewTab, widths);
    SetListColumnWidths(List(dlg), widths, ColumnCount(g_viewTab));
    ShowPersonName(dlg);
    ShowParent(dlg, SIDE_FATHER);
    ShowParent(dlg, SIDE_MOTHER);
    InvalidateRect(dlg, nullptr, TRUE);
}

void OnInit(HWND dlg) {
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_INDIVIDUAL_VIEW);
    g_view = ViewState{};
    g_view.contextTarget = SIDE_NONE;
    g_view.nameFont = BoldFontOf(dlg, IDC_PERSON_NAME);
    FitListAndTabs(dlg);
    HWND tabs = GetDlgItem(dlg, IDC_VIEW_TABS);
    ScaleTabPadding(tabs);
    const UINT labels[kTabCount] = {IDS_LBL_TAB_EVENTS, IDS_LBL_TAB_ATTRIBUTES,
                                    IDS_LBL_TAB_SIBLINGS};
    for (int t = 0; t < kTabCount; ++t) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(StartupLabel(labels[t]));
        SendMessageW(tabs, TCM_INSERTITEMW, t, reinterpret_cast<LPARAM>(&item));
    }
    Reload(dlg, TAB_EVENTS);
}

void OnCommand(HWND dlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK:
        WriteSex(dlg);
        WriteLastView(0, 0);
        EndDialog(dlg, 0);
        return;
    case IDC_SEX_MALE:
    case IDC_SEX_FEMALE:
    case IDC_SEX_UNKNOWN:
        if (HIWORD(wParam) == BN_CLICKED) ChangeSex(dlg, LOWORD(wParam) - IDC_SEX_MALE);
        return;
    case IDC_FATHER_CHOOSE: ChooseParent(dlg, SIDE_FATHER); return;
    case IDC_MOTHER_CHOOSE: ChooseParent(dlg, SIDE_MOTHER); return;
    case IDC_FATHER_NAME: GoToParent(dlg, SIDE_FATHER); return;
    case IDC_MOTHER_NAME: GoToParent(dlg, SIDE_MOTHER); return;
    case IDM_EDIT_NAME: EditName(dlg); return;
    case IDC_NOTE_INDICATOR:
    case IDM_NOTES: OpenPagesOf(dlg, kPageNote); return;
    case IDC_CITATION_INDICATOR:
    case IDM_CITATIONS: OpenPagesOf(dlg, kPageCitation); return;
    case IDM_VIEW_NEW:
        if (g_viewTab == TAB_SIBLINGS)
            NewSibling(dlg);
        else
            NewEvent(dlg);
        return;
    case IDM_ANCESTOR_CHART: OpenChart(dlg, true); return;
    case IDM_DESCENDANT_CHART: OpenChart(dlg, false); return;
    case IDM_DELETE_PERSON:
        if (ShowMessage(dlg, IDS_MSG_CONFIRM_CAPTION, IDS_MSG_DELETE_PERSON, kMsgConfirm) ==
                IDYES &&
            !g_quit) {
            g_dataChanged = 1;
            EndDialog(dlg, kViewResultDeletePerson);
        }
        return;
    case IDM_PARENT_REMOVE:
        if (g_view.contextTarget != SIDE_NONE) {
            SetParent(dlg, g_view.contextTarget, kNoPerson);
            Reload(dlg, g_viewTab);
        }
        return;
    case IDM_PARENT_CHANGE:
        if (g_view.contextTarget != SIDE_NONE) ChooseParent(dlg, g_view.contextTarget);
        return;
    case IDM_FAMILY_VIEW: OpenFamilyView(dlg); return;
    case IDM_RELATIONSHIP: OpenRelationship(dlg); return;
    }
    CommonCommand(dlg, wParam);
}

LRESULT OnNotify(HWND dlg, const NMHDR* hdr) {
    if (hdr->idFrom == IDC_VIEW_TABS && hdr->code == static_cast<UINT>(TCN_SELCHANGE)) {
        int tab = static_cast<int>(SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
        if (tab < 0 || tab >= kTabCount) return 0;
        g_viewTab = tab;
        SetColumns(dlg, tab);
        FillList(dlg);
    } else if (hdr->idFrom == IDC_EVENT_LIST) {
        // Rows hold no data of their own: no notification per deleted row.
        if (hdr->code == static_cast<UINT>(LVN_DELETEALLITEMS)) return TRUE;
        if (hdr->code == static_cast<UINT>(NM_CLICK))
            OnRowClick(dlg, reinterpret_cast<const NMITEMACTIVATE*>(hdr));
        else if (static_cast<int>(hdr->code) == NM_RECOGNIZEGESTURE)
            g_view.contextTarget = SIDE_NONE;
    }
    return 0;
}

// A press on a parent's name: a tap goes to the parent, a hold offers the context menu.
// The person's name is a plain text too; a tap on it opens the name editor.
bool OnPenDown(HWND dlg, LPARAM lParam) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (IsOverControl(dlg, IDC_PERSON_NAME, pt)) {
        SendMessageW(dlg, WM_COMMAND, IDM_EDIT_NAME, 0);
        return true;
    }
    int side = IsOverControl(dlg, IDC_FATHER_NAME, pt)   ? SIDE_FATHER
               : IsOverControl(dlg, IDC_MOTHER_NAME, pt) ? SIDE_MOTHER
                                                         : SIDE_NONE;
    if (side == SIDE_NONE) return false;
    g_view.contextTarget = side;
    SHRGINFO info{};
    info.cbSize = 20;
    info.hwndClient = dlg;
    info.ptDown = pt;
    info.dwFlags = SHRG_RETURNCMD;
    if (SHRecognizeGesture(&info) == 0)
        SendMessageW(dlg, WM_COMMAND, side == SIDE_FATHER ? IDC_FATHER_NAME : IDC_MOTHER_NAME, 0);
    return true;
}

void OnContextMenu(HWND dlg, LPARAM lParam) {
    if (g_view.contextTarget == SIDE_NONE) return;
    TrackContextMenu(dlg, g_hRes, IDCM_PERSON_SLOT, lParam);
}

INT_PTR OnCtlColor(HWND dlg, HDC dc, HWND control) {
    int id = GetDlgCtrlID(control);
    int colour = id == IDC_FATHER_NAME   ? g_view.parentSex[SIDE_FATHER]
                 : id == IDC_MOTHER_NAME ? g_view.parentSex[SIDE_MOTHER]
                 : id == IDC_PERSON_NAME ? g_currentSex
                                         : -1;
    (void)dlg;
    if (colour < 0) return 0;
    return SexColouredStatic(dc, colour);
}
} // namespace

INT_PTR CALLBACK IndividualViewProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInit(dlg); return FALSE;
    case WM_COMMAND: OnCommand(dlg, wParam); return TRUE;
    case WM_NOTIFY:
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, OnNotify(dlg, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case WM_LBUTTONDOWN: return OnPenDown(dlg, lParam) ? TRUE : FALSE;
    case WM_CONTEXTMENU: OnContextMenu(dlg, lParam); return TRUE;
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(dlg, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_MEASUREITEM: return MeasureListRow(lParam);
    case WM_SIZE: OnSize(dlg); return TRUE;
    case WM_DRAWITEM:
        DrawOwnerItem(dlg, IDC_EVENT_LIST, ColumnCount(g_viewTab),
                      reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), PaintEventRow);
        return TRUE;
    case WM_PAINT: PaintSeparatorNear(dlg, IDC_EVENT_LIST, false); return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    case WM_DESTROY:
        if (g_view.nameFont) DeleteObject(g_view.nameFont);
        g_view.nameFont = nullptr;
        return 0;
    }
    return FALSE;
}
