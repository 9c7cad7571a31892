// The built-in table of the 50 event and fact types, addressed by event type code.
#pragma once
#include <windows.h>

constexpr int kEventTypeCount = 50;
constexpr int kEventTypeNameChars = 26;  // 25 and the terminator
constexpr int kEventTypeAbbrevChars = 5; // 4 and the terminator

// Event type codes that other code names.
enum : int {
    EVENT_ADOPTION = 0,
    EVENT_BIRTH = 1,
    EVENT_DIED = 2,
    EVENT_MARRIAGE = 6,
    EVENT_LDS_SEALING_CHILD = 22,
};

// Categories; 99 is never offered in a type list.
enum : BYTE {
    CATEGORY_GENERAL = 0,
    CATEGORY_RELIGIOUS = 1,
    CATEGORY_LDS = 2,
    CATEGORY_LEGAL = 3,
    CATEGORY_OTHER = 4,
    CATEGORY_ATTRIBUTE = 9,
    CATEGORY_NEVER_OFFERED = 99,
};
// The category filter value that stands for every event category.
constexpr int kCategoryFilterAllEvents = 5;
constexpr int kCategoryFilterCount = 6;

// Role codes of linked persons.
enum : BYTE {
    ROLE_NONE = 0,
    ROLE_MALE = 1,
    ROLE_FEMALE = 2,
    ROLE_PARTNER = 3, // sex opposite to the current person's
};

// Sex codes and the "any sex" restriction of a person chooser.
enum : BYTE {
    SEX_MALE = 0,
    SEX_FEMALE = 1,
    SEX_UNKNOWN = 2,
    SEX_ANY = 255,
};

struct EventType {
    BYTE category;
    wchar_t name[kEventTypeNameChars];
    wchar_t abbrev[kEventTypeAbbrevChars];
    BYTE countOrMaxLength; // linked-person count (events) or longest value text (attributes)
    BYTE firstRole;
    BYTE secondRole;
};

// Row order is part of the stored format: event records keep the row index. Texts start
// as the built-in English ones and are replaced once at start-up by LocaliseEventTypes.
extern EventType g_eventTypes[kEventTypeCount];

// Replaces every row's name and abbreviation by the library's strings (name of row c:
// 40300 + 2c, abbreviation: 40301 + 2c), cut to the field sizes.
void LocaliseEventTypes(HINSTANCE library);

// Row by code; codes outside 0-49 give null.
const EventType* EventTypeRow(int code);
bool IsCoupleEvent(int code);
bool IsAttribute(int code);

// Role labels, loaded at start-up into the start-up label buffers; the start-up sets these
// pointers to those buffers. A null pointer reads as an empty label.
struct RoleLabelTexts {
    const wchar_t* father;  // 40107
    const wchar_t* mother;  // 40108
    const wchar_t* fiance;  // 40400
    const wchar_t* fiancee; // 40401
    const wchar_t* husband; // 40402
    const wchar_t* wife;    // 40403
};
extern RoleLabelTexts g_roleLabels;

struct RoleLabelPair {
    const wchar_t* first;
    const wchar_t* second;
};
// The string identifiers of the pair of a type (0 for types without labels).
void RoleLabelIds(int code, UINT* first, UINT* second);
// The pair of label texts of a type out of `labels`; empty texts for types without labels.
RoleLabelPair RoleLabels(int code, const RoleLabelTexts& labels = g_roleLabels);
// Caption of linked person `slot` (0 or 1) in an event editor for the current person's
// sex: the first label, except that a couple event edited for a man shows the second label
// on the partner's field. Empty when the type names no person in that slot.
const wchar_t* LinkedPersonLabel(int code, int slot, int currentSex,
                                 const RoleLabelTexts& labels = g_roleLabels);

// The sex a person chooser for a linked person of that role is restricted to (SEX_ANY for
// any sex).
BYTE RoleToSexFilter(BYTE role, int currentSex);

// What a type list offers.
enum TypeListMode : int {
    TYPE_LIST_EVENTS = 0,     // by the category filter
    TYPE_LIST_ATTRIBUTES = 1, // category 9 only
    TYPE_LIST_COUPLE = 2,     // couple events of any category
};
// Writes the codes to offer, in table order, into `codes` (room for kEventTypeCount) and
// returns their number. The category filter is 0-4 (that category) or 5 (every event
// category); it counts only in TYPE_LIST_EVENTS.
int TypeList(int categoryFilter, TypeListMode mode, int* codes);
