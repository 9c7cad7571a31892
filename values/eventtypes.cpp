// The event and fact type table, its localisation and the rules read from it.
#include "values/eventtypes.h"
#include "rsrc/resource.h"

#include <cwchar>

// The built-in rows; localisation replaces the texts in place.
EventType g_eventTypes[kEventTypeCount] = {
    {0, L"Adoption", L"Adpd", 2, 1, 2},
    {99, L"Birth", L"Born", 2, 1, 2},
    {0, L"Died", L"Deat", 0, 0, 0},
    {0, L"Divorce", L"Div", 1, 3, 0},
    {0, L"Engagement", L"Enga", 1, 3, 0},
    {0, L"Graduation", L"Grad", 0, 0, 0},
    {0, L"Marriage", L"Marr", 1, 3, 0},
    {0, L"Retirement", L"Reti", 0, 0, 0},
    {1, L"Baptism", L"Bapm", 0, 0, 0},
    {1, L"Bar Mitzvah", L"Barm", 0, 0, 0},
    {1, L"Bas Mitzvah", L"Basm", 0, 0, 0},
    {1, L"Blessing", L"Bles", 0, 0, 0},
    {1, L"Christening (Child)", L"Chr", 0, 0, 0},
    {1, L"Christening (Adult)", L"Chra", 0, 0, 0},
    {1, L"Confirmation", L"Conf", 0, 0, 0},
    {1, L"First Communion", L"Fcom", 0, 0, 0},
    {1, L"Marriage Banns", L"Marb", 1, 3, 0},
    {99, L"", L"", 9, 0, 0},
    {1, L"Ordination", L"Ordn", 0, 0, 0},
    {2, L"LDS-Baptism", L"Bapl", 0, 0, 0},
    {2, L"LDS-Confirmation", L"Conl", 0, 0, 0},
    {2, L"LDS-Endowment", L"Endl", 0, 0, 0},
    {2, L"LDS-Sealing Child", L"Slgc", 2, 1, 2},
    {2, L"LDS-Sealing Spouse", L"Slgs", 1, 3, 0},
    {3, L"Annulment", L"Anul", 1, 3, 0},
    {3, L"File for Divorce", L"Divf", 1, 3, 0},
    {3, L"Marriage Contract", L"Marc", 1, 3, 0},
    {3, L"Marriage License", L"Marl", 1, 3, 0},
    {3, L"Marriage Settlement", L"Mars", 1, 3, 0},
    {3, L"Probate", L"Prob", 0, 0, 0},
    {3, L"Will", L"Will", 0, 0, 0},
    {4, L"Burial", L"Buri", 0, 0, 0},
    {4, L"Cremation", L"Crem", 0, 0, 0},
    {4, L"Emigration", L"Emig", 0, 0, 0},
    {4, L"Immigration", L"Immi", 0, 0, 0},
    {4, L"Naturalization", L"Natu", 0, 0, 0},
    {4, L"Publication", L"Publ", 0, 0, 0},
    {4, L"Residence", L"Resi", 0, 0, 0},
    {4, L"Census", L"Cens", 0, 0, 0},
    {99, L"", L"", 9, 0, 0},
    {9, L"Caste", L"Cast", 90, 0, 0},
    {9, L"Description", L"Dscr", 248, 0, 0},
    {9, L"Education", L"Educ", 248, 0, 0},
    {9, L"Identification Number", L"IDNo", 30, 0, 0},
    {9, L"Nationality", L"Nati", 120, 0, 0},
    {9, L"Occupation", L"Occu", 90, 0, 0},
    {9, L"Property", L"Prop", 248, 0, 0},
    {9, L"Religion", L"Reli", 90, 0, 0},
    {9, L"Social Security Number", L"SSN", 11, 0, 0},
    {9, L"Title", L"Titl", 120, 0, 0},
};

RoleLabelTexts g_roleLabels = {};

// Loads one string into a field of `chars` characters (terminator included); LoadStringW
// cuts a longer string to fit. A string the library lacks (or has empty) keeps the
// built-in text, so a partial translation still names every type.
static void LoadField(HINSTANCE library, UINT id, wchar_t* field, int chars) {
    // Sized for the longer of the two fields, so it also holds an abbreviation. Loading here first
    // leaves the field untouched when the string is missing, and since `chars` limits the load,
    // the copy always fits.
    wchar_t text[kEventTypeNameChars];
    if (LoadStringW(library, id, text, chars) > 0) wcscpy(field, text);
}

void LocaliseEventTypes(HINSTANCE library) {
    for (int c = 0; c < kEventTypeCount; ++c) {
        EventType& row = g_eventTypes[c];
        // Each code owns two consecutive identifiers, so row 2 uses offsets 4 and 5. The nameless
        // rows 17 and 39 use up theirs as well, which keeps later identifiers in step with the
        // codes.
        LoadField(library, IDS_EVENT_TYPE_FIRST + 2 * c, row.name, kEventTypeNameChars);
        LoadField(library, IDS_EVENT_TYPE_FIRST + 2 * c + 1, row.abbrev, kEventTypeAbbrevChars);
    }
}

const EventType* EventTypeRow(int code) {
    if (code < 0 || code >= kEventTypeCount) return nullptr;
    return &g_eventTypes[code];
}

bool IsCoupleEvent(int code) {
    const EventType* row = EventTypeRow(code);
    // The role column decides, not the category, because couple events are spread over categories
    // 0 to 3. An unknown code gives false through the null row.
    return row && row->firstRole == ROLE_PARTNER;
}

