// Find person: a binary search over the person list's rows by surname and given name.
#include "screens/find.h"

#include "app/framework.h"
#include "device/shell/shell.h"
#include "draw/controls.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "screens/personindex.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/names.h"
#include "values/startuplabels.h"

namespace {
// The rows of the list that opened the dialog; one find dialog is open at a time.
DWORD g_rows = 0;

// The person store's order: letter case and accents ignored.
constexpr DWORD kCompareFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE;

// -1, 0 or 1 as a is smaller than, equal to or greater than b.
int Compare(const wchar_t* a, int aLength, const wchar_t* b, int bLength) {
    int r = CompareStringW(LOCALE_USER_DEFAULT, kCompareFlags, a, aLength, b, bLength);
    return r == CSTR_LESS_THAN ? -1 : r == CSTR_GREATER_THAN ? 1 : 0;
}

// The whole typed text against the name's first characters as many as it has.
int ComparePrefix(const wchar_t* typed, const wchar_t* name) {
    int length = lstrlenW(typed), nameLength = lstrlenW(name);
    return Compare(typed, length, name, nameLength < length ? nameLength : length);
}

int CompareWhole(const wchar_t* typed, const wchar_t* name) {
    return Compare(typed, -1, name, -1);
}

// The names of a row: its person read through the list's mapping (empty when unreadable).
struct RowNames {
    NameSet names;
    const wchar_t* surname() const { return names.part[NAME_SURNAME]; }
    const wchar_t* given() const { return names.part[NAME_GIVEN1]; }
};

void ReadRow(DWORD row, RowNames* out) {
    ClearNameSet(&out->names);
    DWORD position = PersonListPosition(static_cast<int>(row));
    HANDLE store = g_stores[STORE_PERSON];
    CEOID person = position == kNoPosition ? 0 : SeekToIndex(store, position);
    if (person) ReadPersonNames(store, person, &out->names, nullptr);
}

DWORD FindBySurname(DWORD n, const wchar_t* s) {
    long lo = 0, hi = static_cast<long>(n) - 1, m = 0;
    int c = 0;
    RowNames at;
    while (lo <= hi) {
        m = (lo + hi) / 2;
        ReadRow(m, &at);
        c = ComparePrefix(s, at.surname());
        if (c > 0)
            lo = m + 1;
        else if (c < 0 || at.given()[0])
            hi = m - 1; // on a match keep looking left for the first of the name
        else
            break;
    }
    RowNames next;
    if (c > 0) {
        if (m + 1 < static_cast<long>(n)) {
            ReadRow(m + 1, &next);
            if (ComparePrefix(s, next.surname()) == 0) return m + 1;
        }
    } else if (c < 0 && m > 0) {
        ReadRow(m - 1, &next);
        if (ComparePrefix(s, next.surname()) >= 0) return m - 1;
    }
    return m;
}

bool SameSurnameGivenMatch(DWORD row, const wchar_t* s, const wchar_t* g, int wanted) {
    RowNames r;
    ReadRow(row, &r);
    if (CompareWhole(s, r.surname()) != 0) return false;
    int c = ComparePrefix(g, r.given());
    return wanted == 0 ? c == 0 : c >= 0;
}

DWORD FindBySurnameAndGiven(DWORD n, const wchar_t* s, const wchar_t* g) {
    long lo = 0, hi = static_cast<long>(n) - 1, m = 0;
    int c = 0, cg = 0;
    RowNames at;
    while (lo <= hi) {
        m = (lo + hi) / 2;
        ReadRow(m, &at);
        c = CompareWhole(s, at.surname());
        cg = c == 0 ? ComparePrefix(g, at.given()) : 0;
        int step = c != 0 ? c : cg;
        if (step > 0)
            lo = m + 1;
        else if (step < 0)
            hi = m - 1;
        else
            break;
    }
    const long last = static_cast<long>(n) - 1;
    RowNames r;
    if (c > 0) {
        // Sorts after m: the next row, when it has the surname and the given name begins so.
        if (m < last && SameSurnameGivenMatch(m + 1, s, g, 0)) return m + 1;
        return m;
    }
    if (c < 0) {
        if (m > 0 && SameSurnameGivenMatch(m - 1, s, g, 1)) return m - 1;
        return m;
    }
    if (cg > 0) {
        if (m < last) {
            ReadRow(m + 1, &r);
            if (ComparePrefix(g, r.given()) <= 0) return m + 1;
        }
        return m;
    }
    if (cg < 0) {
        if (m > 0) {
            ReadRow(m - 1, &r);
            if (ComparePrefix(g, r.given()) >= 0) return m - 1;
        }
        return m;
    }
    // Both match: the first of the rows that match.
    while (m > 0 && SameSurnameGivenMatch(m - 1, s, g, 0))
        --m;
    return m;
}

void OnOk(HWND dlg) {
    wchar_t surname[kNamePartChars], given[kNamePartChars];
    ReadText(dlg, IDC_SURNAME, surname, kNamePartChars);
    if (!surname[0]) {
        ShowMessage(dlg, IDS_MSG_FIND_EMPTY_CAPTION, IDS_MSG_FIND_EMPTY, kMsgNotice);
        SetFocus(GetDlgItem(dlg, IDC_SURNAME));
        return;
    }
    ReadText(dlg, IDC_GIVEN_NAME1, given, kNamePartChars);
    // An empty list has nothing to find.
    if (g_rows == 0) {
        EndDialog(dlg, 0);
        return;
    }
    g_chosenPosition = FindPersonRow(g_rows, surname, given);
    EndDialog(dlg, kFindResultFound);
}
} // namespace

DWORD FindPersonRow(DWORD rows, const wchar_t* surname, const wchar_t* given) {
    if (rows == 0) return 0;
    return given[0] ? FindBySurnameAndGiven(rows, surname, given) : FindBySurname(rows, surname);
}

INT_PTR OpenFindPerson(HWND owner, DWORD rows) {
    g_rows = rows;
    return OpenScreen(IDD_FIND_PERSON, owner, FindPersonProc, 0);
}

INT_PTR CALLBACK FindPersonProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_FIND_PERSON);
        LayOutForOrientation(dlg, IDD_FIND_PERSON, IDD_FIND_PERSON_WIDE);
        TextLimit(dlg, IDC_SURNAME, kMaxNamePart);
        TextLimit(dlg, IDC_GIVEN_NAME1, kMaxNamePart);
        SetFocus(GetDlgItem(dlg, IDC_SURNAME));
        return FALSE;
    case WM_SIZE: LayOutForOrientation(dlg, IDD_FIND_PERSON, IDD_FIND_PERSON_WIDE); return TRUE;
    case WM_PAINT: PaintTitle(dlg, StartupLabel(IDS_LBL_FIND_PERSON)); return TRUE;
    case WM_ACTIVATE: SipForActivation(wParam); return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: OnOk(dlg); return TRUE;
        case IDM_CANCEL: EndDialog(dlg, 0); return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    }
    return FALSE;
}
