// Testing people against the person filter's criteria; the result lives in each person's
// filter-match bit, where the person index reads it.
#include "screens/filter_match.h"

#include "app/globals.h"
#include "store/changegroup.h"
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
#include <vector>

namespace {
// An event place holds at most 120 characters.
constexpr int kPlaceChars = 121;

// Properties 0 to 6 of a person: the event references, the flags, surname, given names.
constexpr CEPROPID kEvaluatedProps[7] = {kPersonBirth,  kPersonDeath,  kPersonFlags, kPersonSurname,
                                         kPersonGiven1, kPersonGiven2, kPersonGiven3};

void FoldText(wchar_t* text) {
    CharUpperBuffW(text, static_cast<DWORD>(wcslen(text)));
}

// What a criterion tests of one event: its place and its date key with the qualifier.
struct EventFacts {
    bool exists = false;
    wchar_t place[kPlaceChars] = L"";
    wchar_t key[kDateKeyChars] = L"00000000";
    WORD qualifier = 0;
};

// The event properties one read takes, for finding the person's own events (principal and
// type) and for testing them (place and dates) at once.
constexpr CEPROPID kEventProps[6] = {kEventPrincipal, kEventType,  kEventPlace,
                                     kEventDate1,     kEventDate2, kEventQualifier};

// What one evaluation has found of a person's events: the list is read once, and the own
// Birth and Died events (the first of the list whose principal is the person and whose type
// is the code, as FindOwnEvent finds them) each once, when a criterion first needs them.
// One read per event gives both the links and the tested values.
struct PersonEvents {
    CEOID person;
    bool listRead = false, listOk = false;
    EventList list{};
    bool birthKnown = false, deathKnown = false;
    EventFacts birth, death;

