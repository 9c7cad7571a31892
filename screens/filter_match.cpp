// Testing people against the person filter's criteria; the result lives in each person's
// filter-match bit, where the person index reads it.
#include "screens/filter_match.h"

#include "app/globals.h"
#include "store/eventlists.h"
#include "store/familyfile.h"
#include "store/events.h"
#include "store/filterstate.h"
#include "store/persons.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/dates.h"
#include "values/eventtypes.h"

#include <cwchar>

namespace {
// An event place holds at most 120 characters.
constexpr int kPlaceChars = 121;

// Properties 0 to 6 of a person: the event references, the flags, surname, given names.
constexpr CEPROPID kEvaluatedProps[7] = {kPersonBirth,  kPersonDeath,  kPersonFlags, kPersonSurname,
                                         kPersonGiven1, kPersonGiven2, kPersonGiven3};

void FoldText(wchar_t* text) {
    CharUpperBuffW(text, static_cast<DWORD>(wcslen(text)));
}

// What one evaluation has found of a person's own Birth and Died events; each is looked
// up once, when a criterion first needs it.
struct PersonEvents {
    CEOID person;
    bool birthKnown = false, deathKnown = false;
    CEOID birth = kNoEvent, death = kNoEvent;

    CEOID Birth() {
        if (!birthKnown) birth = FindOwnEvent(person, EVENT_BIRTH), birthKnown = true;
        return birth;
    }
    CEOID Death() {
        if (!deathKnown) death = FindOwnEvent(person, EVENT_DIED), deathKnown = true;
        return death;
    }
};

void ReadPlace(CEOID event, wchar_t* out) {
    out[0] = L'\0';
    if (event != kNoEvent)
        ReadStringProperty(g_stores[STORE_EVENT], event, kEventPlace, out, kPlaceChars);
}

bool PlaceMatches(const Criterion& c, CEOID event) {
    wchar_t place[kPlaceChars];
    ReadPlace(event, place);
    return TextMatches(c, place);
}

bool AnyPlaceMatches(const Criterion& c, CEOID person) {
    EventList list;
    bool found = false;
    if (ReadEventList(person, &list)) {
        for (DWORD k = 0; k < list.count && !found; ++k)
            found = PlaceMatches(c, list.entries[k]);
    }
    FreeEventList(&list);
    return found;
}

// A missing event compares as "00000000" with qualifier 0.
bool YearMatches(const Criterion& c, CEOID event) {
    DWORD date1 = kNoDate, date2 = kNoDate;
    WORD qualifier = 0;
    if (event != kNoEvent) ReadEventDates(event, &date1, &date2, &qualifier, nullptr);
    wchar_t key[kDateKeyChars];
    DateKey(qualifier, date1, date2, key);
    return YearKeyMatches(c.op, c.value, key, qualifier);
}

bool Matches(const Criterion& c, const RecordProps& props, PersonEvents* events) {
    switch (c.field) {
    case FIELD_SURNAME: return TextMatches(c, PropText(props, kPersonSurname));
    case FIELD_GIVEN_NAME:
        return TextMatches(c, PropText(props, kPersonGiven1)) ||
               TextMatches(c, PropText(props, kPersonGiven2)) ||
               TextMatches(c, PropText(props, kPersonGiven3));
    case FIELD_BIRTH_PLACE: return PlaceMatches(c, events->Birth());
    case FIELD_DEATH_PLACE: return events->Death() != kNoEvent && PlaceMatches(c, events->Death());
    case FIELD_ANY_PLACE: return AnyPlaceMatches(c, events->person);
    case FIELD_BIRTH_YEAR: return YearMatches(c, events->Birth());
    case FIELD_DEATH_YEAR: return events->Death() != kNoEvent && YearMatches(c, events->Death());
    }
    return false;
}

// Tests the criteria in slot order up to the first that fails, then writes the person's
// flags when the filter-match bit is to change. True when it changed.
bool EvaluateRecord(CEOID person, const RecordProps& props) {
    PersonEvents events{person};
    bool match = true;
    for (DWORD i = 0; i < g_filterCriteriaCount && i < kMaxCriteria && match; ++i)
        match = Matches(g_criteria[i], props, &events);
    const WORD flags = PropWord(props, kPersonFlags, 0);
    const WORD wanted = match ? flags | kPersonFilterMatch : flags & ~kPersonFilterMatch;
    if (wanted == flags) return false;
    WriteWordProperty(g_stores[STORE_PERSON], person, kPersonFlags, wanted);
    return true;
}

// Four characters of a and b compared: <0, 0, >0.
int Compare4(const wchar_t* a, const wchar_t* b) {
    return wcsncmp(a, b, 4);
}
} // namespace

