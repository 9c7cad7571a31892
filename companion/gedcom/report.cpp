// Counting and describing what did not carry over.
#include "companion/gedcom/report.h"

#include <cstring>

namespace gedcom {

namespace {

// Turns counts of adjusted and dropped things into the lines printed after an import or export. A
// tag gets its kind from TagKind, which looks it up in the table below; the counts gather under
// such kinds in the two maps of Report. FormatReport walks both maps, adjusted before dropped, and
// sets each number with Padded, which leans on Thousands for the commas.
struct Known {
    const char* tag;
    const char* what;
};

// Tags of GEDCOM a family file has no place for, with what they hold.
const Known kKnownTags[] = {
    {"ABBR", "source abbreviations"},
    {"ADDR", "addresses"},
    {"AFN", "ancestral file numbers"},
    {"AGE", "ages at events"},
    {"AGNC", "responsible agencies"},
    {"ALIA", "alias links"},
    {"ANCI", "ancestor interest"},
    {"ASSO", "associates"},
    {"CHAN", "change dates"},
    {"CREA", "creation dates"},
    {"DATA", "source data"},
    {"DESI", "descendant interest"},
    {"EMAIL", "e-mail addresses"},
    {"EXID", "external identifiers"},
    {"FAX", "fax numbers"},
    {"FONE", "phonetic forms"},
    {"LANG", "languages"},
    {"MAP", "map coordinates"},
    {"NCHI", "numbers of children"},
    {"NMR", "numbers of marriages"},
    {"NO", "statements that an event did not happen"},
    {"OBJE", "media objects"},
    {"PHON", "phone numbers"},
    {"REFN", "reference numbers"},
    {"RELI", "religions of events"},
    {"REPO", "repositories"},
    {"RESN", "restriction notices"},
    {"RFN", "record file numbers"},
    {"RIN", "record identifiers"},
    {"ROLE", "roles in cited events"},
    {"ROMN", "romanised forms"},
    {"SDATE", "sort dates"},
    {"STAT", "ordinance statuses"},
    {"SUBM", "submitters"},
    {"SUBN", "submissions"},
    {"TIME", "times of day"},
    {"TRAN", "translations"},
    {"UID", "unique identifiers"},
    {"WWW", "web addresses"},
    {"_UID", "unique identifiers"},
};

// Right-aligns the count in eight columns: 1234 becomes "1,234" with three spaces before it. From
// 1,000,000 on the text is wider than that and stands whole, pushing its kind to the right.
std::string Padded(std::uint32_t n) {
    std::string s = Thousands(n);
    while (s.size() < 8)
        s.insert(s.begin(), ' ');
    return s;
}

} // namespace

// Looks up with find, so asking for an unseen kind yields 0 and leaves no zero entry for
// FormatReport to print.
std::uint32_t Report::AdjustedCount(const std::string& kind) const {
    auto it = adjusted.find(kind);
    return it == adjusted.end() ? 0 : it->second;
}

std::uint32_t Report::DroppedCount(const std::string& kind) const {
    auto it = dropped.find(kind);
    return it == dropped.end() ? 0 : it->second;
}

std::string TagKind(const std::string& tag) {
    for (const Known& k : kKnownTags)
        if (tag == k.tag) return tag + " (" + k.what + ")";
    // The table is searched first, so "_UID" gets its description there and only the other
    // underscore tags end up here.
    if (!tag.empty() && tag[0] == '_') return tag + " (custom tag)";
    return tag + " (tag not known here)";
}

std::string Thousands(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 has six left at i
        // = 1 and three at i = 4. Testing i keeps "123" from starting with one.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string FormatReport(const Report& report) {
    std::string out;
    if (!report.adjusted.empty()) {
        out += "Kept in notes or shortened to fit:\n";
        // The map yields its kinds in string order, so the lines are sorted by kind and not by
        // count.
        for (const auto& [kind, n] : report.adjusted)
            out += Padded(n) + "  " + kind + "\n";
    }
    if (!report.dropped.empty()) {
        out += "Left out (a family file has no place for them):\n";
        for (const auto& [kind, n] : report.dropped)
            out += Padded(n) + "  " + kind + "\n";
    }
    return out;
}

} // namespace gedcom
