// The 36 start-up labels and their capacities.
#include "values/startuplabels.h"

#include "rsrc/resource.h"

namespace {
// Each label's string id and capacity share an index with its text buffer in a parallel array.
// Loading fills the buffers from a resource library, and both lookups turn an id into that index
// by linear search. Before loading, the zero-initialised buffers read as empty texts.
struct LabelSpec {
    UINT id;
    // Includes the terminator, so 5 leaves room for four characters; must not exceed 26, the row
    // width of g_texts.
    int capacity;
};
// Rows may be reordered, but a row missing from the count would have capacity 0, for which
// LoadStringW stores a pointer instead of text.
const LabelSpec kLabels[kStartupLabelCount] = {
    {IDS_LBL_CHILD_ADOPTION, 5},
    {IDS_LBL_SIBLING_ADOPTION, 4},
    {IDS_LBL_ANCESTOR_CHART, 16},
    {IDS_LBL_CHILD_BIRTH, 5},
    {IDS_LBL_CRITERION_DELETE, 11},
    {IDS_LBL_FAMILY_FILES, 21},
    {IDS_LBL_DESCENDANT_CHART, 16},
    {IDS_LBL_TAB_EVENTS, 16},
    {IDS_LBL_TAB_ATTRIBUTES, 16},
    {IDS_LBL_ROLE_FATHER, 11},
    {IDS_LBL_ROLE_FIANCE, 9},
    {IDS_LBL_ROLE_FIANCEE, 9},
    {IDS_LBL_PERSON_FILTER, 16},
    {IDS_LBL_FIND_PERSON, 26},
    {IDS_LBL_ROLE_MOTHER, 11},
    {IDS_LBL_VIEW_OPTION, 21},
    {IDS_LBL_SOURCE_TAB_NOTES, 11},
    {IDS_LBL_EVENT_TYPES, 21},
    {IDS_LBL_ATTRIBUTE_TYPES, 21},
    {IDS_LBL_CHOOSE_PERSON, 21},
    {IDS_LBL_CRITERION_ADD, 11},
    {IDS_LBL_FILTER_CRITERION, 21},
    {IDS_LBL_TAB_SIBLINGS, 16},
    {IDS_LBL_SIBLING_BIRTH, 4},
    {IDS_LBL_ROLE_HUSBAND, 9},
    {IDS_LBL_ROLE_WIFE, 9},
    {IDS_LBL_NO_NAME, 26},
    {IDS_LBL_UNKNOWN_PARTNER, 16},
    {IDS_LBL_SOURCES, 11},
    {IDS_LBL_SOURCE_TAB_TITLE, 11},
    {IDS_LBL_SOURCE_TAB_AUTHOR, 11},
    {IDS_LBL_SOURCE_TAB_PUBLISHER, 11},
    {IDS_LBL_SOURCE_TAB_ARCHIVE, 21},
    {IDS_LBL_SOURCE, 11},
    {IDS_LBL_UNTITLED_SOURCE, 16},
    {IDS_LBL_SOUNDEX, 21},
};
// Room for the largest label; each label uses only its capacity.
wchar_t g_texts[kStartupLabelCount][26];

int IndexOf(UINT id) {
    for (int i = 0; i < kStartupLabelCount; ++i)
        if (kLabels[i].id == id) return i;
    return -1;
}
} // namespace

void LoadStartupLabels(HINSTANCE library) {
    for (int i = 0; i < kStartupLabelCount; ++i) {
        // Keeps a repeated load from leaving old text under an id the new library lacks.
        g_texts[i][0] = L'\0';
        LoadStringW(library, kLabels[i].id, g_texts[i], kLabels[i].capacity);
    }
}

// The pointer refers to the static buffer, so a later load changes the text behind it.
const wchar_t* StartupLabel(UINT id) {
    int i = IndexOf(id);
    return i < 0 ? L"" : g_texts[i];
}

int StartupLabelCapacity(UINT id) {
    int i = IndexOf(id);
    return i < 0 ? 0 : kLabels[i].capacity;
}
