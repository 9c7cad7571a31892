// UTF-8 output, keyword comparison, trimming and splitting of codec texts.
#include "companion/gedcom/text.h"

namespace gedcom {

// Converts, compares, trims and splits UTF-16 texts unit by unit, without any locale: case folding
// covers a to z alone. AppendUtf8 does the encoding for ToUtf8, and both keyword comparisons rest
// on AsciiUpper. Trim and CutUnits return views into the caller's text, which must outlive them,
// while the other text results are copies. Nothing is shared between calls.
void AppendUtf8(std::string& out, TextView text) {
    // At most three bytes a unit (a surrogate pair: four for two); written in place.
    std::size_t at = out.size();
    out.resize(at + text.size() * 3);
    char* p = out.data() + at;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        if (IsHighSurrogate(static_cast<char16_t>(c)) && i + 1 < text.size() &&
            IsLowSurrogate(text[i + 1])) {
            // Joins the two halves: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The low
            // half is then skipped.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // UTF-8 has no form for a lone surrogate, so the replacement character stands in, at
            // three bytes still within the room reserved.
            c = 0xFFFD;
        }
        if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | c >> 6);
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = static_cast<char>(0xE0 | c >> 12);
            *p++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | c >> 18);
            *p++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
            *p++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Gives back the unused room: "ab" reserved six bytes and used two.
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string ToUtf8(TextView text) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text);
    return out;
}

// Widens byte by byte, so the input must be ASCII; where char is signed, a byte such as 0xE9 would
// become 0xFFE9.
Text FromAscii(std::string_view ascii) {
    return Text(ascii.begin(), ascii.end());
}

Text Number(std::uint32_t value) {
    // Ten digits hold the largest value, 4294967295. They are stored last digit first and read
    // backwards below; the do loop runs once even for 0, giving "0".
    char16_t digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value);
    Text out;
    while (n)
        out += digits[--n];
    return out;
}

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

bool EqualsNoCase(TextView text, std::string_view ascii) {
    if (text.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (AsciiUpper(text[i]) != AsciiUpper(static_cast<unsigned char>(ascii[i]))) return false;
    return true;
}

bool StartsWithNoCase(TextView text, std::string_view ascii) {
    return text.size() >= ascii.size() && EqualsNoCase(text.substr(0, ascii.size()), ascii);
}

static bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

TextView Trim(TextView text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

Text CollapseSpaces(TextView text) {
    Text out;
    bool space = false;
    for (char16_t c : text) {
        if (IsBlank(c) || c == u'\r' || c == u'\n') {
            // A run of blanks is only remembered here and written as one space before the next
            // character, so none appears at either end: " a \r\n b " becomes "a b".
            space = !out.empty();
            continue;
        }
        if (space) out += u' ';
        space = false;
        out += c;
    }
    return out;
}

Text WithCrLf(TextView text) {
    Text out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += u"\r\n";
            // Skips the LF of an existing CR LF, which would otherwise become a second line break.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

TextView CutUnits(TextView text, std::size_t count) {
    if (text.size() <= count) return text;
    // If the last unit kept is the first half of a surrogate pair, it goes too, leaving the result
    // one unit short of count.
    if (count > 0 && IsHighSurrogate(text[count - 1])) --count;
    return text.substr(0, count);
}

std::vector<Text> SplitPages(TextView text, std::size_t limit) {
    std::vector<Text> pages;
    while (text.size() > limit) {
        // With a limit of 100 the floor is 75, so a break at index 80 ends the page after 81
        // units, while one at index 50 is ignored. Without a break or space in that range the page
        // is cut at the full limit.
        std::size_t cut = limit;
        // A line break in the last quarter of the page, else a space there.
        std::size_t floor = limit - limit / 4;
        std::size_t at = text.rfind(u'\n', limit - 1);
        if (at != TextView::npos && at + 1 >= floor) {
            cut = at + 1;
        } else {
            at = text.rfind(u' ', limit - 1);
            if (at != TextView::npos && at + 1 >= floor) cut = at + 1;
        }
        // Steps back one unit so that a surrogate pair or a CR LF moves whole to the next page.
        // Reading text[cut] is in range because the text is longer than limit.
        if (IsHighSurrogate(text[cut - 1]) || (text[cut - 1] == u'\r' && text[cut] == u'\n')) --cut;
        pages.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    // The rest is added even when empty, so an empty text gives one empty page, and the pages
    // joined give back the whole text.
    pages.emplace_back(text);
    return pages;
}

} // namespace gedcom
