// Writing a family file's contents as GEDCOM 5.5.1 or 7.0 in UTF-8: the header, one INDI
// per person, the families that couple events and the parents of Birth events form, the
// sources and their repositories, and the trailer. Plain C++.
#pragma once
#include "companion/gedcom/model.h"
#include "companion/gedcom/report.h"

#include <string>

namespace gedcom {

struct WriteInfo {
    Text submitter = u"Kinfolio"; // the SUBM record's NAME
    std::string version = "1.0";  // HEAD SOUR VERS (ASCII)
    bool version7 = false;        // GEDCOM 7.0 instead of 5.5.1
};

struct WriteCounts {
    std::uint32_t individuals = 0, families = 0, sources = 0, repositories = 0;
    std::uint64_t lines = 0;
};

// The whole file: UTF-8 with a byte-order mark, CRLF line ends, line breaks on CONT lines;
// in 5.5.1 no line longer than 255 bytes (longer values go on CONC lines), in 7.0 no CONC
// and no limit. What GEDCOM cannot say of the contents is counted in *report.
std::string WriteGedcom(const FamilyData& data, const WriteInfo& info, Report* report,
                        WriteCounts* counts = nullptr);

// Where a file being written goes, a piece at a time; write returns false on failure.
struct WriteSink {
    bool (*write)(void* context, const char* data, std::size_t size);
    void* context;
};
// The same file streamed through the sink in pieces of about a megabyte, so that it is
// never held whole. False when the sink fails.
bool WriteGedcomTo(const FamilyData& data, const WriteInfo& info, Report* report,
                   WriteCounts* counts, const WriteSink& sink);

// Writes one GEDCOM line and its continuations into out (the building block of
// WriteGedcom, exposed for tests): CONT at each line break; in 5.5.1 "@" doubled at the start
// of a line and in runs and CONC to keep every line within 255 bytes, never splitting at a
// space; in 7.0 only a leading "@" doubled, no CONC, and the characters 7.0 bans (control
// characters but tab, C1, U+FFFE and U+FFFF) written as spaces.
void AppendLine(std::string& out, int level, std::string_view tag, TextView value,
                std::string_view xref = {}, bool version7 = false);

} // namespace gedcom
