// The ancestor chart: the current person with parents, grandparents and great-grandparents.
#include "screens/charts.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "store/events.h"
#include "store/navigation.h"
#include "values/startuplabels.h"

namespace {
constexpr int kGenerations = 3;
constexpr int kMaxEntries = 15; // the person and 2 + 4 + 8 ancestors
// The tree's top and bottom margin; a generation's indent and the room right of a name (the
// lifespan's): pixels at 96 DPI.
constexpr int kTreeTop = 22;
constexpr int kTreeMargin = 26;
constexpr int kGenerationIndent = 20, kLifespanRoom = 69;

struct AncestorEntry {
    CEOID person;
    WORD generation; // 0 the root, 1 parents, 2 grandparents, 3 great-grandparents
};
// One ancestor chart is open at a time; rebuilt on every opening and re-root.
AncestorEntry g_entries[kMaxEntries];
int g_entryCount = 0;

HWND Tree(HWND dlg) {
    return GetDlgItem(dlg, IDC_ANCESTOR_TREE);
}

// An index outside the filled part of the table gives kNoPerson. ChartTreeNotify receives this
// function to turn item data back into a person.
CEOID EntryPerson(LPARAM data) {
    return data >= 0 && data < g_entryCount ? g_entries[data].person : kNoPerson;
}

void Append(CEOID person, int generation) {
    if (g_entryCount < kMaxEntries)
        g_entries[g_entryCount++] = AncestorEntry{person, static_cast<WORD>(generation)};
}

// Pre-order: the father and his whole ancestry, then the mother and hers.
void AddAncestors(CEOID person, int generationsToGo) {
    if (generationsToGo == 0) return;
    CEOID father, mother;
    GetParents(person, &father, &mother);
    // Counts up while generationsToGo counts down: 3 gives 4 - 3 = 1 (parents), 1 gives 3
    // (great-grandparents).
    const int generation = kGenerations + 1 - generationsToGo;
    if (father != kNoPerson) {
        Append(father, generation);
        AddAncestors(father, generationsToGo - 1);
    }
    if (mother != kNoPerson) {
        Append(mother, generation);
        AddAncestors(mother, generationsToGo - 1);
    }
}

void Build() {
    g_entryCount = 0;
    Append(g_currentPerson, 0);
    AddAncestors(g_currentPerson, kGenerations);
}

void Fill(HWND dlg) {
    ChartFill fill(Tree(dlg));
    HTREEITEM last[kGenerations + 1] = {};
    for (int i = 0; i < g_entryCount; ++i) {
        const int g = g_entries[i].generation;
        HTREEITEM parent = g == 0 ? TVI_ROOT : last[g - 1];
        last[g] = fill.Insert(parent, g_entries[i].person,
                              fill.width - SCALEX(kGenerationIndent * g + kLifespanRoom), i);
    }
}

void Reroot(HWND dlg, LPARAM data) {
    CEOID person = EntryPerson(data);
    // Entry 0 is the root, already the current person, so tapping it just drops the selection.
    if (data != 0 && person != kNoPerson) {
        MakeChartPersonCurrent(person);
        Build();
        Fill(dlg);
    }
    ClearChartSelection(Tree(dlg));
}

void OnInitDialog(HWND dlg) {
    CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_PLAIN);
    FitChartTree(dlg, Tree(dlg), SCALEY(kTreeTop), SCALEY(kTreeMargin));
    g_chartGesturePerson = kNoPerson;
    Build();
    Fill(dlg);
}
} // namespace

INT_PTR CALLBACK AncestorChartProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dlg); return TRUE;
    case WM_COMMAND:
        if (ChartCommonCommand(dlg, LOWORD(wParam))) return TRUE;
        if (LOWORD(wParam) == IDM_SWITCH_CHART) {
            EndDialog(dlg, kChartDescendants);
            return TRUE;
        }
        CommonCommand(dlg, wParam);
        return TRUE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom != IDC_ANCESTOR_TREE) return FALSE;
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, ChartTreeNotify(dlg, hdr, EntryPerson));
        return TRUE;
    }
    case kChartTapped: Reroot(dlg, static_cast<LPARAM>(wParam)); return TRUE;
    case WM_CONTEXTMENU: ShowChartMenu(dlg, lParam); return TRUE;
    case WM_SIZE:
        // Turned: the tree takes the new height, its names the new width.
        if (!Tree(dlg)) return TRUE;
        FitChartTree(dlg, Tree(dlg), SCALEY(kTreeTop), SCALEY(kTreeMargin));
        if (g_entryCount) Fill(dlg);
        return TRUE;
    case WM_PAINT: PaintTitle(dlg, StartupLabel(IDS_LBL_ANCESTOR_CHART)); return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    }
    return FALSE;
}
