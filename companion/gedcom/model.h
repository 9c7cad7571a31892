// A family file's contents as plain records, the form between GEDCOM and the record
// stores: persons, events, sources, and the note and citation pages of persons and events.
// References are indices into the vectors (kNone for none). Plain C++.
#pragma once
#include "companion/gedcom/datevalue.h"
#include "companion/gedcom/text.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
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
    std::uint32_t place = kNone; // index into FamilyData::places; kNone for none
    Text value;                  // an attribute's text
};

struct Source {
    Text text[5]; // title, author, publisher, archive, notes (the source editor's tabs)
};

struct FamilyData {
    std::vector<Person> persons;
    std::vector<Event> events;
    std::vector<Source> sources;
    // The events' places, each text once (most files name a few places many times).
    std::vector<Text> places;
};

// The event's place; empty when it has none.
inline const Text& PlaceOf(const FamilyData& d, const Event& e) {
    static const Text none;
    return e.place < d.places.size() ? d.places[e.place] : none;
}

// Gives each place text its index in a list of places, adding the new ones.
class PlaceIndex {
  public:
    explicit PlaceIndex(std::vector<Text>* places) : places_(places) {}
    // kNone for an empty text.
    std::uint32_t Add(TextView text) {
        if (text.empty()) return kNone;
        if (auto it = ids_.find(text); it != ids_.end()) return it->second;
        auto id = static_cast<std::uint32_t>(places_->size());
        places_->emplace_back(text);
        ids_.emplace(places_->back(), id);
        return id;
    }

  private:
    // Looked up by a view of the text, without making a string of it.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(TextView text) const { return std::hash<TextView>()(text); }
    };
    std::vector<Text>* places_;
    std::unordered_map<Text, std::uint32_t, Hash, std::equal_to<>> ids_;
};

} // namespace gedcom
