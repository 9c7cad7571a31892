// Testing people against the person filter's criteria and keeping the result in each
// person's filter-match bit.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"
#include "draw/progress.h"
#include "screens/criterion.h"

// Upper-cases a criterion's value into its folded form.
void FoldCriterionValue(Criterion* criterion);

// The year comparison of one criterion with an event's date key (8 or 16 digits) and
// qualifier: the four-character comparisons by operator and qualifier.
bool YearKeyMatches(WORD op, const wchar_t* value, const wchar_t* key, WORD qualifier);
// The text comparison of one criterion with a tested text, letter case ignored.
bool TextMatches(const Criterion& criterion, const wchar_t* text);

// Evaluates the criteria in force for one person (read by CEOID) and writes the person's
// filter-match bit when it changes. The record layer calls it for a new person.
void EvaluatePersonFilter(CEOID person);

// Evaluates every person of the person store in sort order, with the progress bar, and
// writes the filter-match bits that change. With a map, also fills it with the store
// positions of the persons the filtered person index lists (the bit as stored afterwards,
// and the living-only choice), at most room of them, and sets *rows to their number. True
// when the filter-match bit of at least one person was to change.
bool EvaluateEveryPerson(ProgressBar* bar, DWORD* map = nullptr, DWORD room = 0,
                         DWORD* rows = nullptr);
