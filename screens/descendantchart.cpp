// The descendant chart: the current person's children, grandchildren and great-grandchildren,
// found by scanning every person of the family file, siblings in birth order.
#include "screens/charts.h"

#include "app/framework.h"
#include "app/globals.h"
#include "device/shell/shell.h"
#include "draw/background.h"
#include "draw/colours.h"
#include "draw/controls.h"
#include "draw/menubar.h"
#include "draw/progress.h"
#include "draw/titlestrip.h"
#include "rsrc/resource.h"
#include "screens/progress_callbacks.h"
#include "store/eventlists.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/dates.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

namespace {
constexpr int kMaxDepth = 3;
constexpr int kEntrySlots = 100; // a chart holds at most 99: the root and 98 descendants
// The tree's top and bottom margin; a level's indent and the room right of a name (the
// lifespan's): pixels at 96 DPI.
constexpr int kTreeTop = 20;
constexpr int kTreeMargin = 29;
constexpr int kLevelIndent = 20, kLifespanRoom = 99;
constexpr DWORD kProgressThreshold = 100;
constexpr CEOID kEmptySlot = 0;
constexpr DWORD kNoBirth = 0xFFFFFFFF;      // sorts after every birth position
constexpr DWORD kBirthUnknown = 0xFFFFFFFE; // not looked up yet

struct DescendantEntry {
    CEOID path[kMaxDepth]; // the root's child, grandchild, great-grandchild; empty slots 0
    SHORT level;           // index of this entry's person in the path; -1 for the root
};

// Parents and birth positions met during one build, so that the store is asked once per
// person although up to seven people's parents decide about each; and the fewest
// generations by which the person descends from the root, found before the scan.
struct KnownPerson {
    CEOID person; // 0: free slot
    CEOID father, mother;
    DWORD birthPosition;
    BYTE level; // 1 to kMaxDepth: a descendant of the root; 0: none within kMaxDepth
};
// An open-addressing table that grows with the persons met, so that an opening costs what
// the root's family asks for, not what the family file holds.
struct PersonCache {
    KnownPerson* slots;
    DWORD mask;
    DWORD used;
    bool marked; // every descendant within kMaxDepth has its level
};

// One descendant chart is open at a time; its values are rebuilt on every opening and
// re-root, and the gesture person beside them lives in charts.cpp.
struct DescendantChart {
    DescendantEntry entries[kEntrySlots];
    int count;
    // The entries as the tree shows them (item data indexes them): a re-root builds anew
    // while the old tree stays on the screen until it is filled again or the chart ends.
    DescendantEntry shown[kEntrySlots];
    int shownCount;
    BYTE generationCount[kMaxDepth];
    int unfold; // 0 to 2: the deepest level shown unfolded
    ProgressBar progress;
    HWND menuBar;
    PersonCache cache;
};
DescendantChart g_chart;

HWND Tree(HWND dlg) {
    return GetDlgItem(dlg, IDC_DESCENDANT_TREE);
}

CEOID EntryPersonOf(const DescendantEntry& e) {
    return e.level < 0 ? e.path[0] : e.path[e.level];
}

CEOID EntryPerson(LPARAM data) {
    return data >= 0 && data < g_chart.shownCount ? EntryPersonOf(g_chart.shown[data]) : kNoPerson;
}

CEOID Root() {
    return g_chart.entries[0].path[0];
}

// ---- The person cache --------------------------------------------------------------------

// Appends without letting bad_alloc through the dialog procedure; false without the memory.
bool PushBack(std::vector<CEOID>* list, CEOID person) {
    try {
        list->push_back(person);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

constexpr DWORD kFirstCacheSlots = 256;

void OpenCache() {
    g_chart.cache = PersonCache{};
    g_chart.cache.slots = static_cast<KnownPerson*>(
        LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, kFirstCacheSlots * sizeof(KnownPerson)));
    g_chart.cache.mask = g_chart.cache.slots ? kFirstCacheSlots - 1 : 0;
}

void CloseCache() {
    if (g_chart.cache.slots) LocalFree(g_chart.cache.slots);
    g_chart.cache = PersonCache{};
}

DWORD Home(CEOID person, DWORD mask) {
    return (person * 0x9E3779B1u) & mask;
}

// The person's slot: its entry, or the free slot where it belongs; null when there is no
// cache (out of memory: every question then goes to the store).
KnownPerson* Slot(CEOID person) {
    if (!g_chart.cache.slots) return nullptr;
    DWORD i = Home(person, g_chart.cache.mask);
    for (DWORD probes = 0; probes <= g_chart.cache.mask; ++probes) {
        KnownPerson& slot = g_chart.cache.slots[i];
        if (slot.person == person || slot.person == 0) return &slot;
        i = (i + 1) & g_chart.cache.mask;
    }
    return nullptr;
}

// Doubles the table once it is half full; false (table unchanged) without the memory.
bool GrowCache() {
    const DWORD size = g_chart.cache.mask + 1;
    if (g_chart.cache.used < size / 2) return true;
    if (size >= 0x40000000) return false;
    auto* slots = static_cast<KnownPerson*>(
        LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, 2 * size * sizeof(KnownPerson)));
    if (!slots) return false;
    const DWORD mask = 2 * size - 1;
    for (DWORD k = 0; k < size; ++k) {
        const KnownPerson& old = g_chart.cache.slots[k];
        if (old.person == 0) continue;
        DWORD i = Home(old.person, mask);
        while (slots[i].person != 0)
            i = (i + 1) & mask;
        slots[i] = old;
    }
    LocalFree(g_chart.cache.slots);
    g_chart.cache.slots = slots;
    g_chart.cache.mask = mask;
    return true;
}

// The cache's entry for the person, made (with the parents read) on first use.
// Null when the table is full and cannot grow. Slot pointers are valid until the next call.
KnownPerson* Known(CEOID person) {
    KnownPerson* slot = Slot(person);
    if (slot && slot->person == 0) {
        if (!GrowCache()) return nullptr;
        slot = Slot(person);
        ++g_chart.cache.used;
        slot->person = person;
        GetParents(person, &slot->father, &slot->mother);
        slot->birthPosition = kBirthUnknown;
        slot->level = 0;
    }
    return slot;
}

void ParentsOf(CEOID person, CEOID* father, CEOID* mother) {
    if (KnownPerson* known = Known(person)) {
        *father = known->father;
        *mother = known->mother;
    } else {
        GetParents(person, father, mother);
    }
}

// The position of the person's own Birth event in the event store (by first date, so an
// undated Birth comes before the dated ones); one without a Birth event sorts last.
DWORD BirthPosition(CEOID person) {
    KnownPerson* known = Known(person);
    if (known && known->birthPosition != kBirthUnknown) return known->birthPosition;
    CEOID birth = FindOwnEvent(person, EVENT_BIRTH);
    DWORD position = birth != kNoEvent ? IndexOfRecord(g_stores[STORE_EVENT], birth) : kNoBirth;
    if (known) known->birthPosition = position;
    return position;
}

// ---- Building ----------------------------------------------------------------------------

// Whether p descends from the root within k generations, father's line first; each ancestor
// on the line other than the root goes into path slot k - 1, the root's child highest.
bool DescendsWithin(CEOID p, int k, CEOID* path) {
    if (p == Root()) return true;
    if (k <= 0) return false;
    CEOID father, mother;
    ParentsOf(p, &father, &mother);
    for (CEOID parent : {father, mother}) {
        if (parent == kNoPerson || parent == 0 || !DescendsWithin(parent, k - 1, path)) continue;
        if (parent != Root()) path[k - 1] = parent;
        return true;
    }
    return false;
}

// Gives the children of `parent` found in its event list the level, unless they have one:
// a child's Birth names its parents, so it is in each parent's list; each one found there
// counts only when its own parents (GetParents, as the scan asks) include that parent. The
// children marked go into `marked`. False when the cache is full or there is no memory.
bool MarkChildren(CEOID parent, BYTE level, std::vector<CEOID>* marked) {
    bool room = true;
    EventList list;
    if (ReadEventList(parent, &list)) {
        for (DWORD k = 0; k < list.count && room; ++k) {
            EventLinks e;
            if (!ReadEventLinksOf(list.entries[k], &e) || e.type != EVENT_BIRTH ||
                (e.first != parent && e.second != parent) || e.principal == kNoPerson ||
                e.principal == 0 || e.principal == Root())
                continue;
            KnownPerson* child = Known(e.principal);
            if (!child) {
                room = false;
            } else if (child->level == 0 && (child->father == parent || child->mother == parent)) {
                child->level = level;
                room = PushBack(marked, e.principal);
            }
        }
    }
    FreeEventList(&list);
    return room;
}

// Gives every person who descends from the root within kMaxDepth generations the fewest
// generations between them: generation by generation, the children of those marked in the
// one before.
void MarkDescendants() {
    g_chart.cache.marked = false;
    std::vector<CEOID> generation, next;
    if (!g_chart.cache.slots || !MarkChildren(Root(), 1, &generation)) return;
    for (BYTE level = 2; level <= kMaxDepth; ++level) {
        next.clear();
        for (CEOID person : generation)
            if (!MarkChildren(person, level, &next)) return;
        generation.swap(next);
    }
    g_chart.cache.marked = true;
}

// Whether the scan needs to look at the person's lines: once the descendants are marked,
// only for one of them within the depth.
bool MayDescend(CEOID p, int depth) {
    if (!g_chart.cache.marked) return true;
    const KnownPerson* known = Slot(p);
    return known && known->person == p && known->level != 0 && known->level <= depth;
}

// Negative when a comes before b: a parent before its descendants, siblings by the positions
// of their Birth events, one without a Birth event last.
int CompareEntries(const DescendantEntry& a, const DescendantEntry& b, int depth) {
    for (int s = 0; s < depth; ++s) {
        if (a.path[s] == b.path[s]) continue;
        if (a.path[s] == kEmptySlot) return -1;
        if (b.path[s] == kEmptySlot) return 1;
        return BirthPosition(a.path[s]) < BirthPosition(b.path[s]) ? -1 : 1;
    }
    return 0;
}

void AddEntry(CEOID person, const CEOID* found, int depth) {
    DescendantEntry e{};
    int n = 0;
    for (int s = 0; s < depth; ++s)
        if (found[s] != kEmptySlot) e.path[n++] = found[s];
    e.path[n] = person;
    e.level = static_cast<SHORT>(n);
    g_chart.generationCount[n] += 1;
    int j = g_chart.count;
    while (j > 1 && CompareEntries(e, g_chart.entries[j - 1], depth) < 0) {
        g_chart.entries[j] = g_chart.entries[j - 1];
        --j;
    }
    g_chart.entries[j] = e;
    g_chart.count += 1;
}

void ShowUnfoldButtons(HWND dlg, int depth) {
    for (int j = 0; j < kMaxDepth; ++j) {
        wchar_t caption[8] = L"-";
        if (j < depth)
            swprintf(caption, 8, L"%hu", static_cast<unsigned short>(g_chart.generationCount[j]));
        SetDlgItemTextW(dlg, IDC_UNFOLD_1 + j, caption);
        ShowControl(dlg, IDC_UNFOLD_1 + j, true);
        EnableWindow(GetDlgItem(dlg, IDC_UNFOLD_1 + j), j <= g_chart.unfold);
    }
    CheckRadioButton(dlg, IDC_UNFOLD_1, IDC_UNFOLD_3, IDC_UNFOLD_1 + g_chart.unfold);
}

// A person the scan looks at, with the position it has in store order.
struct Candidate {
    DWORD position;
    CEOID person;
};

// The marked descendants within the depth, in store order: the persons the scan of every
// person would look at, in the order it would meet them. Null when nothing is marked or
// there is no memory; the caller frees the block.
Candidate* MarkedInStoreOrder(int depth, DWORD* count) {
    *count = 0;
    if (!g_chart.cache.marked) return nullptr;
    // A slot's own person is found at that slot, so its level answers MayDescend.
    auto within = [depth](const KnownPerson& slot) {
        return slot.person != 0 && slot.level != 0 && slot.level <= depth;
    };
    DWORD marked = 0;
    for (DWORD i = 0; i <= g_chart.cache.mask; ++i)
        if (within(g_chart.cache.slots[i])) ++marked;
    auto* found =
        static_cast<Candidate*>(LocalAlloc(LMEM_FIXED, (marked ? marked : 1) * sizeof(Candidate)));
    if (!found) return nullptr;
    for (DWORD i = 0; i <= g_chart.cache.mask; ++i) {
        CEOID p = g_chart.cache.slots[i].person;
        if (!within(g_chart.cache.slots[i]) || p == Root()) continue;
        DWORD position = IndexOfRecord(g_stores[STORE_PERSON], p);
        if (position != kNoPosition) found[(*count)++] = Candidate{position, p};
    }
    std::sort(found, found + *count,
              [](const Candidate& a, const Candidate& b) { return a.position < b.position; });
    return found;
}

// Every person of the family file in store order; false when a 100th entry was made. With
// the descendants marked, only they are looked at (in store order, so the entries come out
// the same); else every person, with a record read each.
bool Scan(HWND dlg, int depth) {
    const CEOID root = Root();
    g_chart.entries[0] = DescendantEntry{{root, 0, 0}, -1};
    g_chart.count = 1;
    for (BYTE& c : g_chart.generationCount)
        c = 0;
    HANDLE persons = g_stores[STORE_PERSON];
    DWORD marked = 0;
    Candidate* candidates = MarkedInStoreOrder(depth, &marked);
    const DWORD total = candidates ? marked : GetRecordCount(persons);
    ProgressDc bar(&g_chart.progress);
    BeginProgress(&g_chart.progress, total, bar);
    for (DWORD i = 0; i < total && g_chart.count < kEntrySlots; ++i) {
        CEOID p = candidates ? candidates[i].person : SeekToIndex(persons, i);
        if (p == 0) break;
        CEOID path[kMaxDepth] = {};
        if (p != root && MayDescend(p, depth) && DescendsWithin(p, depth, path))
            AddEntry(p, path, depth);
        StepProgress(&g_chart.progress, i, bar);
    }
    if (candidates) LocalFree(candidates);
    EndProgress(&g_chart.progress, bar);
    if (g_chart.count >= kEntrySlots) return false;
    ShowUnfoldButtons(dlg, depth);
    return true;
}

// Tries three generations, then fewer as the user agrees. False when no depth fits (the
// chart is then refused).
bool BuildWithDepthReduction(HWND dlg) {
    CEOID root = Root();
    GetParents(root, &g_currentCouple[0], &g_currentCouple[1]);
    OpenCache();
    MarkDescendants();
    bool built = false;
    for (int depth = kMaxDepth; depth > 0 && !built;) {
        if (Scan(dlg, depth)) {
            built = true;
            break;
        }
        wchar_t limit[8], n[8], fewer[8];
        swprintf(limit, 8, L"%d", kEntrySlots);
        if (depth == 1) {
            ShowMessage(dlg, IDS_MSG_CHART_TOO_MANY_CAPTION, IDS_MSG_CHART_TOO_MANY, kMsgError,
                        limit);
            break;
        }
        swprintf(n, 8, L"%d", depth);
        swprintf(fewer, 8, L"%d", depth - 1);
        if (ShowMessage(dlg, IDS_MSG_CHART_REDUCE_CAPTION, IDS_MSG_CHART_REDUCE, kMsgConfirm, limit,
                        n, fewer) != IDYES)
            break;
        RedrawWindow(dlg, nullptr, nullptr,
                     RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        depth -= 1;
        g_chart.unfold = depth - 1;
    }
    CloseCache();
    MenuBarButtonState(g_chart.menuBar, IDM_ROOT_FATHER, g_currentCouple[0] != kNoPerson);
    MenuBarButtonState(g_chart.menuBar, IDM_ROOT_MOTHER, g_currentCouple[1] != kNoPerson);
    return built;
}

void Fill(HWND dlg) {
    for (int i = 0; i < g_chart.count; ++i)
        g_chart.shown[i] = g_chart.entries[i];
    g_chart.shownCount = g_chart.count;
    ChartFill fill(Tree(dlg));
    // The root's entry counts as level -1.
    HTREEITEM root =
        fill.Insert(TVI_ROOT, Root(), fill.width + SCALEX(kLevelIndent - kLifespanRoom), 0);
    HTREEITEM last[kMaxDepth] = {};
    for (int i = 1; i < g_chart.count; ++i) {
        const DescendantEntry& e = g_chart.entries[i];
        HTREEITEM parent = e.level == 0 ? root : last[e.level - 1];
        if (!parent) parent = root;
        last[e.level] = fill.Insert(parent, EntryPersonOf(e),
                                    fill.width - SCALEX(kLevelIndent * e.level + kLifespanRoom), i);
    }
}

void Unfold(HWND dlg) {
    HWND tree = Tree(dlg);
    auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    if (!root) return;
    for (auto item = reinterpret_cast<HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(root)));
         item; item = reinterpret_cast<HTREEITEM>(SendMessageW(
                   tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)))) {
        TVITEMW tv{};
        tv.mask = TVIF_PARAM;
        tv.hItem = item;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        int level =
            tv.lParam > 0 && tv.lParam < g_chart.shownCount ? g_chart.shown[tv.lParam].level : 0;
        SendMessageW(tree, TVM_EXPAND, level >= g_chart.unfold ? TVE_COLLAPSE : TVE_EXPAND,
                     reinterpret_cast<LPARAM>(item));
    }
    SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(root));
}

