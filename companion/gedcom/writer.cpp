// GEDCOM 5.5.1 output of a family file's contents.
#include "companion/gedcom/writer.h"

#include "companion/gedcom/eventtags.h"
#include "companion/gedcom/datevalue.h"
#include "companion/gedcom/names.h"
#include "companion/gedcom/reader.h"
#include "values/dates.h"

#include <algorithm>
#include <map>
#include <utility>

namespace gedcom {

namespace {

// Turns a FamilyData into GEDCOM lines gathered in one byte string, or handed on in chunks when
// there is a sink. Collect runs first: it picks the events to write and builds the families, so
// that a person can point to a family by index before its record exists. Person, family and source
// records follow, with cross-references written by PointerLine and RecordLine and values by
// AppendLine. Trailing notes that hold text a field had no room for go back into that field when
// they still agree with the stored data. A Writer serves one Run, which moves the output away.
constexpr std::size_t kMaxLineBytes = 255;

// Size in UTF-8 of one UTF-16 unit, so that EmitPieces can measure a line without converting it. A
// pair counts 4 + 0, which keeps both halves on the same side of the limit.
std::size_t Utf8Bytes(char16_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (IsHighSurrogate(c)) return 4; // with its low half, which then counts 0
    if (IsLowSurrogate(c)) return 0;
    return 3;
}

// "@" doubled where the reader would take it as an escape: at the start (unless it opens
// a "@#" escape such as a calendar's), and in runs.
Text Escape(TextView piece) {
    // Works on one piece, not the whole value, so an "@" that a split has moved to the start of a
    // CONC line is doubled too. "a@b" stays as it is, "@b" becomes "@@b", "a@@b" becomes "a@@@@b",
    // and "@#" at the start is kept.
    Text out;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        char16_t c = piece[i];
        out += c;
        if (c != u'@') continue;
        bool run =
            (i > 0 && piece[i - 1] == u'@') || (i + 1 < piece.size() && piece[i + 1] == u'@');
        bool escape = i + 1 < piece.size() && piece[i + 1] == u'#';
        if ((i == 0 && !escape) || run) out += u'@';
    }
    return out;
}

// "<level> [<xref>] <tag>", the start of every line.
void LineStart(std::string& out, int level, std::string_view tag, std::string_view xref) {
    if (level < 10)
        out += static_cast<char>('0' + level);
    else
        out += std::to_string(level);
    out += ' ';
    if (!xref.empty()) {
        out += xref;
        out += ' ';
    }
    out += tag;
}

void Emit(std::string& out, int level, std::string_view tag, TextView piece,
          std::string_view xref) {
    LineStart(out, level, tag, xref);
    if (!piece.empty()) {
        out += ' ';
        AppendUtf8(out, Escape(piece));
    }
    out += "\r\n";
}

// Splits one line of text into pieces whose lines fit, never between a space and its
// neighbour where another place exists.
void EmitPieces(std::string& out, int level, std::string_view tag, TextView line,
                std::string_view xref) {
    // Level, tag and xref change after the first piece, so the loop keeps its own copies.
    int lvl = level;
    std::string_view t = tag;
    std::string_view x = xref;
    while (true) {
        // Bytes left for the value, the CRLF not counted. For level 1, tag NOTE and no xref this
        // is 255 - (1 + 1 + 4 + 1) = 248. It is worked out again for each piece because the tag,
        // level and xref may differ.
        std::size_t room = kMaxLineBytes - (std::to_string(lvl).size() + 1 + t.size() + 1 +
                                            (x.empty() ? 0 : x.size() + 1));
        std::size_t bytes = 0, fit = 0;
        while (fit < line.size()) {
            // Each "@" is charged as two bytes although Escape may leave it single. The estimate
            // can make a line shorter than it could be, but not too long.
            std::size_t b = Utf8Bytes(line[fit]) * (line[fit] == u'@' ? 2 : 1);
            if (bytes + b > room) break;
            bytes += b;
            ++fit;
        }
        // Also true at once for an empty line, which still gets its own output line: a blank line
        // in a note becomes a bare CONT.
        if (fit >= line.size()) {
            Emit(out, lvl, t, line, x);
            return;
        }
        // The search moves back from the longest fit but gives up at half of it, so a long run of
        // spaces cannot shrink the pieces to nothing. With fit = 248 it tries 248 down to 125.
        // Reading line[cut] is in range because fit is less than line.size() here.
        std::size_t cut = fit;
        // Prefer a split where neither side of it is a space.
        while (cut > fit / 2 &&
               (line[cut - 1] == u' ' || line[cut] == u' ' || IsLowSurrogate(line[cut])))
            --cut;
        // No good place in the second half: cut at the full length even beside a space, giving up
        // only the unit that would split a surrogate pair.
        if (cut <= fit / 2) {
            cut = fit;
            if (IsLowSurrogate(line[cut])) --cut;
        }
        Emit(out, lvl, t, line.substr(0, cut), x);
        line.remove_prefix(cut);
        // Continuations sit one level below the line they continue, and CONT and CONC are
        // siblings. A level 1 NOTE gets CONC at level 2, while a CONT already at level 2 gets its
        // CONC at level 2 as well.
        if (t != "CONC" && t != "CONT") lvl = level + 1;
        t = "CONC";
        x = {};
    }
}

// Replaces control characters one for one with spaces, so the length stays the same. Line breaks
// must survive for AppendLine to split at, and tabs are kept as text.
Text Clean(TextView text) {
    Text out(text);
    for (char16_t& c : out)
        if (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') c = u' ';
    return out;
}

} // namespace

namespace {

// Characters GEDCOM 7.0 bans from a file: control characters but tab and line ends, DEL,
// C1, and U+FFFE and U+FFFF. (Unpaired surrogates become U+FFFD as UTF-8 is written.)
bool Banned7(char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || (c >= 0x7F && c <= 0x9F) ||
           c == 0xFFFE || c == 0xFFFF;
}

// One line of 7.0: no length limit, only a leading "@" doubled.
void Emit7(std::string& out, int level, std::string_view tag, TextView line,
           std::string_view xref) {
    LineStart(out, level, tag, xref);
    if (!line.empty()) {
        out += ' ';
        if (line[0] == u'@') out += '@';
        AppendUtf8(out, line);
    }
    out += "\r\n";
}

} // namespace

void AppendLine(std::string& out, int level, std::string_view tag, TextView value,
                std::string_view xref, bool version7) {
    // Most values need neither continuations nor escapes: written straight out.
    bool plain = level < 10 &&
                 (version7 || value.size() * 3 + tag.size() + xref.size() + 4 <= kMaxLineBytes);
    if (version7) {
        plain = plain && (value.empty() || value[0] != u'@');
        for (std::size_t i = 0; plain && i < value.size(); ++i)
            plain = value[i] >= 0x20 && !Banned7(value[i]);
    } else {
        for (std::size_t i = 0; plain && i < value.size(); ++i)
            plain = value[i] >= 0x20 && value[i] != u'@';
    }
    if (plain) {
        LineStart(out, level, tag, xref);
        if (!value.empty()) {
            out += ' ';
            AppendUtf8(out, value);
        }
        out += "\r\n";
        return;
    }
    Text clean = Clean(value);
    if (version7)
        for (char16_t& c : clean)
            if (Banned7(c)) c = u' ';
    TextView rest = clean;
    bool first = true;
    while (true) {
        std::size_t br = rest.find_first_of(u"\r\n");
        TextView line = rest.substr(0, br);
        if (version7)
            Emit7(out, first ? level : level + 1, first ? tag : "CONT", line,
                  first ? xref : std::string_view());
        else if (first)
            EmitPieces(out, level, tag, line, xref);
        else
            EmitPieces(out, level + 1, "CONT", line, {});
        first = false;
        if (br == TextView::npos) break;
        std::size_t skip =
            rest[br] == u'\r' && br + 1 < rest.size() && rest[br + 1] == u'\n' ? 2 : 1;
        rest.remove_prefix(br + skip);
    }
}

namespace {

// "@I12@" for kind 'I' and index 11.
void AppendXref(std::string& out, char kind, std::uint32_t index) {
    // Digits come out lowest first and are copied back in reverse. Twelve places are enough for
    // the ten digits of a 32-bit number. Callers rule out kNone beforehand.
    char digits[12];
    int n = 0;
    ++index;
    do {
        digits[n++] = static_cast<char>('0' + index % 10);
        index /= 10;
    } while (index);
    out += '@';
    out += kind;
    while (n)
        out += digits[--n];
    out += '@';
}

// Writes a line whose value is a cross-reference, past AppendLine so that the "@" signs stay
// single. The level must be one digit.
void PointerLine(std::string& out, int level, std::string_view tag, char kind,
                 std::uint32_t index) {
    out += static_cast<char>('0' + level);
    out += ' ';
    out += tag;
    out += ' ';
    AppendXref(out, kind, index);
    out += "\r\n";
}

// Opens a level 0 record. The same kind and index given to PointerLine yield the same xref, which
// is what ties pointers to records.
void RecordLine(std::string& out, char kind, std::uint32_t index, std::string_view tag) {
    out += "0 ";
    AppendXref(out, kind, index);
    out += ' ';
    out += tag;
    out += "\r\n";
}

// One FAM record to be. All members are indexes into the persons or events of the FamilyData, and
// either partner may be kNone, but not both: Family makes no such entry.
struct FamOut {
    std::uint32_t husband = kNone, wife = kNone;
    std::vector<std::uint32_t> events; // couple events
    std::vector<std::uint32_t> children;
};

// How a child belongs to a family. WritePerson adds a PEDI line for the adopted and sealing kinds
// and none for LINK_BIRTH.
enum : std::uint8_t { LINK_BIRTH, LINK_ADOPTED, LINK_SEALING };

struct ChildOf {
    std::uint32_t family;
    std::uint8_t kind;
};

// Lists of items per person in one flat vector: person p's items are items[start[p]] up to
// items[start[p + 1]].
template <typename T> struct Lists {
    // Has one entry more than there are persons, so that the last person's end can be read like
    // the others. Counts {2, 0, 3} give start {0, 2, 2, 5}.
    std::vector<std::uint32_t> start;
    std::vector<T> items;
    struct Span {
        const T* b;
        const T* e;
        const T* begin() const { return b; }
        const T* end() const { return e; }
    };
    Span operator[](std::uint32_t p) const {
        return {items.data() + start[p], items.data() + start[p + 1]};
    }
    // From per-person counts: room for each person's items, filled by Put in any order.
    void Size(const std::vector<std::uint32_t>& counts) {
        start.assign(counts.size() + 1, 0);
        for (std::size_t p = 0; p < counts.size(); ++p)
            start[p + 1] = start[p] + counts[p];
        // The fill cursors begin at each person's start and move on with Put. Put does no check,
        // so a person must not get more items than were counted, or they would land in the next
        // person's range.
        items.resize(start.back());
        fill.assign(start.begin(), start.end() - 1);
    }
    void Put(std::uint32_t p, const T& item) { items[fill[p]++] = item; }
    std::vector<std::uint32_t> fill;
};

enum { COUNTS_NONE, COUNTS_PERSON, COUNTS_FAMILY };

const char* const kUnknownType = "events of a type GEDCOM has no tag for (left out)";
const char* const kNoPrincipal = "events that name no person of their own (left out)";

class Writer {
  public:
    Writer(const FamilyData& d, const WriteInfo& info, Report* report, const WriteSink* sink)
        : d_(d), info_(info), report_(report), sink_(sink), v7_(info.version7) {}
    std::string Run(WriteCounts* counts);
    bool Failed() const { return failed_; }

