// Event lists: reading, inserting in life order, removing and re-positioning entries.
// Each change is one read and one write of the person's list record.
#include "store/eventlists.h"

#include "store/events.h"
#include "store/familyfile.h"
#include "store/pages.h"
#include "store/records.h"
#include "store/storelayout.h"
#include "store/storestate.h"
#include "values/eventtypes.h"

#include <string.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

HANDLE ListStore() {
    return g_stores[STORE_EVENTLIST];
}
HANDLE EventStore() {
    return g_stores[STORE_EVENT];
}

// Reads the list record the list store is positioned at.
bool ReadCurrentList(EventList* list) {
    CEPROPID id = kListEvents;
    // Emptied before the read, so a failed read or a record without the property leaves an empty
    // list rather than stale pointers.
    list->entries = nullptr;
    list->count = 0;
    if (ReadRecordPropsInto(ListStore(), 0, 1, &id, list->small, sizeof list->small, g_recordHeap,
                            &list->props) == 0)
        return false;
    if (const CEPROPVAL* v = FindProp(list->props, kListEvents)) {
        list->entries = reinterpret_cast<const CEOID*>(v->val.blob.lpb);
        // The blob's size is in bytes and an entry takes 4, so 12 bytes are 3 entries. The entries
        // are not copied: they point into the data just read and are valid only until
        // FreeEventList.
        list->count = v->val.blob.lpb ? v->val.blob.dwCount / 4 : 0;
    }
    return true;
}

// Only the entries are written; the record keeps its owner. A count of 0 leaves the person an
// empty list record, which later additions use again.
DWORD WriteList(CEOID record, const CEOID* entries, DWORD count) {
    CEPROPVAL v = {};
    v.propid = kListEvents;
    v.val.blob.dwCount = count * 4;
    v.val.blob.lpb = reinterpret_cast<LPBYTE>(const_cast<CEOID*>(entries));
    return CeWriteRecordProps(ListStore(), record, 1, &v) ? 0 : FailureCode();
}

// Room for at least one entry, so that removing the last event still yields a buffer and null
// means only that memory ran out.
CEOID* AllocEntries(DWORD count) {
    return static_cast<CEOID*>(HeapAlloc(GetProcessHeap(), 0, count ? count * 4 : 4));
}
void FreeEntries(CEOID* entries) {
    HeapFree(GetProcessHeap(), 0, entries);
}

} // namespace

// The seek places the list store on the person's record, which ReadCurrentList then reads. False
// covers both a person without a record and a failed read; the list is empty in either case.
bool ReadEventList(CEOID person, EventList* list) {
    list->props = RecordProps{};
    list->entries = nullptr;
    list->count = 0;
    if (SeekFirstOwned(ListStore(), person) == 0) return false;
    return ReadCurrentList(list);
}

void FreeEventList(EventList* list) {
    FreeRecordProps(&list->props);
    list->entries = nullptr;
    list->count = 0;
}