void FoldCriterionValue(Criterion* criterion) {
    wcscpy(criterion->folded, criterion->value);
    FoldText(criterion->folded);
}

bool TextMatches(const Criterion& c, const wchar_t* text) {
    switch (c.op) {
    case TEXT_BEGINS: {
        const int length = static_cast<int>(wcslen(c.value));
        const int tested = static_cast<int>(wcsnlen(text, length));
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text, tested, c.value,
                              length) == CSTR_EQUAL;
    }
    case TEXT_CONTAINS: {
        wchar_t folded[kPlaceChars];
        wcsncpy(folded, text, kPlaceChars - 1);
        folded[kPlaceChars - 1] = L'\0';
        FoldText(folded);
        return wcsstr(folded, c.folded) != nullptr;
    }
    case TEXT_EMPTY: return text[0] == L'\0';
    }
    return false;
}

bool YearKeyMatches(WORD op, const wchar_t* value, const wchar_t* key, WORD qualifier) {
    const wchar_t* y1 = key;
    // The second date of a range: characters 9 to 12 of the 16-digit key.
    const wchar_t* y2 = wcslen(key) >= 12 ? key + 8 : L"0000";
    const bool unknown = Compare4(y1, L"0000") == 0;
    if (op == YEAR_UNKNOWN) return unknown;
    const int c1 = Compare4(y1, value);
    if (qualifier == 0) {
        switch (op) {
        case YEAR_IN: return c1 == 0;
        case YEAR_UP_TO: return c1 <= 0 && !unknown;
        case YEAR_FROM: return c1 >= 0;
        }
    } else if (qualifier == 1) {
        return (op == YEAR_IN && c1 >= 0) || (op == YEAR_UP_TO && c1 <= 0);
    } else if (qualifier == 2) {
        return op == YEAR_FROM && c1 >= 0;
    } else if (qualifier >= 6) {
        const int c2 = Compare4(y2, value);
        switch (op) {
        case YEAR_IN: return c1 == 0 && c2 == 0;
        case YEAR_UP_TO: return c2 <= 0;
        case YEAR_FROM: return c1 >= 0;
        }
    }
    return false; // approximate dates match only "not known"
}

void EvaluatePersonFilter(CEOID person) {
    RecordProps props;
    if (ReadRecordProps(g_stores[STORE_PERSON], person, 7, kEvaluatedProps, g_recordHeap, &props) ==
        0)
        return;
    EvaluateRecord(person, props);
    FreeRecordProps(&props);
}

bool EvaluateEveryPerson(ProgressBar* bar) {
    HANDLE store = g_stores[STORE_PERSON];
    DWORD count = GetRecordCount(store);
    if (count == 0xFFFFFFFF) count = 0;
    bool changed = false;
    BeginProgress(bar, count);
    if (count > 0 && SeekToFirst(store) != 0) {
        for (DWORD j = 0; j < count; ++j) {
            RecordProps props;
            // Auto-increment: each read moves on one record; the flag writes leave the
            // position alone (the flags are no sort key).
            CEOID person = ReadRecordProps(store, 0, 7, kEvaluatedProps, g_recordHeap, &props);
            if (person == 0) break;
            changed |= EvaluateRecord(person, props);
            FreeRecordProps(&props);
            StepProgress(bar, j);
        }
    }
    EndProgress(bar);
    return changed;
}
