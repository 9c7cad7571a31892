// GEDCOM lines and records: splits decoded text into lines (CR, LF or CRLF), parses each
// line's level, cross-reference identifier, tag and value, joins CONT and CONC lines into
// their line's value, and hands out one level-0 record at a time as a small tree. A line
// that cannot be read is passed over and reported with its line; only a text that does not
// begin with "0 HEAD" stops the reader.
#pragma once
#include "companion/gedcom/error.h"
#include "companion/gedcom/report.h"
#include "companion/gedcom/text.h"

#include <cstdint>
#include <vector>

namespace gedcom {

constexpr std::uint32_t kNoNode = 0xFFFFFFFF;

// One line of a record with its CONT and CONC lines joined into the value ("\n" for
// CONT). Tag and identifier point into the decoded text.
struct Node {
    std::uint32_t line = 0; // 1-based line number of the file
    std::uint32_t level = 0;
    std::uint32_t firstChild = kNoNode;
    std::uint32_t nextSibling = kNoNode;
    TextView xref; // "@I1@" on a record's line, else empty
    TextView tag;
    Text value;           // a pointer keeps its "@...@"
    bool pointer = false; // the value is a pointer to a record ("@I1@", never "@VOID@")
};

// The nodes of one record in file order; nodes[0] is its level-0 line.
struct Record {
    std::vector<Node> nodes;
    std::vector<Text> spare; // value buffers of earlier records, used again
    const Node& Root() const { return nodes[0]; }
};

// Reads records from decoded text, which must outlive the reader and its records.
class RecordReader {
  public:
    // version7: the file is GEDCOM 7 (only a leading "@@" is an escape).
    explicit RecordReader(bool version7 = false) : version7_(version7) {}
    RecordReader(TextView text, bool version7 = false) : version7_(version7) { Feed(text, true); }
    // The next piece of text, which begins where a line begins and ends where a record
    // ends (or is the last). Records already read stay valid until the next Feed.
    void Feed(TextView text, bool last);
    // The next record into *record. False at the end (after "0 TRLR", or where the text ends
    // without it), at the end of a piece that is not the last (NeedsMore()), or when the text
    // is not GEDCOM (then *error is set and Failed()).
    bool Next(Record* record, Error* error);
    // Where the lines that were passed over are reported (none: not reported).
    void SetReport(Report* report) { report_ = report; }
    bool Failed() const { return failed_; }
    bool Done() const { return done_; }
    bool NeedsMore() const { return !failed_ && !done_ && !last_ && pos_ >= text_.size(); }
    // Lines read so far, and an estimate of the total from the text's size.
    std::uint32_t LinesRead() const { return line_; }
    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return text_.size(); }
    void SetVersion7(bool version7) { version7_ = version7; }

  private:
    struct Line {
        std::uint32_t number;
        std::uint32_t level;
        TextView xref, tag, value;
        bool continuation; // a line without a level: more of the value above
        bool control;      // the value holds control characters, read as spaces
    };
    bool ReadLine(Line* line, Error* error);
    bool Fail(Error* error, std::uint32_t line, std::string message);
    // Reports a line that is left out; the lines under it (deeper than `level`, when it has
    // one) go with it.
    void PassOver(std::uint32_t line, const char* kind, std::string text, int level);
    void Fault(const char* kind, std::uint32_t line, std::string text);
    // Reports a line that cannot be read and passes over it; false when the text is not GEDCOM.
    [[gnu::noinline]] bool BadLine(std::string why, int level, Error* error);
    // The level a line stands at once earlier levels that skipped a step are taken up.
    std::uint32_t Placed(std::uint32_t line, std::uint32_t level, std::size_t depth) {
        if (shifts_.empty() && level <= depth) return level;
        return Shifted(line, level, depth);
    }
    std::uint32_t Shifted(std::uint32_t line, std::uint32_t level, std::size_t depth);
    void NoteTrailing();

    TextView text_;
    std::size_t pos_ = 0;
    std::uint32_t line_ = 0;
    bool version7_;
    bool last_ = true;
    bool failed_ = false;
    bool done_ = false;
    bool havePending_ = false;
    bool sawHead_ = false;
    Line pending_{};
    Report* report_ = nullptr;
    int skipDeeper_ = -1; // lines deeper than this level go with a line left out
    // Levels that skipped a step: lines from `level` on stand `shift` levels higher.
    struct Shift {
        std::uint32_t level, shift;
    };
    std::vector<Shift> shifts_;
    std::vector<std::uint32_t> path_;      // the node at each level of the current branch
    std::vector<std::uint32_t> lastChild_; // per node: its last child so far
};

// The report's kinds of the lines the reader passes over.
extern const char* const kUnreadableLines; // left out, with the lines under them
extern const char* const kLevelless;       // read as continuations of the line above
extern const char* const kLevelSkipped;    // taken up to one level below the line above
extern const char* const kControlChars;    // read as spaces
extern const char* const kNoTrailer;       // the file ends without 0 TRLR
extern const char* const kAfterTrailer;    // lines after 0 TRLR

// Whether a value is a pointer: "@" + at least one character without "@" + "@", and not a
// 5.5 escape ("@#...").
bool IsPointer(TextView value);
// The value's text with the "@@" escapes undone: everywhere in 5.x, only at the start in 7.
Text Unescape(TextView value, bool version7);
// The same, appended to *out.
void AppendUnescaped(TextView value, bool version7, Text* out);

// Children of a node, in file order.
struct Children {
    const Record* record;
    std::uint32_t first;
    struct Iterator {
        const Record* record;
        std::uint32_t index;
        const Node& operator*() const { return record->nodes[index]; }
        Iterator& operator++() {
            index = record->nodes[index].nextSibling;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return index != o.index; }
    };
    Iterator begin() const { return {record, first}; }
    Iterator end() const { return {record, kNoNode}; }
};
inline Children ChildrenOf(const Record& record, const Node& node) {
    return {&record, node.firstChild};
}
// The first child with the tag, or null.
const Node* FindChild(const Record& record, const Node& node, std::string_view tag);

} // namespace gedcom
