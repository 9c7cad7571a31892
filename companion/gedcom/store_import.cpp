// Writing a family file's contents into the open family file through the record layer.
#include "companion/gedcom/store_io.h"

#include "companion/gedcom/eventtags.h"

#include "store/citations.h"
#include "store/eventlists.h"
#include "store/events.h"
#include "store/navigation.h"
#include "store/notes.h"
#include "store/persons.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/sources.h"
#include "values/eventtypes.h"
#include "store/storestate.h"

#include <algorithm>
#include <vector>

using namespace gedcom;

namespace {

struct Progress {
    const StoreProgress* sink;
    std::uint64_t done = 0, total = 0, reported = 0;
    void Step(std::uint64_t n = 1) {
        done += n;
        if (sink && (done - reported >= 512 || done == total)) {
            reported = done;
            sink->step(sink->context, done, total);
        }
    }
};

DWORD Failed(std::wstring* what, const wchar_t* step) {
    DWORD code = GetLastError();
    if (what) *what = step;
    return code ? code : ERROR_WRITE_FAULT;
}

void FillNames(const Person& p, NameSet* names) {
    for (int k = 0; k < PART_COUNT; ++k)
        CopyTextCut(WideOf(p.name[k]), names->part[k], kNamePartChars);
}

WORD Flags(const Person& p) {
    return static_cast<WORD>(p.sex << kPersonSexShift & kPersonSexMask);
}

DWORD WritePages(const Pages& pages, CEOID owner, WORD ownerKind, const std::vector<CEOID>& sources,
                 Progress* progress, StoreCounts* counts, std::wstring* what) {
    WORD page = 0;
    for (const Text& note : pages.notes) {
        if (!WriteNoteRecord(0, owner, page++, ownerKind, WideOf(note)))
            return Failed(what, L"writing a note page");
        ++counts->notePages;
        progress->Step();
    }
    page = 0;
    for (const CitationPage& c : pages.citations) {
        CEOID source = c.source < sources.size() ? sources[c.source] : static_cast<CEOID>(-1);
        WORD quality = MakeCitationQuality(c.quality, c.date.qualifier);
        if (!WriteCitationRecord(0, owner, page++, ownerKind, source, quality, c.date.date1,
                                 c.date.date2, WideOf(c.text), WideOf(c.detail)))
            return Failed(what, L"writing a citation page");
        ++counts->citationPages;
        progress->Step();
    }
    return 0;
}

} // namespace

DWORD WriteFamilyData(const FamilyData& d, const StoreProgress* sink, StoreCounts* counts,
                      std::wstring* what) {
    StoreCounts local;
    if (!counts) counts = &local;
    *counts = StoreCounts();
    Progress progress{sink};
    progress.total = d.sources.size() + d.persons.size() + d.events.size();
    for (const Person& p : d.persons)
        progress.total += p.notes.size() + p.citations.size();
    for (const Event& e : d.events)
        progress.total += e.notes.size() + e.citations.size();

    std::vector<CEOID> sources(d.sources.size());
    for (std::size_t s = 0; s < d.sources.size(); ++s) {
        const wchar_t* texts[kSourceTextCount];
        for (int k = 0; k < kSourceTextCount; ++k)
            texts[k] = WideOf(d.sources[s].text[k]);
        sources[s] = WriteSourceRecord(0, static_cast<DWORD>(-1), 1, texts);
        if (!sources[s]) return Failed(what, L"writing a source");
        ++counts->sources;
        progress.Step();
    }

    // Persons first, without their Birth and Died events; then every event, naming its
    // persons, without entering it into their lists; then the persons' references to their
    // Birth and Died events, and the lists of all persons at once (each person's own Birth
    // first, then date order, as entering the events one at a time makes them).
    const std::uint32_t n = static_cast<std::uint32_t>(d.persons.size());
    std::vector<CEOID> persons(n, 0), events(d.events.size(), 0);
    for (std::uint32_t p = 0; p < n; ++p) {
        const Person& person = d.persons[p];
        NameSet names;
        FillNames(person, &names);
        persons[p] = WritePersonRecord(0, kNoEvent, kNoEvent, Flags(person), names, L"");
        if (!persons[p]) return Failed(what, L"writing a person");
        ++counts->persons;
        progress.Step();
    }
    auto personOid = [&](std::uint32_t p) { return p < n ? persons[p] : kNoPerson; };
    // In the event store's order (first date), so that each goes in after the others.
    // The keys are sorted apart from the events, which are too large to sort by.
    std::vector<std::uint64_t> keys(d.events.size());
    for (std::uint32_t e = 0; e < keys.size(); ++e)
        keys[e] = std::uint64_t{d.events[e].date.date1} << 32 | e;
    std::sort(keys.begin(), keys.end());
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        order[k] = static_cast<std::uint32_t>(keys[k]);
    std::vector<std::uint64_t>().swap(keys);
    for (std::uint32_t e : order) {
        const Event& ev = d.events[e];
        events[e] = WriteUnlistedEvent(personOid(ev.principal), personOid(ev.first),
                                       personOid(ev.second), ev.date.date1, ev.date.date2, ev.type,
                                       ev.date.qualifier, WideOf(PlaceOf(d, ev)), WideOf(ev.value));
        if (!events[e]) return Failed(what, L"writing an event");
        ++counts->events;
        progress.Step();
    }
    // The person record again, now naming the Birth and Died events: one write each.
    auto eventOid = [&](std::uint32_t e) { return e < events.size() ? events[e] : kNoEvent; };
    for (std::uint32_t p = 0; p < n; ++p) {
        const Person& person = d.persons[p];
        CEOID birth = eventOid(person.birth), death = eventOid(person.death);
        if (birth == kNoEvent && death == kNoEvent) continue;
        NameSet names;
        FillNames(person, &names);
        if (!WritePersonRecord(persons[p], birth, death, Flags(person), names, L""))
            return Failed(what, L"naming a person's Birth");
    }
    {
        // The events went in in the event store's order, so their lists come from memory
        // (freed again before the pages are written).
        std::vector<EventSlots> slots(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            const Event& ev = d.events[order[k]];
            slots[k] = {events[order[k]], personOid(ev.principal), personOid(ev.first),
                        personOid(ev.second), ev.type == EVENT_BIRTH};
        }
        if (DWORD r = WriteEventLists(slots.data(), static_cast<DWORD>(slots.size()))) {
            if (what) *what = L"writing the event lists";
            return r;
        }
    }
    for (std::uint32_t p = 0; p < n; ++p)
        if (DWORD r = WritePages(d.persons[p], persons[p], 0, sources, &progress, counts, what))
            return r;
    for (std::uint32_t e : order)
        if (DWORD r = WritePages(d.events[e], events[e], 1, sources, &progress, counts, what))
            return r;
    return 0;
}
