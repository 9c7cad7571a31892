// Writing a family file's contents into the open family file through the record layer.
#include "companion/gedcom/store_io.h"

#include "store/citations.h"
#include "store/events.h"
#include "store/navigation.h"
#include "store/notes.h"
#include "store/persons.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/sources.h"
#include "store/storestate.h"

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

// Persons in an order that has parents before their children where the Birth events
// allow it (a loop of parents is broken anywhere).
std::vector<std::uint32_t> ParentsFirst(const FamilyData& d) {
    const std::uint32_t n = static_cast<std::uint32_t>(d.persons.size());
    std::vector<std::uint8_t> state(n, 0); // 0 new, 1 on the path, 2 placed
    std::vector<std::uint32_t> order;
    order.reserve(n);
    struct Frame {
        std::uint32_t person;
        int next;
    };
    std::vector<Frame> stack;
    for (std::uint32_t start = 0; start < n; ++start) {
        if (state[start]) continue;
        state[start] = 1;
        stack.push_back({start, 0});
        while (!stack.empty()) {
            Frame& top = stack.back();
            std::uint32_t b = d.persons[top.person].birth;
            std::uint32_t parent = kNone;
            if (top.next < 2 && b < d.events.size())
                parent = top.next == 0 ? d.events[b].first : d.events[b].second;
            if (top.next < 2) {
                ++top.next;
                if (parent < n && state[parent] == 0) {
                    state[parent] = 1;
                    stack.push_back({parent, 0});
                }
                continue;
            }
            state[top.person] = 2;
            order.push_back(top.person);
            stack.pop_back();
        }
    }
    return order;
}

void FillNames(const Person& p, NameSet* names) {
    for (int k = 0; k < PART_COUNT; ++k)
        CopyTextCut(WideOf(p.name[k]), names->part[k], kNamePartChars);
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

    const std::uint32_t n = static_cast<std::uint32_t>(d.persons.size());
    std::vector<CEOID> persons(n, 0), events(d.events.size(), 0);
    auto personOid = [&](std::uint32_t p) { return p < n && persons[p] ? persons[p] : kNoPerson; };
    std::vector<std::uint32_t> later; // persons whose parents were created after them
    g_currentPerson = kNoPerson;
    for (std::uint32_t p : ParentsFirst(d)) {
        const Person& person = d.persons[p];
        const Event* birth = person.birth < d.events.size() ? &d.events[person.birth] : nullptr;
        NameSet names;
        FillNames(person, &names);
        CEOID father = birth ? personOid(birth->first) : kNoPerson;
        CEOID mother = birth ? personOid(birth->second) : kNoPerson;
        if (birth && ((birth->first < n && father == kNoPerson) ||
                      (birth->second < n && mother == kNoPerson)))
            later.push_back(p);
        DateValue date = birth ? birth->date : DateValue();
        persons[p] =
            CreatePerson(names, person.sex, father, mother, date.date1, date.date2, date.qualifier);
        if (!persons[p]) return Failed(what, L"creating a person");
        ++counts->persons;
        progress.Step();
        if (!birth) continue;
        DWORD birthOid = 0;
        if (ReadLongProperty(g_stores[STORE_PERSON], persons[p], kPersonBirth, &birthOid) != 0)
            return Failed(what, L"reading a new person's Birth");
        events[person.birth] = birthOid;
        ++counts->events;
        progress.Step();
        if (!birth->place.empty() &&
            !WriteLongProperty(g_stores[STORE_EVENT], birthOid, kEventPlace, WideOf(birth->place)))
            return Failed(what, L"writing the place of a Birth");
    }
    // Parents that came later in a loop of parents: set as the individual view sets them.
    for (std::uint32_t p : later) {
        const Event& birth = d.events[d.persons[p].birth];
        CEOID event = events[d.persons[p].birth];
        CEOID father = kNoPerson, mother = kNoPerson;
        GetEventParents(event, &father, &mother);
        if (father == kNoPerson && birth.first < n &&
            ChangeEventPerson(event, kEventFirst, kNoPerson, persons[birth.first]) != 0)
            return Failed(what, L"setting a father");
        if (mother == kNoPerson && birth.second < n &&
            ChangeEventPerson(event, kEventSecond, kNoPerson, persons[birth.second]) != 0)
            return Failed(what, L"setting a mother");
    }

    for (std::uint32_t e = 0; e < d.events.size(); ++e) {
        if (events[e]) continue; // a Birth, written with its person
        const Event& ev = d.events[e];
        // A Died event becomes the death event of the person it is the death of.
        g_currentPerson = ev.principal < n && d.persons[ev.principal].death == e
                              ? persons[ev.principal]
                              : kNoPerson;
        events[e] = WriteEventRecord(0, personOid(ev.principal), personOid(ev.first),
                                     personOid(ev.second), ev.date.date1, ev.date.date2, ev.type,
                                     ev.date.qualifier, WideOf(ev.place), WideOf(ev.value), false);
        g_currentPerson = kNoPerson;
        if (!events[e]) return Failed(what, L"writing an event");
        ++counts->events;
        progress.Step();
    }

    for (std::uint32_t p = 0; p < n; ++p)
        if (DWORD r = WritePages(d.persons[p], persons[p], 0, sources, &progress, counts, what))
            return r;
    for (std::uint32_t e = 0; e < d.events.size(); ++e)
        if (events[e])
            if (DWORD r = WritePages(d.events[e], events[e], 1, sources, &progress, counts, what))
                return r;
    return 0;
}
