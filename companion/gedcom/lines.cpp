// Parsing GEDCOM lines and building one record's tree at a time.
#include "companion/gedcom/lines.h"

namespace gedcom {

namespace {

// Splits decoded text into lines and builds one level-0 record per call as a tree of nodes linked
// by index. Next pulls lines from ReadLine, which moves pos_ and line_ through the current piece.
// A record's end shows only when the next level-0 line arrives, so that line waits in pending_ for
// the following call. Tags and identifiers stay views into the fed text, while values are copied
// with their escapes undone. The first error sets failed_, after which Next yields no more
// records.
bool IsTagChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// Takes four bits at a time from the top, so 0x1A gives "U+001A"; bits above the lowest 16 are
// dropped.
std::string Hex4(std::uint32_t c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        s += digits[c >> shift & 0xF];
    return s;
}

} // namespace

bool IsPointer(TextView value) {
    if (value.size() < 3 || value.front() != u'@' || value.back() != u'@') return false;
    if (value[1] == u'#') return false;
    // An "@" between the outer two rules a pointer out: "@I1@" passes, "@a@b@" does not.
    return value.substr(1, value.size() - 2).find(u'@') == TextView::npos;
}

void AppendUnescaped(TextView value, bool version7, Text* out) {
    if (version7) {
        // Dropping one of the two leading signs turns "@@home" into "@home"; later pairs stay as
        // they are.
        if (value.size() >= 2 && value[0] == u'@' && value[1] == u'@') value.remove_prefix(1);
        out->append(value);
        return;
    }
    if (value.find(u"@@") == TextView::npos) {
        out->append(value);
        return;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        *out += value[i];
        // The first "@" of a pair is already copied, so the second is skipped: "a@@b" gives "a@b",
        // and "@@@" gives "@@".
        if (value[i] == u'@' && i + 1 < value.size() && value[i + 1] == u'@') ++i;
    }
}

Text Unescape(TextView value, bool version7) {
    Text out;
    AppendUnescaped(value, version7, &out);
    return out;
}

// Letter case counts. The sizes are compared first because std::equal reads as many characters of
// the node's tag as the wanted tag has. The result points into the record's nodes, so it is good
// only until the record is filled again.
const Node* FindChild(const Record& record, const Node& node, std::string_view tag) {
    for (const Node& c : ChildrenOf(record, node))
        if (c.tag.size() == tag.size() && std::equal(tag.begin(), tag.end(), c.tag.begin()))
            return &c;
    return nullptr;
}

// Only the position starts over; the line count, the HEAD check and a pending line carry across
// pieces. Feed the next piece once NeedsMore() is true, since a pending line's views point into
// the former text.
void RecordReader::Feed(TextView text, bool last) {
    text_ = text;
    pos_ = 0;
    last_ = last;
}

// Returns false so that callers can report and leave in one statement.
bool RecordReader::Fail(Error* error, std::uint32_t line, std::string message) {
    error->line = line;
    error->message = std::move(message);
    failed_ = true;
    return false;
}

// Reads the next non-blank line. False at the end of the text (error untouched) or on a
// malformed line (failed_ set).
bool RecordReader::ReadLine(Line* out, Error* error) {
    while (pos_ < text_.size()) {
        std::size_t start = pos_, end = pos_;
        const char16_t* p = text_.data();
        std::size_t n = text_.size();
        bool control = false; // a control character other than a tab in the line
        // Control characters are noted while looking for the line's end, so the second pass below
        // runs only for lines that have one.
        for (; end < n && p[end] != u'\r' && p[end] != u'\n'; ++end)
            control = control || (p[end] < 0x20 && p[end] != u'\t');
        pos_ = end;
        // CRLF is taken as one line end; otherwise each such pair would count as two lines and
        // error line numbers would drift.
        if (pos_ < n && p[pos_] == u'\r' && pos_ + 1 < n && p[pos_ + 1] == u'\n')
            pos_ += 2;
        else if (pos_ < n)
            pos_ += 1;
        ++line_;
        TextView line = text_.substr(start, end - start);
        // A DOS end-of-file mark ends the text.
        if (!line.empty() && line[0] == 0x1A) {
            // The mark ends the text only if nothing but more marks, line ends and spaces follow;
            // otherwise the line goes on to the control character error.
            bool rest = false;
            for (std::size_t i = start; i < n && !rest; ++i)
                rest = p[i] != 0x1A && p[i] != u'\r' && p[i] != u'\n' && p[i] != u' ';
            if (!rest) {
                pos_ = n;
                return false;
            }
        }
        for (char16_t c : control ? line : TextView())
            if (c < 0x20 && c != u'\t')
                return Fail(error, line_,
                            "the control character " + Hex4(c) +
                                " has no place in a GEDCOM file (is it a GEDCOM file?)");
        std::size_t i = 0;
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i == line.size()) continue; // blank line
        std::uint32_t level = 0;
        std::size_t digits = 0;
        while (i < line.size() && line[i] >= u'0' && line[i] <= u'9') {
            level = level * 10 + (line[i] - u'0');
            ++i;
            // The fourth digit fails, leading zeros included, so a level is at most 999 and cannot
            // overflow.
            if (++digits > 3) return Fail(error, line_, "the level number is too large");
        }
        if (digits == 0) return Fail(error, line_, "a GEDCOM line begins with its level number");
        if (i < line.size() && line[i] != u' ' && line[i] != u'\t')
            return Fail(error, line_, "a space must follow the level number");
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        TextView xref;
        if (i < line.size() && line[i] == u'@') {
            std::size_t close = line.find(u'@', i + 1);
            // Also rejects "@@", which has nothing between its signs.
            if (close == TextView::npos || close == i + 1)
                return Fail(error, line_, "a cross-reference identifier must end with \"@\"");
            xref = line.substr(i, close + 1 - i);
            i = close + 1;
            if (i < line.size() && line[i] != u' ')
                return Fail(error, line_, "a space must follow the cross-reference identifier");
            while (i < line.size() && line[i] == u' ')
                ++i;
        }
        std::size_t tagStart = i;
        while (i < line.size() && line[i] != u' ' && line[i] != u'\t') {
            if (!IsTagChar(line[i]))
                return Fail(error, line_,
                            "\"" + ToUtf8(line.substr(tagStart, i + 1 - tagStart)) +
                                "\" is not a tag (tags are letters, digits and \"_\")");
            ++i;
        }
        if (i == tagStart) return Fail(error, line_, "the line has no tag");
        out->number = line_;
        out->level = level;
        out->xref = xref;
        out->tag = line.substr(tagStart, i - tagStart);
        // Only one separator is removed. Further spaces belong to the value, which matters where a
        // CONC line continues a text with a space.
        out->value = i < line.size() ? line.substr(i + 1) : TextView();
        return true;
    }
    return false;
}

