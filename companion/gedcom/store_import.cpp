// Writing a family file's contents into the open family file through the record layer.
#include "companion/gedcom/store_io.h"

#include "companion/gedcom/eventtags.h"

#include "store/citations.h"
#include "store/events.h"
#include "store/navigation.h"
#include "store/notes.h"
#include "store/persons.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/sources.h"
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
            if (top.next < 2) {
                std::uint32_t b = d.persons[top.person].birth;
                std::uint32_t parent = kNone;
                if (b < d.events.size())
                    parent = top.next == 0 ? d.events[b].first : d.events[b].second;
                ++top.next;
                if (parent < n && state[parent] == 0) {
                    state[parent] = 1;
                    stack.push_back({parent, 0}); // `top` is not used after this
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

    // Persons first, each as CreatePerson makes one: a person record without a Birth, then
    // the Birth naming the person and the parents, then the person record naming the Birth.
    // A person's own Birth must be the first entry of his or her list before any other
    // event goes in, so the Births go parents first; a parent whose Birth comes later (a
    // loop of parents) is set afterwards, as the individual view sets a parent.
    const std::uint32_t n = static_cast<std::uint32_t>(d.persons.size());
    std::vector<CEOID> persons(n, 0), events(d.events.size(), 0);
    for (std::uint32_t p = 0; p < n; ++p) {
        const Person& person = d.persons[p];
        NameSet names;
        FillNames(person, &names);
        WORD flags = static_cast<WORD>(person.sex << kPersonSexShift & kPersonSexMask);
        persons[p] = WritePersonRecord(0, kNoEvent, kNoEvent, flags, names, L"");
        if (!persons[p]) return Failed(what, L"writing a person");
        ++counts->persons;
        progress.Step();
    }
    auto personOid = [&](std::uint32_t p) { return p < n ? persons[p] : kNoPerson; };
    std::vector<bool> born(n, false);
    std::vector<std::uint32_t> later; // persons with a parent born after them
    g_currentPerson = kNoPerson;
    for (std::uint32_t p : ParentsFirst(d)) {
        std::uint32_t b = d.persons[p].birth;
        if (b >= d.events.size()) continue;
        const Event& birth = d.events[b];
        auto parent = [&](std::uint32_t q) {
            if (q >= n) return kNoPerson;
            if (!born[q]) later.push_back(p);
            return born[q] ? persons[q] : kNoPerson;
        };
        CEOID father = parent(birth.first), mother = parent(birth.second);
        events[b] = WriteEventRecord(0, persons[p], father, mother, birth.date.date1,
                                     birth.date.date2, TYPE_BIRTH, birth.date.qualifier,
                                     WideOf(birth.place), WideOf(birth.value), false);
        if (!events[b]) return Failed(what, L"writing a Birth");
        if (!WriteLongProperty(g_stores[STORE_PERSON], persons[p], kPersonBirth, events[b]))
            return Failed(what, L"naming a person's Birth");
        born[p] = true;
        ++counts->events;
        progress.Step();
    }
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
    // Events latest first: each goes into its persons' lists before the events already
    // there, so that the record layer's scan for its place stops at once.
    std::vector<std::uint32_t> order;
    for (std::uint32_t e = 0; e < d.events.size(); ++e)
        if (!events[e]) order.push_back(e);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return d.events[a].date.date1 > d.events[b].date.date1;
    });
    for (std::uint32_t e : order) {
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
        if (DWORD r = WritePages(d.events[e], events[e], 1, sources, &progress, counts, what))
            return r;
    return 0;
}
