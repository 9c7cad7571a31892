// The family view: the current couple with their years, their couple events and their
// children; moving up, down and sideways changes the couple inside the same dialog.
#include "screens/familyview.h"

#include "app/framework.h"
#include "app/globals.h"
#include "app/settings.h"
#include "device/shell/shell.h"
#include "draw/colours.h"
#include "draw/controls.h"
#include "draw/displayname.h"
#include "draw/listfit.h"
#include "draw/ownerdraw.h"
#include "draw/personname.h"
#include "draw/rowpainters.h"
#include "draw/textfit.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "screens/couple.h"
#include "screens/eventeditor.h"
#include "screens/newperson.h"
#include "screens/typechooser.h"
#include "store/eventlists.h"
#include "store/events.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/dates.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstdio>
#include <initializer_list>

namespace {
// A tenth candidate is dropped by AddCandidate, so the counts on the buttons and the partner menu
// stop at nine.
constexpr int kMaxCandidates = 9;
// The values index g_currentCouple, candidates and name directly, and yearColour in steps of two:
// the wife's years start at slot 2.
enum : int { HUSBAND = 0, WIFE = 1 };
// A couple that still shows nothing after this many adjustments is left as it is.
constexpr int kMaxAdjustments = 8;
// Entries of the partner menu are numbered from here by their place in the list.
constexpr UINT kFirstPartnerEntry = 1;

// Possible partners of one side, ascending by identifier (compared unsigned), each once.
struct Candidates {
    CEOID person[kMaxCandidates];
    int count;
};

// One family view is open at a time (it opens no other family view), so its values live
// here.
struct FamilyState {
    // Refilled by FillLists from the event lists of the current couple. The current partner is
    // usually among them, so a choice exists from two entries on.
    Candidates candidates[2]; // [HUSBAND]: husbands of the wife, [WIFE]: wives of the husband
    // Rows actually added to the two lists. Both at zero is what makes Refresh look for another
    // couple.
    int eventCount, childCount;
    int yearColour[4]; // birth and death of the husband, then of the wife
    // Set by ShowSide and read by OnCtlColor. The wife has no such field because her name has a
    // fixed colour.
    WORD husbandSex;   // colours the husband's name
    wchar_t name[2][kDisplayNameChars];
    // Counted from 0, unlike the menu's command numbers, which start at kFirstPartnerEntry.
    int menuPosition;  // the current partner's entry in the partner menu, -1 none
    HMENU partnerMenu; // while the partner menu is open
    HFONT arrowFont;   // the arrows of the buttons up to the parents
};
FamilyState g_family;

HANDLE Persons() {
    return g_stores[STORE_PERSON];
}
HANDLE Events() {
    return g_stores[STORE_EVENT];
}
// A side can be empty in two ways: kNoPerson is an unknown partner, shown with a label and still
// able to have events and children, while kNoPartner leaves the side blank and the lists empty.
// The value 0, which RowPrincipal returns on failure, has to be tested separately by the caller.
bool IsPerson(CEOID side) {
    return side != kNoPerson && side != kNoPartner;
}
// Returns a reference, so the couple can be changed by assignment, as AdjustCouple does, or filled
// through its address, as UpToParents does.
CEOID& Husband() {
    return g_currentCouple[HUSBAND];
}
CEOID& Wife() {
    return g_currentCouple[WIFE];
}
// Turns a blank side into an unknown person before the couple is written to a record. Husband 10
// beside a blank side thus gives an event with 10 as principal and kNoPerson as first person.
CEOID Written(CEOID side) {
    return side == kNoPartner ? kNoPerson : side;
}

// ---- Showing the sides -----------------------------------------------------------------

void ShowYears(HWND dlg, CEOID person, int bornId, int diedId, int* colours) {
    wchar_t born[kYearTextChars] = L"", died[kYearTextChars] = L"";
    colours[0] = colours[1] = COLOUR_NEUTRAL;
    if (IsPerson(person)) {
        DWORD birth = kNoEvent, death = kNoEvent, d1, d2;
        WORD qualifier;
        ReadLongProperty(Persons(), person, kPersonBirth, &birth);
        ReadLongProperty(Persons(), person, kPersonDeath, &death);
        ReadEventDates(birth, &d1, &d2, &qualifier, &colours[0]);
        // The year has to be taken from d1 here, because the reading of the death below reuses the
        // same variables.
        YearText(d1, YEAR_BIRTH, born);
        ReadEventDates(death, &d1, &d2, &qualifier, &colours[1]);
        YearText(d1, YEAR_DEATH, died);
    }
    SetDlgItemTextW(dlg, bornId, born);
    SetDlgItemTextW(dlg, diedId, died);
}

// Shows one side from g_currentCouple and keeps its name and colours in g_family. It does not
// touch the lists; Refresh does that. For the wife, side * 2 is 2, so her years are coloured by
// slots 2 and 3.
void ShowSide(HWND dlg, int side) {
    const int nameId = side == HUSBAND ? IDC_HUSBAND_NAME : IDC_WIFE_NAME;
    CEOID person = g_currentCouple[side];
    wchar_t* name = g_family.name[side];
    WORD sex = side == HUSBAND ? WORD{SEX_MALE} : WORD{SEX_FEMALE};
    if (IsPerson(person)) {
        ControlDC cdc(dlg, nameId);
        NameSet names;
        DisplayNameIntoControl(dlg, Persons(), person, cdc.dc, &names, NAME_STYLE_GIVEN_FIRST, name,
                               nameId, &sex);
    } else if (person == kNoPerson) {
        lstrcpynW(name, StartupLabel(IDS_LBL_UNKNOWN_PARTNER), kDisplayNameChars);
        SetDlgItemTextW(dlg, nameId, StartupLabel(IDS_LBL_NO_NAME));
    } else {
        name[0] = L'\0';
        SetDlgItemTextW(dlg, nameId, L"");
    }
    // The sex found with the name may differ from the side: a person of unknown sex can stand as
    // husband. Without a person the colour falls back to male.
    if (side == HUSBAND) g_family.husbandSex = IsPerson(person) ? sex : WORD{SEX_MALE};
    ShowYears(dlg, person, side == HUSBAND ? IDC_HUSBAND_BORN : IDC_WIFE_BORN,
              side == HUSBAND ? IDC_HUSBAND_DIED : IDC_WIFE_DIED, &g_family.yearColour[side * 2]);
}

void ShowSides(HWND dlg) {
    ShowSide(dlg, HUSBAND);
    ShowSide(dlg, WIFE);
}

// ---- Lists and candidates --------------------------------------------------------------

void AddCandidate(Candidates* c, CEOID person) {
    int at = 0;
    while (at < c->count && c->person[at] < person)
        ++at;
    if (at < c->count && c->person[at] == person) return;
    if (c->count == kMaxCandidates) return;
    // Moves from the end backwards, so that no entry is overwritten before it has been copied.
    for (int k = c->count; k > at; --k)
        c->person[k] = c->person[k - 1];
    c->person[at] = person;
    ++c->count;
}

// The row carries the event's position in the store, not its identifier; the tap handlers read it
// back from there. An event without a position gives no row and is not counted, so the counts
// match the rows.
void AppendRow(HWND dlg, int listId, CEOID event) {
    DWORD position = IndexOfRecord(Events(), event);
    if (position == kNoPosition) return;
    AppendListRow(GetDlgItem(dlg, listId), static_cast<LPARAM>(position));
    ++(listId == IDC_COUPLE_EVENTS ? g_family.eventCount : g_family.childCount);
}

// One event of a spouse's list: a row of the couple's events or children, and partners
// for the candidate lists.
void TakeEvent(HWND dlg, CEOID event, const EventLinks& e, bool addRows) {
    Candidates& wives = g_family.candidates[WIFE];
    Candidates& husbands = g_family.candidates[HUSBAND];
    const CEOID husband = Husband(), wife = Wife();
    const bool couple = IsCoupleEvent(e.type);
    if (e.principal == husband && couple) {
        if (e.first == wife) {
            if (addRows) AppendRow(dlg, IDC_COUPLE_EVENTS, event);
            AddCandidate(&wives, wife);
            AddCandidate(&husbands, husband);
        } else if (husband != kNoPerson || e.first == wife) {
            AddCandidate(&wives, e.first);
        }
        return;
    }
    if (couple && e.first == wife) {
        // A couple event of the wife with another principal.
        if (wife != kNoPerson) AddCandidate(&husbands, e.principal);
        return;
    }
    if (e.type != EVENT_BIRTH && e.type != EVENT_ADOPTION) return;
    // One known parent in common is enough to gather partners, but a row needs both to match. For
    // couple 10 and 20, a child of 10 and 25 offers 25 as a wife, while a child of 10 and 20 is
    // also listed. Two unknown parents are not taken for the same person, hence the tests for
    // kNoPerson.
    if ((husband != kNoPerson && e.first == husband) || (wife != kNoPerson && e.second == wife)) {
        AddCandidate(&wives, e.second);
        AddCandidate(&husbands, e.first);
        if (addRows && e.first == husband && e.second == wife) AppendRow(dlg, IDC_CHILDREN, event);
    }
}

// Passes a spouse's events to TakeEvent in list order and stops at the first one whose links
// cannot be read. The list is freed on the failure path too.
void WalkList(HWND dlg, CEOID spouse, bool addRows) {
    EventList list;
    if (ReadEventList(spouse, &list)) {
        for (DWORD k = 0; k < list.count; ++k) {
            EventLinks e;
            if (!ReadEventLinksOf(list.entries[k], &e)) break;
            TakeEvent(dlg, list.entries[k], e, addRows);
        }
    }
    FreeEventList(&list);
}

void ShowCount(HWND dlg, int id, int count) {
    wchar_t text[12];
    swprintf(text, 12, L"%u", static_cast<unsigned>(count));
    SetDlgItemTextW(dlg, id, text);
}

// Rebuilds both lists, their counts and both candidate sets from the current couple. With a blank
// side nothing is walked, and everything stays empty.
void FillLists(HWND dlg) {
    HWND events = GetDlgItem(dlg, IDC_COUPLE_EVENTS), children = GetDlgItem(dlg, IDC_CHILDREN);
    // Drawing is held back while rows are removed and added; after it is turned on again the lists
    // must be invalidated to show the new contents.
    SendMessageW(events, WM_SETREDRAW, FALSE, 0);
    SendMessageW(children, WM_SETREDRAW, FALSE, 0);
    SendMessageW(events, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(children, LVM_DELETEALLITEMS, 0, 0);
    g_family.eventCount = g_family.childCount = 0;
    g_family.candidates[HUSBAND].count = g_family.candidates[WIFE].count = 0;
    if (Husband() != kNoPartner && Wife() != kNoPartner) {
        if (IsPerson(Husband())) WalkList(dlg, Husband(), true);
        // Events shared by the couple are met in the husband's walk, so the wife's walk adds rows
        // only when he is unknown. Otherwise a shared event could appear twice. Her walk is still
        // needed to find other husbands.
        if (IsPerson(Wife())) WalkList(dlg, Wife(), Husband() == kNoPerson);
    }
    ShowCount(dlg, IDC_WIFE_CANDIDATES, g_family.candidates[WIFE].count);
    ShowCount(dlg, IDC_HUSBAND_CANDIDATES, g_family.candidates[HUSBAND].count);
    SendMessageW(events, WM_SETREDRAW, TRUE, 0);
    SendMessageW(children, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(events, nullptr, TRUE);
    InvalidateRect(children, nullptr, TRUE);
}

// A couple with nothing to show moves on to another partner, or to one person alone.
void AdjustCouple() {
    const Candidates& wives = g_family.candidates[WIFE];
    const Candidates& husbands = g_family.candidates[HUSBAND];
    // The first candidate is taken unless it is the present one, then the second. With wives 20
    // and 25, wife 20 becomes 25 and wife 25 becomes 20. Since this can swing between two
    // partners, Refresh limits the rounds. When there is no choice, one side is made blank, which
    // ends the loop there.
    if (Husband() != kNoPerson && wives.count >= 2)
        Wife() = wives.person[wives.person[0] == Wife() ? 1 : 0];
    else if (Wife() != kNoPerson && husbands.count >= 2)
        Husband() = husbands.person[husbands.person[0] == Husband() ? 1 : 0];
    else if (Husband() == kNoPerson)
        Husband() = kNoPartner;
    else
        Wife() = kNoPartner;
}

bool HasKnownParent(CEOID person) {
    if (!IsPerson(person)) return false;
    CEOID father, mother;
    GetParents(person, &father, &mother);
    return father != kNoPerson || mother != kNoPerson;
}

// The sides are redrawn here only after an adjustment, so a caller that has changed the couple
// shows it first. The view is stored last, to keep the couple finally arrived at and not the one
// asked for.
void Refresh(HWND dlg) {
    FillLists(dlg);
    for (int k = 0; k < kMaxAdjustments && Husband() != kNoPartner && Wife() != kNoPartner &&
                    g_family.eventCount == 0 && g_family.childCount == 0;
         ++k) {
        AdjustCouple();
        ShowSides(dlg);
        FillLists(dlg);
    }
    ShowControl(dlg, IDC_HUSBAND_LIFESPAN, IsPerson(Husband()));
    ShowControl(dlg, IDC_WIFE_LIFESPAN, IsPerson(Wife()));
    ShowControl(dlg, IDC_HUSBAND_PARENTS, HasKnownParent(Husband()));
    ShowControl(dlg, IDC_WIFE_PARENTS, HasKnownParent(Wife()));
    // The count includes the current partner, so with one candidate there is nothing to choose and
    // the button is hidden.
    ShowControl(dlg, IDC_WIFE_CANDIDATES, g_family.candidates[WIFE].count > 1);
    ShowControl(dlg, IDC_HUSBAND_CANDIDATES, g_family.candidates[HUSBAND].count > 1);
    WriteLastView(Husband(), Wife());
}

// ---- Moving ------------------------------------------------------------------------------

// The person becomes the current person, with the index position and the sex.
void MakeCurrent(CEOID person, WORD sex) {
    g_currentPerson = person;
    FollowPersonInIndex(person);
    g_currentSex = sex;
}

// Offers the candidates of one side below its button and puts the chosen one into the couple.
// Cancelling leaves the couple and the lists unchanged.
void PartnerMenu(HWND dlg, int side, int controlId) {
    const Candidates& c = g_family.candidates[side];
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    HWND control = GetDlgItem(dlg, controlId);
    // The names are fitted in the font the menu draws them with.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT menuFont = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                         ? CreateFontIndirectW(&metrics.lfMenuFont)
                         : nullptr;
    HDC dc = GetDC(dlg);
    HGDIOBJ oldFont = menuFont ? SelectObject(dc, menuFont) : nullptr;
    RECT dialog;
    GetClientRect(dlg, &dialog);
    g_family.menuPosition = -1;
    for (int k = 0; k < c.count; ++k) {
        wchar_t text[kDisplayNameChars];
        NameSet names;
        // An unknown partner and a person whose name cannot be produced get the same label, so
        // menu places keep matching candidate places.
        if (c.person[k] == kNoPerson ||
            !DisplayNameOfPerson(Persons(), c.person[k], dc, &names, NAME_STYLE_GIVEN_FIRST, text,
                                 MARGIN_5PX, dialog.right / 2))
            lstrcpynW(text, StartupLabel(IDS_LBL_UNKNOWN_PARTNER), kDisplayNameChars);
        AppendMenuW(menu, MF_STRING, kFirstPartnerEntry + k, text);
        if (c.person[k] == g_currentCouple[side]) g_family.menuPosition = k;
    }
    // The font must be out of the device context before it is deleted.
    if (oldFont) SelectObject(dc, oldFont);
    if (menuFont) DeleteObject(menuFont);
    ReleaseDC(dlg, dc);
    RECT r;
    GetWindowRect(control, &r);
    // Set before the menu is tracked, because WM_INITMENUPOPUP arrives during that call and
    // OnInitMenuPopup recognises the menu by this handle.
    g_family.partnerMenu = menu;
    UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(menu, TPM_RETURNCMD, r.left, r.bottom - SCALEY(2), dlg, nullptr));
    g_family.partnerMenu = nullptr;
    DestroyMenu(menu);
    // With TPM_RETURNCMD a cancelled menu returns 0, which is why entries are numbered from 1. The
    // third entry returns 3 and selects candidate 2. The program may also have begun to quit while
    // the menu was open.
    if (g_quit || chosen < kFirstPartnerEntry || chosen >= kFirstPartnerEntry + c.count) return;
    g_currentCouple[side] = c.person[chosen - kFirstPartnerEntry];
    ShowSide(dlg, side);
    Refresh(dlg);
}

// The partner menu opens with the current partner's entry highlighted. Popup menus here
// open with no entry highlighted, so the first press reaches entry 0.
void OnInitMenuPopup(WPARAM wParam) {
    // Other popup menus of the dialog send the same message and must not receive key presses.
    if (reinterpret_cast<HMENU>(wParam) != g_family.partnerMenu || g_family.menuPosition < 0)
        return;
    // One press reaches entry 0, so entry 2 takes three.
    PressDown(g_family.menuPosition + 1);
}

void UpToParents(HWND dlg, int side) {
    // Copied, because GetParents below writes the parents over the current couple, this person's
    // own side included.
    CEOID spouse = g_currentCouple[side];
    if (!IsPerson(spouse)) return;
    FollowPersonInIndex(spouse);
    GetParents(spouse, &Husband(), &Wife());
    ShowSides(dlg);
    Refresh(dlg);
}

// Returns 0 when the row has no data or its event cannot be read. The position is written only
// when the row has data, so callers use it after checking the result.
CEOID RowPrincipal(HWND list, int row, DWORD* position) {
    LPARAM data = ListItemData(list, row);
    if (data == -1) return 0;
    *position = static_cast<DWORD>(data);
    EventLinks e;
    return ReadEventLinks(*position, &e) ? e.principal : 0;
}

// Makes the child a spouse in a couple of its own. MakeCurrent comes first, since FormCouple is
// given the sex it stores.
void DownToChild(HWND dlg, int row) {
    DWORD position;
    CEOID child = RowPrincipal(GetDlgItem(dlg, IDC_CHILDREN), row, &position);
    if (!IsPerson(child) || child == 0) return;
    MakeCurrent(child, GetPersonSex(child));
    FormCouple(child, g_currentSex);
    ShowSides(dlg);
    Refresh(dlg);
}

// The editor works on the record at the current event position, so that is set before it opens.
// The couple itself stays, and a refresh of the lists is enough after saving.
void EditChildBirth(HWND dlg, int row) {
    DWORD position;
    CEOID child = RowPrincipal(GetDlgItem(dlg, IDC_CHILDREN), row, &position);
    if (!IsPerson(child) || child == 0) return;
    g_currentEventPosition = position;
    MakeCurrent(child, GetPersonSex(child));
    INT_PTR result = OpenScreen(IDD_EVENT_EDITOR, dlg, EventEditorProc, IDC_DATE_QUALIFIER);
    if (result == kEditorSaved && !g_quit) Refresh(dlg);
}

// The couple event at the current event position in its editor (steps shared by a new
// couple event and a tapped row).
void EditCoupleEvent(HWND dlg, int focus) {
    if (IsPerson(Husband()))
        MakeCurrent(Husband(), SEX_MALE);
    else
        MakeCurrent(Wife(), SEX_FEMALE);
    // Also set by NewCoupleEvent before its type chooser; a tapped row comes here directly and
    // needs it as well.
    g_coupleMode = 1;
    // Noted before the editor opens: if there was no partner to choose, a person named in the
    // editor may be the first, and the couple is formed anew to bring that person in.
    const bool noPartners =
        g_family.candidates[g_currentSex == SEX_MALE ? WIFE : HUSBAND].count == 0;
    INT_PTR result = OpenScreen(IDD_EVENT_EDITOR, dlg, EventEditorProc, focus);
    if (g_quit) return;
    if (result == kEditorDelete)
        DeleteEvent(g_currentEventPosition);
    else if (result != kEditorSaved)
        return;
    // The editor may have named another partner in the current couple.
    if (noPartners) FormCouple(g_currentPerson, g_currentSex);
    ShowSides(dlg);
    Refresh(dlg);
}

// The record is written before the editor opens, because the editor shows an existing record found
// by position. A husband of unknown sex is refused before anything is written.
void NewCoupleEvent(HWND dlg) {
    if (IsPerson(Husband()) && GetPersonSex(Husband()) == SEX_UNKNOWN) {
        ShowMessage(dlg, IDS_MSG_COUPLE_SEX_CAPTION, IDS_MSG_COUPLE_EVENT_NO_SEX, 0);
        return;
    }
    g_coupleMode = 1;
    INT_PTR type = OpenScreen(IDD_EVENT_TYPE_CHOOSER, dlg, EventTypeChooserProc, 0);
    // Going on needs a type that was chosen and has a row in the type table.
    if (type == kNoTypeChosen || g_quit || !EventTypeRow(static_cast<int>(type))) return;
    FollowPersonInIndex(IsPerson(Husband()) ? Husband() : Wife());
    CEOID event = WriteEventRecord(0, Written(Husband()), Written(Wife()), kNoPerson, kNoDate,
                                   kNoDate, static_cast<WORD>(type), 0, L"", L"", true);
    if (event == 0) return;
    g_currentEventPosition = IndexOfRecord(Events(), event);
    EditCoupleEvent(dlg, IDC_DATE_QUALIFIER);
}

void NewChild(HWND dlg) {
    if (IsPerson(Husband()) && GetPersonSex(Husband()) == SEX_UNKNOWN) {
        ShowMessage(dlg, IDS_MSG_COUPLE_SEX_CAPTION, IDS_MSG_CHILD_NO_SEX, 0);
        return;
    }
    g_dataChanged = 0;
    INT_PTR result = OpenNewPerson(dlg, 1, Written(Husband()), Written(Wife()), SEX_MALE);
    if (!result || g_quit) return;
    // The sex decides which side's candidates are looked at, so a value above SEX_FEMALE skips
    // this step. With no partner known before, the couple is formed anew; otherwise the refresh
    // alone picks up the child.
    if (g_currentSex <= SEX_FEMALE &&
        g_family.candidates[g_currentSex == SEX_MALE ? WIFE : HUSBAND].count == 0) {
        FormCouple(g_currentPerson, g_currentSex);
        ShowSides(dlg);
    }
    Refresh(dlg);
}

// Leaves the person in g_currentPerson and reports through the dialog result; showing that person
// is up to the opener. The stored last view is not cleared on this way out.
void ShowSpouse(HWND dlg, int side) {
    CEOID spouse = g_currentCouple[side];
    if (!IsPerson(spouse)) return;
    g_currentPerson = spouse;
    EndDialog(dlg, kFamilyResultShowPerson);
}

// ---- Messages ----------------------------------------------------------------------------

// The couple's events in the row below the partners (the list ends 62 pixels below the
// dialog's top at 96 DPI, as a margin of 206 leaves it on the 240 x 320 screen), the children
// below them down to the menu bar; the type and date columns 39 and 75 pixels wide. Made once,
// then laid out again for a turned screen.
void FitLists(HWND dlg, bool make) {
    HWND events = GetDlgItem(dlg, IDC_COUPLE_EVENTS), children = GetDlgItem(dlg, IDC_CHILDREN);
    if (!events || !children) return;
    RECT client;
    GetClientRect(dlg, &client);
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    // The last argument is a margin from the bottom: in a dialog 268 pixels high, 268 - 62 gives
    // 206 and the list ends at 62.
    int w = FitListToDialog(dlg, events, SCALEY(38), client.bottom - SCALEY(62));
    // The last column takes what is left after the fixed 39 and 75, the scroll bar and 2 spare
    // pixels. At 96 DPI, a list 240 wide with a 13 pixel scroll bar leaves 240 - 13 - 116 = 111.
    // The scroll bar's width is reserved even when it is not shown.
    const int eventWidths[3] = {SCALEX(39), SCALEX(75), w - scroll - SCALEX(116)};
    const int eventFormats[3] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT};
    w = FitListToDialog(dlg, children, SCALEY(84), SHELL_MENUBAR_HEIGHT);
    // Here the name column is the flexible one: the same 240 and 13 leave 240 - 13 - 77 = 150.
    const int childWidths[2] = {w - scroll - SCALEX(77), SCALEX(75)};
    const int childFormats[2] = {LVCFMT_LEFT, LVCFMT_RIGHT};
    if (make) {
        InsertListColumns(events, eventWidths, eventFormats, 3);
        InsertListColumns(children, childWidths, childFormats, 2);
    } else {
        SetListColumnWidths(events, eventWidths, 3);
        SetListColumnWidths(children, childWidths, 2);
    }
}

void OnInit(HWND dlg) {
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_FAMILY_VIEW);
    // Clears what an earlier view left behind. This has to precede the creation of the font, whose
    // handle is kept in the same structure.
    g_family = FamilyState{};
    // Zero would mean the first menu entry, so "none" needs its own value.
    g_family.menuPosition = -1;
    // The up arrow of the system's symbol font on the buttons up to the parents.
    g_family.arrowFont = CreateFontW(-SCALEY(10), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     SYMBOL_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     DEFAULT_QUALITY, DEFAULT_PITCH, L"Marlett");
    for (int id : {IDC_HUSBAND_PARENTS, IDC_WIFE_PARENTS})
        SendDlgItemMessageW(dlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(g_family.arrowFont),
                            FALSE);
    // The columns must exist before Refresh adds the first rows.
    FitLists(dlg, true);
    g_showPlaces = true;
    g_viewTab = 0;
    ShowSides(dlg);
    Refresh(dlg);
}

