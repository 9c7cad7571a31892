// Parsing and writing GEDCOM DATE values.
#include "companion/gedcom/datevalue.h"

#include "values/dates.h"

#include <string_view>
#include <vector>

namespace gedcom {

namespace {

// Larger years are kept as text: the date fields hold five digits, but no one can enter them.
constexpr std::uint32_t kMaxYear = 9999;

// MonthOf returns the index plus one and PutPart writes kMonths[m - 1], so the order is fixed.
// These short forms are both read and written; the full names below are only read.
constexpr std::string_view kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::string_view kMonthNames[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                              "MAY",       "JUNE",     "JULY",     "AUGUST",
                                              "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

// February allows 29 in every year, leap or not. Month 0, an unknown month, falls through to 31,
// so a day without a month is still checked against the longest month.
unsigned MonthMaxDay(unsigned month) {
    if (month == 2) return 29;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

// The words of a date; a date of more words than these hold is no date.
struct Words {
    // The array is fixed so that splitting a date allocates nothing. The words are views into the
    // caller's text, which has to outlive them.
    static constexpr std::size_t kMax = 16;
    TextView word[kMax];
    std::size_t count = 0;
    // Set when a 17th word turns up. ParseWords then refuses the text instead of reading only its
    // first 16 words.
    bool overflow = false;
    std::size_t size() const { return count; }
    TextView operator[](std::size_t i) const { return word[i]; }
};

// Splits at runs of spaces and tabs, so leading, trailing and doubled blanks yield no empty words.
Words Tokens(TextView text) {
    Words out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != u' ' && text[i] != u'\t')
            ++i;
        if (i == start) continue;
        if (out.count == Words::kMax) {
            out.overflow = true;
            break;
        }
        out.word[out.count++] = text.substr(start, i - start);
    }
    return out;
}

// A run of words: [begin, end) of a Words.
struct Span {
    // Points into the array of a Words, which must stay alive while the span is used. front, back
    // and the Drop methods need at least one word, so callers test empty() first.
    const TextView* begin;
    std::size_t count;
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    TextView front() const { return begin[0]; }
    TextView back() const { return begin[count - 1]; }
    void DropFront() { ++begin, --count; }
    void DropBack() { --count; }
};

// A keyword token, a trailing "." ignored ("ABT." reads as "ABT").
bool Is(TextView token, std::string_view keyword) {
    // The dot stays when the keyword itself ends in one: "B.C." has to match whole, while "BC."
    // matches "BC".
    if (!token.empty() && token.back() == u'.' && keyword.back() != '.') token.remove_suffix(1);
    return EqualsNoCase(token, keyword);
}

// Returns 1 to 12, or 0 for a word that is no month, so callers can use the result as a condition.
unsigned MonthOf(TextView token) {
    if (!token.empty() && token.back() == u'.') token.remove_suffix(1);
    for (unsigned m = 0; m < 12; ++m)
        if (EqualsNoCase(token, kMonths[m]) || EqualsNoCase(token, kMonthNames[m])) return m + 1;
    if (EqualsNoCase(token, "SEPT")) return 9;
    return 0;
}

// Digits only, at most `maxDigits`; false otherwise.
bool Digits(TextView token, std::size_t maxDigits, std::uint32_t* value) {
    // The length limit also keeps the sum below from overflowing: the callers pass 5, so the value
    // is at most 99999.
    if (token.empty() || token.size() > maxDigits) return false;
    std::uint32_t v = 0;
    for (char16_t c : token) {
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    *value = v;
    return true;
}

// "1750/51" or "1750/1751": the later (new-style) year.
bool DualYear(TextView token, std::uint32_t* year) {
    std::size_t slash = token.find(u'/');
    if (slash == TextView::npos) return false;
    std::uint32_t first, second;
    TextView tail = token.substr(slash + 1);
    if (!Digits(token.substr(0, slash), 5, &first) || !Digits(tail, 5, &second)) return false;
    // A shorter second part replaces the last digits of the first. "1750/51" has scale 100, so
    // 1750 - 50 + 51 = 1751. "1699/00" first gives 1600, which is not after 1699, so one more
    // scale makes it 1700. A second part of equal length is taken as written.
    if (tail.size() < token.substr(0, slash).size()) {
        std::uint32_t scale = 1;
        for (std::size_t k = 0; k < tail.size(); ++k)
            scale *= 10;
        second = first - first % scale + second;
        if (second <= first) second += scale;
    }
    *year = second;
    return true;
}

// ok is false when the words cannot be read as a date. complete is false when a date was read but
// says less than the words did, so that the text must be kept beside it. No words at all give ok
// with kNoDate.
struct Part {
    bool ok = true;
    bool complete = true;
    std::uint32_t value = kNoDate;
};

// Unknown is a "?" that holds the place of a missing part. Dual is a year such as "1750/51", kept
// apart from Number because it can be a year but not a day.
enum class Kind { Number, Month, Unknown, Dual };
struct Token {
    Kind kind;
    std::uint32_t number;
};

// One date: [calendar] [day] [month] [year] [era], any part missing.
Part ParsePart(Span tokens) {
    // Strips the calendar word from the front and the era from the back, sorts the remaining words
    // into kinds, then assigns them to day, month and year by their number and order.
    Part part;
    if (tokens.empty()) return part;
    TextView t0 = tokens.front();
    bool julian = false;
    if (Is(t0, "@#DGREGORIAN@") || Is(t0, "GREGORIAN")) {
        tokens.DropFront();
    } else if (Is(t0, "@#DJULIAN@") || Is(t0, "JULIAN")) {
        julian = true;
        tokens.DropFront();
    } else if (!t0.empty() && (t0[0] == u'@' || Is(t0, "HEBREW") || Is(t0, "FRENCH_R"))) {
        part.ok = false; // another calendar: the text is kept, no date taken
        return part;
    }
    if (!tokens.empty()) {
        TextView last = tokens.back();
        // The date value has no sign for years before the common era, so such a date is refused
        // and its text kept, rather than stored as a year of our era.
        if (Is(last, "B.C.") || Is(last, "BC") || Is(last, "BCE") || Is(last, "B.C.E.")) {
            part.ok = false;
            return part;
        }
        if (Is(last, "A.D.") || Is(last, "AD") || Is(last, "CE")) tokens.DropBack();
    }
    // Day, month and year are the most that can remain here. The check also guards the array of
    // three below, whose push_back tests no bound.
    if (tokens.size() > 3) {
        part.ok = false;
        return part;
    }
    struct Tokens3 {
        Token t[3];
        std::size_t count = 0;
        std::size_t size() const { return count; }
        const Token& operator[](std::size_t i) const { return t[i]; }
        const Token& back() const { return t[count - 1]; }
        void push_back(Token v) { t[count++] = v; }
    } ts;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        TextView t = tokens.begin[i];
        std::uint32_t n;
        if (t == u"?")
            ts.push_back({Kind::Unknown, 0});
        else if (unsigned m = MonthOf(t))
            ts.push_back({Kind::Month, m});
        else if (Digits(t, 5, &n))
            ts.push_back({Kind::Number, n});
        else if (DualYear(t, &n))
            ts.push_back({Kind::Dual, n});
        else {
            part.ok = false;
            return part;
        }
    }
    auto isYear = [](const Token& t) { return t.kind == Kind::Number || t.kind == Kind::Dual; };
    // Accepts up to 99, more than a month can have, so that "31 FEB 1900" is not refused outright:
    // the day is dropped further down and February 1900 remains.
    auto isDay = [](const Token& t) {
        return t.kind == Kind::Number && t.number >= 1 && t.number <= 99;
    };
    auto unknown = [](const Token& t) { return t.kind == Kind::Unknown; };
    std::uint32_t day = 0, month = 0, year = 0;
    bool dual = false;
    // The three take functions share a rule: "?" is accepted and leaves the part at 0, a word of
    // the wrong kind refuses the whole date. A written year of 0 is refused, because 0 stands for
    // a missing year.
    auto takeYear = [&](const Token& t) {
        if (unknown(t)) return true;
        if (!isYear(t) || t.number == 0) return false;
        year = t.number;
        dual = t.kind == Kind::Dual;
        return true;
    };
    auto takeDay = [&](const Token& t) {
        if (unknown(t)) return true;
        if (!isDay(t)) return false;
        day = t.number;
        return true;
    };
    auto takeMonth = [&](const Token& t) {
        if (unknown(t)) return true;
        if (t.kind != Kind::Month) return false;
        month = t.number;
        return true;
    };
    bool ok = true;
    // A single number is a year, not a day: "12" is read as the year 12.
    if (ts.size() == 1) {
        if (ts[0].kind == Kind::Month)
            month = ts[0].number;
        else
            ok = takeYear(ts[0]);
    } else if (ts.size() == 2) {
        // A month word settles which part the other word is: "MAR 1850" is month and year, "5 MAR"
        // day and month. Without one the words are day and year, as in "? 1850". "1850 MAR" is
        // refused, since 1850 cannot be a day.
        if (ts[0].kind == Kind::Month)
            ok = takeMonth(ts[0]) && takeYear(ts[1]);
        else if (ts[1].kind == Kind::Month)
            ok = takeDay(ts[0]) && takeMonth(ts[1]);
        else
            ok = takeDay(ts[0]) && takeYear(ts[1]);
    } else if (ts.size() == 3) {
        // Only the order day, month, year is read; "MAR 5 1850" fails because a month word cannot
        // be taken as the day.
        ok = takeDay(ts[0]) && takeMonth(ts[1]) && takeYear(ts[2]);
    }
    if (!ok || year > kMaxYear) {
        part.ok = false;
        return part;
    }
    if (day > MonthMaxDay(month)) {
        day = 0; // a day the month does not have: the text keeps it
        part.complete = false;
    }
    // The encoded value records neither the Julian calendar nor a double year. "11 FEB 1731/32" is
    // stored as 11 February 1732, marked incomplete so that the written form is kept.
    if (julian || dual) part.complete = false;
    part.value = EncodeDate(year, month, day);
    return part;
}

struct Result {
    bool ok = true;
    ParsedDate date;
};

// Takes words from up to but not including to. Equal bounds give an empty span, which is how "BEF"
// with nothing after it becomes a qualifier without a date.
Span Slice(const Words& t, std::size_t from, std::size_t to) {
    return Span{t.word + from, to - from};
}

// Returns t.size() when the word does not occur; callers compare with that.
std::size_t FindToken(const Words& t, std::size_t from, std::string_view word) {
    for (std::size_t i = from; i < t.size(); ++i)
        if (Is(t[i], word)) return i;
    return t.size();
}

// The first word chooses the qualifier, and the rest goes to ParsePart as one date or, split at
// AND or TO, as two. A text without a known keyword is read from its first word as an exact date.
Result ParseWords(TextView text) {
    Result r;
    Words t = Tokens(text);
    if (t.overflow) {
        r.ok = false;
        return r;
    }
    if (t.size() == 0) return r;
    auto single = [&](std::uint8_t qualifier, std::size_t from, bool complete) {
        Part p = ParsePart(Slice(t, from, t.size()));
        r.ok = p.ok;
        r.date.value.qualifier = qualifier;
        r.date.value.date1 = p.value;
        r.date.complete = p.complete && complete;
    };
    // split is the index of the joining word, which belongs to neither date. Either side may be
    // empty: "BET AND 1900" has only a second date.
    auto range = [&](std::uint8_t qualifier, std::size_t split) {
        Part a = ParsePart(Slice(t, 1, split));
        Part b = ParsePart(Slice(t, split + 1, t.size()));
        r.ok = a.ok && b.ok;
        r.date.value.qualifier = qualifier;
        r.date.value.date1 = a.value;
        r.date.value.date2 = b.value;
        r.date.complete = a.complete && b.complete;
        // Dates in reverse order are exchanged, so "BET 1900 AND 1850" is stored as 1850 and 1900.
        // It is marked incomplete because the value no longer shows the written order.
        if (a.value != kNoDate && b.value != kNoDate && b.value < a.value) {
            std::swap(r.date.value.date1, r.date.value.date2);
            r.date.complete = false;
        }
    };
    TextView w = t[0];
    if (Is(w, "BEF") || Is(w, "BEFORE"))
        single(QUAL_BEFORE, 1, true);
    else if (Is(w, "AFT") || Is(w, "AFTER"))
        single(QUAL_AFTER, 1, true);
    else if (Is(w, "ABT") || Is(w, "ABOUT") || Is(w, "CIRCA") || Is(w, "CA") || Is(w, "C"))
        single(QUAL_ABOUT, 1, true);
    else if (Is(w, "CAL") || Is(w, "CALCULATED"))
        single(QUAL_CALCULATED, 1, true);
    else if (Is(w, "EST") || Is(w, "ESTIMATED"))
        single(QUAL_ESTIMATED, 1, true);
    else if (Is(w, "BET") || Is(w, "BETWEEN")) {
        std::size_t split = FindToken(t, 1, "AND");
        if (split == t.size())
            r.ok = false;
        else
            range(QUAL_BETWEEN, split);
    } else if (Is(w, "FROM")) {
        std::size_t split = FindToken(t, 1, "TO");
        if (split == t.size())
            single(QUAL_AFTER, 1, false); // FROM alone: after, the text kept
        else
            range(QUAL_FROM_TO, split);
    } else if (Is(w, "TO"))
        single(QUAL_BEFORE, 1, false); // TO alone: before, the text kept
    else
        single(QUAL_EXACT, 0, true);
    return r;
}

// A date being written, in a buffer of kDateChars.
struct DateText {
    char16_t* out;
    std::size_t n = 0;
    // Nothing here checks the end of the buffer; the caller has to provide room for the longest
    // date.
    void Put(char16_t c) { out[n++] = c; }
    void Put(std::string_view ascii) {
        for (char c : ascii)
            out[n++] = static_cast<unsigned char>(c);
    }
    void Put(unsigned number) {
        char digits[8];
        int k = 0;
        // The digits come out lowest first and are written back in reverse. The loop runs at least
        // once, so 0 is written as "0".
        do {
            digits[k++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number);
        while (k)
            out[n++] = static_cast<unsigned char>(digits[--k]);
    }
};

// Writes one date value's words; false when GEDCOM has no words for it (no date, no year,
// a day without a month), which are then written with "?" for the missing parts.
bool PutPart(DateText& t, std::uint32_t value) {
    if (value == kNoDate) return false;
    unsigned y = DateYear(value), m = DateMonth(value), d = DateDay(value);
    if (m > 12) m = 0;
    // GEDCOM wants a year, and a month wherever there is a day. So "MAR 1850" is standard, while
    // day 5 of an unknown month in 1850 is not.
    bool standard = y > 0 && (d == 0 || m > 0);
    if (standard) {
        if (d) t.Put(d), t.Put(u' ');
        if (m) t.Put(kMonths[m - 1]), t.Put(u' ');
        t.Put(y);
        return true;
    }
    // All three places are written, even unknown ones, because ParsePart tells three words apart
    // by position: "5 ? 1850" reads back as day 5, no month, year 1850.
    d ? t.Put(d) : t.Put(u'?');
    t.Put(u' ');
    m ? t.Put(kMonths[m - 1]) : t.Put(u'?');
    t.Put(u' ');
    y ? t.Put(y) : t.Put(u'?');
    return false;
}

} // namespace

// Takes three forms: a phrase wholly in parentheses, an INT date with its phrase, and plain words.
// What cannot be read gives no date and complete false, which tells ReadDate to keep the text.
ParsedDate ParseDate(TextView text) {
    text = Trim(text);
    ParsedDate none;
    if (text.empty()) return none;
    // Set after the test for empty text: an empty value loses nothing, but each later return of
    // none means words that were not understood.
    none.complete = false;
    if (text.front() == u'(') {
        // A lone "(" also ends here, so the text below has at least its two parentheses to cut
        // off. FormatDate writes such phrases for dates with unknown parts, for example "(ABT 5
        // MAR ?)".
        if (text.back() != u')') return none;
        Result inner = ParseWords(text.substr(1, text.size() - 2));
        return inner.ok ? inner.date : none;
    }
    Words t = Tokens(text);
    if (t.size() > 0 && Is(t[0], "INT")) {
        // INT <date> (<phrase>): the date is taken, the whole text kept.
        std::size_t open = text.find(u'(');
        // Just the words between INT and the parenthesis are parsed, so a phrase of any length
        // does not run into the word limit of Words.
        TextView date = text.substr(3, open == TextView::npos ? TextView::npos : open - 3);
        Result r = ParseWords(date);
        if (!r.ok || r.date.value.qualifier != QUAL_EXACT) return none;
        r.date.complete = false;
        return r.date;
    }
    Result r = ParseWords(text);
    return r.ok ? r.date : none;
}

// Writes into out, which must hold kDateChars, and returns the number of characters without a
// terminator. An exact value with no date gives 0.
std::size_t FormatDate(const DateValue& date, char16_t* out) {
    static constexpr std::string_view kWords[6] = {"", "BEF", "AFT", "ABT", "CAL", "EST"};
    std::uint8_t q = date.qualifier & 7;
    if (q == QUAL_EXACT && date.date1 == kNoDate) return 0;
    // Written plain first; a phrase in parentheses when a part has no GEDCOM words.
    DateText t{out + 1};
    bool standard;
    if (q == QUAL_EXACT) {
        standard = PutPart(t, date.date1);
    } else if (q < QUAL_BETWEEN) {
        t.Put(kWords[q]);
        std::size_t at = t.n;
        t.Put(u' ');
        standard = PutPart(t, date.date1);
        // PutPart wrote nothing, so the length goes back to before the space. The result is
        // "(BEF)", without a trailing blank.
        if (date.date1 == kNoDate) t.n = at;
    } else {
        bool between = q == QUAL_BETWEEN;
        t.Put(between ? "BET" : "FROM");
        std::size_t at = t.n;
        t.Put(u' ');
        standard = PutPart(t, date.date1);
        if (date.date1 == kNoDate) t.n = at;
        t.Put(between ? " AND" : " TO");
        at = t.n;
        t.Put(u' ');
        // PutPart has to stand first: with standard in front, a nonstandard first date would
        // short-circuit the && and the second date would not be written.
        standard = PutPart(t, date.date2) && standard;
        if (date.date2 == kNoDate) t.n = at;
    }
    if (standard) {
        // Moves the text over the place held for the parenthesis. Going upwards, each character is
        // read before it is overwritten.
        for (std::size_t i = 0; i < t.n; ++i)
            out[i] = out[i + 1];
        return t.n;
    }
    // With "ABT 5 MAR ?" t.n is 11: the text fills places 1 to 11, the parentheses go to 0 and 12,
    // and the length is 13.
    out[0] = u'(';
    out[t.n + 1] = u')';
    return t.n + 2;
}

Text FormatDate(const DateValue& date) {
    char16_t buffer[kDateChars];
    return Text(buffer, FormatDate(date, buffer));
}

namespace {

// Calendar and era words of 7.0 and their 5.5.1 forms.
struct Keyword {
    std::u16string_view v7, v551;
};
constexpr Keyword kKeywords[] = {
    {u"GREGORIAN", u"@#DGREGORIAN@"}, {u"JULIAN", u"@#DJULIAN@"}, {u"HEBREW", u"@#DHEBREW@"},
    {u"FRENCH_R", u"@#DFRENCH R@"},   {u"BCE", u"B.C."},
};

// Each whole word `from` of a keyword replaced by its other form.
Text Swap(TextView text, bool to7) {
    Text out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool done = false;
        for (const Keyword& k : kKeywords) {
            // Compared against the running text and not word by word, because "@#DFRENCH R@"
            // itself contains a space. The match is case-sensitive.
            TextView from = to7 ? k.v551 : k.v7, to = to7 ? k.v7 : k.v551;
            bool starts = i == 0 || text[i - 1] == u' ';
            std::size_t end = i + from.size();
            if (starts && text.substr(i, from.size()) == from &&
                (end == text.size() || text[end] == u' ')) {
                out += to;
                i = end;
                done = true;
                break;
            }
        }
        if (!done) out += text[i++];
    }
    return out;
}

// Leaves the complete flags out: two spellings of one date count as the same even if one of them
// says more.
bool SameDate(const ParsedDate& a, const ParsedDate& b) {
    return a.value == b.value;
}

// The words of a 7.0 date and a cursor over them.
struct Words7 {
    std::vector<TextView> w;
    std::size_t at = 0;
    bool Done() const { return at == w.size(); }
    // False once the words are used up, so callers need no separate test for the end.
    bool Is(std::u16string_view word) const { return at < w.size() && w[at] == word; }
};

// Checks the form only, with no limit on length and no value computed, unlike Digits.
bool IsInteger(TextView t) {
    if (t.empty()) return false;
    for (char16_t c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// An underscore followed by at least one capital, digit or underscore.
bool IsExtTag(TextView t) {
    if (t.size() < 2 || t[0] != u'_') return false;
    for (char16_t c : t.substr(1))
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')) return false;
    return true;
}

bool IsMonth(TextView t, TextView calendar) {
    static const std::u16string_view kGregorian[] = {u"JAN", u"FEB", u"MAR", u"APR",
                                                     u"MAY", u"JUN", u"JUL", u"AUG",
                                                     u"SEP", u"OCT", u"NOV", u"DEC"};
    static const std::u16string_view kFrench[] = {u"VEND", u"BRUM", u"FRIM", u"NIVO", u"PLUV",
                                                  u"VENT", u"GERM", u"FLOR", u"PRAI", u"MESS",
                                                  u"THER", u"FRUC", u"COMP"};
    static const std::u16string_view kHebrew[] = {u"TSH", u"CSH", u"KSL", u"TVT", u"SHV",
                                                  u"ADR", u"ADS", u"NSN", u"IYR", u"SVN",
                                                  u"TMZ", u"AAV", u"ELL"};
    // An extension tag may stand for a month in any calendar. An empty calendar means Gregorian.
    if (IsExtTag(t)) return true;
    auto in = [&](const auto& list) {
        for (std::u16string_view m : list)
            if (t == m) return true;
        return false;
    };
    if (calendar == u"FRENCH_R") return in(kFrench);
    if (calendar == u"HEBREW") return in(kHebrew);
    if (calendar.empty() || calendar == u"GREGORIAN" || calendar == u"JULIAN")
        return in(kGregorian);
    return IsExtTag(calendar) && t.size() > 0; // an extension calendar's months are its own
}

// date = [calendar D] [[day D] month D] year [D epoch]
bool Date7At(Words7& w) {
    TextView calendar;
    if (w.Is(u"GREGORIAN") || w.Is(u"JULIAN") || w.Is(u"FRENCH_R") || w.Is(u"HEBREW") ||
        (w.at < w.w.size() && IsExtTag(w.w[w.at])))
        calendar = w.w[w.at++];
    auto integer = [&](std::size_t i) { return i < w.w.size() && IsInteger(w.w[i]); };
    auto month = [&](std::size_t i) {
        // Integers are excluded first because IsMonth accepts any word for an extension calendar;
        // otherwise "_X 5 6" would pass as month and year.
        return i < w.w.size() && !IsInteger(w.w[i]) && IsMonth(w.w[i], calendar);
    };
    // The longest form is tried first. If the lone year came first, "5 MAR 1850" would take 5 as
    // the year and leave "MAR 1850" over.
    std::size_t k = w.at;
    if (integer(k) && month(k + 1) && integer(k + 2))
        w.at = k + 3; // day month year
    else if (month(k) && integer(k + 1))
        w.at = k + 2; // month year
    else if (integer(k))
        w.at = k + 1; // year
    else
        return false;
    bool bce = w.Is(u"BCE");
    if (bce || (w.at < w.w.size() && IsExtTag(w.w[w.at]))) {
        // BCE belongs to the Gregorian and Julian calendars.
        if (bce && (calendar == u"FRENCH_R" || calendar == u"HEBREW")) return false;
        ++w.at;
    }
    return true;
}

} // namespace

// A strict check of the 7.0 grammar: capitals only, single spaces, no words left over. FormatDate7
// uses it to decide whether a text may be written as a DATE value or has to become a phrase.
bool IsDate7(TextView text) {
    if (text.empty()) return true;
    Words7 w;
    for (std::size_t i = 0;;) {
        std::size_t space = text.find(u' ', i);
        std::size_t end = space == TextView::npos ? text.size() : space;
        if (end == i) return false; // a leading, trailing or second space
        w.w.push_back(text.substr(i, end - i));
        if (space == TextView::npos) break;
        i = space + 1;
    }
    if (w.Is(u"BET")) {
        ++w.at;
        if (!Date7At(w) || !w.Is(u"AND")) return false;
        ++w.at;
        return Date7At(w) && w.Done();
    }
    if (w.Is(u"FROM")) {
        ++w.at;
        if (!Date7At(w)) return false;
        // The TO part is optional after FROM, whereas BET above requires its AND.
        if (w.Done()) return true;
        if (!w.Is(u"TO")) return false;
        ++w.at;
        return Date7At(w) && w.Done();
    }
    if (w.Is(u"TO") || w.Is(u"AFT") || w.Is(u"BEF") || w.Is(u"ABT") || w.Is(u"CAL") || w.Is(u"EST"))
        ++w.at;
    return Date7At(w) && w.Done();
}

DateRead ReadDate(TextView value, const TextView* phrase, bool version7) {
    DateRead r;
    // Most dates are 5.5.1 ones the fields hold: no copy of the text for them.
    Text swapped;
    if (version7) swapped = Swap(Trim(value), false);
    // v may look into swapped, which is therefore declared outside the condition and lives to the
    // end of the function.
    TextView v = version7 ? TextView(swapped) : value;
    if (!phrase) {
        r.date = ParseDate(v);
        // The text is kept only when the date does not say everything; an empty r.text means that
        // the date alone is enough.
        if (!r.date.complete) r.text = Text(v);
        return r;
    }
    TextView p = *phrase;
    if (Trim(v).empty()) {
        // Only the phrase: a date in words the fields may hold ("5 MAR ?"), else kept.
        r.date = ParseDate(p);
        if (!r.date.complete) r.text = Text(p);
        return r;
    }
    ParsedDate fromValue = ParseDate(v);
    r.date = fromValue;
    // With both a value and a phrase there is wording the date cannot hold, so the text is kept in
    // every case below.
    r.date.complete = false;
    // A phrase that parses to the same date is kept alone, since the value can be had from it: "5
    // MAR 1850" with the phrase "5 March 1850" keeps just the latter.
    if (SameDate(ParseDate(p), fromValue))
        r.text = Text(p);
    else if (fromValue.value.qualifier == QUAL_EXACT && fromValue.value.date1 != kNoDate &&
             fromValue.value.date2 == kNoDate && !StartsWithNoCase(Trim(v), "INT"))
        r.text = u"INT " + Text(Trim(v)) + u" (" + Text(p) + u")";
    else
        r.text = Text(Trim(v)) + u" (" + Text(p) + u")";
    return r;
}

// kept is the text stored beside an incomplete date, or null when the date says everything. The
// result is chosen so that ReadDate gives back both the same date and the same text.
Date7 FormatDate7(const DateValue& date, const Text* kept) {
    Text plain = FormatDate(date);
    bool standard = plain.empty() || plain.front() != u'(';
    if (!kept) {
        Date7 d;
        if (standard) {
            d.value = plain;
        } else {
            // Parts that GEDCOM has no words for: the phrase ParseDate reads back.
            d.phrase = plain.substr(1, plain.size() - 2);
            d.hasPhrase = true;
        }
        return d;
    }
    // The first of these forms that reads back to this date and this note text.
    std::vector<Date7> candidates;
    // The kept text may itself be a date that 7.0 can express: "@#DJULIAN@ 5 MAR 1700" becomes
    // "JULIAN 5 MAR 1700" and needs no phrase.
    Text as7 = Swap(*kept, true);
    if (IsDate7(as7)) candidates.push_back({as7, Text(), false});
    if (StartsWithNoCase(*kept, "INT ")) {
        std::size_t open = kept->find(u'(');
        if (open != Text::npos && kept->back() == u')') {
            // Undoes the INT form of ReadDate. In "INT 1850 (x)" the parenthesis is at 9, so the
            // value is the trimmed "1850 " from place 4, and the phrase has 12 - 9 - 2 = 1
            // character.
            Text d = Swap(Trim(TextView(*kept).substr(4, open - 4)), true);
            Text p = kept->substr(open + 1, kept->size() - open - 2);
            if (IsDate7(d)) candidates.push_back({d, p, true});
        }
    }
    // Passes the test below when the kept text parses to this same date, as "5 March 1850" does
    // beside "5 MAR 1850".
    if (standard && !plain.empty()) candidates.push_back({plain, *kept, true});
    candidates.push_back({Text(), *kept, true});
    // Each form is read back as an import would read it. complete must be false as well, since a
    // complete date would come back without its text.
    for (const Date7& c : candidates) {
        TextView p = c.phrase;
        DateRead back = ReadDate(c.value, c.hasPhrase ? &p : nullptr, true);
        if (back.date.value == date && !back.date.complete && back.text == *kept) return c;
    }
    // The phrase-only form was added unconditionally, so the list is not empty and the kept text
    // is written whole.
    return candidates.back();
}

} // namespace gedcom
