// Event records: the nine-property write that keeps the event lists in step, reads of an
// event's persons and dates, deleting events, and unlinking a deleted person.
#include "store/events.h"

#include "store/eventlists.h"
#include "store/navigation.h"
#include "store/pages.h"
#include "store/persons.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/storelayout.h"
#include "store/storestate.h"
#include "values/eventtypes.h"

namespace {

HANDLE EventStore() {
    return g_stores[STORE_EVENT];
}

const CEPROPID kLinkProps[4] = {kEventPrincipal, kEventFirst, kEventSecond, kEventType};

void TakeLinks(const RecordProps& props, EventLinks* links) {
    links->principal = PropLong(props, kEventPrincipal, kNoPerson);
    links->first = PropLong(props, kEventFirst, kNoPerson);
    links->second = PropLong(props, kEventSecond, kNoPerson);
    links->type = PropWord(props, kEventType, 0xFFFF);
}

// Child events (Adoption, Birth, LDS sealing of a child) go with their child.
bool IsChildEventType(WORD type) {
    return type == EVENT_ADOPTION || type == EVENT_BIRTH || type == EVENT_LDS_SEALING_CHILD;
}

// Whether an event of the type may name persons besides its principal. Attributes name
// only their principal (their table column is a length, not a count); a code outside the
// table is taken to name others, so that its other persons keep it.
bool TypeNamesOthers(WORD type) {
    const EventType* row = EventTypeRow(type);
    if (!row) return true;
    return row->category != CATEGORY_ATTRIBUTE && row->countOrMaxLength > 0;
}

// Deletes an event whose persons are known: out of their lists (except the list of a person
// being deleted, which goes as a whole), its pages, the record. A list that cannot be
// changed stops neither the others nor the deletion of the pages, so nothing stays behind
// that names the event.
void DeleteEventWithLinks(CEOID event, const EventLinks& links, CEOID listGoing = kNoPerson) {
    const CEOID persons[3] = {links.principal, links.first, links.second};
    for (CEOID person : persons)
        if (person != listGoing) RemoveEventFromList(person, event);
    DeleteAllPagesOf(event);
    CeDeleteRecord(EventStore(), event);
}

// Takes the person out of one event; listGoing: the person whose list is deleted afterwards.
void Unlink(CEOID person, CEOID event, CEOID listGoing) {
    EventLinks links;
    if (!ReadEventLinksOf(event, &links)) return;
    CEPROPID slot;
    bool othersNamed;
    if (person == links.principal) {
        if (IsChildEventType(links.type) || !TypeNamesOthers(links.type)) {
            DeleteEventWithLinks(event, links, listGoing);
            return;
        }
        slot = kEventPrincipal;
        othersNamed = links.first != kNoPerson || links.second != kNoPerson;
    } else if (person == links.first) {
        slot = kEventFirst;
        othersNamed = links.principal != kNoPerson || links.second != kNoPerson;
    } else if (person == links.second) {
        slot = kEventSecond;
        othersNamed = links.principal != kNoPerson || links.first != kNoPerson;
    } else {
        return;
    }
    // An event that would name nobody is deleted rather than left behind unreachable.
    if (othersNamed)
        WriteLongProperty(EventStore(), event, slot, kNoPerson);
    else
        DeleteEventWithLinks(event, links, listGoing);
}

// The links of the first event in the person's list that is the person's own of the type.
CEOID FindOwnEventLinks(CEOID person, WORD type, EventLinks* found) {
    EventList list;
    if (!ReadEventList(person, &list)) {
        FreeEventList(&list);
        return kNoEvent;
    }
    CEOID result = kNoEvent;
    for (DWORD k = 0; k < list.count; k++) {
        EventLinks links;
        if (ReadEventLinksOf(list.entries[k], &links) && links.principal == person &&
            links.type == type) {
            result = list.entries[k];
            *found = links;
            break;
        }
    }
    FreeEventList(&list);
    return result;
}

} // namespace

namespace {

CEOID WriteEventProps(CEOID event, CEOID principal, CEOID first, CEOID second, DWORD date1,
                      DWORD date2, WORD type, WORD qualifier, const wchar_t* place,
                      const wchar_t* value) {
    CEPROPVAL v[9] = {LongValue(kEventPrincipal, principal),
                      LongValue(kEventFirst, first),
                      LongValue(kEventSecond, second),
                      LongValue(kEventDate1, date1),
                      LongValue(kEventDate2, date2),
                      WordValue(kEventType, type),
                      WordValue(kEventQualifier, static_cast<WORD>(qualifier & 7)),
                      TextValue(kEventPlace, place),
                      TextValue(kEventValue, value)};
    return CeWriteRecordProps(EventStore(), event, 9, v);
}

} // namespace