// An unused seat (-1) counts as success, so callers can pass all three persons of an event
// unchecked.
DWORD AddEventToList(CEOID person, CEOID event, bool front) {
    if (person == static_cast<CEOID>(-1)) return 0;
    CEOID record = SeekFirstOwned(ListStore(), person);
    // The person's first event creates the record, with its owner and this single entry; there is
    // nothing to order yet.
    if (record == 0) {
        CEPROPVAL v[2] = {};
        v[0].propid = kListOwner;
        v[0].val.ulVal = person;
        v[1].propid = kListEvents;
        v[1].val.blob.dwCount = 4;
        v[1].val.blob.lpb = reinterpret_cast<LPBYTE>(&event);
        return CeWriteRecordProps(ListStore(), 0, 2, v) ? 0 : FailureCode();
    }
    EventList list;
    if (!ReadCurrentList(&list)) return FailureCode();
    DWORD n = list.count;
    if (n >= kMaxListEntries) {
        FreeEventList(&list);
        return kListFullError;
    }
    CEOID* entries = AllocEntries(n + 1);
    if (!entries) {
        FreeEventList(&list);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    DWORD k = 0;
    // The place follows the event store's order, but entry 0 is never compared and stays first. If
    // the entries stand at store positions 9, 3 and 7 and the new event at 5, the search passes 3,
    // stops at 7 with k = 2 and gives 9, 3, 5, 7. With `front`, k stays 0.
    if (!front && n > 0) {
        DWORD p = IndexOfRecord(EventStore(), event);
        for (k = 1; k < n && IndexOfRecord(EventStore(), list.entries[k]) < p; k++) {
        }
    }
    memcpy(entries, list.entries, k * 4);
    entries[k] = event;
    memcpy(entries + k + 1, list.entries + k, (n - k) * 4);
    // Freed only after both copies, since list.entries points into this data.
    FreeEventList(&list);
    DWORD result = WriteList(record, entries, n + 1);
    FreeEntries(entries);
    return result;
}

// Only the principal's list takes a type 1 event at the front; the other two persons get it in
// store order. The first error ends the work, and entries already added stay.
DWORD AddEventToLists(CEOID principal, CEOID first, CEOID second, CEOID event, WORD type) {
    if (DWORD e = AddEventToList(principal, event, type == 1)) return e;
    if (DWORD e = AddEventToList(first, event, false)) return e;
    return AddEventToList(second, event, false);
}

// Writes all lists in one go from slots that must be in event store order. Each person gets a new
// record without a search for an old one, so the list store must not yet hold lists for these
// persons.
DWORD WriteEventLists(const EventSlots* events, DWORD count) {
    // One entry per slot naming a person: the person, the event's place in the list (the
    // principal's Birth before everything else, then the event store's order) and the event.
    struct Entry {
        CEOID person;
        CEOID event;
        std::uint64_t place;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count) * 2);
    for (DWORD i = 0; i < count; ++i) {
        const EventSlots& e = events[i];
        // Bit 32 lifts ordinary places above every Birth place, which is the bare slot number. A
        // marriage in slot 0 gets 4294967296 and the principal's Birth in slot 1 gets 1, so the
        // Birth sorts first.
        const std::uint64_t place = std::uint64_t{1} << 32 | i;
        if (e.principal != kNoPerson)
            entries.push_back({e.principal, e.event, e.birth ? i : place});
        if (e.first != kNoPerson) entries.push_back({e.first, e.event, place});
        if (e.second != kNoPerson) entries.push_back({e.second, e.event, place});
    }
    // Brings each person's entries together in one run, ordered by place. Equal places within a
    // run can only be one event naming the person twice, so an unstable sort does no harm.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.person != b.person ? a.person < b.person : a.place < b.place;
    });
    std::vector<CEOID> list;
    for (std::size_t k = 0; k < entries.size();) {
        CEOID person = entries[k].person;
        list.clear();
        // This loop alone moves k on, to the start of the next person's run.
        for (; k < entries.size() && entries[k].person == person; ++k)
            list.push_back(entries[k].event);
        // A list may be exactly full, as in AddEventToList. Lists of persons earlier in the sort
        // are already written when this returns.
        if (list.size() > kMaxListEntries) return kListFullError;
        CEPROPVAL v[2] = {};
        v[0].propid = kListOwner;
        v[0].val.ulVal = person;
        v[1].propid = kListEvents;
        v[1].val.blob.dwCount = static_cast<DWORD>(list.size() * 4);
        v[1].val.blob.lpb = reinterpret_cast<LPBYTE>(list.data());
        if (!CeWriteRecordProps(ListStore(), 0, 2, v)) return FailureCode();
    }
    return 0;
}

// Reads the whole event store in its own order, so that a slot's number is the event's position
// there, and writes lists only after every event has been read.
DWORD BuildEventLists() {
    HANDLE events = EventStore();
    DWORD count = GetRecordCount(events);
    if (count == 0xFFFFFFFF) return FailureCode();
    std::vector<EventSlots> slots(count);
    const CEPROPID ids[4] = {kEventPrincipal, kEventFirst, kEventSecond, kEventType};
    // An empty store has no first record, and the seek's 0 would be taken for a failure.
    if (count && !SeekToFirst(events)) return FailureCode();
    for (DWORD i = 0; i < count; ++i) {
        // The event store moves on by itself after a read; four numbers fit the buffer.
        RecordProps props;
        alignas(CEPROPVAL) BYTE buffer[4 * sizeof(CEPROPVAL)];
        CEOID event =
            ReadRecordPropsInto(events, 0, 4, ids, buffer, sizeof buffer, g_recordHeap, &props);
        if (!event) return FailureCode();
        // A missing person property reads as kNoPerson and gives no list entry. The values are
        // taken over before the record's data is freed.
        slots[i] = {event, PropLong(props, kEventPrincipal, kNoPerson),
                    PropLong(props, kEventFirst, kNoPerson),
                    PropLong(props, kEventSecond, kNoPerson),
                    PropWord(props, kEventType, 0xFFFF) == EVENT_BIRTH};
        FreeRecordProps(&props);
    }
    return WriteEventLists(slots.data(), count);
}

