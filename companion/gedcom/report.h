// What an import or export could not carry over, counted by kind, and the text the
// companion prints about it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gedcom {

struct Report {
    // Kept in another form: cut to fit (with the full text in a note), moved into a note.
    std::map<std::string, std::uint32_t> adjusted;
    // Left out: what a family file has no place for.
    std::map<std::string, std::uint32_t> dropped;

    // Faults of the file confined to one place, which the import went past: by kind, how
    // many, and the first few with their lines and what was done.
    struct Line {
        std::uint32_t line;
        std::string text;
    };
    struct Faults {
        std::uint32_t count = 0;
        std::vector<Line> first; // up to kShownFaults
    };
    static constexpr std::size_t kShownFaults = 10;
    std::map<std::string, Faults> faults;

    void Adjusted(const std::string& kind, std::uint32_t n = 1) { adjusted[kind] += n; }
    void Dropped(const std::string& kind, std::uint32_t n = 1) { dropped[kind] += n; }
    // A fault on a line: "line <line>: <text>" in the report, under its kind.
    void Fault(const std::string& kind, std::uint32_t line, std::string text);
    std::uint32_t AdjustedCount(const std::string& kind) const;
    std::uint32_t DroppedCount(const std::string& kind) const;
    std::uint32_t FaultCount(const std::string& kind) const;
    // The text of the first fault of a kind on that line; empty when there is none.
    std::string FaultAt(const std::string& kind, std::uint32_t line) const;
};

// The kind under which a left-out tag is counted: "OBJE (media objects)", "_UID (custom
// tag)", "XYZ (unknown tag)".
std::string TagKind(const std::string& tag);

// The lines of the report: the faults passed over, each with its line (the first few of each
// kind, then how many more), then "Kept in notes or shortened:" and "Left out:" with one line
// per kind, count first; empty when there is nothing to say.
std::string FormatReport(const Report& report);

// "1,234"
std::string Thousands(std::uint64_t n);

} // namespace gedcom
