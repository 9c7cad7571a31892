// The relationship search: a depth-first, father-first walk over recorded parents, first
// from A collecting A's ancestors, then from B looking for A or one of them; the phrase
// is made from the resource library's templates and words.
#include "values/relationship.h"

#include "rsrc/resource.h"

#include <stdio.h>
#include <string.h>

RelationResult g_relation = {{0}, {{0}, 0}, {{0}, 0}, false, static_cast<CEOID>(-1)};

namespace {

constexpr CEOID kNone = static_cast<CEOID>(-1);

struct AncestorEntry {
    CEOID person;
    WORD remaining; // D for a parent, D - 1 for a grandparent, ...
    WORD path;      // one bit per generation, 1 for a mother, the first step highest
};

// The ancestor list lives from the relationship screen's opening to its closing; with it a
// hash set of its persons, so that the second pass tests membership in constant time.
struct AncestorList {
    AncestorEntry* entries;
    DWORD capacity;
    DWORD count;
    CEOID* set; // open addressing, 0 marks an empty slot (no record has CEOID 0)
    DWORD setMask;
    int depth;
    HMODULE resources;
    RelationLookup lookup;
};
AncestorList s_list;

// What the innermost success of a walk records.
struct Found {
    bool recorded;
    WORD remaining;
    CEOID person;
    int side; // 0 reached as a father, 1 as a mother
    WORD path;
};
Found s_found;

DWORD HashSlot(CEOID person) {
    return (person * 2654435761u) & s_list.setMask;
}

void AddToSet(CEOID person) {
    DWORD i = HashSlot(person);
    while (s_list.set[i] != 0) {
        if (s_list.set[i] == person) return;
        i = (i + 1) & s_list.setMask;
    }
    s_list.set[i] = person;
}

bool InSet(CEOID person) {
    for (DWORD i = HashSlot(person); s_list.set[i] != 0; i = (i + 1) & s_list.setMask)
        if (s_list.set[i] == person) return true;
    return false;
}

bool Walk(CEOID x, CEOID target, int d, WORD path, int pass);

// One parent p of the walked person, q the other parent, at remaining depth d.
bool TryParent(CEOID p, CEOID q, int side, CEOID target, int d, WORD path, int pass) {
    if (p == kNone) return false;
    WORD newPath = static_cast<WORD>(path << 1 | side);
    bool found;
    if (pass == 1) {
        if (s_list.count < s_list.capacity)
            s_list.entries[s_list.count++] = {p, static_cast<WORD>(d), newPath};
        found = p == target || Walk(p, target, d - 1, newPath, 1);
    } else {
        found = p == target || InSet(p) || Walk(p, target, d - 1, newPath, 2);
    }
    if (found && !s_found.recorded) {
        s_found = {true, static_cast<WORD>(d), p, side, newPath};
        g_relation.topPartner = q;
    }
    return found;
}

bool Walk(CEOID x, CEOID target, int d, WORD path, int pass) {
    if (d <= 0) return false;
    CEOID father, mother;
    s_list.lookup.parents(x, &father, &mother);
    return TryParent(father, mother, 0, target, d, path, pass) ||
           TryParent(mother, father, 1, target, d, path, pass);
}

// ---- Phrases ---------------------------------------------------------------------------

constexpr int kInsertChars = 41;   // an insert holds at most 40 characters
constexpr int kTemplateChars = 52; // a template at most 51

void LoadWord(UINT id, wchar_t* out) {
    if (!s_list.resources || LoadStringW(s_list.resources, id, out, kInsertChars) <= 0) out[0] = 0;
}

void Number(unsigned n, wchar_t* out) {
    swprintf(out, kInsertChars, L"%u", n);
}

void SetPhrase(const wchar_t* text) {
    wcsncpy(g_relation.phrase, text, kPhraseChars - 1);
    g_relation.phrase[kPhraseChars - 1] = 0;
}

// Formats the template with its numbered inserts (%1 to %4) into the phrase.
void FormatPhrase(UINT templateId, const wchar_t* a, const wchar_t* b = L"",
                  const wchar_t* c = L"") {
    wchar_t pattern[kTemplateChars];
    if (!s_list.resources ||
        LoadStringW(s_list.resources, templateId, pattern, kTemplateChars) <= 0)
        pattern[0] = 0;
    DWORD_PTR args[4] = {reinterpret_cast<DWORD_PTR>(a), reinterpret_cast<DWORD_PTR>(b),
                         reinterpret_cast<DWORD_PTR>(c), reinterpret_cast<DWORD_PTR>(L"")};
    wchar_t out[256];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, pattern, 0,
                             0, out, 256, reinterpret_cast<va_list*>(args));
    if (n == 0) out[0] = 0;
    SetPhrase(out);
}

