// Texts of the GEDCOM codec: UTF-16 strings (the record stores' own form) with the few
// conversions and comparisons the reader and writer need. Plain C++.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gedcom {

using Text = std::u16string;
using TextView = std::u16string_view;

// Appends the text as UTF-8; an unpaired surrogate becomes U+FFFD.
void AppendUtf8(std::string& out, TextView text);
std::string ToUtf8(TextView text);
// ASCII text (a literal, a number) as a Text.
Text FromAscii(std::string_view ascii);
// Decimal digits of a number.
Text Number(std::uint32_t value);

// Letter case ignored for A-Z only, as GEDCOM keywords compare.
bool EqualsNoCase(TextView text, std::string_view ascii);
bool StartsWithNoCase(TextView text, std::string_view ascii);
char16_t AsciiUpper(char16_t c);
// Exact comparison with an ASCII keyword (tags are case-sensitive).
inline bool TagIs(TextView text, std::string_view ascii) {
    if (text.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != static_cast<unsigned char>(ascii[i])) return false;
    return true;
}

// Without leading and trailing spaces and tabs.
TextView Trim(TextView text);
// Runs of white space (space, tab, line breaks) as one space, trimmed.
Text CollapseSpaces(TextView text);
// Line breaks ("\r\n", "\n", "\r") as the edit controls keep them: "\r\n".
Text WithCrLf(TextView text);

// The first `count` UTF-16 units, one fewer when that would split a surrogate pair.
TextView CutUnits(TextView text, std::size_t count);
// Whether cutting to `count` units would lose anything.
inline bool Longer(TextView text, std::size_t count) {
    return text.size() > count;
}

// Splits a text into pieces of at most `limit` units, preferring a line break, then a
// space, as the place to split; never inside a surrogate pair.
std::vector<Text> SplitPages(TextView text, std::size_t limit);

inline bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace gedcom
