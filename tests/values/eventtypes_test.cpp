/*
 * Checks the table of event types and the functions that read it by code, where a code is the
 * row's index. TypeList picks the codes to offer, and further functions derive the sex filter and
 * the labels for linked persons. The table is a writable global that LocaliseEventTypes changes in
 * place, so the test calling it saves and restores the rows for the others.
 */
#include "values/eventtypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<int> Offered(int filter, TypeListMode mode) {
    // Room for the whole table, so no filter can overrun it. TypeList returns how many codes it
    // wrote, and only those are copied.
    int codes[kEventTypeCount];
    int n = TypeList(filter, mode, codes);
    return std::vector<int>(codes, codes + n);
}

bool Contains(const std::vector<int>& v, int code) {
    for (int c : v)
        if (c == code) return true;
    return false;
}

TEST(EventTypeTable, RowsKeepTheirStoredMeaning) {
    // The rows are checked by index because the index is the code: inserting or moving a row would
    // change what an existing code means.
    EXPECT_STREQ(g_eventTypes[0].name, L"Adoption");
    EXPECT_STREQ(g_eventTypes[1].abbrev, L"Born");
    EXPECT_EQ(g_eventTypes[1].category, CATEGORY_NEVER_OFFERED);
    EXPECT_STREQ(g_eventTypes[22].name, L"LDS-Sealing Child");
    EXPECT_STREQ(g_eventTypes[38].abbrev, L"Cens");
    EXPECT_STREQ(g_eventTypes[48].abbrev, L"SSN");
    // For an attribute such as 48 this field limits the length of its text. For an event it counts
    // the linked persons, which is why LinkedPersonLabel must not read it the same way for both.
    EXPECT_EQ(g_eventTypes[48].countOrMaxLength, 11);
    EXPECT_EQ(g_eventTypes[41].countOrMaxLength, 248);
    for (int blank : {17, 39}) {
        EXPECT_STREQ(g_eventTypes[blank].name, L"");
        EXPECT_EQ(g_eventTypes[blank].category, CATEGORY_NEVER_OFFERED);
    }
    EXPECT_EQ(EventTypeRow(-1), nullptr);
    EXPECT_EQ(EventTypeRow(kEventTypeCount), nullptr);
}

TEST(EventTypeTable, CoupleAndAttributeTypes) {
    std::vector<int> couples, attributes;
    // Runs one step past both ends of the table, so -1 and kEventTypeCount must be turned down by
    // both functions rather than read as rows.
    for (int c = -1; c <= kEventTypeCount; ++c) {
        if (IsCoupleEvent(c)) couples.push_back(c);
        if (IsAttribute(c)) attributes.push_back(c);
    }
    EXPECT_EQ(couples, (std::vector<int>{3, 4, 6, 16, 23, 24, 25, 26, 27, 28}));
    EXPECT_EQ(attributes, (std::vector<int>{40, 41, 42, 43, 44, 45, 46, 47, 48, 49}));
}

TEST(TypeList, BlankRowsAndBirthAreNeverOffered) {
    for (TypeListMode mode : {TYPE_LIST_EVENTS, TYPE_LIST_ATTRIBUTES, TYPE_LIST_COUPLE})
        for (int filter = 0; filter <= kCategoryFilterAllEvents; ++filter) {
            std::vector<int> v = Offered(filter, mode);
            EXPECT_FALSE(Contains(v, 1) || Contains(v, 17) || Contains(v, 39))
                << "mode " << mode << " filter " << filter;
        }
}

TEST(TypeList, EveryEventCategory) {
    std::vector<int> v = Offered(kCategoryFilterAllEvents, TYPE_LIST_EVENTS);
    // Codes 0 to 39 are events. Without birth (1) and the blank rows 17 and 39, 37 of those 40
    // remain.
    EXPECT_EQ(v.size(), 37u);
    std::vector<int> expected;
    for (int c = 0; c < 40; ++c)
        if (c != 1 && c != 17 && c != 39) expected.push_back(c);
    EXPECT_EQ(v, expected);
}

TEST(TypeList, ModesAndSingleCategories) {
    // The five categories hold 7, 10, 5, 7 and 8 codes, together the 37 of the full event list.
    // Codes come in table order.
    struct Case {
        int filter;
        TypeListMode mode;
        std::vector<int> codes;
    } cases[] = {
        {0, TYPE_LIST_EVENTS, {0, 2, 3, 4, 5, 6, 7}},
        {1, TYPE_LIST_EVENTS, {8, 9, 10, 11, 12, 13, 14, 15, 16, 18}},
        {2, TYPE_LIST_EVENTS, {19, 20, 21, 22, 23}},
        {3, TYPE_LIST_EVENTS, {24, 25, 26, 27, 28, 29, 30}},
        {4, TYPE_LIST_EVENTS, {31, 32, 33, 34, 35, 36, 37, 38}},
        // The mode wins over the filter.
        {2, TYPE_LIST_ATTRIBUTES, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49}},
        {4, TYPE_LIST_COUPLE, {3, 4, 6, 16, 23, 24, 25, 26, 27, 28}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Offered(c.filter, c.mode), c.codes)
            << "filter " << c.filter << " mode " << c.mode;
}

TEST(TypeList, StrayFilterOffersEventsNotAttributes) {
    // A filter outside the known categories falls back to all events instead of giving an empty
    // list.
    EXPECT_EQ(Offered(9, TYPE_LIST_EVENTS), Offered(kCategoryFilterAllEvents, TYPE_LIST_EVENTS));
    EXPECT_EQ(Offered(-1, TYPE_LIST_EVENTS), Offered(kCategoryFilterAllEvents, TYPE_LIST_EVENTS));
}

