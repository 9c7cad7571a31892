// Splitting NAME values into name parts and composing them again.
#include "companion/gedcom/names.h"

#include "companion/gedcom/reader.h"

#include <vector>

namespace gedcom {

namespace {

// The words of a name: runs of characters between blanks, slashes and commas.
struct NameWords {
    // The word reader keeps only a view of the text, so a copy is an independent cursor; SplitName
    // uses that to try a step before taking it.
    explicit NameWords(TextView text) : rest(text) {}
    // Skips separators, takes the run up to the next one and moves rest past it. At the end the
    // word is empty and the result false.
    bool Next(TextView* word) {
        auto separator = [](char16_t c) {
            return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'/' || c == u',';
        };
        std::size_t i = 0;
        while (i < rest.size() && separator(rest[i]))
            ++i;
        std::size_t end = i;
        while (end < rest.size() && !separator(rest[end]))
            ++end;
        *word = rest.substr(i, end - i);
        rest.remove_prefix(end);
        return !word->empty();
    }
    TextView rest;
};

// Empty pieces keep their place: "Ann,,Lee" gives "Ann", "" and "Lee", and an empty text gives one
// empty piece.
std::vector<Text> SplitAt(TextView text, char16_t separator) {
    std::vector<Text> out;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final piece, which no separator
    // ends, is stored too.
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator) {
            out.push_back(CollapseSpaces(text.substr(start, i - start)));
            start = i + 1;
        }
    return out;
}

std::vector<Text> Words(TextView text) {
    std::vector<Text> out;
    Text collapsed = CollapseSpaces(text);
    // SplitAt would give one empty name here; a text without words must give none.
    if (collapsed.empty()) return out;
    return SplitAt(collapsed, u' ');
}

void Put(NameResult* r, int part, TextView text, std::size_t limit) {
    // The parts are counted, not the characters lost; any count above zero makes Lossy() true.
    if (text.size() > limit) ++r->cutParts;
    r->part[part] = Text(CutUnits(text, limit));
}

} // namespace