  private:
    std::uint32_t Family(std::uint32_t a, std::uint32_t b);
    void Collect();
    void WriteHeader();
    void WritePerson(std::uint32_t p);
    void Line(int level, std::string_view tag, TextView value);
    // The DATE line of a date, or of the text an import kept of it.
    void WriteDate(int level, const DateValue& date, const Text* kept);
    void WriteEvent(int level, const Event& e, std::uint32_t family);
    // The first noteCount notes, then the citations; `counts` says whether notes made of NCHI
    // and NMR go back into those structures.
    void WritePages(int level, const Pages& pages, std::size_t noteCount, int counts);
    bool WriteCountNote(int level, const Text& note, int counts);
    void WriteCitation(int level, const CitationPage& c);
    void WriteFamilies();
    void WriteSources();
    bool IsPartnership(const FamOut& fam, const Event& e) const;
    // Hands what is written so far to the sink, when there is one and enough has come.
    void Flush(bool last = false);

    const FamilyData& d_;
    const WriteInfo& info_;
    Report* report_;
    std::string out_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> famIndex_;
    std::vector<FamOut> fams_;
    // Per person, as spans of flat lists (a vector per person costs an allocation each):
    Lists<std::uint32_t> ownEvents_;         // the events the person is principal of, Birth first
    Lists<ChildOf> childOf_;                 // the families the person is a child of
    Lists<std::uint32_t> partnerIn_;         // the families the person is a partner in
    std::vector<std::uint32_t> eventFamily_; // the family a child or couple event names
    std::vector<Text> archives_;             // REPO names, in order
    const WriteSink* sink_;
    bool v7_;
    std::uint64_t lines_ = 0;
    bool failed_ = false;
};

// Does nothing without a sink, so out_ then grows to the whole file. With one, text is passed on
// once it reaches 1 MiB, or whatever its size on the last call. It is called between records, so
// chunks do not end inside a line.
void Writer::Flush(bool last) {
    if (!sink_ || (!last && out_.size() < (1u << 20))) return;
    // Must come before the clear: the lines handed over can no longer be counted in out_.
    lines_ += static_cast<std::uint64_t>(std::count(out_.begin(), out_.end(), '\n'));
    // After a failed write the sink is not called again, but the buffer is still emptied, so
    // memory stays bounded while the run finishes and the counts remain complete.
    if (!failed_ && !out_.empty())
        failed_ = !sink_->write(sink_->context, out_.data(), out_.size());
    out_.clear();
}

// Finds or makes the family of a husband and wife, either of whom may be kNone. The order is part
// of the key: (3, 7) and (7, 3) are two families. The index returned is also the number behind the
// FAM record's xref.
std::uint32_t Writer::Family(std::uint32_t a, std::uint32_t b) {
    if (a == kNone && b == kNone) return kNone;
    auto key = std::make_pair(a, b);
    auto it = famIndex_.find(key);
    if (it != famIndex_.end()) return it->second;
    std::uint32_t f = static_cast<std::uint32_t>(fams_.size());
    famIndex_.emplace(key, f);
    FamOut fam;
    fam.husband = a;
    fam.wife = b;
    fams_.push_back(fam);
    return f;
}

// Fills the tables the record writers read, in an order that matters: events by person first, then
// families in the course of walking those events, then the partners' lists from the finished
// families.
void Writer::Collect() {
    const std::uint32_t n = static_cast<std::uint32_t>(d_.persons.size());
    eventFamily_.assign(d_.events.size(), kNone);
    // Each person's own events, the Birth first.
    std::vector<std::uint32_t> counts(n, 0);
    std::vector<std::uint32_t> orphans;
    // The person under whom an event is listed, or kNone for an event of unknown type or without a
    // valid principal.
    auto ownOf = [&](std::uint32_t e) -> std::uint32_t {
        const Event& ev = d_.events[e];
        return KindOf(ev.type) == TypeKind::None ? kNone : ev.principal < n ? ev.principal : kNone;
    };
    // Sorts each event into one of four cases: unknown type (reported), owned by its principal,
    // couple event with just its first person valid (kept as an orphan), or naming nobody usable
    // (reported).
    for (std::uint32_t e = 0; e < d_.events.size(); ++e) {
        const Event& ev = d_.events[e];
        TypeKind kind = KindOf(ev.type);
        if (kind == TypeKind::None)
            report_->Dropped(kUnknownType);
        else if (ev.principal < n)
            ++counts[ev.principal];
        else if (kind == TypeKind::Couple && ev.first < n)
            orphans.push_back(e);
        else
            report_->Dropped(kNoPrincipal);
    }
    ownEvents_.Size(counts);
    for (std::uint32_t p = 0; p < n; ++p) {
        // The Birth is put in first if the person really owns it; the next loop skips it by the
        // same index. Each owned event is thus put once, matching the counts.
        std::uint32_t b = d_.persons[p].birth;
        if (b < d_.events.size() && ownOf(b) == p) ownEvents_.Put(p, b);
    }
    for (std::uint32_t e = 0; e < d_.events.size(); ++e) {
        std::uint32_t p = ownOf(e);
        if (p != kNone && d_.persons[p].birth != e) ownEvents_.Put(p, e);
    }
    // Families, from the couple and child events; a child's links come in the child's turn.
    childOf_.start.assign(n + 1, 0);
    // Enters one event into its family. For a couple event the principal is the husband and first
    // the wife; for a child event first and second are the parents and the owner is the child.
    // Person indexes out of range are treated as kNone.
    auto take = [&](std::uint32_t e, std::uint32_t owner) {
        const Event& ev = d_.events[e];
        TypeKind kind = KindOf(ev.type);
        std::uint32_t a = ev.first < d_.persons.size() ? ev.first : kNone;
        std::uint32_t b = ev.second < d_.persons.size() ? ev.second : kNone;
        if (kind == TypeKind::Couple) {
            std::uint32_t f = Family(owner, a);
            eventFamily_[e] = f;
            if (f != kNone) fams_[f].events.push_back(e);
        } else if (kind == TypeKind::Child) {
            std::uint32_t f = Family(a, b);
            eventFamily_[e] = f;
            if (f == kNone) return;
            std::uint8_t link = ev.type == TYPE_ADOPTION        ? LINK_ADOPTED
                                : ev.type == TYPE_SEALING_CHILD ? LINK_SEALING
                                                                : LINK_BIRTH;
            // The owner's links are the last ones in items, so the search runs from the owner's
            // start to the end. One link per family is kept, the first met: a Birth and a later
            // sealing to the same parents leave LINK_BIRTH and one CHIL line.
            bool known = false;
            for (std::size_t k = childOf_.start[owner]; k < childOf_.items.size(); ++k)
                known = known || childOf_.items[k].family == f;
            if (!known) {
                childOf_.items.push_back({f, link});
                fams_[f].children.push_back(owner);
            }
        }
    };
    for (std::uint32_t p = 0; p < n; ++p) {
        // This list is built by appending, as the number of links is not known beforehand. It
        // needs the persons in ascending order, each start being set before that person's events
        // are taken.
        childOf_.start[p] = static_cast<std::uint32_t>(childOf_.items.size());
        for (std::uint32_t e : ownEvents_[p])
            take(e, p);
    }
    childOf_.start[n] = static_cast<std::uint32_t>(childOf_.items.size());
    // Orphans are couple events, so they add no child links and can follow the closing start
    // entry. Each goes to a family with no husband and its first person as wife.
    for (std::uint32_t e : orphans)
        take(e, kNone);
    // The families each person is a partner in, in the order the families were made.
    std::fill(counts.begin(), counts.end(), 0);
    // The conditions here and in the Put loop below must stay the same, or the ranges would not
    // match. A person who is both partners of a family is counted once.
    for (const FamOut& fam : fams_) {
        if (fam.husband != kNone) ++counts[fam.husband];
        if (fam.wife != kNone && fam.wife != fam.husband) ++counts[fam.wife];
    }
    partnerIn_.Size(counts);
    for (std::uint32_t f = 0; f < fams_.size(); ++f) {
        if (fams_[f].husband != kNone) partnerIn_.Put(fams_[f].husband, f);
        if (fams_[f].wife != kNone && fams_[f].wife != fams_[f].husband)
            partnerIn_.Put(fams_[f].wife, f);
    }
}

void Writer::WriteHeader() {
    out_ += "\xEF\xBB\xBF";
    if (v7_) {
        out_ += "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n1 SOUR KINFOLIO\r\n";
        out_ += "2 VERS " + info_.version + "\r\n2 NAME Kinfolio\r\n1 SUBM @U1@\r\n";
        return;
    }
    out_ += "0 HEAD\r\n1 SOUR KINFOLIO\r\n2 NAME Kinfolio\r\n";
    out_ += "2 VERS " + info_.version + "\r\n";
    out_ += "1 SUBM @U1@\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n";
}

// The kinds of the notes the reader writes for what a field cannot hold, by their order
// at the end of an event's pages.
enum Restore { RESTORE_DATE = 0, RESTORE_VALUE = 1, RESTORE_PLACE = 2, RESTORE_NONE = 3 };

// Leaves *rest alone when the prefix does not match. A text shorter than the prefix simply fails
// to match.
bool HasPrefix(const Text& text, const char16_t* prefix, Text* rest) {
    TextView p(prefix);
    if (text.compare(0, p.size(), p) != 0) return false;
    *rest = text.substr(p.size());
    return true;
}

bool IsDigits(TextView t) {
    if (t.empty()) return false;
    for (char16_t c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

void Writer::Line(int level, std::string_view tag, TextView value) {
    AppendLine(out_, level, tag, value, {}, v7_);
}

void Writer::WriteDate(int level, const DateValue& date, const Text* kept) {
    if (!v7_) {
        char16_t buffer[kDateChars];
        TextView text = kept ? TextView(*kept) : TextView(buffer, FormatDate(date, buffer));
        if (!text.empty()) Line(level, "DATE", text);
        return;
    }
    Date7 d = FormatDate7(date, kept);
    if (d.value.empty() && !d.hasPhrase) return;
    Line(level, "DATE", d.value);
    if (d.hasPhrase) Line(level + 1, "PHRASE", d.phrase);
}

void Writer::WriteEvent(int level, const Event& e, std::uint32_t family) {
    const TypeTag& t = kTypeTags[e.type];
    bool attribute = t.kind == TypeKind::Attribute;
    // The trailing notes that hold what the fields could not: written back into the fields.
    std::size_t noteCount = e.notes.size();
    Text date, place, value;
    bool haveDate = false, havePlace = false, haveValue = false;
    int lastRank = RESTORE_NONE;
    while (noteCount > 0) {
        const Text& note = e.notes[noteCount - 1];
        Text rest;
        int rank = RESTORE_NONE;
        if (HasPrefix(note, kDateNotePrefix, &rest)) {
            ParsedDate parsed = ParseDate(rest);
            if (!parsed.complete && parsed.value == e.date) rank = RESTORE_DATE, date = rest;
        } else if (HasPrefix(note, kPlaceNotePrefix, &rest)) {
            if (rest.size() > kMaxPlaceChars && CutUnits(rest, kMaxPlaceChars) == PlaceOf(d_, e))
                rank = RESTORE_PLACE, place = rest;
        } else if (attribute && HasPrefix(note, kValueNotePrefix, &rest)) {
            if (rest.size() > t.maxValue && CutUnits(rest, t.maxValue) == e.value)
                rank = RESTORE_VALUE, value = rest;
        }
        if (rank == RESTORE_NONE || rank >= lastRank) break;
        lastRank = rank;
        haveDate = haveDate || rank == RESTORE_DATE;
        havePlace = havePlace || rank == RESTORE_PLACE;
        haveValue = haveValue || rank == RESTORE_VALUE;
        --noteCount;
    }
    bool famc = family != kNone && KindOf(e.type) == TypeKind::Child && e.type != TYPE_BIRTH;
    // 7.0 has an LDS child sealing always name its family, if only as @VOID@.
    bool voidFamc = v7_ && e.type == TYPE_SEALING_CHILD && !famc;
    bool dated = haveDate || (e.date.qualifier & 7) != QUAL_EXACT || e.date.date1 != kNoDate;
    bool anything = dated || e.place != kNone || noteCount > 0 || !e.citations.empty() || famc ||
                    voidFamc || !t.tag;
    TextView shown = attribute ? TextView(haveValue ? value : e.value) : TextView();
    // 7.0 requires a TYPE of an IDNO; one that names the type itself says nothing more. An
    // attribute without a value or anything else gets one too, to be a structure of 7.0.
    bool typeLine =
        v7_ && t.tag && (e.type == TYPE_IDNO || (attribute && shown.empty() && !anything));
    // An event with nothing more to say is asserted with "Y"; an LDS ordinance of 7.0 by a
    // note that says so.
    bool ordinanceNote = v7_ && IsOrdinance(e.type) && !anything;
    TextView lineValue = attribute                    ? shown
                         : anything || typeLine       ? TextView()
                         : v7_ && IsOrdinance(e.type) ? TextView()
                                                      : TextView(u"Y");
    Line(level, t.tag ? t.tag : "EVEN", lineValue);
    if (!t.tag || typeLine) Line(level + 1, "TYPE", FromAscii(t.name));
    if (ordinanceNote) Line(level + 1, "NOTE", kNoDetailsNote);
    WriteDate(level + 1, e.date, haveDate ? &date : nullptr);
    const Text& placeText = havePlace ? place : PlaceOf(d_, e);
    if (!placeText.empty()) Line(level + 1, "PLAC", placeText);
    WritePages(level + 1, e, noteCount, COUNTS_NONE);
    if (famc) {
        PointerLine(out_, level + 1, "FAMC", 'F', family);
        if (e.type == TYPE_ADOPTION) {
            const char* by = e.first == kNone ? "WIFE" : e.second == kNone ? "HUSB" : "BOTH";
            Line(level + 2, "ADOP", FromAscii(by));
        }
    } else if (voidFamc) {
        Line(level + 1, "FAMC", u"@VOID@");
    }
}

void Writer::WriteCitation(int level, const CitationPage& c) {
    bool source = c.source < d_.sources.size();
    // 7.0 has no source-less citation: it names the void source and keeps its text as data.
    bool asData = source || v7_;
    if (source)
        PointerLine(out_, level, "SOUR", 'S', c.source);
    else if (v7_)
        out_ += std::to_string(level) + " SOUR @VOID@\r\n";
    else
        Line(level, "SOUR", c.text);
    if (!c.detail.empty()) Line(level + 1, "PAGE", c.detail);
    if (c.quality >= 1 && c.quality <= 4) Line(level + 1, "QUAY", Number(c.quality - 1u));
    char16_t buffer[kDateChars];
    bool dated = FormatDate(c.date, buffer) > 0;
    if (dated || (asData && !c.text.empty())) {
        Line(level + 1, "DATA", Text());
        if (dated) WriteDate(level + 2, c.date, nullptr);
        if (asData && !c.text.empty()) Line(level + 2, "TEXT", c.text);
    }
}

// A note the import made of an NCHI or NMR structure, written as that structure when its text
// is what reading the structure back makes: "Number of children: 3, <date>, <place>" and the
// structure's notes on the lines after.
bool Writer::WriteCountNote(int level, const Text& note, int counts) {
    Text first, label;
    const char* tag;
    if (HasPrefix(note, kChildrenNote, &first) && counts != COUNTS_NONE)
        tag = "NCHI", label = kChildrenNote;
    else if (HasPrefix(note, kMarriagesNote, &first) && counts == COUNTS_PERSON)
        tag = "NMR", label = kMarriagesNote;
    else
        return false;
    std::size_t br = first.find(u"\r\n");
    Text rest = br == Text::npos ? Text() : first.substr(br + 2);
    if (br != Text::npos) first.resize(br);
    std::size_t comma = first.find(u", ");
    Text value = first.substr(0, comma);
    Text date, place;
    if (comma != Text::npos) {
        Text tail = first.substr(comma + 2);
        std::size_t next = tail.find(u", ");
        Text head = tail.substr(0, next);
        ParsedDate parsed = ParseDate(head);
        bool isDate = (parsed.complete && FormatDate(parsed.value) == head) ||
                      (!parsed.complete && parsed.value.date1 != kNoDate);
        if (isDate && !head.empty()) {
            date = head;
            if (next != Text::npos) place = tail.substr(next + 2);
        } else {
            place = tail;
        }
    }
    // What the import makes of the structure must be this very note.
    Text again = label + value;
    if (!date.empty()) again += u", " + date;
    if (!place.empty()) again += u", " + place;
    if (!rest.empty()) again += u"\r\n" + rest;
    if (!IsDigits(value) || again != note || CollapseSpaces(place) != place) return false;
    Line(level, tag, value);
    if (!date.empty()) {
        ParsedDate parsed = ParseDate(date);
        WriteDate(level + 1, parsed.value, parsed.complete ? nullptr : &date);
    }
    if (!place.empty()) Line(level + 1, "PLAC", place);
    if (!rest.empty()) Line(level + 1, "NOTE", rest);
    return true;
}

void Writer::WritePages(int level, const Pages& pages, std::size_t noteCount, int counts) {
    for (std::size_t k = 0; k < noteCount && k < pages.notes.size(); ++k)
        if (counts == COUNTS_NONE || !WriteCountNote(level, pages.notes[k], counts))
            Line(level, "NOTE", pages.notes[k]);
    for (const CitationPage& c : pages.citations)
        WriteCitation(level, c);
}

void Writer::WritePerson(std::uint32_t p) {
    const Person& person = d_.persons[p];
    RecordLine(out_, 'I', p, "INDI");
    // A name the parts cut or that the file gave in other words: its NAME line and whole
    // pieces, when the note still gives these parts.
    std::size_t noteCount = person.notes.size();
    Text rest;
    bool restored = false;
    NamePieces pieces;
    if (noteCount > 0 && HasPrefix(person.notes[noteCount - 1], kNameNotePrefix, &rest)) {
        pieces = PiecesOfNote(rest);
        NameResult again = SplitName(pieces);
        restored = again.NeedsNote() && NameNote(pieces) == person.notes[noteCount - 1];
        for (int k = 0; k < PART_COUNT && restored; ++k)
            restored = again.part[k] == person.name[k];
    }
    if (restored) {
        --noteCount;
        WholeName whole = WholeOf(pieces.value, pieces.prefix);
        Line(1, "NAME", CollapseSpaces(pieces.value));
        auto piece = [&](const char* tag, const Text& text) {
            Text t = CollapseSpaces(text);
            if (!t.empty()) Line(2, tag, t);
        };
        piece("NPFX", pieces.prefix);
        piece("GIVN", pieces.hasGiven ? pieces.given : whole.given);
        piece("SPFX", pieces.surnamePrefix);
        piece("SURN", pieces.hasSurname ? pieces.surname : whole.surname);
        piece("NSFX", pieces.hasSuffix ? pieces.suffix : whole.suffix);
    } else if (Text name = ComposeName(person.name); !name.empty()) {
        Line(1, "NAME", name);
        Text given = GivenList(person.name);
        if (!given.empty()) Line(2, "GIVN", given);
        if (!person.name[PART_SURNAME].empty()) Line(2, "SURN", person.name[PART_SURNAME]);
        if (!person.name[PART_SUFFIX].empty()) Line(2, "NSFX", person.name[PART_SUFFIX]);
    }
    const char* sex = person.sex == SEX_M ? "M" : person.sex == SEX_F ? "F" : "U";
    Line(1, "SEX", FromAscii(sex));
    for (std::uint32_t e : ownEvents_[p]) {
        const Event& ev = d_.events[e];
        if (KindOf(ev.type) == TypeKind::Couple) continue; // written with the family
        // A Birth with nothing to say is left out: reading the file back makes it again.
        if (e == person.birth && (ev.date.qualifier & 7) == QUAL_EXACT &&
            ev.date.date1 == kNoDate && ev.place == kNone && ev.notes.empty() &&
            ev.citations.empty())
            continue;
        WriteEvent(1, ev, eventFamily_[e]);
    }
    for (const ChildOf& c : childOf_[p]) {
        PointerLine(out_, 1, "FAMC", 'F', c.family);
        if (c.kind == LINK_ADOPTED) Line(2, "PEDI", v7_ ? u"ADOPTED" : u"adopted");
        if (c.kind == LINK_SEALING) Line(2, "PEDI", v7_ ? u"SEALING" : u"sealing");
    }
    for (std::uint32_t f : partnerIn_[p])
        PointerLine(out_, 1, "FAMS", 'F', f);
    WritePages(1, person, noteCount, COUNTS_PERSON);
}

// Tells a marriage that merely stands for the couple from a real event. It must be the family's
// sole event, without date, place or value, and end with kPartnershipNote. A couple with a child
// and nothing but that note fails the last test, so the event is written out.
bool Writer::IsPartnership(const FamOut& fam, const Event& e) const {
    if (e.type != TYPE_MARRIAGE || fam.events.size() != 1) return false;
    bool dated = (e.date.qualifier & 7) != QUAL_EXACT || e.date.date1 != kNoDate;
    if (dated || e.place != kNone || !e.value.empty()) return false;
    if (e.notes.empty() || e.notes.back() != kPartnershipNote) return false;
    // Reading the family back must make the same event: for a couple without children,
    // or to hold the family's notes and citations.
    bool couple = fam.husband != kNone && fam.wife != kNone && fam.children.empty();
    return couple || e.notes.size() > 1 || !e.citations.empty();
}

void Writer::WriteFamilies() {
    for (std::uint32_t f = 0; f < fams_.size(); ++f) {
        const FamOut& fam = fams_[f];
        RecordLine(out_, 'F', f, "FAM");
        if (fam.husband != kNone) PointerLine(out_, 1, "HUSB", 'I', fam.husband);
        if (fam.wife != kNone) PointerLine(out_, 1, "WIFE", 'I', fam.wife);
        const Event* partnership = nullptr;
        if (fam.events.size() == 1 && IsPartnership(fam, d_.events[fam.events[0]]))
            partnership = &d_.events[fam.events[0]];
        else
            for (std::uint32_t e : fam.events)
                WriteEvent(1, d_.events[e], kNone);
        for (std::uint32_t c : fam.children)
            PointerLine(out_, 1, "CHIL", 'I', c);
        if (partnership) WritePages(1, *partnership, partnership->notes.size() - 1, COUNTS_FAMILY);
        Flush();
    }
}

void Writer::WriteSources() {
    for (std::uint32_t s = 0; s < d_.sources.size(); ++s) {
        const Source& src = d_.sources[s];
        RecordLine(out_, 'S', s, "SOUR");
        if (!src.text[0].empty()) Line(1, "TITL", src.text[0]);
        if (!src.text[1].empty()) Line(1, "AUTH", src.text[1]);
        if (!src.text[2].empty()) Line(1, "PUBL", src.text[2]);
        if (!src.text[3].empty()) {
            std::uint32_t r = 0;
            while (r < archives_.size() && archives_[r] != src.text[3])
                ++r;
            if (r == archives_.size()) archives_.push_back(src.text[3]);
            PointerLine(out_, 1, "REPO", 'R', r);
        }
        if (!src.text[4].empty()) Line(1, "NOTE", src.text[4]);
    }
    for (std::uint32_t r = 0; r < archives_.size(); ++r) {
        RecordLine(out_, 'R', r, "REPO");
        Line(1, "NAME", archives_[r]);
    }
}

std::string Writer::Run(WriteCounts* counts) {
    out_.reserve(sink_ ? (2u << 20) : d_.persons.size() * 600 + 4096);
    Collect();
    WriteHeader();
    for (std::uint32_t p = 0; p < d_.persons.size(); ++p) {
        WritePerson(p);
        Flush();
    }
    WriteFamilies();
    WriteSources();
    out_ += "0 @U1@ SUBM\r\n";
    Line(1, "NAME", info_.submitter.empty() ? Text(u"Kinfolio") : info_.submitter);
    out_ += "0 TRLR\r\n";
    Flush(true);
    if (counts) {
        counts->individuals = static_cast<std::uint32_t>(d_.persons.size());
        counts->families = static_cast<std::uint32_t>(fams_.size());
        counts->sources = static_cast<std::uint32_t>(d_.sources.size());
        counts->repositories = static_cast<std::uint32_t>(archives_.size());
        counts->lines =
            lines_ + static_cast<std::uint64_t>(std::count(out_.begin(), out_.end(), '\n'));
    }
    return std::move(out_);
}

} // namespace

std::string WriteGedcom(const FamilyData& data, const WriteInfo& info, Report* report,
                        WriteCounts* counts) {
    Writer writer(data, info, report, nullptr);
    return writer.Run(counts);
}

bool WriteGedcomTo(const FamilyData& data, const WriteInfo& info, Report* report,
                   WriteCounts* counts, const WriteSink& sink) {
    Writer writer(data, info, report, &sink);
    // The returned string is empty here, the last Flush having cleared it. Counts are filled in
    // even when the sink failed.
    writer.Run(counts);
    return !writer.Failed();
}

} // namespace gedcom