CEOID WriteEventRecord(CEOID event, CEOID principal, CEOID first, CEOID second, DWORD date1,
                       DWORD date2, WORD type, WORD qualifier, const wchar_t* place,
                       const wchar_t* value, bool reposition) {
    CEOID oid = WriteEventProps(event, principal, first, second, date1, date2, type, qualifier,
                                place, value);
    if (oid == 0) return 0;
    if (event == 0)
        AddEventToLists(principal, first, second, oid, type);
    else if (reposition)
        RepositionEventInLists(principal, first, second, oid, type);
    if (type == EVENT_DIED && g_currentPerson != kNoPerson)
        WriteLongProperty(g_stores[STORE_PERSON], g_currentPerson, kPersonDeath, oid);
    return oid;
}

CEOID WriteUnlistedEvent(CEOID principal, CEOID first, CEOID second, DWORD date1, DWORD date2,
                         WORD type, WORD qualifier, const wchar_t* place, const wchar_t* value) {
    return WriteEventProps(0, principal, first, second, date1, date2, type, qualifier, place,
                           value);
}

CEOID ReadEventLinks(DWORD position, EventLinks* links) {
    if (SeekToIndex(EventStore(), position) == 0) return 0;
    RecordProps props;
    CEOID oid = ReadRecordProps(EventStore(), 0, 4, kLinkProps, g_recordHeap, &props);
    if (oid) TakeLinks(props, links);
    FreeRecordProps(&props);
    return oid;
}

bool ReadEventLinksOf(CEOID event, EventLinks* links) {
    if (event == 0 || event == kNoEvent) return false;
    RecordProps props;
    alignas(CEPROPVAL) BYTE buffer[4 * sizeof(CEPROPVAL)];
    CEOID oid = ReadRecordPropsInto(EventStore(), event, 4, kLinkProps, buffer, sizeof buffer,
                                    g_recordHeap, &props);
    if (oid) TakeLinks(props, links);
    FreeRecordProps(&props);
    return oid != 0;
}

DWORD ReadEventDates(CEOID event, DWORD* date1, DWORD* date2, WORD* qualifier, int* colour) {
    *date1 = *date2 = 0x80000000;
    *qualifier = 0;
    if (colour) *colour = 2;
    const CEPROPID ids[3] = {kEventDate1, kEventDate2, kEventQualifier};
    RecordProps props;
    if (ReadRecordProps(EventStore(), event, 3, ids, g_recordHeap, &props) == 0) {
        return FailureCode();
    }
    *date1 = PropLong(props, kEventDate1, 0x80000000);
    *date2 = PropLong(props, kEventDate2, 0x80000000);
    *qualifier = PropWord(props, kEventQualifier, 0) & 7;
    if (colour) *colour = *qualifier != 0 ? 3 : 2;
    FreeRecordProps(&props);
    return 0;
}

void GetEventParents(CEOID event, CEOID* father, CEOID* mother) {
    EventLinks links;
    if (!ReadEventLinksOf(event, &links)) return;
    *father = links.first;
    *mother = links.second;
}

CEOID FindOwnEvent(CEOID person, WORD type) {
    EventLinks links;
    return FindOwnEventLinks(person, type, &links);
}

void GetParents(CEOID person, CEOID* father, CEOID* mother) {
    EventLinks links;
    *father = *mother = kNoPerson;
    if (FindOwnEventLinks(person, EVENT_BIRTH, &links) == kNoEvent) return;
    *father = links.first;
    *mother = links.second;
}

const RelationLookup kRecordRelationLookup = {GetParents, GetPersonSex};

void DeleteEvent(DWORD position) {
    EventLinks links;
    CEOID event = ReadEventLinks(position, &links);
    if (event == 0) return;
    DeleteEventWithLinks(event, links);
}

DWORD ChangeEventPerson(CEOID event, CEPROPID slot, CEOID oldPerson, CEOID newPerson) {
    if (oldPerson != kNoPerson)
        if (DWORD e = RemoveEventFromList(oldPerson, event)) return e;
    if (WriteLongProperty(EventStore(), event, slot, newPerson) == 0) {
        return FailureCode();
    }
    return newPerson != kNoPerson ? AddEventToList(newPerson, event, false) : 0;
}

void UnlinkPersonFromEvent(CEOID person, CEOID event) {
    Unlink(person, event, kNoPerson);
}

void UnlinkPersonFromAllEvents(CEOID person) {
    HANDLE lists = g_stores[STORE_EVENTLIST];
    CEOID record = SeekFirstOwned(lists, person);
    if (record == 0) return;
    EventList list;
    bool read = ReadEventList(person, &list);
    if (read) {
        // Unlinking rewrites this person's list record; the copy read here stays as it was.
        for (DWORD k = 0; k < list.count; k++)
            UnlinkPersonFromEvent(person, list.entries[k]);
    }
    FreeEventList(&list);
    CeDeleteRecord(lists, record);
}