void OnCommand(HWND dlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK:
        // Going back to the index forgets the stored couple, which Refresh wrote on its last run.
        WriteLastView(0, 0);
        EndDialog(dlg, kFamilyResultBackToIndex);
        return;
    case IDC_HUSBAND_NAME: ShowSpouse(dlg, HUSBAND); return;
    case IDC_WIFE_NAME: ShowSpouse(dlg, WIFE); return;
    case IDC_WIFE_CANDIDATES: PartnerMenu(dlg, WIFE, IDC_WIFE_CANDIDATES); return;
    case IDC_HUSBAND_CANDIDATES: PartnerMenu(dlg, HUSBAND, IDC_HUSBAND_CANDIDATES); return;
    case IDC_WIFE_PARENTS: UpToParents(dlg, WIFE); return;
    case IDC_HUSBAND_PARENTS: UpToParents(dlg, HUSBAND); return;
    case IDM_NEW_CHILD: NewChild(dlg); return;
    case IDM_NEW_COUPLE_EVENT: NewCoupleEvent(dlg); return;
    }
    CommonCommand(dlg, wParam);
}

// Turns a tap into an action by list and column. A child's name goes down to that child and its
// date opens the birth or adoption; in the couple's events the third column puts the focus on the
// place, the others on the date qualifier.
void OnNotify(HWND dlg, const NMHDR* hdr) {
    if (hdr->code != static_cast<UINT>(NM_CLICK)) return;
    if (hdr->idFrom != IDC_COUPLE_EVENTS && hdr->idFrom != IDC_CHILDREN) return;
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
    int column = 0;
    int row = ListHitTest(hdr->hwndFrom, click->ptAction.x, click->ptAction.y, &column);
    // When the hit test finds no row, the one reported by the control is used; a tap outside the
    // rows gives a negative number there too and is dropped below.
    if (row < 0) row = click->iItem;
    ClearListSelection(hdr->hwndFrom);
    if (row < 0) return;
    if (hdr->idFrom == IDC_CHILDREN) {
        if (column == 0)
            DownToChild(dlg, row);
        else
            EditChildBirth(dlg, row);
        return;
    }
    LPARAM data = ListItemData(hdr->hwndFrom, row);
    if (data == -1) return;
    g_currentEventPosition = static_cast<DWORD>(data);
    EditCoupleEvent(dlg, column == 2 ? IDC_PLACE : IDC_DATE_QUALIFIER);
}