NameResult SplitName(const NamePieces& pieces) {
    NameResult r;
    TextView value = pieces.value;
    std::size_t open = value.find(u'/');
    Text given, surname, suffix;
    bool slashes = open != TextView::npos;
    if (slashes) {
        std::size_t close = value.find(u'/', open + 1);
        given = CollapseSpaces(value.substr(0, open));
        if (close == TextView::npos) {
            // Without a closing slash everything after the first one is surname, and the suffix
            // stays empty unless NSFX gives it.
            surname = CollapseSpaces(value.substr(open + 1));
        } else {
            surname = CollapseSpaces(value.substr(open + 1, close - open - 1));
            suffix = CollapseSpaces(value.substr(close + 1));
        }
    } else {
        given = CollapseSpaces(value);
    }
    Text prefix = CollapseSpaces(pieces.prefix);
    // SURN and SPFX fill the surname only when the value has no slashes: "van" and "Berg" give
    // "van Berg". With slashes they serve just the comparison below.
    if (!slashes && pieces.hasSurname) {
        surname = CollapseSpaces(pieces.surname);
        Text spfx = CollapseSpaces(pieces.surnamePrefix);
        if (!spfx.empty()) surname = surname.empty() ? spfx : spfx + u" " + surname;
    }
    std::vector<Text> names;
    if (pieces.hasGiven) {
        TextView g = pieces.given;
        // One comma makes commas the only separators: "Mary Ann, Lee" is two names, "Mary Ann Lee"
        // three.
        names = g.find(u',') != TextView::npos ? SplitAt(g, u',') : Words(g);
    } else {
        // The prefix must end at a word boundary: "Dr" comes off "Dr John" but not off "Drew".
        if (!prefix.empty() && given.size() >= prefix.size() &&
            TextView(given).substr(0, prefix.size()) == prefix &&
            (given.size() == prefix.size() || given[prefix.size()] == u' ')) {
            given = CollapseSpaces(TextView(given).substr(prefix.size()));
        }
        names = Words(given);
    }
    // Set even when the prefix was taken off the given names, since no part has room for it.
    r.prefixLeft = !prefix.empty();
    // NSFX wins even when it is empty, which then clears a suffix found after the slashes.
    if (pieces.hasSuffix) suffix = CollapseSpaces(pieces.suffix);
    // The words the parts give, against the value's: slashes, commas and spacing aside. Only
    // pieces can make them differ.
    // Most pieces are the value's own words (as an export writes them): seen without walking
    // the words.
    auto same = [](TextView piece, TextView part) { return Trim(piece) == Trim(part); };
    std::size_t close = slashes ? value.find(u'/', open + 1) : TextView::npos;
    // The shortcut needs both slashes and no prefix; any other case goes through the word
    // comparison, which knows how to step over a prefix.
    bool plainPieces =
        close != TextView::npos && prefix.empty() &&
        (!pieces.hasGiven || same(pieces.given, value.substr(0, open))) &&
        (!pieces.hasSurname || same(pieces.surname, value.substr(open + 1, close - open - 1))) &&
        (!pieces.hasSuffix || same(pieces.suffix, value.substr(close + 1)));
    // With an empty value there is nothing to compare. A prefix alone needs no comparison either,
    // as prefixLeft already calls for a note.
    if ((pieces.hasGiven || pieces.hasSurname || pieces.hasSuffix) && !Trim(value).empty() &&
        !plainPieces) {
        NameWords theirs(value);
        // A prefix the value begins with is not a word of the parts.
        NameWords ours(prefix);
        bool prefixed = true;
        for (TextView w; ours.Next(&w);) {
            TextView v;
            // Each prefix word is tried on a copy, so the value's cursor moves only when the word
            // matches.
            NameWords probe = theirs;
            prefixed = prefixed && probe.Next(&v) && v == w;
            if (prefixed) theirs = probe;
        }
        // A prefix matched in part does not count: with "Lt Cdr" against "Lt John", the cursor has
        // passed "Lt" and must go back to the start.
        if (!prefixed) theirs = NameWords(value);
        bool same = true;
        // All calls share the value's cursor, so the parts must be matched in the order the value
        // has them: given names, surname, suffix.
        auto match = [&](TextView part) {
            NameWords mine(part);
            for (TextView w, v; same && mine.Next(&w);)
                same = theirs.Next(&v) && v == w;
        };
        for (const Text& n : names)
            match(n);
        match(surname);
        match(suffix);
        TextView extra;
        // Words still left in the value differ as well. For "John /Smith/" with GIVN "John Paul",
        // "Paul" meets "Smith" and the result is true.
        r.otherWords = !same || theirs.Next(&extra);
    }
    // "A B C D E" becomes "A", "B" and "C D E". This also keeps the index in the loop below within
    // the three given slots.
    if (names.size() > 3) {
        r.joinedGiven = true;
        for (std::size_t k = 3; k < names.size(); ++k)
            names[2] += u" " + names[k];
        names.resize(3);
    }
    Put(&r, PART_SURNAME, surname, kMaxNamePartChars);
    for (std::size_t k = 0; k < names.size(); ++k)
        Put(&r, PART_GIVEN1 + static_cast<int>(k), names[k], kMaxNamePartChars);
    Put(&r, PART_SUFFIX, suffix, kMaxSuffixChars);
    return r;
}

Text ComposeName(const Text part[PART_COUNT]) {
    bool any = false;
    for (int k = 0; k < PART_COUNT; ++k)
        any = any || !part[k].empty();
    if (!any) return Text();
    Text out;
    for (int k = PART_GIVEN1; k <= PART_GIVEN3; ++k)
        if (!part[k].empty()) {
            out += part[k];
            out += u' ';
        }
    // The slashes are written even around an empty surname, so that SplitName finds the suffix
    // after them: "Ann // Jr".
    out += u'/';
    out += part[PART_SURNAME];
    out += u'/';
    if (!part[PART_SUFFIX].empty()) {
        out += u' ';
        out += part[PART_SUFFIX];
    }
    return out;
}

Text GivenList(const Text part[PART_COUNT]) {
    // Zero stands for no given name at all, so PART_GIVEN1 must not be 0.
    int last = 0;
    bool comma = false, spaces = false;
    for (int k = PART_GIVEN1; k <= PART_GIVEN3; ++k) {
        comma = comma || part[k].find(u',') != Text::npos;
        spaces = spaces || part[k].find(u' ') != Text::npos;
        if (!part[k].empty()) last = k;
    }
    if (last == 0) return Text();
    bool gap = false;
    // Only empty names before the last one set count as gaps; those after it are simply not
    // written.
    for (int k = PART_GIVEN1; k < last; ++k)
        gap = gap || part[k].empty();
    // Commas separate the names only where spaces would not give the same parts back.
    bool commas = (spaces || gap) && !comma;
    Text out;
    // "Ann", "" and "Lee" give "Ann, , Lee", which SplitAt turns back into the same three.
    for (int k = PART_GIVEN1; k <= last; ++k) {
        if (k > PART_GIVEN1) out += commas ? u", " : u" ";
        out += part[k];
    }
    // A lone "Mary Ann" is written "Mary Ann," because without a comma SplitName would read two
    // names.
    if (commas && last == PART_GIVEN1) out += u',';
    return out;
}