    ~PersonEvents() {
        if (listRead) FreeEventList(&list);
    }
    const EventList* List() {
        if (!listRead) listOk = ReadEventList(person, &list), listRead = true;
        return listOk ? &list : nullptr;
    }
    void FindOwn(WORD type, EventFacts* out) {
        const EventList* events = List();
        for (DWORD k = 0; events && k < events->count; ++k) {
            RecordProps props;
            if (ReadRecordProps(g_stores[STORE_EVENT], events->entries[k], 6, kEventProps,
                                g_recordHeap, &props) == 0)
                continue;
            if (PropLong(props, kEventPrincipal, kNoPerson) == person &&
                PropWord(props, kEventType, 0xFFFF) == type) {
                out->exists = true;
                CopyPropText(props, kEventPlace, out->place, kPlaceChars);
                out->qualifier = PropWord(props, kEventQualifier, 0) & 7;
                DateKey(out->qualifier, PropLong(props, kEventDate1, kNoDate),
                        PropLong(props, kEventDate2, kNoDate), out->key);
                FreeRecordProps(&props);
                return;
            }
            FreeRecordProps(&props);
        }
    }
    const EventFacts& Birth() {
        if (!birthKnown) FindOwn(EVENT_BIRTH, &birth), birthKnown = true;
        return birth;
    }
    const EventFacts& Death() {
        if (!deathKnown) FindOwn(EVENT_DIED, &death), deathKnown = true;
        return death;
    }
};

bool AnyPlaceMatches(const Criterion& c, PersonEvents* events) {
    const EventList* list = events->List();
    for (DWORD k = 0; list && k < list->count; ++k) {
        wchar_t place[kPlaceChars];
        ReadStringProperty(g_stores[STORE_EVENT], list->entries[k], kEventPlace, place,
                           kPlaceChars);
        if (TextMatches(c, place)) return true;
    }
    return false;
}

// A missing Birth event compares as "00000000" with qualifier 0.
bool YearMatches(const Criterion& c, const EventFacts& event) {
    return YearKeyMatches(c.op, c.value, event.key, event.qualifier);
}

bool Matches(const Criterion& c, const RecordProps& props, PersonEvents* events) {
    switch (c.field) {
    case FIELD_SURNAME: return TextMatches(c, PropText(props, kPersonSurname));
    case FIELD_GIVEN_NAME:
        return TextMatches(c, PropText(props, kPersonGiven1)) ||
               TextMatches(c, PropText(props, kPersonGiven2)) ||
               TextMatches(c, PropText(props, kPersonGiven3));
    case FIELD_BIRTH_PLACE: return TextMatches(c, events->Birth().place);
    case FIELD_DEATH_PLACE: return events->Death().exists && TextMatches(c, events->Death().place);
    case FIELD_ANY_PLACE: return AnyPlaceMatches(c, events);
    case FIELD_BIRTH_YEAR: return YearMatches(c, events->Birth());
    case FIELD_DEATH_YEAR: return events->Death().exists && YearMatches(c, events->Death());
    }
    return false;
}

// The name criteria test the person record alone; the others the person's events.
bool IsNameField(WORD field) {
    return field == FIELD_SURNAME || field == FIELD_GIVEN_NAME;
}

// Whether the person meets every criterion of one kind (names, or events), tested in slot
// order up to the first that fails. All criteria must hold, so testing the names first gives
// the same result and spares most persons the event reads.
bool MeetsCriteria(bool names, const RecordProps& props, PersonEvents* events) {
    for (DWORD i = 0; i < g_filterCriteriaCount && i < kMaxCriteria; ++i)
        if (IsNameField(g_criteria[i].field) == names && !Matches(g_criteria[i], props, events))
            return false;
    return true;
}

bool AnyEventCriterion() {
    for (DWORD i = 0; i < g_filterCriteriaCount && i < kMaxCriteria; ++i)
        if (!IsNameField(g_criteria[i].field)) return true;
    return false;
}

// The person's flags with the filter-match bit as the match says.
WORD WithMatch(WORD flags, bool match) {
    return match ? flags | kPersonFilterMatch : flags & ~kPersonFilterMatch;
}

const RecordProps kNoProps{nullptr, nullptr, nullptr, 0};

// What the evaluation reads of each person: the flags and the death event reference, and the
// names that the criteria test (a read decodes a record only as far as its last asked-for
// property). The number of properties.
WORD RunProps(CEPROPID* ids) {
    WORD n = 0;
    ids[n++] = kPersonFlags;
    ids[n++] = kPersonDeath;
    bool surname = false, given = false;
    for (DWORD i = 0; i < g_filterCriteriaCount && i < kMaxCriteria; ++i) {
        surname |= g_criteria[i].field == FIELD_SURNAME;
        given |= g_criteria[i].field == FIELD_GIVEN_NAME;
    }
    if (surname) ids[n++] = kPersonSurname;
    if (given) ids[n++] = kPersonGiven1, ids[n++] = kPersonGiven2, ids[n++] = kPersonGiven3;
    return n;
}

// Persons per read of the evaluation: their name criteria are tested while the run is read,
// their events and the bit writes after it (a run's reads may not call the object store).
constexpr DWORD kEvaluationRun = 2048;

// What the evaluation keeps of a person of the run being read.
struct RunPerson {
    CEOID person;
    WORD flags;
    bool living;  // no death event
    bool names;   // meets the name criteria
    WORD wanted;  // the flags with the bit of the evaluation
    bool written; // the flags were to change and the write went through
};

// Tests the events of the run's persons that met the name criteria and writes the flags
// that change, all of the run in one object-store group (one journal entry instead of one a
// person). The flags each person has afterwards are left in `wanted`. True when a bit was to
// change.
bool EvaluateRun(std::vector<RunPerson>* run, bool eventCriteria) {
    bool changed = false;
    for (RunPerson& p : *run) {
        bool match = p.names;
        if (match && eventCriteria) {
            PersonEvents events;
            events.person = p.person;
            match = MeetsCriteria(false, kNoProps, &events);
        }
        p.wanted = WithMatch(p.flags, match);
        p.written = false;
    }
    ChangeGroup group; // without a group the writes go one by one
    for (RunPerson& p : *run)
        if (p.wanted != p.flags) {
            changed = true;
            p.written =
                WriteWordProperty(g_stores[STORE_PERSON], p.person, kPersonFlags, p.wanted) != 0;
        }
    // A group that cannot be written takes every write of the run back.
    const bool kept = !group.open || group.Keep() == 0;
    for (RunPerson& p : *run)
        if (!kept || !p.written) p.wanted = p.flags;
    return changed;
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
        // Both sides in one letter case, as for "contains": over the value's length.
        const size_t length = wcslen(c.folded);
        wchar_t head[kCriterionValueChars];
        const size_t tested = wcsnlen(text, length);
        if (tested < length) return false;
        wmemcpy(head, text, length);
        head[length] = L'\0';
        FoldText(head);
        return wcscmp(head, c.folded) == 0;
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
    PersonEvents events;
    events.person = person;
    const bool match = MeetsCriteria(true, props, &events) && MeetsCriteria(false, props, &events);
    const WORD flags = PropWord(props, kPersonFlags, 0);
    if (WithMatch(flags, match) != flags)
        WriteWordProperty(g_stores[STORE_PERSON], person, kPersonFlags, WithMatch(flags, match));
    FreeRecordProps(&props);
}

bool EvaluateEveryPerson(ProgressBar* bar, DWORD* map, DWORD room, DWORD* rows) {
    HANDLE store = g_stores[STORE_PERSON];
    DWORD count = GetRecordCount(store);
    if (count == 0xFFFFFFFF) count = 0;
    const bool livingOnly = (g_optionFlags & kOptionLivingOnly) != 0;
    const bool eventCriteria = AnyEventCriterion();
    bool changed = false;
    DWORD found = 0;
    BeginProgress(bar, count);
    if (count > 0 && SeekToFirst(store) != 0) {
        // The person store is open with auto-increment: the records come in runs, in order;
        // the flag writes leave the position alone (the flags are no sort key).
        std::vector<RunPerson> run;
        run.reserve(kEvaluationRun);
        auto take = [&](CEOID person, const RecordProps& props) {
            run.push_back({person, PropWord(props, kPersonFlags, 0),
                           PropLong(props, kPersonDeath, kNoEvent) == kNoEvent,
                           MeetsCriteria(true, props, nullptr), 0, false});
        };
        CEPROPID asked[7];
        const WORD askedCount = RunProps(asked);
        DWORD j = 0;
        while (j < count) {
            const DWORD want = count - j < kEvaluationRun ? count - j : kEvaluationRun;
            run.clear();
            const DWORD read = ReadRecordRun(store, want, askedCount, asked, take);
            changed |= EvaluateRun(&run, eventCriteria);
            // The rows the person index shows for the bits as they are stored.
            for (const RunPerson& p : run) {
                if (map && (p.wanted & kPersonFilterMatch) && (!livingOnly || p.living) &&
                    found < room)
                    map[found++] = j;
                ++j;
            }
            if (j > 0) StepProgress(bar, j - 1);
            if (read < want) break;
        }
    }
    EndProgress(bar);
    if (rows) *rows = found;
    return changed;
}
