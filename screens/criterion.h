// The person filter's criteria (kept for the run of the program) and the criterion dialog
// (dialog 1015) that edits one of them.
#pragma once
#include <windows.h>

constexpr int kMaxCriteria = 3;
constexpr int kCriterionValueChars = 21; // 20 characters and the terminator

// What a criterion tests; fields from 5 on compare years, the others texts.
enum CriterionField : WORD {
    FIELD_SURNAME = 0,
    FIELD_GIVEN_NAME = 1, // any of the three given names
    FIELD_BIRTH_PLACE = 2,
    FIELD_DEATH_PLACE = 3,
    FIELD_ANY_PLACE = 4, // any event of the person's list
    FIELD_BIRTH_YEAR = 5,
    FIELD_DEATH_YEAR = 6,
    FIELD_COUNT = 7,
};
enum TextOperator : WORD { TEXT_BEGINS = 0, TEXT_CONTAINS = 1, TEXT_EMPTY = 2, TEXT_OP_COUNT = 3 };
enum YearOperator : WORD {
    YEAR_IN = 0,
    YEAR_UP_TO = 1,
    YEAR_FROM = 2,
    YEAR_UNKNOWN = 3,
    YEAR_OP_COUNT = 4,
};

struct Criterion {
    WORD field;
    WORD op;
    wchar_t value[kCriterionValueChars];  // year fields: four digits
    wchar_t folded[kCriterionValueChars]; // the value in upper case, for "contains"
};

// Slots 0 to g_filterCriteriaCount - 1 hold the criteria in force.
extern Criterion g_criteria[kMaxCriteria];

constexpr bool IsYearField(WORD field) {
    return field >= FIELD_BIRTH_YEAR;
}
// Text operator 2 and year operator 3 compare with nothing.
constexpr bool OperatorNeedsValue(WORD field, WORD op) {
    return IsYearField(field) ? op != YEAR_UNKNOWN : op != TEXT_EMPTY;
}

// Dialog results.
constexpr INT_PTR kCriterionStored = 104;

// Edits the criterion in `slot`: a new one (the first free slot, counted only when stored)
// or an existing one. 104 when it was stored; 0 when cancelled, the slot then as it was.
INT_PTR OpenCriterion(HWND owner, int slot, bool isNew);

INT_PTR CALLBACK CriterionProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