// Follows SplitName's rules for slashes and prefix, but neither splits the given names nor cuts
// anything to a limit.
WholeName WholeOf(TextView value, TextView prefix) {
    NamePieces pieces;
    pieces.value = Text(value);
    pieces.prefix = Text(prefix);
    WholeName w;
    std::size_t open = value.find(u'/');
    if (open == TextView::npos) {
        w.given = CollapseSpaces(value);
    } else {
        std::size_t close = value.find(u'/', open + 1);
        w.given = CollapseSpaces(value.substr(0, open));
        w.surname = CollapseSpaces(
            value.substr(open + 1, close == TextView::npos ? TextView::npos : close - open - 1));
        if (close != TextView::npos) w.suffix = CollapseSpaces(value.substr(close + 1));
    }
    Text p = CollapseSpaces(prefix);
    if (!p.empty() && w.given.compare(0, p.size(), p) == 0 &&
        (w.given.size() == p.size() || w.given[p.size()] == u' '))
        w.given = CollapseSpaces(TextView(w.given).substr(p.size()));
    return w;
}

namespace {

// A tag's position is its case number in PiecesOfNote, whose loop also counts five of them; change
// them together.
const char* const kPieceTags[] = {"NPFX", "GIVN", "SPFX", "SURN", "NSFX"};

} // namespace

Text NameNote(const NamePieces& pieces) {
    Text out = kNameNotePrefix + CollapseSpaces(pieces.value);
    WholeName whole = WholeOf(pieces.value, pieces.prefix);
    auto line = [&](const char* tag, const Text& text) {
        out += u"\r\n" + FromAscii(tag) + u": " + CollapseSpaces(text);
    };
    if (!CollapseSpaces(pieces.prefix).empty()) line("NPFX", pieces.prefix);
    // Compared with the prefix already taken off: for "Dr John /Smith/" with NPFX "Dr", GIVN
    // "John" adds no line. An empty GIVN does, and reads back as present but empty.
    if (pieces.hasGiven && CollapseSpaces(pieces.given) != whole.given) line("GIVN", pieces.given);
    if (!CollapseSpaces(pieces.surnamePrefix).empty()) line("SPFX", pieces.surnamePrefix);
    if (pieces.hasSurname && CollapseSpaces(pieces.surname) != whole.surname)
        line("SURN", pieces.surname);
    if (pieces.hasSuffix && CollapseSpaces(pieces.suffix) != whole.suffix)
        line("NSFX", pieces.suffix);
    return out;
}

// A piece without a line keeps its flag false, so SplitName takes that part from the value again.
NamePieces PiecesOfNote(TextView text) {
    NamePieces pieces;
    std::size_t end = text.find(u'\r');
    pieces.value = Text(text.substr(0, end));
    while (end != TextView::npos) {
        // The line feed after a carriage return is optional.
        std::size_t start = end + (text.substr(end, 2) == u"\r\n" ? 2 : 1);
        end = text.find(u'\r', start);
        TextView line = text.substr(start, end == TextView::npos ? TextView::npos : end - start);
        for (int k = 0; k < 5; ++k) {
            std::string_view tag = kPieceTags[k];
            // The length is tested first, so a line too short for a tag and ": " is passed over.
            // Lines with no known tag are ignored, and of a repeated tag the last one stands.
            if (line.size() < tag.size() + 2 || !TagIs(line.substr(0, tag.size()), tag) ||
                line.substr(tag.size(), 2) != u": ")
                continue;
            Text piece(line.substr(tag.size() + 2));
            switch (k) {
            case 0: pieces.prefix = piece; break;
            case 1: pieces.given = piece, pieces.hasGiven = true; break;
            case 2: pieces.surnamePrefix = piece; break;
            case 3: pieces.surname = piece, pieces.hasSurname = true; break;
            case 4: pieces.suffix = piece, pieces.hasSuffix = true; break;
            }
        }
    }
    return pieces;
}

Text DisplayName(const Text part[PART_COUNT]) {
    Text out;
    // A space is added only before a part that follows another, so empty parts leave no double or
    // leading blanks.
    for (int k : {PART_GIVEN1, PART_GIVEN2, PART_GIVEN3, PART_SURNAME, PART_SUFFIX})
        if (!part[k].empty()) out += (out.empty() ? Text() : Text(u" ")) + part[k];
    return out;
}

} // namespace gedcom
