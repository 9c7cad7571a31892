// The citation details (dialog 1022): the source a citation page cites, the quality of the
// evidence, its date and a detail text.
#include "screens/citationdetails.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/controls.h"
#include "draw/menubar.h"
#include "rsrc/resource.h"
#include "screens/sourcelist.h"
#include "store/citations.h"
#include "store/navigation.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/sources.h"
#include "store/storestate.h"
#include "values/dateentry.h"
#include "values/dates.h"
#include "values/startuplabels.h"

#include <windowsx.h>

namespace {
constexpr int kDetailChars = 248;
constexpr int kDetailTop = 121; // pixels at 96 DPI, below the date rows of the upright layout
constexpr int kSourceTitleChars = 249; // 248 and the terminator

// One citation details dialog is open at a time; it works on a copy of the page's values,
// its detail text lives in the edit control.
struct Details {
    CEOID page;
    bool read; // the page could be read; OK writes nothing otherwise
    CEOID owner;
    WORD pageNumber;
    WORD ownerKind;
    CEOID source;
    WORD flags;
    DWORD date1, date2;
} g_cd;

HANDLE Citations() {
    return g_stores[STORE_CITATION];
}

void ShowSource(HWND dlg) {
    bool none = g_cd.source == static_cast<CEOID>(-1);
    ShowControl(dlg, IDC_SOURCE_TITLE, false);
    ShowControl(dlg, IDC_SOURCE_CHOOSE, none);
    if (none) return;
    wchar_t title[kSourceTitleChars] = L"";
    ReadStringProperty(g_stores[STORE_SOURCE], g_cd.source, kSourceTitle, title, kSourceTitleChars);
    SetDlgItemTextW(dlg, IDC_SOURCE_TITLE,
                    title[0] ? title : StartupLabel(IDS_LBL_UNTITLED_SOURCE));
    ShowControl(dlg, IDC_SOURCE_TITLE, true);
}

// Written at once, whether or not the dialog is then saved.
void SetSource(HWND dlg, CEOID source) {
    if (!WriteLongProperty(Citations(), g_cd.page, kCitationSource, source)) return;
    g_cd.source = source;
    ShowSource(dlg);
}

void ChooseSource(HWND dlg) {
    if (OpenSourceListToChoose(dlg) == 0 || g_quit) return;
    CEOID source = SeekToIndex(g_stores[STORE_SOURCE], g_chosenPosition);
    if (source != 0) SetSource(dlg, source);
}

// The source in the editor; confirming deletion there deletes it, and the page then cites
// no source.
void EditSource(HWND dlg) {
    if (g_cd.source == static_cast<CEOID>(-1)) return;
    INT_PTR result = OpenSourceEditor(dlg, g_cd.source);
    if (g_quit || result == 0) return;
    if (result == kSourceDelete && DeleteSourceAndReferences(g_cd.source, nullptr) == 0)
        g_cd.source = static_cast<CEOID>(-1); // the deletion wrote -1 into this page too
    ShowSource(dlg);
}

bool ReadPage(CEOID page) {
    g_cd = Details{};
    g_cd.page = page;
    const CEPROPID ids[] = {kCitationOwner,   kCitationPage,  kCitationOwnerKind, kCitationSource,
                            kCitationQuality, kCitationDate1, kCitationDate2};
    RecordProps props{};
    if (!ReadRecordProps(Citations(), page, ARRAYSIZE(ids), ids, g_recordHeap, &props)) {
        g_cd.source = static_cast<CEOID>(-1);
        g_cd.date1 = g_cd.date2 = kNoDate;
        return false;
    }
    g_cd.owner = PropLong(props, kCitationOwner, 0);
    g_cd.pageNumber = PropWord(props, kCitationPage, 0);
    g_cd.ownerKind = PropWord(props, kCitationOwnerKind, 0);
    g_cd.source = PropLong(props, kCitationSource, static_cast<DWORD>(-1));
    g_cd.flags = PropWord(props, kCitationQuality, 0);
    g_cd.date1 = PropLong(props, kCitationDate1, kNoDate);
    g_cd.date2 = PropLong(props, kCitationDate2, kNoDate);
    FreeRecordProps(&props);
    g_cd.read = true;
    return true;
}

// The details fill the screen down to the input panel or the menu bar: below the date rows
// upright, beside them on a turned screen, from where its layout puts the edit.
void FitDetails(HWND dlg) {
    if (!ShellIsLandscape()) {
        FitToInputPanel(dlg, IDC_CITATION_DETAIL, SCALEY(kDetailTop), -1);
        return;
    }
    RECT r;
    GetWindowRect(GetDlgItem(dlg, IDC_CITATION_DETAIL), &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    FitToInputPanel(dlg, IDC_CITATION_DETAIL, r.top, r.left);
}

void OnInitDialog(HWND dlg, CEOID page) {
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_TEXT_TOOL);
    LayOutForOrientation(dlg, IDD_CITATION_DETAILS, IDD_CITATION_DETAILS_WIDE);
    TextLimit(dlg, IDC_CITATION_DETAIL, kDetailChars);
    ReadPage(page);
    wchar_t detail[kDetailChars + 1] = L"";
    ReadStringProperty(Citations(), page, kCitationDetail, detail, kDetailChars + 1);
    SetDlgItemTextW(dlg, IDC_CITATION_DETAIL, detail);
    ShowSource(dlg);
    int quality = CitationQualityOf(g_cd.flags);
    CheckRadioButton(dlg, IDC_QUALITY_0, IDC_QUALITY_4,
                     IDC_QUALITY_0 + (quality <= 4 ? quality : 0));
    ShowDates(dlg, g_cd.date1, g_cd.date2);
    int qualifier = CitationQualifierOf(g_cd.flags);
    FillCombo(dlg, IDC_DATE_QUALIFIER, g_hRes, IDS_QUALIFIER_FIRST, kQualifierCount, qualifier);
    LayOutDateEntry(dlg);
    ShowDateQualifier(dlg, qualifier);
    FocusAtEnd(dlg, IDC_CITATION_DETAIL);
    FitDetails(dlg);
}

// Rewrites the whole page with the values shown, keeping its owner, number and page text.
bool Save(HWND dlg) {
    int qualifier = DateQualifierChoice(dlg);
    std::uint32_t date1, date2;
    if (!ReadDatesKeeping(dlg, qualifier, g_hRes, g_cd.date1, g_cd.date2, &date1, &date2))
        return false;
    if (!g_cd.read) return true; // the page is gone: nothing to write it over
    int quality = RadioChoice(dlg, IDC_QUALITY_0, IDC_QUALITY_4);
    WORD flags = MakeCitationQuality(static_cast<WORD>(quality < 0 ? 0 : quality),
                                     static_cast<WORD>(qualifier));
    // The page text as stored: what the citation editor has not saved yet stays there.
    ReadStringProperty(Citations(), g_cd.page, kCitationText, g_scratch, kScratchChars);
    HWND edit = GetDlgItem(dlg, IDC_CITATION_DETAIL);
    int length = GetWindowTextLengthW(edit);
    auto* detail = static_cast<wchar_t*>(
        HeapAlloc(GetProcessHeap(), 0, (static_cast<SIZE_T>(length) + 1) * sizeof(wchar_t)));
    if (!detail) {
        ShowOutOfMemory(nullptr);
        return false;
    }
    detail[0] = L'\0';
    GetWindowTextW(edit, detail, length + 1);
    CEOID written = WriteCitationRecord(g_cd.page, g_cd.owner, g_cd.pageNumber, g_cd.ownerKind,
                                        g_cd.source, flags, date1, date2, g_scratch, detail);
    HeapFree(GetProcessHeap(), 0, detail);
    return written != 0;
}

// A tap on the source's title opens it; a tap-and-hold brings the context menu.
bool OnPenDown(HWND dlg, LPARAM lParam) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HWND title = GetDlgItem(dlg, IDC_SOURCE_TITLE);
    if (ChildWindowFromPoint(dlg, pt) != title || !IsWindowVisible(title)) return false;
    SHRGINFO info{};
    info.cbSize = sizeof info;
    info.hwndClient = dlg;
    info.ptDown = pt;
    info.dwFlags = SHRG_RETURNCMD;
    if (SHRecognizeGesture(&info) == 0) SendMessageW(dlg, WM_COMMAND, IDC_SOURCE_TITLE, 0);
    return true;
}