// The spouses' names are plain texts: a tap on one is the name's command.
bool OnPenDown(HWND dlg, LPARAM lParam) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int names[2] = {IDC_HUSBAND_NAME, IDC_WIFE_NAME};
    for (int id : names)
        if (IsOverControl(dlg, id, pt)) {
            // Sent, not posted, so ShowSpouse has already run when this returns.
            SendMessageW(dlg, WM_COMMAND, id, 0);
            return true;
        }
    return false;
}

// The result is returned straight from the dialog procedure, as this message requires; 0 leaves
// the control to the default colours.
INT_PTR OnCtlColor(HDC dc, HWND control) {
    int colour;
    switch (GetDlgCtrlID(control)) {
    // The stored sex serves directly as the colour number.
    case IDC_HUSBAND_NAME: colour = g_family.husbandSex; break;
    case IDC_WIFE_NAME: colour = COLOUR_FEMALE; break;
    case IDC_HUSBAND_BORN: colour = g_family.yearColour[0]; break;
    case IDC_HUSBAND_DIED: colour = g_family.yearColour[1]; break;
    case IDC_WIFE_BORN: colour = g_family.yearColour[2]; break;
    case IDC_WIFE_DIED: colour = g_family.yearColour[3]; break;
    default: return 0;
    }
    return SexColouredStatic(dc, colour);
}
} // namespace

