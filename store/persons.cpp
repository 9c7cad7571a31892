// Person records: writing and reading names and sex, creating a person with a Birth event,
// and deleting a person with everything that names or belongs to the person.
#include "store/persons.h"

#include "store/changegroup.h"
#include "store/eventlists.h"
#include "store/events.h"
#include "store/filterstate.h"
#include "store/navigation.h"
#include "store/pages.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/storelayout.h"
#include "store/storestate.h"
#include "store/uihooks.h"
#include "values/eventtypes.h"

namespace {

// Reads and writes person records through the person store's handle in g_stores, looked up afresh
// on each call. Creating a person links two records both ways: the Birth event is written with the
// person's CEOID, then the event's CEOID goes back into the person record. Reading a list row
// follows those references into the event store to fetch the dates.
HANDLE PersonStore() {
    return g_stores[STORE_PERSON];
}

// The values only point at the texts in names, so names must stay alive until the record is
// written. v needs room for NAME_PART_COUNT values.
void FillNameProps(CEPROPVAL* v, const NameSet& names) {
    for (int k = 0; k < NAME_PART_COUNT; k++)
        v[k] = TextValue(PersonNameProp(k), names.part[k]);
}

void TakeNames(const RecordProps& props, NameSet* names) {
    for (int k = 0; k < NAME_PART_COUNT; k++)
        CopyPropText(props, PersonNameProp(k), names->part[k], kNamePartChars);
}

} // namespace

CEOID WritePersonRecord(CEOID record, CEOID birth, CEOID death, WORD flags, const NameSet& names,
                        const wchar_t* reserved) {
    CEPROPVAL v[9] = {LongValue(kPersonBirth, birth), LongValue(kPersonDeath, death),
                      WordValue(kPersonFlags, flags)};
    // The five name parts fill v[3] to v[7], which leaves v[8] for the reserved text.
    FillNameProps(v + 3, names);
    v[8] = TextValue(kPersonReserved, reserved);
    return CeWriteRecordProps(PersonStore(), record, 9, v);
}

DWORD ReadPersonNames(HANDLE store, CEOID record, NameSet* names, WORD* sex) {
    ClearNameSet(names);
    const CEPROPID ids[6] = {kPersonSurname, kPersonGiven1, kPersonGiven2,
                             kPersonGiven3,  kPersonSuffix, kPersonFlags};
    RecordProps props;
    if (ReadRecordProps(store, record, 6, ids, nullptr, &props) == 0) {
        return FailureCode();
    }
    TakeNames(props, names);
    // Missing flags read as 0xFFFF, whose sex bits give 3; SexOfFlags turns that into unknown.
    if (sex) *sex = SexOfFlags(PropWord(props, kPersonFlags, 0xFFFF));
    FreeRecordProps(&props);
    return 0;
}

CEOID WritePersonNames(CEOID record, const NameSet& names) {
    CEPROPVAL v[NAME_PART_COUNT];
    FillNameProps(v, names);
    return CeWriteRecordProps(PersonStore(), record, NAME_PART_COUNT, v);
}

CEOID SetPersonSex(CEOID record, WORD sex) {
    WORD flags;
    if (ReadWordProperty(PersonStore(), record, kPersonFlags, &flags) != 0) return 0;
    // Clears the old sex bits, then sets the new ones. With flags 0x900 and sex 2: 0x900 without
    // 0x300 is 0x800, and 0x200 added gives 0xA00, so the filter-match bit survives.
    const WORD wanted =
        static_cast<WORD>((flags & ~kPersonSexMask) | (sex << kPersonSexShift & kPersonSexMask));
    // The individual view writes the sex whenever it is left: most often it is unchanged.
    if (wanted == flags) return record;
    return WriteWordProperty(PersonStore(), record, kPersonFlags, wanted);
}

WORD GetPersonSex(CEOID record) {
    WORD flags;
    if (ReadWordProperty(PersonStore(), record, kPersonFlags, &flags) != 0) return 2;
    return SexOfFlags(flags);
}