// The person becomes the root; 107 ends the chart when none of the depths fits.
void Reroot(HWND dlg, CEOID person) {
    MakeChartPersonCurrent(person);
    g_chart.entries[0] = DescendantEntry{{person, 0, 0}, -1};
    g_chart.unfold = kMaxDepth - 1;
    if (!BuildWithDepthReduction(dlg)) {
        EndDialog(dlg, kChartShowPerson);
        return;
    }
    Fill(dlg);
    ClearChartSelection(Tree(dlg));
}

void OnTapped(HWND dlg, LPARAM data) {
    CEOID person = EntryPerson(data);
    if (data == 0 || person == kNoPerson)
        ClearChartSelection(Tree(dlg));
    else
        Reroot(dlg, person);
}

// The progress bar lies 7 pixels (at 96 DPI) above the visible bottom of the dialog (screen y),
// just above the menu bar; the tree ends where the bar begins, so that neither paints over the
// other, and the white background stops there too.
void SetUpTreeAndProgress(HWND dlg) {
    HWND tree = Tree(dlg);
    const int width = FitChartTree(dlg, tree, SCALEY(kTreeTop), SCALEY(kTreeMargin));
    RECT fitted;
    GetWindowRect(tree, &fitted);
    const int barTop = ChartVisibleBottom(dlg) - SCALEY(kProgressAboveBottom);
    PrepareScreenProgress(&g_chart.progress, dlg, barTop, kProgressThreshold);
    if (fitted.bottom > barTop + SCALEY(1))
        MoveWindow(tree, -SCALEX(1), SCALEY(kTreeTop), width + 2 * SCALEX(1),
                   barTop + SCALEY(1) - fitted.top, FALSE);
}