// A word of a ladder of three (generations first..first + 2), then the third word repeated
// with "great" by count: words[k] holds the first-form id of rung k, the second form + 1.
void LadderPhrase(int n, int first, const UINT words[3], bool firstForm) {
    int rung = n - first;
    wchar_t word[kInsertChars];
    UINT form = firstForm ? 0 : 1;
    if (rung < 3) {
        LoadWord(words[rung] + form, word);
        FormatPhrase(IDS_REL_TPL_WORD, word);
        return;
    }
    wchar_t count[kInsertChars], great[kInsertChars];
    Number(static_cast<unsigned>(rung - 1), count);
    LoadWord(IDS_REL_GREAT, great);
    LoadWord(words[2] + form, word);
    FormatPhrase(IDS_REL_TPL_REPEATED, count, great, word);
}

const UINT kAncestorWords[3] = {IDS_REL_FATHER, IDS_REL_GRANDFATHER, IDS_REL_GREAT_GRANDFATHER};
const UINT kDescendantWords[3] = {IDS_REL_SON, IDS_REL_GRANDSON, IDS_REL_GREAT_GRANDSON};
const UINT kUncleWords[3] = {IDS_REL_UNCLE, IDS_REL_GREAT_UNCLE, IDS_REL_GREAT_GREAT_UNCLE};
const UINT kNephewWords[3] = {IDS_REL_NEPHEW, IDS_REL_GRAND_NEPHEW, IDS_REL_GREAT_GRAND_NEPHEW};

void CousinPhrase(int g, int h, bool firstForm) {
    int degree = (g < h ? g : h) - 1;
    int removal = g > h ? g - h : h - g;
    wchar_t word[kInsertChars], ordinal[kInsertChars], times[kInsertChars];
    LoadWord(firstForm ? IDS_REL_COUSIN_M : IDS_REL_COUSIN_F, word);
    Ordinal(static_cast<unsigned>(degree), ordinal, kInsertChars);
    if (removal == 0 && degree == 1) {
        SetPhrase(word);
    } else if (removal == 0) {
        FormatPhrase(IDS_REL_TPL_NTH_COUSIN, ordinal, word);
    } else if (removal == 1) {
        FormatPhrase(firstForm ? IDS_REL_TPL_ONCE_REMOVED_M : IDS_REL_TPL_ONCE_REMOVED_F, ordinal,
                     word);
    } else {
        Number(static_cast<unsigned>(removal), times);
        FormatPhrase(firstForm ? IDS_REL_TPL_TIMES_REMOVED_M : IDS_REL_TPL_TIMES_REMOVED_F, ordinal,
                     word, times);
    }
}

void NotFound(CEOID a, CEOID b, int depth) {
    g_relation.first = {{a}, 1};
    g_relation.second = {{b}, 1};
    g_relation.twoBranch = false;
    wchar_t n[kInsertChars];
    Number(static_cast<unsigned>(depth), n);
    FormatPhrase(IDS_REL_TPL_NOT_RELATED, n);
}

void FreeList() {
    if (s_list.entries) HeapFree(GetProcessHeap(), 0, s_list.entries);
    if (s_list.set) HeapFree(GetProcessHeap(), 0, s_list.set);
    s_list.entries = nullptr;
    s_list.set = nullptr;
    s_list.capacity = s_list.count = 0;
    s_list.depth = 0;
}

} // namespace

