// Counting and describing what did not carry over.
#include "companion/gedcom/report.h"

#include <algorithm>
#include <cstring>

namespace gedcom {

namespace {

// Pairs a tag with the words TagKind puts in brackets after it. Both pointers refer to string
// literals, so entries own nothing and stay valid for the whole run.
struct Known {
    const char* tag;
    const char* what;
};

// Tags of GEDCOM (5.5.1 and 7.0) that a family file has no place for, with what they hold.
const Known kKnownTags[] = {
    {"ABBR", "source abbreviations beside a title"},
    {"ADDR", "addresses"},
    {"AFN", "ancestral file numbers"},
    {"AGE", "ages at events"},
    {"AGNC", "responsible agencies"},
    {"ALIA", "aliases"},
    {"ANCI", "ancestor interests"},
    {"ASSO", "associates"},
    {"CHAN", "change dates"},
    {"CREA", "creation dates"},
    {"CROP", "crops of images"},
    {"DATA", "data of sources"},
    {"DESI", "descendant interests"},
    {"EMAIL", "e-mail addresses"},
    {"EVEN", "events a source records"},
    {"EXID", "external identifiers"},
    {"FAX", "fax numbers"},
    {"FILE", "media files"},
    {"FONE", "phonetic forms"},
    {"FORM", "formats"},
    {"LANG", "languages"},
    {"LATI", "map coordinates"},
    {"LONG", "map coordinates"},
    {"MAP", "map coordinates"},
    {"MEDI", "media types"},
    {"MIME", "media types of texts"},
    {"NO", "statements that an event did not happen"},
    {"OBJE", "media objects"},
    {"PHON", "phone numbers"},
    {"PHRASE", "phrases (values in free words)"},
    {"REFN", "reference numbers"},
    {"RELA", "relationships of associates"},
    {"RELI", "religions of events"},
    {"REPO", "repositories"},
    {"RESN", "restriction notices"},
    {"RFN", "record file numbers"},
    {"RIN", "record identifiers"},
    {"ROLE", "roles in cited events"},
    {"ROMN", "romanised forms"},
    {"SDATE", "sort dates"},
    {"STAT", "statuses of ordinances and family links"},
    {"SUBM", "submitters"},
    {"SUBN", "submissions"},
    {"TEMP", "LDS temples beside a place"},
    {"TIME", "times of day"},
    {"TRAN", "translations"},
    {"TYPE", "types of names and of other structures"},
    {"UID", "unique identifiers"},
    {"WWW", "web addresses"},
    {"_UID", "unique identifiers"},
};

// The other tags of GEDCOM 5.5.1 and 7.0: standard, but where the file has them they have
// no meaning the import knows.
const char* const kStandardTags[] = {
    "ADOP", "ADR1", "ADR2", "ADR3",  "ANCE",  "ANUL", "AUTH", "BAPL", "BAPM", "BARM",   "BASM",
    "BIRT", "BLES", "BLOB", "BURI",  "CALN",  "CAST", "CAUS", "CENS", "CHAR", "CHIL",   "CHR",
    "CHRA", "CITY", "CONC", "CONF",  "CONL",  "CONT", "COPR", "CORP", "CREM", "CTRY",   "DATE",
    "DEAT", "DESC", "DEST", "DIV",   "DIVF",  "DSCR", "EDUC", "EMIG", "ENDL", "ENGA",   "FACT",
    "FAM",  "FAMC", "FAMF", "FAMS",  "FCOM",  "GEDC", "GIVN", "GRAD", "HEAD", "HEIGHT", "HUSB",
    "IDNO", "IMMI", "INDI", "INIL",  "LEFT",  "MARB", "MARC", "MARL", "MARR", "MARS",   "NAME",
    "NATI", "NATU", "NCHI", "NICK",  "NMR",   "NOTE", "NPFX", "NSFX", "OCCU", "ORDI",   "ORDN",
    "PAGE", "PEDI", "PLAC", "POST",  "PROB",  "PROP", "PUBL", "QUAY", "RESI", "RETI",   "SCHMA",
    "SEX",  "SLGC", "SLGS", "SNOTE", "SOUR",  "SPFX", "SSN",  "STAE", "SURN", "TAG",    "TEXT",
    "TITL", "TOP",  "TRLR", "VERS",  "WIDTH", "WIFE", "WILL",
};

// Right-aligns a count for the lists in FormatReport by adding spaces in front until it is 8
// characters wide. Separators count towards the width, so 1234 becomes "1,234" with three spaces
// before it. Anything from 10,000,000 up is already wider and comes back whole, pushing its row to
// the right.
std::string Padded(std::uint32_t n) {
    std::string s = Thousands(n);
    while (s.size() < 8)
        s.insert(s.begin(), ' ');
    return s;
}

} // namespace

// Looks up with find because the method is const and a query must not create an entry. An unknown
// kind gives 0.
std::uint32_t Report::AdjustedCount(const std::string& kind) const {
    auto it = adjusted.find(kind);
    return it == adjusted.end() ? 0 : it->second;
}

std::uint32_t Report::DroppedCount(const std::string& kind) const {
    auto it = dropped.find(kind);
    return it == dropped.end() ? 0 : it->second;
}

// Counts the fault under its kind, but keeps its line and text only for the first kShownFaults of
// that kind, in order of arrival. Memory per kind stays bounded while the total remains exact.
void Report::Fault(const std::string& kind, std::uint32_t line, std::string text) {
    // The index operator creates an empty entry the first time a kind is seen.
    Faults& f = faults[kind];
    ++f.count;
    if (f.first.size() < kShownFaults) f.first.push_back({line, std::move(text)});
}

std::uint32_t Report::FaultCount(const std::string& kind) const {
    auto it = faults.find(kind);
    return it == faults.end() ? 0 : it->second.count;
}

// Searches only the faults whose text was kept. One that was merely counted gives an empty string,
// just as an unknown kind or line does. If several kept faults share a line, the earliest reported
// wins.
std::string Report::FaultAt(const std::string& kind, std::uint32_t line) const {
    auto it = faults.find(kind);
    if (it != faults.end())
        for (const Line& l : it->second.first)
            if (l.line == line) return l.text;
    return std::string();
}

// Builds the label by trying the tests from most to least specific. Matching is exact and
// case-sensitive, so "addr" ends up as not a GEDCOM tag.
std::string TagKind(const std::string& tag) {
    for (const Known& k : kKnownTags)
        if (tag == k.tag) return tag + " (" + k.what + ")";
    // This must follow the table search: "_UID" has an entry there and would otherwise be labelled
    // a custom tag. The empty check comes before the first character is read.
    if (!tag.empty() && tag[0] == '_') return tag + " (custom tag)";
    for (const char* t : kStandardTags)
        if (tag == t) return tag + " (a GEDCOM tag in a place where it has no meaning)";
    return tag + " (not a GEDCOM tag)";
}

// Groups digits in threes from the right, with a comma regardless of locale.
std::string Thousands(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits still to be written are a multiple of three. For 1234567
        // that is at i = 1 (six left) and i = 4 (three left), giving "1,234,567". Testing i first
        // prevents a leading comma in numbers such as 123.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Writes up to three sections, each with its heading only if it has entries, so an empty report
// gives an empty string.
std::string FormatReport(const Report& report) {
    std::string out;
    if (!report.faults.empty()) {
        // Kinds in the order their first fault stands in the file, each fault by its line.
        std::vector<std::pair<std::uint32_t, const std::string*>> kinds;
        for (const auto& [kind, f] : report.faults) {
            // Starts at the largest 32-bit value so that any kept line replaces it. A kind with no
            // kept lines would sort last.
            std::uint32_t first = 0xFFFFFFFF;
            for (const Report::Line& l : f.first)
                first = std::min(first, l.line);
            // Stores a pointer to the key rather than a copy. It stays valid because the report is
            // const and is not changed here.
            kinds.emplace_back(first, &kind);
        }
        std::sort(kinds.begin(), kinds.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        out += "Faults in the file, passed over as said:\n";
        for (const auto& [first, kind] : kinds) {
            const Report::Faults& f = report.faults.at(*kind);
            // Sorts a copy, since the report is const and faults are kept in the order they were
            // reported. The stable sort preserves that order among faults on one line.
            std::vector<Report::Line> lines = f.first;
            std::stable_sort(
                lines.begin(), lines.end(),
                [](const Report::Line& a, const Report::Line& b) { return a.line < b.line; });
            for (const Report::Line& l : lines)
                out += "  " + (l.line ? "line " + std::to_string(l.line) + ": " : std::string()) +
                       l.text + "\n";
            // Accounts for faults counted but not kept: with 12 counted and 5 kept, it says "and 7
            // more" and the kind. The test also keeps the unsigned subtraction from wrapping.
            if (f.count > lines.size())
                out += "  and " + Thousands(f.count - lines.size()) + " more " + *kind + "\n";
        }
    }
    if (!report.adjusted.empty()) {
        out += "Kept in notes or shortened to fit:\n";
        for (const auto& [kind, n] : report.adjusted)
            out += Padded(n) + "  " + kind + "\n";
    }
    if (!report.dropped.empty()) {
        out += "Left out (not kept on the device):\n";
        for (const auto& [kind, n] : report.dropped)
            out += Padded(n) + "  " + kind + "\n";
    }
    return out;
}

} // namespace gedcom
