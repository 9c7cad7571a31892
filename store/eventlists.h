// Event lists: per person, the CEOIDs of every event naming the person, in life order
// (the person's own Birth first, then the event store's date order).
#pragma once
#include "device/objstore/objstore.h"
#include "store/readprops.h"

// Event list record properties.
constexpr CEPROPID kListOwner = 0x13;     // CEVT_UI4, the person; the store's sort key
constexpr CEPROPID kListEvents = 0x10041; // CEVT_BLOB, 32-bit event CEOIDs

// Entry counts are 16-bit. Adding to a full list fails with this code and changes nothing.
constexpr DWORD kMaxListEntries = 65535;
constexpr DWORD kListFullError = ERROR_DATABASE_FULL;

// A person's list as read: the entries point into the read buffer, which for a list of up
// to 36 events is `small` (so a list is never copied, only passed by pointer).
struct EventList {
    RecordProps props;
    const CEOID* entries;
    DWORD count;
    alignas(CEPROPVAL) BYTE small[sizeof(CEPROPVAL) + 36 * sizeof(CEOID)];
};

// Reads the person's list; false when the person has no list record or it cannot be read.
// Free with FreeEventList (also after a false result).
bool ReadEventList(CEOID person, EventList* list);
void FreeEventList(EventList* list);

// Inserts the event into the person's list (person -1: nothing): at position 0 with the
// front flag, else in date order from position 1 on. Creates the list record when the
// person has none. 0 or the platform's error code; kListFullError on a full list.
DWORD AddEventToList(CEOID person, CEOID event, bool front);
// The principal (front flag for a Birth), then the first and second linked person;
// stops at the first failure.
DWORD AddEventToLists(CEOID principal, CEOID first, CEOID second, CEOID event, WORD type);
// Writes every person's list from the event store, for a family file whose events were
// written without lists (WriteUnlistedEvent) into an empty list store: each event once for
// each slot naming the person, the person's own Birth first, then the other events in the
// event store's order (as entering the events one at a time, the Birth first, orders them).
// 0 or the platform's error code; kListFullError when a person is named more than
// kMaxListEntries times.
DWORD BuildEventLists();

// An event of the event store and the persons it names (kNoPerson for none); birth: it is
// a Birth event.
struct EventSlots {
    CEOID event, principal, first, second;
    bool birth;
};
// Writes every person's list as BuildEventLists does, from the events given in the event
// store's order instead of the store itself (a writer that has them at hand).
DWORD WriteEventLists(const EventSlots* events, DWORD count);
// Removes the first entry naming the event; succeeds without change when there is none,
// or the person has no list.
DWORD RemoveEventFromList(CEOID person, CEOID event);
// The three persons in turn, stopping at the first failure; when all succeed, deletes
// every note and citation page the event owns.
DWORD RemoveEventFromLists(CEOID principal, CEOID first, CEOID second, CEOID event);
// Moves the event to its date-order place after a date change (may move it to 0).
DWORD RepositionEventInList(CEOID person, CEOID event);
// The principal, then the first and second linked person, stopping at the first failure;
// for a Birth only the parents' lists (the child's keeps its Birth first).
DWORD RepositionEventInLists(CEOID principal, CEOID first, CEOID second, CEOID event, WORD type);
