// The GEDCOM side of the event type table: the tag of each event type code, how many
// persons the type names and, for attributes, the longest value. Plain C++; the Windows
// tests check it against the program's table (values/eventtypes.h).
#pragma once
#include "companion/gedcom/text.h"

#include <cstdint>

namespace gedcom {

constexpr int kTypeCount = 50;

enum : std::uint16_t {
    TYPE_ADOPTION = 0,
    TYPE_BIRTH = 1,
    TYPE_DIED = 2,
    TYPE_MARRIAGE = 6,
    TYPE_CENSUS = 38,
    TYPE_RESIDENCE = 37,
    TYPE_PUBLICATION = 36,
    TYPE_LDS_BAPTISM = 19,
    TYPE_SEALING_CHILD = 22,
    TYPE_SEALING_SPOUSE = 23,
    TYPE_IDNO = 43,
};

enum class TypeKind : std::uint8_t { None, Single, Child, Couple, Attribute };

struct TypeTag {
    const char* tag;  // GEDCOM tag; null when GEDCOM has none (written as EVEN with TYPE)
    const char* name; // the built-in English name, matched against EVEN/FACT TYPE
    TypeKind kind;
    std::uint8_t maxValue; // attributes: longest value text
};

// Indexed by event type code; kind None for the two blank rows.
extern const TypeTag kTypeTags[kTypeCount];

// The type code of an individual or family event tag, -1 when none.
int TypeOfTag(TextView tag);
// The type code whose English name the text is (letter case ignored), -1 when none.
int TypeOfName(TextView name);

// LDS ordinances (baptism, confirmation, endowment, child and spouse sealing), which GEDCOM
// 7.0 gives no payload.
inline bool IsOrdinance(int code) {
    return code >= TYPE_LDS_BAPTISM && code <= TYPE_SEALING_SPOUSE;
}

inline TypeKind KindOf(int code) {
    return code >= 0 && code < kTypeCount ? kTypeTags[code].kind : TypeKind::None;
}

} // namespace gedcom
