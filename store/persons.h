// Person records: names, sex and the references to the person's Birth and Died events.
#pragma once
#include "device/objstore/objstore.h"
#include "values/eventtypes.h"
#include "values/names.h"

// Person record properties; every record is written with all nine.
constexpr CEPROPID kPersonBirth = 0x13;      // CEVT_UI4, Birth event CEOID, -1 none
constexpr CEPROPID kPersonDeath = 0x10013;   // CEVT_UI4, Died event CEOID, -1 none
constexpr CEPROPID kPersonFlags = 0x20012;   // CEVT_UI2
constexpr CEPROPID kPersonSurname = 0x3001F; // CEVT_LPWSTR, first sort key
constexpr CEPROPID kPersonGiven1 = 0x4001F;  // second sort key
constexpr CEPROPID kPersonGiven2 = 0x5001F;  // third sort key
constexpr CEPROPID kPersonGiven3 = 0x6001F;
constexpr CEPROPID kPersonSuffix = 0x7001F;
constexpr CEPROPID kPersonReserved = 0x8001F; // written empty, never read

// Person flags: the sex code in bits 8 and 9, the filter-match bit 11.
constexpr WORD kPersonSexShift = 8;
constexpr WORD kPersonSexMask = 0x300;
constexpr WORD kPersonFilterMatch = 0x800;

// The sex code of person flags, bits 8 and 9. Their fourth value is no sex code (flags
// another program wrote, or 0xFFFF for flags that were not read) and reads as unknown, so
// a name never takes the colour of qualified dates.
constexpr WORD SexOfFlags(WORD flags) {
    const WORD sex = static_cast<WORD>((flags & kPersonSexMask) >> kPersonSexShift);
    return sex <= SEX_UNKNOWN ? sex : WORD{SEX_UNKNOWN};
}

// The identifier of name part k (0 surname ... 4 suffix).
constexpr CEPROPID PersonNameProp(int k) {
    return static_cast<CEPROPID>((3 + k) << 16 | 0x1F);
}

// Writes all nine properties in property order (record 0: a new record). The record's
// CEOID, 0 on failure.
CEOID WritePersonRecord(CEOID record, CEOID birth, CEOID death, WORD flags, const NameSet& names,
                        const wchar_t* reserved);
// Empties the name set, then reads the five name parts and the flags of the record in one
// read (no heap). A part longer than its buffer is cut to it. sex (optional) gets the sex
// code of the flags (SexOfFlags). 0 or the platform's error code (names empty then).
DWORD ReadPersonNames(HANDLE store, CEOID record, NameSet* names, WORD* sex);
// Writes the five name parts in one write; the record moves to its new sort position.
// The record's CEOID, 0 on failure.
CEOID WritePersonNames(CEOID record, const NameSet& names);
// Replaces bits 8 and 9 of the flags by the sex code, keeping the other bits (no write when
// they hold it already). The record's CEOID, 0 on failure.
CEOID SetPersonSex(CEOID record, WORD sex);
// The sex code of the flags (SexOfFlags); 2 (unknown) when the flags cannot be read.
WORD GetPersonSex(CEOID record);
// The index position (g_currentIndexPosition) becomes the person's position in the sort
// order; it stays as it is when the person is not in the store.
void FollowPersonInIndex(CEOID record);

// Creates a person with a Birth event naming the father and mother (-1 none) and enters
// the event into the three persons' lists; evaluates the person filter for the new person
// while it has criteria. The person's CEOID; 0 when the person or the Birth event cannot
// be written (nothing is left behind then).
CEOID CreatePerson(const NameSet& names, WORD sex, CEOID father, CEOID mother, DWORD date1,
                   DWORD date2, WORD qualifier);
// Unlinks the person from every event (deleting the events that would name nobody, the
// person's own child events and attributes, with their pages), deletes the person's event
// list, every note and citation page the person owns, and the person record.
void DeletePerson(CEOID record);

// What one row of the person list shows: names, sex, and the first dates of the Birth and
// Died events (0x80000000 when there is no such event).
struct PersonRow {
    CEOID person;
    NameSet names;
    WORD sex;
    DWORD birthDate;
    DWORD deathDate;
};
// Reads the row of the person at that position of the person store; the person's CEOID,
// 0 when there is no record there.
CEOID ReadPersonRow(DWORD position, PersonRow* row);
