// A family file's contents as plain records, the form between GEDCOM and the record
// stores: persons, events, sources, and the note and citation pages of persons and events.
// References are indices into the vectors (kNone for none). Plain C++.
#pragma once
#include "companion/gedcom/datevalue.h"
#include "companion/gedcom/text.h"

#include <cstdint>
#include <vector>

namespace gedcom {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

// Field limits of the record stores (characters, UTF-16 units).
constexpr std::size_t kMaxNamePartChars = 20;
constexpr std::size_t kMaxSuffixChars = 10;
constexpr std::size_t kMaxPlaceChars = 120;
constexpr std::size_t kMaxValueChars = 248;
constexpr std::size_t kMaxPageChars = 32767;
constexpr std::size_t kMaxDetailChars = 248;
constexpr std::size_t kSourceFieldChars[5] = {248, 120, 248, 248, 32767};

enum : std::uint8_t { SEX_M = 0, SEX_F = 1, SEX_U = 2 };
enum : int { PART_SURNAME = 0, PART_GIVEN1, PART_GIVEN2, PART_GIVEN3, PART_SUFFIX, PART_COUNT };

// One citation page: the source it names, quality (0 not rated, 1 to 4) and date.
struct CitationPage {
    std::uint32_t source = kNone;
    std::uint8_t quality = 0;
    DateValue date;
    Text text;   // the page's text (up to 32,767 characters)
    Text detail; // up to 248 characters
};

// What persons and events own: note pages and citation pages, each in page order.
struct Pages {
    std::vector<Text> notes;
    std::vector<CitationPage> citations;
};

struct Person : Pages {
    Text name[PART_COUNT]; // surname, given names 1 to 3, suffix
    std::uint8_t sex = SEX_U;
    std::uint32_t birth = kNone; // the person's Birth event
    std::uint32_t death = kNone; // the Died event the person record names
};

struct Event : Pages {
    std::uint16_t type = 0; // event type code, 0 to 49
    std::uint32_t principal = kNone;
    std::uint32_t first = kNone;  // father of a child event, female partner of a couple event
    std::uint32_t second = kNone; // mother of a child event
    DateValue date;
    Text place;
    Text value; // an attribute's text
};

struct Source {
    Text text[5]; // title, author, publisher, archive, notes (the source editor's tabs)
};

struct FamilyData {
    std::vector<Person> persons;
    std::vector<Event> events;
    std::vector<Source> sources;
};

} // namespace gedcom
