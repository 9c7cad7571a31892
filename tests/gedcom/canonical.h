// A family file's contents as comparable text: persons in order, the events as a sorted
// list (their order in the event store is not part of what a round trip keeps), sources
// in order. Identifiers appear only as person and source positions.
#pragma once
#include "companion/gedcom/model.h"

#include <algorithm>
#include <string>
#include <vector>

// Notes and citations keep their order, so a reordering counts as a difference. Each piece starts
// with a space so that it can be appended straight to a person or event line. A source whose bits
// are all ones prints as -1.
inline std::string CanonicalPages(const gedcom::Pages& p) {
    std::string out;
    for (const gedcom::Text& n : p.notes)
        out += " note[" + gedcom::ToUtf8(n) + "]";
    for (const gedcom::CitationPage& c : p.citations)
        out += " cite[" + std::to_string(static_cast<int>(c.source)) + " q" +
               std::to_string(c.quality) + " " + std::to_string(c.date.qualifier) + ":" +
               std::to_string(c.date.date1) + "-" + std::to_string(c.date.date2) + " [" +
               gedcom::ToUtf8(c.detail) + "] [" + gedcom::ToUtf8(c.text) + "]]";
    return out;
}

// The place goes in as its text, looked up through PlaceOf, so two files that number their places
// differently still compare equal. Persons stay as positions, which works because person order is
// kept.
inline std::string CanonicalEvent(const gedcom::FamilyData& d, const gedcom::Event& e) {
    auto id = [](std::uint32_t v) { return std::to_string(static_cast<int>(v)); };
    return "type " + std::to_string(e.type) + " persons " + id(e.principal) + "," + id(e.first) +
           "," + id(e.second) + " date " + std::to_string(e.date.qualifier) + ":" +
           std::to_string(e.date.date1) + "-" + std::to_string(e.date.date2) + " place [" +
           gedcom::ToUtf8(gedcom::PlaceOf(d, e)) + "] value [" + gedcom::ToUtf8(e.value) + "]" +
           CanonicalPages(e);
}

// One line for each person, event and source, so that a failed comparison points at the record
// that differs.
inline std::vector<std::string> Canonical(const gedcom::FamilyData& d) {
    std::vector<std::string> out;
    for (std::size_t p = 0; p < d.persons.size(); ++p) {
        const gedcom::Person& person = d.persons[p];
        std::string line = "person " + std::to_string(p) + " [";
        for (int k = 0; k < gedcom::PART_COUNT; ++k)
            line += gedcom::ToUtf8(person.name[k]) + (k + 1 < gedcom::PART_COUNT ? "|" : "]");
        line += " sex " + std::to_string(person.sex);
        // The birth is written out in full rather than as its index, since event indexes may
        // change in a round trip. An index outside the list gives empty braces; the death below
        // works the same way.
        line += " birth {" +
                (person.birth < d.events.size() ? CanonicalEvent(d, d.events[person.birth]) : "") +
                "}";
        line += " death {" +
                (person.death < d.events.size() ? CanonicalEvent(d, d.events[person.death]) : "") +
                "}";
        out.push_back(line + CanonicalPages(person));
    }
    std::vector<std::string> events;
    for (const gedcom::Event& e : d.events)
        events.push_back("event " + CanonicalEvent(d, e));
    // Only the event lines are sorted; persons stay before them and sources after them in their
    // own order. Equal events remain separate lines, so losing one of two duplicates still shows.
    std::sort(events.begin(), events.end());
    out.insert(out.end(), events.begin(), events.end());
    for (const gedcom::Source& s : d.sources) {
        std::string line = "source";
        for (const gedcom::Text& t : s.text)
            line += " [" + gedcom::ToUtf8(t) + "]";
        out.push_back(line);
    }
    return out;
}