bool IsAttribute(int code) {
    const EventType* row = EventTypeRow(code);
    return row && row->category == CATEGORY_ATTRIBUTE;
}

void RoleLabelIds(int code, UINT* first, UINT* second) {
    *first = *second = 0;
    // These numbers are row indexes and must agree with the table's role columns: the first group
    // has the rows with roles 1 and 2, the other two together those with the partner role. A new
    // couple row left out here would pass IsCoupleEvent yet have no labels.
    switch (code) {
    case 0:
    case 1:
    case 22:
        *first = IDS_LBL_ROLE_FATHER;
        *second = IDS_LBL_ROLE_MOTHER;
        break;
    case 3:
    case 6:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
        *first = IDS_LBL_ROLE_HUSBAND;
        *second = IDS_LBL_ROLE_WIFE;
        break;
    case 4:
    case 16:
        *first = IDS_LBL_ROLE_FIANCE;
        *second = IDS_LBL_ROLE_FIANCEE;
        break;
    }
}

static const wchar_t* OrEmpty(const wchar_t* text) {
    return text ? text : L"";
}

// Identifier 0, which RoleLabelIds gives for a type without labels, matches no case and ends as
// the empty text.
static const wchar_t* LabelText(UINT id, const RoleLabelTexts& labels) {
    switch (id) {
    case IDS_LBL_ROLE_FATHER: return OrEmpty(labels.father);
    case IDS_LBL_ROLE_MOTHER: return OrEmpty(labels.mother);
    case IDS_LBL_ROLE_FIANCE: return OrEmpty(labels.fiance);
    case IDS_LBL_ROLE_FIANCEE: return OrEmpty(labels.fiancee);
    case IDS_LBL_ROLE_HUSBAND: return OrEmpty(labels.husband);
    case IDS_LBL_ROLE_WIFE: return OrEmpty(labels.wife);
    }
    return L"";
}

// Nothing is copied: the pair points into the buffers behind `labels` or at an empty literal, so
// it must not outlive those buffers.
RoleLabelPair RoleLabels(int code, const RoleLabelTexts& labels) {
    UINT first, second;
    RoleLabelIds(code, &first, &second);
    return {LabelText(first, labels), LabelText(second, labels)};
}

const wchar_t* LinkedPersonLabel(int code, int slot, int currentSex, const RoleLabelTexts& labels) {
    // The attribute test is needed because countOrMaxLength is a text length there: Caste has 90
    // and would otherwise accept slot 1. For events it is the number of people, so Died (0)
    // refuses every slot, Marriage (1) accepts only slot 0 and Adoption (2) accepts both.
    const EventType* row = EventTypeRow(code);
    if (!row || row->category == CATEGORY_ATTRIBUTE || slot < 0 || slot >= row->countOrMaxLength)
        return L"";
    RoleLabelPair pair = RoleLabels(code, labels);
    if (slot == 1) return pair.second;
    // The partner of a man is the woman, so her field takes the second label.
    if (IsCoupleEvent(code) && currentSex == SEX_MALE) return pair.second;
    // Reached by slot 0 of a parent event whatever the current sex, and by a couple event for a
    // woman or a person of unknown sex. Marriage edited for a woman thus shows the husband label.
    return pair.first;
}

// Role and sex codes are numbered differently (ROLE_MALE is 1, SEX_MALE is 0), so a role can't be
// passed on as a sex.
BYTE RoleToSexFilter(BYTE role, int currentSex) {
    switch (role) {
    case ROLE_MALE: return SEX_MALE;
    case ROLE_FEMALE: return SEX_FEMALE;
    case ROLE_PARTNER:
        if (currentSex == SEX_MALE) return SEX_FEMALE;
        if (currentSex == SEX_FEMALE) return SEX_MALE;
        // With the current person's sex unknown there is no opposite to restrict to.
        return SEX_ANY;
    }
    return SEX_ANY;
}

// Whether a row is offered: the first matching mode decides. A filter outside 0-4 counts
// as every event category, so a stray stored value never offers attributes in an event list.
static bool Offered(const EventType& row, int categoryFilter, TypeListMode mode) {
    // Must come before the last return, which would otherwise let category 99 through and offer
    // Birth and the two nameless rows in the list of all events.
    if (row.category == CATEGORY_NEVER_OFFERED) return false;
    // The category filter is ignored here, so Marriage (category 0) and Annulment (category 3)
    // appear in the same list.
    if (mode == TYPE_LIST_COUPLE) return row.firstRole == ROLE_PARTNER;
    if (mode == TYPE_LIST_ATTRIBUTES) return row.category == CATEGORY_ATTRIBUTE;
    if (categoryFilter >= CATEGORY_GENERAL && categoryFilter <= CATEGORY_OTHER)
        return row.category == categoryFilter;
    // Reached by filter 5 and by stray values such as -1 or 7.
    return row.category != CATEGORY_ATTRIBUTE;
}

// The position in `codes` is not the event type code, so a caller must map a list selection back
// through the array. Filter 0 in event mode gives 0, 2, 3, 4, 5, 6, 7, because Birth is skipped;
// position 1 is then code 2.
int TypeList(int categoryFilter, TypeListMode mode, int* codes) {
    int n = 0;
    for (int c = 0; c < kEventTypeCount; ++c)
        if (Offered(g_eventTypes[c], categoryFilter, mode)) codes[n++] = c;
    return n;
}