void FollowPersonInIndex(CEOID record) {
    // IndexOfRecord reports a missing record as 0xFFFFFFFF, the same value as kNoPosition.
    DWORD position = IndexOfRecord(PersonStore(), record);
    if (position != kNoPosition) g_currentIndexPosition = position;
}

CEOID CreatePerson(const NameSet& names, WORD sex, CEOID father, CEOID mother, DWORD date1,
                   DWORD date2, WORD qualifier) {
    // One group: a person without a Birth, or a Birth missing from a list, is never written,
    // even when the device fills up halfway (an undo could not be written then either).
    ChangeGroup group;
    WORD flags = static_cast<WORD>(sex << kPersonSexShift & kPersonSexMask);
    // The person comes first because the event needs its CEOID; both event references start as
    // none.
    CEOID person = WritePersonRecord(0, kNoEvent, kNoEvent, flags, names, L"");
    if (person == 0) return 0;
    CEOID birth =
        WriteUnlistedEvent(person, father, mother, date1, date2, EVENT_BIRTH, qualifier, L"", L"");
    if (birth == 0) return 0;
    if (DWORD e = AddEventToLists(person, father, mother, birth, EVENT_BIRTH)) {
        SetLastError(e);
        return 0;
    }
    // Only now is the Birth event's CEOID known, so the person record gets it in a second write.
    if (WriteLongProperty(PersonStore(), person, kPersonBirth, birth) == 0) return 0;
    // Each failure return above leaves before Keep, so the group's changes are not kept.
    if (DWORD e = group.Keep()) {
        SetLastError(e);
        return 0;
    }
    // The person filter's evaluation hook: nothing happens while no criterion is set.
    if (g_filterCriteriaCount > 0 && g_evaluatePersonFilter) {
        // Makes the new person the store's current record before the hook runs.
        CeSeekDatabaseEx(PersonStore(), CEDB_SEEK_CEOID, person, 0, nullptr);
        g_evaluatePersonFilter(person);
    }
    return person;
}

// References and pages go first and the record last, while its CEOID still names a person.
void DeletePerson(CEOID record) {
    UnlinkPersonFromAllEvents(record);
    DeleteAllPagesOf(record);
    CeDeleteRecord(PersonStore(), record);
}

CEOID ReadPersonRow(DWORD position, PersonRow* row) {
    // The row gets its empty values before anything can fail, so a caller can show it even when 0
    // is returned.
    HANDLE store = PersonStore();
    ClearNameSet(&row->names);
    row->person = 0;
    row->sex = 2;
    row->birthDate = row->deathDate = 0x80000000;
    if (SeekToIndex(store, position) == 0) return 0;
    const CEPROPID ids[8] = {kPersonBirth,  kPersonDeath,  kPersonFlags,  kPersonSurname,
                             kPersonGiven1, kPersonGiven2, kPersonGiven3, kPersonSuffix};
    RecordProps props;
    // Record 0 reads the record just sought. On a store opened with CEDB_AUTOINCREMENT the read
    // also moves on, so each row seeks its own position again.
    CEOID person = ReadRecordProps(store, 0, 8, ids, g_recordHeap, &props);
    if (person == 0) return 0;
    row->person = person;
    TakeNames(props, &row->names);
    row->sex = SexOfFlags(PropWord(props, kPersonFlags, 0xFFFF));
    CEOID birth = PropLong(props, kPersonBirth, kNoEvent);
    CEOID death = PropLong(props, kPersonDeath, kNoEvent);
    FreeRecordProps(&props);
    HANDLE events = g_stores[STORE_EVENT];
    // The dates pass through this local because ReadLongProperty sets its output to 0xFFFFFFFF
    // before reading; a failed read would otherwise overwrite the row's 0x80000000.
    DWORD date;
    if (birth != kNoEvent && ReadLongProperty(events, birth, kEventDate1, &date) == 0)
        row->birthDate = date;
    if (death != kNoEvent && ReadLongProperty(events, death, kEventDate1, &date) == 0)
        row->deathDate = date;
    return person;
}