void OnInitDialog(HWND dlg) {
    g_chart.menuBar = CommonSetup(dlg, SHIDIF_DONEBUTTON, IDMB_DESCENDANT_CHART);
    SetUpTreeAndProgress(dlg);
    g_chartGesturePerson = kNoPerson;
    g_chart.shownCount = 0;
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    g_chart.unfold = kMaxDepth - 1;
    g_chart.entries[0] = DescendantEntry{{g_currentPerson, 0, 0}, -1};
    if (!BuildWithDepthReduction(dlg)) {
        EndDialog(dlg, 0);
        return;
    }
    Fill(dlg);
    SetFocus(Tree(dlg));
}

void OnCommand(HWND dlg, WPARAM wParam) {
    const int id = LOWORD(wParam);
    if (ChartCommonCommand(dlg, id)) return;
    switch (id) {
    case IDM_SWITCH_CHART: EndDialog(dlg, kChartAncestors); return;
    case IDC_UNFOLD_1:
    case IDC_UNFOLD_2:
    case IDC_UNFOLD_3:
        g_chart.unfold = id - IDC_UNFOLD_1;
        CheckRadioButton(dlg, IDC_UNFOLD_1, IDC_UNFOLD_3, id);
        Unfold(dlg);
        return;
    case IDM_ROOT_FATHER:
    case IDM_ROOT_MOTHER: {
        CEOID parent = g_currentCouple[id == IDM_ROOT_FATHER ? 0 : 1];
        if (parent != kNoPerson) Reroot(dlg, parent);
        return;
    }
    }
    CommonCommand(dlg, wParam);
}

