// Event type codes and their GEDCOM tags.
#include "companion/gedcom/eventtags.h"

#include <array>
#include <string_view>

namespace gedcom {

// Maps event type codes to GEDCOM tags and English names, and back. A row's position is its type
// code, so rows must keep their places: the TYPE_ constants and the literal 12 in TypeOfName count
// on them. TypeOfTag and TypeOfName scan from code 0 and return the first match. A row with a null
// tag, such as Publication (36), can be found by name alone, and the two rows of kind None by
// neither.
const TypeTag kTypeTags[kTypeCount] = {
    {"ADOP", "Adoption", TypeKind::Child, 0},
    {"BIRT", "Birth", TypeKind::Child, 0},
    {"DEAT", "Died", TypeKind::Single, 0},
    {"DIV", "Divorce", TypeKind::Couple, 0},
    {"ENGA", "Engagement", TypeKind::Couple, 0},
    {"GRAD", "Graduation", TypeKind::Single, 0},
    {"MARR", "Marriage", TypeKind::Couple, 0},
    {"RETI", "Retirement", TypeKind::Single, 0},
    {"BAPM", "Baptism", TypeKind::Single, 0},
    {"BARM", "Bar Mitzvah", TypeKind::Single, 0},
    {"BASM", "Bas Mitzvah", TypeKind::Single, 0},
    {"BLES", "Blessing", TypeKind::Single, 0},
    {"CHR", "Christening (Child)", TypeKind::Single, 0},
    {"CHRA", "Christening (Adult)", TypeKind::Single, 0},
    {"CONF", "Confirmation", TypeKind::Single, 0},
    {"FCOM", "First Communion", TypeKind::Single, 0},
    {"MARB", "Marriage Banns", TypeKind::Couple, 0},
    {nullptr, "", TypeKind::None, 0},
    {"ORDN", "Ordination", TypeKind::Single, 0},
    {"BAPL", "LDS-Baptism", TypeKind::Single, 0},
    {"CONL", "LDS-Confirmation", TypeKind::Single, 0},
    {"ENDL", "LDS-Endowment", TypeKind::Single, 0},
    {"SLGC", "LDS-Sealing Child", TypeKind::Child, 0},
    {"SLGS", "LDS-Sealing Spouse", TypeKind::Couple, 0},
    {"ANUL", "Annulment", TypeKind::Couple, 0},
    {"DIVF", "File for Divorce", TypeKind::Couple, 0},
    {"MARC", "Marriage Contract", TypeKind::Couple, 0},
    {"MARL", "Marriage License", TypeKind::Couple, 0},
    {"MARS", "Marriage Settlement", TypeKind::Couple, 0},
    {"PROB", "Probate", TypeKind::Single, 0},
    {"WILL", "Will", TypeKind::Single, 0},
    {"BURI", "Burial", TypeKind::Single, 0},
    {"CREM", "Cremation", TypeKind::Single, 0},
    {"EMIG", "Emigration", TypeKind::Single, 0},
    {"IMMI", "Immigration", TypeKind::Single, 0},
    {"NATU", "Naturalization", TypeKind::Single, 0},
    {nullptr, "Publication", TypeKind::Single, 0},
    {"RESI", "Residence", TypeKind::Single, 0},
    {"CENS", "Census", TypeKind::Single, 0},
    {nullptr, "", TypeKind::None, 0},
    {"CAST", "Caste", TypeKind::Attribute, 90},
    {"DSCR", "Description", TypeKind::Attribute, 248},
    {"EDUC", "Education", TypeKind::Attribute, 248},
    {"IDNO", "Identification Number", TypeKind::Attribute, 30},
    {"NATI", "Nationality", TypeKind::Attribute, 120},
    {"OCCU", "Occupation", TypeKind::Attribute, 90},
    {"PROP", "Property", TypeKind::Attribute, 248},
    {"RELI", "Religion", TypeKind::Attribute, 90},
    {"SSN", "Social Security Number", TypeKind::Attribute, 11},
    {"TITL", "Title", TypeKind::Attribute, 120},
};

int TypeOfTag(TextView tag) {
    // Asked for nearly every line of a record: the tags' lengths are taken once.
    static const auto tags = [] {
        // A null tag becomes an empty view, since a string_view must not be built from a null
        // pointer.
        std::array<std::string_view, kTypeCount> t;
        for (int c = 0; c < kTypeCount; ++c)
            t[c] = kTypeTags[c].tag ? std::string_view(kTypeTags[c].tag) : std::string_view();
        return t;
    }();
    // The table's tags have three or four characters, so other lengths skip the scan. This also
    // keeps an empty tag from matching the empty views of codes 17, 36 and 39; a longer tag in the
    // table would need a wider range here.
    if (tag.size() < 3 || tag.size() > 4) return -1;
    for (int c = 0; c < kTypeCount; ++c)
        if (tag.size() == tags[c].size() && TagIs(tag, tags[c])) return c;
    return -1;
}

int TypeOfName(TextView name) {
    name = Trim(name);
    if (name.empty()) return -1;
    // The table's names go first; the synonyms below cover words it spells differently, such as
    // "Death" for its "Died".
    for (int c = 0; c < kTypeCount; ++c)
        if (kTypeTags[c].kind != TypeKind::None && EqualsNoCase(name, kTypeTags[c].name)) return c;
    // GEDCOM's own words for the same types.
    if (EqualsNoCase(name, "Death")) return TYPE_DIED;
    // 12 is the CHR row, whose name "Christening (Child)" does not equal the bare word.
    if (EqualsNoCase(name, "Christening")) return 12;
    return -1;
}

} // namespace gedcom