bool PrepareRelationship(HMODULE resources, int depth, const RelationLookup& lookup) {
    FreeList();
    s_list.resources = resources;
    s_list.lookup = lookup;
    if (depth < 1) depth = 1;
    if (depth > kMaxRelationDepth) depth = kMaxRelationDepth;
    DWORD capacity = 1u << (depth + 1);
    DWORD slots = capacity * 2;
    s_list.entries = static_cast<AncestorEntry*>(
        HeapAlloc(GetProcessHeap(), 0, capacity * sizeof(AncestorEntry)));
    s_list.set = static_cast<CEOID*>(HeapAlloc(GetProcessHeap(), 0, slots * sizeof(CEOID)));
    if (!s_list.entries || !s_list.set) {
        FreeList();
        return false;
    }
    s_list.capacity = capacity;
    s_list.setMask = slots - 1;
    s_list.depth = depth;
    return true;
}

void FreeRelationship() {
    FreeList();
}

void BuildChain(CEOID start, CEOID end, WORD path, int generations, RelationChain* chain) {
    chain->count = 0;
    unsigned mask = generations - 1 < 16 ? 1u << (generations - 1) : 0;
    CEOID current = start;
    for (int i = 0; i < generations && chain->count < kMaxChain - 1; i++) {
        chain->person[chain->count++] = current;
        CEOID father, mother;
        s_list.lookup.parents(current, &father, &mother);
        current = (path & mask) ? mother : father;
        mask >>= 1;
        if (current == end || current == kNone) break;
    }
    chain->person[chain->count++] = end;
}

void Ordinal(unsigned n, wchar_t* out, size_t capacity) {
    const wchar_t* suffix = L"th";
    switch (n % 10) {
    case 1: suffix = L"st"; break;
    case 2: suffix = L"nd"; break;
    case 3: suffix = L"rd"; break;
    }
    swprintf(out, capacity, L"%u%ls", n, suffix);
}

void Relate(CEOID a, CEOID b, int depth) {
    s_list.count = 0;
    g_relation.first.count = g_relation.second.count = 0;
    g_relation.twoBranch = true;
    g_relation.phrase[0] = 0;
    s_found.recorded = false;
    if (!s_list.entries || depth < 1 || depth > s_list.depth) {
        NotFound(a, b, depth);
        return;
    }
    WORD sexB = s_list.lookup.sex(b);
    // First pass: is B an ancestor of A? Collects A's ancestors on the way.
    if (Walk(a, b, depth, 0, 1)) {
        int g = depth - s_found.remaining + 1;
        LadderPhrase(g, 1, kAncestorWords, s_found.side == 0);
        BuildChain(a, b, s_found.path, g, &g_relation.first);
        g_relation.twoBranch = false;
        return;
    }
    memset(s_list.set, 0, (s_list.setMask + 1) * sizeof(CEOID));
    for (DWORD i = 0; i < s_list.count; i++)
        AddToSet(s_list.entries[i].person);
    // Second pass: from B to A or to one of A's ancestors.
    if (!Walk(b, a, depth, 0, 2)) {
        NotFound(a, b, depth);
        return;
    }
    int h = depth - s_found.remaining + 1;
    CEOID top = s_found.person;
    if (top == a) {
        LadderPhrase(h, 1, kDescendantWords, sexB == 0);
        BuildChain(b, a, s_found.path, h, &g_relation.first);
        g_relation.twoBranch = false;
        return;
    }
    DWORD k = 0;
    while (k < s_list.count && s_list.entries[k].person != top)
        k++;
    const AncestorEntry& entry = s_list.entries[k < s_list.count ? k : 0];
    int g = depth - entry.remaining + 1;
    bool male = sexB == 0;
    if (g == 1 && h == 1) {
        wchar_t word[kInsertChars];
        LoadWord(male ? IDS_REL_BROTHER : IDS_REL_SISTER, word);
        FormatPhrase(IDS_REL_TPL_WORD, word);
    } else if (g == 1) {
        LadderPhrase(h, 2, kNephewWords, male);
    } else if (h == 1) {
        LadderPhrase(g, 2, kUncleWords, male);
    } else {
        CousinPhrase(g, h, male);
    }
    BuildChain(a, top, entry.path, g, &g_relation.first);
    BuildChain(b, top, s_found.path, h, &g_relation.second);
    if (g_relation.topPartner == kNone && s_found.side == 1) g_relation.topPartner = top;
}