BOOL OnEraseBackground(HWND dlg, HDC dc) {
    EraseScreenBackground(dlg, dc, StartupLabel(IDS_LBL_DESCENDANT_CHART),
                          ControlLeft(dlg, IDC_UNFOLD_1), &g_chart.progress);
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1);
    return TRUE;
}
} // namespace

INT_PTR CALLBACK DescendantChartProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dlg); return FALSE;
    case WM_COMMAND: OnCommand(dlg, wParam); return TRUE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom != IDC_DESCENDANT_TREE) return FALSE;
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, ChartTreeNotify(dlg, hdr, EntryPerson));
        return TRUE;
    }
    case kChartTapped: OnTapped(dlg, static_cast<LPARAM>(wParam)); return TRUE;
    case WM_CONTEXTMENU: ShowChartMenu(dlg, lParam); return TRUE;
    case WM_ERASEBKGND: return OnEraseBackground(dlg, reinterpret_cast<HDC>(wParam));
    case WM_SIZE:
        // Turned: the tree takes the new height, its names the new width.
        if (!Tree(dlg)) return TRUE;
        SetUpTreeAndProgress(dlg);
        if (g_chart.shownCount) {
            Fill(dlg);
            if (g_chart.unfold < kMaxDepth - 1) Unfold(dlg);
        }
        return TRUE;
    case WM_ACTIVATE: SipForActivation(0); return 0;
    }
    return FALSE;
}