// A person without a list, or a list without the event, counts as success, so a removal can be
// repeated. Only the first matching entry goes.
DWORD RemoveEventFromList(CEOID person, CEOID event) {
    if (person == static_cast<CEOID>(-1)) return 0;
    CEOID record = SeekFirstOwned(ListStore(), person);
    if (record == 0) return 0;
    EventList list;
    if (!ReadCurrentList(&list)) return FailureCode();
    DWORD n = list.count, k = 0;
    while (k < n && list.entries[k] != event)
        k++;
    if (k == n) {
        FreeEventList(&list);
        return 0;
    }
    CEOID* entries = AllocEntries(n - 1);
    if (!entries) {
        FreeEventList(&list);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    memcpy(entries, list.entries, k * 4);
    memcpy(entries + k, list.entries + k + 1, (n - k - 1) * 4);
    FreeEventList(&list);
    DWORD result = WriteList(record, entries, n - 1);
    FreeEntries(entries);
    return result;
}

// The event's pages go last, once all three lists are free of it. After an error they are still
// there, and a second call passes over the lists already done.
DWORD RemoveEventFromLists(CEOID principal, CEOID first, CEOID second, CEOID event) {
    if (DWORD e = RemoveEventFromList(principal, event)) return e;
    if (DWORD e = RemoveEventFromList(first, event)) return e;
    if (DWORD e = RemoveEventFromList(second, event)) return e;
    DeleteAllPagesOf(event);
    return 0;
}

// Moves an event to its new place after its position in the event store has changed; the other
// entries keep their order among themselves.
DWORD RepositionEventInList(CEOID person, CEOID event) {
    if (person == static_cast<CEOID>(-1)) return 0;
    CEOID record = SeekFirstOwned(ListStore(), person);
    if (record == 0) return 0;
    EventList list;
    if (!ReadCurrentList(&list)) return FailureCode();
    DWORD p = IndexOfRecord(EventStore(), event);
    const DWORD unset = 0xFFFFFFFF;
    DWORD n = list.count, current = unset, target = unset;
    // The target is the place in the finished list: just before the first other entry that stands
    // later in the store. If that entry lies behind the event, taking the event out shifts it down
    // by one, hence k - 1. With entries at 2, 7, 6 and 8, the event being the 7, current is 1 and
    // the 8 at k = 3 gives target 2.
    for (DWORD k = 0; k < n; k++) {
        if (list.entries[k] == event) {
            current = k;
            continue;
        }
        if (IndexOfRecord(EventStore(), list.entries[k]) > p) {
            if (current != unset) {
                if (target == unset) target = k - 1;
                break;
            }
            if (target == unset) target = k;
        }
    }
    // No other entry stands later in the store, so the event belongs at the end.
    if (target == unset && n > 0) target = n - 1;
    // An event that is not in the list, or is already in place, costs no write.
    if (current == unset || target == current) {
        FreeEventList(&list);
        return 0;
    }
    CEOID* entries = AllocEntries(n);
    if (!entries) {
        FreeEventList(&list);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    memcpy(entries, list.entries, n * 4);
    FreeEventList(&list);
    // Closes the gap at the old place and opens one at the new. Moving from 1 to 2 shifts entry 2
    // down to 1; moving from 2 to 1 shifts entry 1 up to 2. The ranges can overlap, hence memmove.
    if (current < target)
        memmove(entries + current, entries + current + 1, (target - current) * 4);
    else
        memmove(entries + target + 1, entries + target, (current - target) * 4);
    entries[target] = event;
    DWORD result = WriteList(record, entries, n);
    FreeEntries(entries);
    return result;
}

// A type 1 event keeps the front place AddEventToLists gave it in the principal's list, whatever
// its store position; in the other two lists it moves like the rest.
DWORD RepositionEventInLists(CEOID principal, CEOID first, CEOID second, CEOID event, WORD type) {
    if (type != 1)
        if (DWORD e = RepositionEventInList(principal, event)) return e;
    if (DWORD e = RepositionEventInList(first, event)) return e;
    return RepositionEventInList(second, event);
}
