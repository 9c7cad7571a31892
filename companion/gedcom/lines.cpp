// Parsing GEDCOM lines and building one record's tree at a time.
#include "companion/gedcom/lines.h"

namespace gedcom {

namespace {

// Both letter cases pass, but tags are compared exactly elsewhere: a line "0 head" parses, and
// Next then refuses it as the first line.
bool IsTagChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// Goes from the highest of four hex digits down to the lowest, so 0x1B gives "U+001B". Bits above
// the low 16 would be dropped; the callers here pass control characters below 0x20.
std::string Hex4(std::uint32_t c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        s += digits[c >> shift & 0xF];
    return s;
}

} // namespace

// The size test comes first because front() and back() need a non-empty view, and it also turns
// away "@@". "@I1@" passes; "@a@b@" fails on its inner "@".
bool IsPointer(TextView value) {
    if (value.size() < 3 || value.front() != u'@' || value.back() != u'@') return false;
    if (value[1] == u'#') return false;
    return value.substr(1, value.size() - 2).find(u'@') == TextView::npos;
}

void AppendUnescaped(TextView value, bool version7, Text* out) {
    if (version7) {
        // Drops one "@" of a leading pair: "@@home" becomes "@home", and a later "a@@b" stays as
        // it is.
        if (value.size() >= 2 && value[0] == u'@' && value[1] == u'@') value.remove_prefix(1);
        out->append(value);
        return;
    }
    if (value.find(u"@@") == TextView::npos) {
        out->append(value);
        return;
    }
    // Takes pairs from left to right, writing the first "@" and stepping over the second: "@@@@"
    // gives "@@", and "@@@" also gives "@@", since the third has no partner.
    for (std::size_t i = 0; i < value.size(); ++i) {
        *out += value[i];
        if (value[i] == u'@' && i + 1 < value.size() && value[i + 1] == u'@') ++i;
    }
}

Text Unescape(TextView value, bool version7) {
    Text out;
    AppendUnescaped(value, version7, &out);
    return out;
}

// Looks at direct children only. The sizes must match before std::equal runs, because it takes its
// length from `tag` alone and would otherwise read past a shorter node tag.
const Node* FindChild(const Record& record, const Node& node, std::string_view tag) {
    for (const Node& c : ChildrenOf(record, node))
        if (c.tag.size() == tag.size() && std::equal(tag.begin(), tag.end(), c.tag.begin()))
            return &c;
    return nullptr;
}

// Restarts the position but leaves line_ alone, so line numbers run on across pieces while
// Position() counts within the current one.
void RecordReader::Feed(TextView text, bool last) {
    text_ = text;
    pos_ = 0;
    last_ = last;
}

// Returns false so that callers can end with "return Fail(...)". Once failed_ is set, later calls
// of Next hand out nothing.
bool RecordReader::Fail(Error* error, std::uint32_t line, std::string message) {
    error->line = line;
    error->message = std::move(message);
    failed_ = true;
    return false;
}

void RecordReader::Fault(const char* kind, std::uint32_t line, std::string text) {
    if (report_) report_->Fault(kind, line, std::move(text));
}

void RecordReader::PassOver(std::uint32_t line, const char* kind, std::string text, int level) {
    Fault(kind, line, std::move(text));
    // After a bad line of level 1, lines of level 2 and deeper are dropped until one of level 1 or
    // 0 arrives. A level of -1 means nothing below is dropped.
    skipDeeper_ = level;
}

// True tells ReadLine to go on with the next line, false to give up.
bool RecordReader::BadLine(std::string why, int level, Error* error) {
    // Before the header anything unreadable means the text is not GEDCOM at all.
    if (!sawHead_)
        return Fail(error, line_,
                    "this is not a GEDCOM file: it does not begin with \"0 HEAD\" (" + why + ")");
    if (skipDeeper_ < 0 || level <= skipDeeper_)
        PassOver(line_, kUnreadableLines, why + "; the line was left out, with any lines under it",
                 level);
    return true;
}

// Reads the next line to take in, passing over those that cannot be read. False at the end of
// the text (error untouched), or before "0 HEAD" was seen at a line that cannot be read
// (failed_ set: the text is not GEDCOM).
bool RecordReader::ReadLine(Line* out, Error* error) {
    while (pos_ < text_.size()) {
        std::size_t start = pos_, end = pos_;
        const char16_t* p = text_.data();
        std::size_t n = text_.size();
        bool control = false; // a control character other than a tab in the line
        // Stops at either line break character and notes control characters on the way, so
        // ordinary lines need no second scan for them.
        for (; end < n && p[end] != u'\r' && p[end] != u'\n'; ++end)
            control = control || (p[end] < 0x20 && p[end] != u'\t');
        pos_ = end;
        // CRLF is taken as one break; otherwise the second character would count as an extra line
        // and shift the reported numbers.
        if (pos_ < n && p[pos_] == u'\r' && pos_ + 1 < n && p[pos_ + 1] == u'\n')
            pos_ += 2;
        else if (pos_ < n)
            pos_ += 1;
        // Counted before any test, so blank and left-out lines keep the numbers in step with the
        // file.
        ++line_;
        TextView line = text_.substr(start, end - start);
        // A DOS end-of-file mark ends the text.
        if (!line.empty() && line[0] == 0x1A) {
            bool rest = false;
            // The mark ends the text only if nothing but more marks, line breaks and spaces
            // follows. Otherwise the line goes on through the parser, where it has no level number
            // and is read as a continuation.
            for (std::size_t i = start; i < n && !rest; ++i)
                rest = p[i] != 0x1A && p[i] != u'\r' && p[i] != u'\n' && p[i] != u' ';
            if (!rest) {
                pos_ = n;
                return false;
            }
        }
        auto bad = [&](std::string why, int level) {
            return BadLine(std::move(why), level, error);
        };
        std::size_t i = 0;
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i == line.size()) continue; // blank line
        std::uint32_t level = 0;
        std::size_t digits = 0;
        // Up to four digits are taken, one more than allowed, so the test below can tell "999"
        // from "1000". Leading zeros count too: "0001" is refused.
        while (i < line.size() && line[i] >= u'0' && line[i] <= u'9' && digits <= 3) {
            level = level * 10 + (line[i] - u'0');
            ++i;
            ++digits;
        }
        if (digits == 0) {
            // Text broken onto a line of its own: more of the value above.
            if (!sawHead_)
                return Fail(error, line_,
                            "this is not a GEDCOM file: it does not begin with \"0 HEAD\"");
            // The line this text would continue was itself left out, so the text goes with it.
            if (skipDeeper_ >= 0) continue;
            Fault(kLevelless, line_,
                  "a line without a level number was read as a continuation (CONT) of the "
                  "line above");
            *out = Line{line_, 0, {}, {}, line, true, control};
            return true;
        }
        if (digits > 3) {
            if (sawHead_ && skipDeeper_ >= 0) continue; // deeper than any level: it goes too
            if (!bad("the level number is too large", -1)) return false;
            continue;
        }
        if (skipDeeper_ >= 0 && static_cast<int>(level) > skipDeeper_) continue;
        // A line at or above the level of the left-out one ends the skipping.
        skipDeeper_ = -1;
        int lvl = static_cast<int>(level);
        if (i < line.size() && line[i] != u' ' && line[i] != u'\t') {
            if (!bad("a space must follow the level number", lvl)) return false;
            continue;
        }
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        TextView xref;
        if (i < line.size() && line[i] == u'@') {
            // The search starts after the opening "@", so "@@" closes at once with nothing between
            // and is refused.
            std::size_t close = line.find(u'@', i + 1);
            if (close == TextView::npos || close == i + 1) {
                if (!bad("a cross-reference identifier must end with \"@\"", lvl)) return false;
                continue;
            }
            xref = line.substr(i, close + 1 - i);
            i = close + 1;
            if (i < line.size() && line[i] != u' ') {
                if (!bad("a space must follow the cross-reference identifier", lvl)) return false;
                continue;
            }
            while (i < line.size() && line[i] == u' ')
                ++i;
        }
        std::size_t tagStart = i;
        while (i < line.size() && IsTagChar(line[i]))
            ++i;
        if (i < line.size() && line[i] != u' ' && line[i] != u'\t') {
            if (!bad("\"" + ToUtf8(line.substr(tagStart, i + 1 - tagStart)) +
                         "\" is not a tag (tags are letters, digits and \"_\")",
                     lvl))
                return false;
            continue;
        }
        if (i == tagStart) {
            if (!bad("the line has no tag", lvl)) return false;
            continue;
        }
        out->number = line_;
        out->level = level;
        out->xref = xref;
        out->tag = line.substr(tagStart, i - tagStart);
        // Exactly one separator is dropped after the tag. Further spaces belong to the value,
        // which matters when CONC joins text: "2 CONC  of" adds " of".
        out->value = i < line.size() ? line.substr(i + 1) : TextView();
        out->continuation = false;
        out->control = false;
        if (control) {
            // In the value a control character is read as a space; elsewhere the line is lost.
            std::size_t valueAt = i < line.size() ? i + 1 : line.size();
            // The level, the separators and the tag have already been checked by character, so
            // what this can still find is a control character inside the cross-reference
            // identifier.
            bool before = false;
            for (std::size_t k = 0; k < valueAt; ++k)
                before = before || (line[k] < 0x20 && line[k] != u'\t');
            std::uint32_t c = 0;
            // The message names the first control character of the line; one report covers the
            // line however many it holds.
            for (char16_t ch : line)
                if (ch < 0x20 && ch != u'\t') {
                    c = ch;
                    break;
                }
            if (before || !sawHead_) {
                if (!bad("the control character " + Hex4(c) + " has no place in a GEDCOM file",
                         lvl))
                    return false;
                continue;
            }
            out->control = true;
            Fault(kControlChars, line_,
                  "the control character " + Hex4(c) + " was read as a space");
        }
        return true;
    }
    return false;
}