bool RecordReader::Next(Record* record, Error* error) {
    // The old values' buffers are kept for reuse, which must happen before the nodes are cleared.
    // This runs on every call, so the record is empty when no new one follows.
    for (Node& n : record->nodes) {
        n.value.clear();
        record->spare.push_back(std::move(n.value));
    }
    record->nodes.clear();
    if (done_ || failed_) return false;
    Line first;
    if (havePending_) {
        first = pending_;
        havePending_ = false;
    } else if (!ReadLine(&first, error)) {
        // The end of a piece that is not the last is neither an error nor the end of the file; the
        // state stays ready for Feed.
        if (!failed_ && !last_) return false; // the next piece follows
        // A malformed line before any HEAD suggests another kind of file, so this message replaces
        // the line's own error.
        if (failed_ && !sawHead_)
            return Fail(error, 1, "this is not a GEDCOM file: it does not begin with \"0 HEAD\"");
        if (failed_) return false;
        if (!sawHead_)
            return Fail(error, line_, "the file is empty: a GEDCOM file begins with \"0 HEAD\"");
        return Fail(error, line_, "the file ends without \"0 TRLR\": it seems to be cut short");
    }
    if (!sawHead_) {
        if (first.level != 0 || first.tag != u"HEAD")
            return Fail(error, first.number,
                        "this is not a GEDCOM file: it does not begin with \"0 HEAD\"");
        sawHead_ = true;
    }
    if (first.tag == u"CONT" || first.tag == u"CONC")
        return Fail(error, first.number, "a CONT or CONC line cannot begin a record");
    if (first.tag == u"TRLR") {
        // Reading stops here for good; text after TRLR is not looked at.
        done_ = true;
        return false;
    }
    std::vector<std::uint32_t>& path = path_;
    std::vector<std::uint32_t>& lastChild = lastChild_;
    path.clear();
    lastChild.clear();
    // Appends a line as a node and links it to its parent, path[level - 1]. With INDI 0, BIRT 1,
    // DATE 2 and then DEAT 1, path goes from [0, 1, 2] to [0, 3] and BIRT's nextSibling becomes 3.
    // Links are indices because the vector may move its nodes as it grows.
    auto add = [&](const Line& l) {
        Node node;
        if (!record->spare.empty()) {
            node.value = std::move(record->spare.back());
            record->spare.pop_back();
        }
        node.line = l.number;
        node.level = l.level;
        node.xref = l.level == 0 ? l.xref : TextView();
        node.tag = l.tag;
        if (IsPointer(l.value)) {
            // "@VOID@" ends up as no pointer with an empty value.
            node.pointer = l.value != u"@VOID@";
            if (node.pointer) node.value.assign(l.value);
        } else {
            AppendUnescaped(l.value, version7_, &node.value);
        }
        std::uint32_t index = static_cast<std::uint32_t>(record->nodes.size());
        if (l.level > 0) {
            std::uint32_t parent = path[l.level - 1];
            if (lastChild[parent] == kNoNode)
                record->nodes[parent].firstChild = index;
            else
                record->nodes[lastChild[parent]].nextSibling = index;
            lastChild[parent] = index;
        }
        record->nodes.push_back(std::move(node));
        // lastChild is indexed by node, so it must grow together with nodes.
        lastChild.push_back(kNoNode);
        path.resize(l.level);
        path.push_back(index);
    };
    add(first);
    Line line;
    while (ReadLine(&line, error)) {
        if (line.level == 0) {
            pending_ = line;
            havePending_ = true;
            return true;
        }
        // A line may go at most one level deeper than the one before: after a level 1 line path
        // holds two entries, so level 2 passes and level 3 fails.
        if (line.level > path.size()) {
            return Fail(error, line.number,
                        "level " + std::to_string(line.level) + " has no line of level " +
                            std::to_string(line.level - 1) + " above it");
        }
        if (line.tag == u"CONT" || line.tag == u"CONC") {
            // The owner is the current node one level up. CONC adds its text directly, CONT after
            // a line break.
            Node& owner = record->nodes[path[line.level - 1]];
            if (line.tag == u"CONT") owner.value += u'\n';
            AppendUnescaped(line.value, version7_, &owner.value);
            // Lines below a continuation have no owner: they fail the level check.
            path.resize(line.level);
            continue;
        }
        add(line);
    }
    // Running out of lines still completes this record; a missing TRLR is reported by the next
    // call.
    return !failed_;
}

} // namespace gedcom
