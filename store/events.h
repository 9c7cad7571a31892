// Event records: one happening or attribute naming a principal and up to two linked
// persons. Writing, reading, deleting events and unlinking a person from them.
#pragma once
#include "device/objstore/objstore.h"
#include "store/navigation.h" // kNoPerson
#include "values/relationship.h"

// Event record properties; every write writes all nine.
constexpr CEPROPID kEventPrincipal = 0x13;    // CEVT_UI4, -1 none
constexpr CEPROPID kEventFirst = 0x10013;     // CEVT_UI4, father / female partner, -1 none
constexpr CEPROPID kEventSecond = 0x20013;    // CEVT_UI4, mother, -1 none
constexpr CEPROPID kEventDate1 = 0x30013;     // CEVT_UI4, the event store's sort key
constexpr CEPROPID kEventDate2 = 0x40013;     // CEVT_UI4
constexpr CEPROPID kEventType = 0x50012;      // CEVT_UI2, event type code
constexpr CEPROPID kEventQualifier = 0x60012; // CEVT_UI2, low three bits
constexpr CEPROPID kEventPlace = 0x7001F;     // CEVT_LPWSTR, at most 120 characters
constexpr CEPROPID kEventValue = 0x8001F;     // CEVT_LPWSTR, attribute value, at most 248

constexpr CEOID kNoEvent = static_cast<CEOID>(-1);

// The three persons and the type of an event.
struct EventLinks {
    CEOID principal;
    CEOID first;
    CEOID second;
    WORD type;
};

// Writes all nine properties (event 0: a new event). A new event goes into the lists of
// the persons it names; an existing one is re-positioned in them when reposition is set.
// A Died event becomes the death event of the current person. The event's CEOID, 0 when
// the write fails (no list is touched then).
CEOID WriteEventRecord(CEOID event, CEOID principal, CEOID first, CEOID second, DWORD date1,
                       DWORD date2, WORD type, WORD qualifier, const wchar_t* place,
                       const wchar_t* value, bool reposition);
// Writes a new event without entering it into any list (nor making it a death event): for
// writing a whole family file at once, whose lists BuildEventLists then writes. The event's
// CEOID, 0 when the write fails.
CEOID WriteUnlistedEvent(CEOID principal, CEOID first, CEOID second, DWORD date1, DWORD date2,
                         WORD type, WORD qualifier, const wchar_t* place, const wchar_t* value);
// Reads the persons and type of the event at that position of the event store. The
// event's CEOID, 0 when there is none or it cannot be read (links untouched then).
CEOID ReadEventLinks(DWORD position, EventLinks* links);
// The same for an event named by its CEOID; false when it cannot be read.
bool ReadEventLinksOf(CEOID event, EventLinks* links);
// Reads the dates: 0 or the platform's error code. date1 and date2 are 0x80000000 and the
// qualifier 0 until read; colour gets the date colour class (3 qualified, 2 exact).
DWORD ReadEventDates(CEOID event, DWORD* date1, DWORD* date2, WORD* qualifier, int* colour);
// The first and second linked persons; outputs untouched when the event cannot be read.
void GetEventParents(CEOID event, CEOID* father, CEOID* mother);
// The first event of the person's list whose principal is the person and whose type is
// the code; -1 when none.
CEOID FindOwnEvent(CEOID person, WORD type);
// The linked persons of the person's own Birth event; -1 and -1 when there is none.
void GetParents(CEOID person, CEOID* father, CEOID* mother);
// The relationship search's look-up over these stores: GetParents and GetPersonSex.
extern const RelationLookup kRecordRelationLookup;
// Removes the event at that position from its persons' lists, deletes its note and
// citation pages and the record. Nothing when it cannot be read.
void DeleteEvent(DWORD position);
// Takes the person out of one event (as when the person is deleted): the person's own
// child events and attributes, events of types naming nobody else, and events that would
// then name nobody are deleted with their pages; otherwise the person's slot becomes -1.
void UnlinkPersonFromEvent(CEOID person, CEOID event);
// Unlinks the person from every event of the person's list, then deletes the list record.
void UnlinkPersonFromAllEvents(CEOID person);
// Replaces the person in one slot of an existing event (as a view sets a parent): out of
// the old person's list (unless -1), the slot written, into the new person's list (unless
// -1). 0 or the platform's error code.
DWORD ChangeEventPerson(CEOID event, CEPROPID slot, CEOID oldPerson, CEOID newPerson);