void ShowSourceMenu(HWND dlg, LPARAM point) {
    TrackContextMenu(dlg, g_hRes, IDCM_SOURCE, point);
}

void OnCommand(HWND dlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK:
        if (Save(dlg)) EndDialog(dlg, 0);
        return;
    case IDC_DATE_QUALIFIER:
        if (HIWORD(wParam) == CBN_SELCHANGE) ShowDateQualifier(dlg, DateQualifierChoice(dlg));
        return;
    case IDC_SOURCE_TITLE: EditSource(dlg); return;
    case IDC_SOURCE_CHOOSE:
    case IDM_SOURCE_CHOOSE: ChooseSource(dlg); return;
    case IDM_SOURCE_CLEAR: SetSource(dlg, static_cast<CEOID>(-1)); return;
    case IDC_QUALITY_HELP: ShowHelpTopic(L"Kinfolio Help.htm", "quality"); return;
    }
    CommonCommand(dlg, wParam);
}

INT_PTR CALLBACK CitationDetailsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dlg, static_cast<CEOID>(lParam)); return FALSE;
    case WM_ACTIVATE: SipForActivation(wParam); return 0;
    case WM_SIZE:
        if (LayOutForOrientation(dlg, IDD_CITATION_DETAILS, IDD_CITATION_DETAILS_WIDE)) {
            LayOutDateEntry(dlg);
            FitDetails(dlg);
        }
        return TRUE;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETSIPINFO || wParam == SETTINGCHANGE_RESET) FitDetails(dlg);
        return TRUE;
    case WM_LBUTTONDOWN: return OnPenDown(dlg, lParam);
    case WM_CONTEXTMENU:
        // Only the hold on the source's title; controls keep their own menus.
        if (reinterpret_cast<HWND>(wParam) != dlg) return FALSE;
        ShowSourceMenu(dlg, lParam);
        return TRUE;
    case WM_COMMAND: OnCommand(dlg, wParam); return TRUE;
    }
    return FALSE;
}
} // namespace

INT_PTR OpenCitationDetails(HWND owner, CEOID page) {
    OpenScreen(IDD_CITATION_DETAILS, owner, CitationDetailsProc, static_cast<LPARAM>(page));
    return 0;
}