TEST(RoleToSexFilter, ByRoleAndCurrentSex) {
    // A fixed role decides alone, whatever the current sex. A partner gets the opposite sex, or
    // any if the sex is unknown. No role and an unlisted one such as 7 do not restrict the choice.
    struct Case {
        BYTE role;
        int sex;
        BYTE expected;
    } cases[] = {
        {ROLE_MALE, SEX_FEMALE, SEX_MALE},
        {ROLE_FEMALE, SEX_MALE, SEX_FEMALE},
        {ROLE_PARTNER, SEX_MALE, SEX_FEMALE},
        {ROLE_PARTNER, SEX_FEMALE, SEX_MALE},
        {ROLE_PARTNER, SEX_UNKNOWN, SEX_ANY},
        {ROLE_NONE, SEX_MALE, SEX_ANY},
        {7, SEX_FEMALE, SEX_ANY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoleToSexFilter(c.role, c.sex), c.expected) << int(c.role) << "/" << c.sex;
}

// Three pairs, the man's label first in each. RoleLabels picks a pair, and LinkedPersonLabel picks
// from it.
const RoleLabelTexts kLabels = {L"Father", L"Mother", L"Fiance", L"Fiancee", L"Husband", L"Wife"};

TEST(RoleLabels, PairsByType) {
    // Events about a child take the parents' pair, 4 and 16 the fiancés' pair, and the other
    // couple events shown take husband and wife. Types without linked persons get two empty texts,
    // including the blank row 17.
    struct Case {
        int code;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {0, L"Father", L"Mother"},
        {1, L"Father", L"Mother"},
        {22, L"Father", L"Mother"},
        {3, L"Husband", L"Wife"},
        {6, L"Husband", L"Wife"},
        {23, L"Husband", L"Wife"},
        {28, L"Husband", L"Wife"},
        {4, L"Fiance", L"Fiancee"},
        {16, L"Fiance", L"Fiancee"},
        {2, L"", L""},
        {45, L"", L""},
        {17, L"", L""},
    };
    for (const Case& c : cases) {
        RoleLabelPair pair = RoleLabels(c.code, kLabels);
        EXPECT_STREQ(pair.first, c.first) << c.code;
        EXPECT_STREQ(pair.second, c.second) << c.code;
    }
}

TEST(RoleLabels, UnloadedLabelsReadEmpty) {
    // Labels that were never loaded must come back as empty strings, not as null pointers, so a
    // caller can display them directly.
    RoleLabelPair pair = RoleLabels(6, RoleLabelTexts{});
    EXPECT_STREQ(pair.first, L"");
    EXPECT_STREQ(pair.second, L"");
}

TEST(RoleLabels, EditorCaptions) {
    // A man's marriage names the woman: her field takes the second label.
    EXPECT_STREQ(LinkedPersonLabel(6, 0, SEX_MALE, kLabels), L"Wife");
    // The label names the other person: a woman's marriage asks for the husband. With the sex
    // unknown the first label is used.
    EXPECT_STREQ(LinkedPersonLabel(6, 0, SEX_FEMALE, kLabels), L"Husband");
    EXPECT_STREQ(LinkedPersonLabel(6, 0, SEX_UNKNOWN, kLabels), L"Husband");
    EXPECT_STREQ(LinkedPersonLabel(6, 1, SEX_FEMALE, kLabels), L""); // one linked person
    // A child event names both parents whoever it is edited for.
    EXPECT_STREQ(LinkedPersonLabel(0, 0, SEX_MALE, kLabels), L"Father");
    // For a child event the index selects the parent, 0 for the father and 1 for the mother, and
    // the sex passed in plays no part.
    EXPECT_STREQ(LinkedPersonLabel(0, 1, SEX_MALE, kLabels), L"Mother");
    EXPECT_STREQ(LinkedPersonLabel(2, 0, SEX_MALE, kLabels), L"");
    EXPECT_STREQ(LinkedPersonLabel(45, 0, SEX_MALE, kLabels), L""); // a limit, not a count
}

TEST(Localisation, ReplacesCutsAndKeepsMissingTexts) {
    // Every later test in this process reads the same table, so it is copied whole and put back at
    // the end. Only EXPECT checks stand in between, so a failed one still reaches the restore.
    EventType saved[kEventTypeCount];
    std::memcpy(saved, g_eventTypes, sizeof saved);

    // The module handle of the running program makes the test executable itself the source of the
    // translated texts.
    LocaliseEventTypes(GetModuleHandleW(nullptr));
    EXPECT_STREQ(g_eventTypes[0].name, L"Adoption in a very long t"); // 25 characters
    EXPECT_STREQ(g_eventTypes[0].abbrev, L"Adop");
    // A text that cannot be found leaves the built-in one in place, so a partial translation
    // leaves no blank names.
    EXPECT_STREQ(g_eventTypes[1].name, L"Birth"); // not in the library
    EXPECT_STREQ(g_eventTypes[1].abbrev, L"Born");
    EXPECT_STREQ(g_eventTypes[2].name, L"Tod");
    EXPECT_STREQ(g_eventTypes[2].abbrev, L"Tod");
    EXPECT_STREQ(g_eventTypes[6].name, L"Heirat");
    // Name and abbreviation are replaced separately, so one row can end up mixing both languages.
    EXPECT_STREQ(g_eventTypes[6].abbrev, L"Marr"); // only the name was translated
    // Only texts are translated. The category and the count drive TypeList and the label functions
    // and must stay as they were.
    EXPECT_EQ(g_eventTypes[0].category, saved[0].category);
    EXPECT_EQ(g_eventTypes[0].countOrMaxLength, saved[0].countOrMaxLength);

    std::memcpy(g_eventTypes, saved, sizeof saved);
}

} // namespace