// Example: after a line at level 1 the depth is 2, so a line of level 3 is placed at 2 and the
// pair {3, 1} is kept. A level 4 line under it then lands at 3, and another level 3 line at 2
// again without a second report. A level 2 line drops the pair.
std::uint32_t RecordReader::Shifted(std::uint32_t line, std::uint32_t level, std::size_t depth) {
    while (!shifts_.empty() && level < shifts_.back().level)
        shifts_.pop_back();
    std::uint32_t shift = 0;
    // The shifts add up because a skip can occur inside another. Their sum stays below any level
    // that still uses them, so the subtraction below cannot wrap.
    for (const Shift& s : shifts_)
        shift += s.shift;
    std::uint32_t placed = level - shift;
    if (placed > depth) {
        Fault(kLevelSkipped, line,
              "level " + std::to_string(level) + " has no line of level " +
                  std::to_string(level - 1) + " above it; it was read as level " +
                  std::to_string(depth + shift) + ", with the lines under it");
        shifts_.push_back({level, static_cast<std::uint32_t>(placed - depth)});
        placed = static_cast<std::uint32_t>(depth);
    }
    return placed;
}

void RecordReader::NoteTrailing() {
    // Lines after the trailer are not read; say so when there are any.
    std::uint32_t first = 0, lines = 0, at = line_;
    bool text = false;
    for (std::size_t i = pos_; i < text_.size(); ++i) {
        char16_t c = text_[i];
        if (c == u'\n' || (c == u'\r' && !(i + 1 < text_.size() && text_[i + 1] == u'\n'))) {
            ++at;
            if (text) ++lines;
            text = false;
        } else if (c != u' ' && c != u'\t' && c != u'\r' && c != 0x1A) {
            if (!text && !first) first = at + 1;
            text = true;
        }
    }
    // The last line may end without a line break, so it is counted here.
    if (text) ++lines;
    if (lines)
        Fault(kAfterTrailer, first,
              Thousands(lines) + (lines == 1 ? " line" : " lines") +
                  " after \"0 TRLR\" (the end of the file) were not read");
}

