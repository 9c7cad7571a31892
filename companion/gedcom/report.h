// What an import or export could not carry over, counted by kind, and the text the
// companion prints about it.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace gedcom {

struct Report {
    // Kept in another form: cut to fit (with the full text in a note), moved into a note.
    std::map<std::string, std::uint32_t> adjusted;
    // Left out: what a family file has no place for.
    std::map<std::string, std::uint32_t> dropped;

    void Adjusted(const std::string& kind, std::uint32_t n = 1) { adjusted[kind] += n; }
    void Dropped(const std::string& kind, std::uint32_t n = 1) { dropped[kind] += n; }
    std::uint32_t AdjustedCount(const std::string& kind) const;
    std::uint32_t DroppedCount(const std::string& kind) const;
};

// The kind under which a left-out tag is counted: "OBJE (media objects)", "_UID (custom
// tag)", "XYZ (unknown tag)".
std::string TagKind(const std::string& tag);

// The lines of the report ("Kept in notes or shortened:" and "Left out:" with one line per
// kind, count first); empty when there is nothing to say.
std::string FormatReport(const Report& report);

// "1,234"
std::string Thousands(std::uint64_t n);

} // namespace gedcom