INT_PTR CALLBACK FamilyViewProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInit(dlg); return TRUE;
    case WM_COMMAND: OnCommand(dlg, wParam); return TRUE;
    case WM_NOTIFY:
        OnNotify(dlg, reinterpret_cast<NMHDR*>(lParam));
        // The reply to a notification goes through this slot, since the dialog procedure's own
        // return value just says that the message was handled.
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_LBUTTONDOWN: return OnPenDown(dlg, lParam) ? TRUE : FALSE;
    // Can arrive while the controls are being created, before WM_INITDIALOG, so it must not depend
    // on g_family being set up.
    case WM_MEASUREITEM: return MeasureListRow(lParam);
    case WM_SIZE: FitLists(dlg, false); return TRUE;
    // The column counts 3 and 2 have to agree with the columns made in FitLists.
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID == IDC_COUPLE_EVENTS)
            DrawOwnerItem(dlg, IDC_COUPLE_EVENTS, 3, item, PaintEventRow);
        else if (item->CtlID == IDC_CHILDREN)
            DrawOwnerItem(dlg, IDC_CHILDREN, 2, item, PaintChildRow);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_INITMENUPOPUP: OnInitMenuPopup(wParam); return FALSE;
    // A line between the spouses and their events.
    case WM_PAINT: PaintSeparatorNear(dlg, IDC_COUPLE_EVENTS, false); return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    // The font belongs to this dialog, which created it in OnInit; a button does not delete a font
    // set by WM_SETFONT.
    case WM_DESTROY:
        if (g_family.arrowFont) DeleteObject(g_family.arrowFont);
        g_family.arrowFont = nullptr;
        return 0;
    }
    return FALSE;
}