// Reads one line too far to find where a record ends and keeps that line in pending_ for the next
// call. The record passed in is emptied first, even when the result is false.
bool RecordReader::Next(Record* record, Error* error) {
    for (Node& n : record->nodes) {
        n.value.clear();
        // The cleared strings go back to `spare` so that add can reuse their storage; they must be
        // empty, since add appends to them.
        record->spare.push_back(std::move(n.value));
    }
    record->nodes.clear();
    if (done_ || failed_) return false;
    Line first;
    for (;;) {
        if (havePending_) {
            first = pending_;
            havePending_ = false;
        } else if (!ReadLine(&first, error)) {
            if (failed_) return false;
            if (!last_) return false; // the next piece follows
            if (!sawHead_)
                return Fail(error, line_,
                            "the file is empty: a GEDCOM file begins with \"0 HEAD\"");
            Fault(kNoTrailer, line_,
                  "the file ends without \"0 TRLR\": it may have been cut short; what it "
                  "holds up to here was read");
            done_ = true;
            return false;
        }
        if (!sawHead_) {
            if (first.continuation || first.level != 0 || first.tag != u"HEAD")
                return Fail(error, first.number,
                            "this is not a GEDCOM file: it does not begin with \"0 HEAD\"");
            sawHead_ = true;
        }
        // A line that cannot begin a record is passed over, with the lines under it.
        if (first.continuation || first.level != 0) {
            if (!first.continuation || skipDeeper_ < 0)
                PassOver(first.number, kUnreadableLines,
                         first.continuation
                             ? "the line is not part of a record; it was left out"
                             : "a line of level " + std::to_string(first.level) +
                                   " is not part of a record; it was left out, with any lines "
                                   "under it",
                         static_cast<int>(first.level));
            continue;
        }
        if (first.tag == u"CONT" || first.tag == u"CONC") {
            PassOver(first.number, kUnreadableLines,
                     "a CONT or CONC line cannot begin a record; it was left out, with any lines "
                     "under it",
                     0);
            continue;
        }
        break;
    }
    // The trailer is not handed out as a record, and after it done_ makes further calls return
    // false.
    if (first.tag == u"TRLR") {
        done_ = true;
        NoteTrailing();
        return false;
    }
    std::vector<std::uint32_t>& path = path_;
    std::vector<std::uint32_t>& lastChild = lastChild_;
    path.clear();
    lastChild.clear();
    shifts_.clear();
    // Needs level <= path.size(), which Placed ensures, so that path[level - 1] is the parent.
    auto add = [&](const Line& l, std::uint32_t level) {
        Node node;
        if (!record->spare.empty()) {
            node.value = std::move(record->spare.back());
            record->spare.pop_back();
        }
        node.line = l.number;
        node.level = level;
        node.xref = level == 0 ? l.xref : TextView();
        node.tag = l.tag;
        if (IsPointer(l.value)) {
            // "@VOID@" leaves the node with an empty value and no pointer flag.
            node.pointer = l.value != u"@VOID@";
            if (node.pointer) node.value.assign(l.value);
        } else {
            AppendUnescaped(l.value, version7_, &node.value);
            if (l.control)
                for (char16_t& c : node.value)
                    if (c < 0x20 && c != u'\t' && c != u'\n') c = u' ';
        }
        // Links are indices because the vector may move its nodes as it grows.
        std::uint32_t index = static_cast<std::uint32_t>(record->nodes.size());
        if (level > 0) {
            std::uint32_t parent = path[level - 1];
            if (lastChild[parent] == kNoNode)
                record->nodes[parent].firstChild = index;
            else
                record->nodes[lastChild[parent]].nextSibling = index;
            lastChild[parent] = index;
        }
        record->nodes.push_back(std::move(node));
        lastChild.push_back(kNoNode);
        // Cuts the branch back to the parent before adding this node, so path.size() is always one
        // more than the level of the newest node, the deepest level the next line may take.
        path.resize(level);
        path.push_back(index);
    };
    auto append = [&](Node& owner, const Line& l, bool lineBreak) {
        // Cleaning starts after the text already there and the new line break, which would itself
        // count as a control character.
        std::size_t from = owner.value.size() + (lineBreak ? 1 : 0);
        if (lineBreak) owner.value += u'\n';
        AppendUnescaped(l.value, version7_, &owner.value);
        if (l.control)
            for (std::size_t k = from; k < owner.value.size(); ++k)
                if (owner.value[k] < 0x20 && owner.value[k] != u'\t') owner.value[k] = u' ';
    };
    add(first, 0);
    Line line;
    while (ReadLine(&line, error)) {
        if (line.continuation) {
            // Onto the deepest line so far, as a CONT of it.
            append(record->nodes[path.back()], line, true);
            continue;
        }
        if (line.level == 0) {
            // Kept unparsed beyond its fields, so a SetVersion7 call made after this record still
            // governs how its value is unescaped.
            pending_ = line;
            havePending_ = true;
            return true;
        }
        std::uint32_t level = Placed(line.number, line.level, path.size());
        if (line.tag == u"CONT" || line.tag == u"CONC") {
            // The owner is found by level, not by nearness: after "1 NOTE" and "2 DATE", a "2
            // CONT" extends the NOTE.
            append(record->nodes[path[level - 1]], line, line.tag == u"CONT");
            // Lines below a continuation belong to the line it continues.
            path.resize(level);
            continue;
        }
        add(line, level);
    }
    // The end of the text also completes a record. A missing trailer is reported by the following
    // call, when no line is left to begin one.
    return !failed_;
}

// These serve as the `kind` passed to Fault, beside a text about the single line. The extern
// declarations in lines.h give them external linkage, which const objects would otherwise lack.
const char* const kUnreadableLines =
    "lines that could not be read (left out, with the lines under them)";
const char* const kLevelless =
    "lines without a level number (read as continuations of the line above)";
const char* const kLevelSkipped =
    "lines more than one level below the line above (read one level below it)";
const char* const kControlChars = "control characters (read as spaces)";
const char* const kNoTrailer = "files that end without 0 TRLR (what they hold was read)";
const char* const kAfterTrailer = "lines after 0 TRLR (not read)";

} // namespace gedcom
