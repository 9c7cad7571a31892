// HTML as the help viewer reads it: tags and texts, entities decoded.
#include "device/shell/helpviewer/html.h"
#include <cwchar>
#include <cwctype>

namespace {

// Splits HTML into a flat list of tags and texts, decoding entities on the way. HtmlTokenize moves
// one index forward through the input; each turn takes a text run, a comment or declaration, or a
// tag with its attributes, and always advances, so malformed input still ends. Texts and attribute
// values go through HtmlDecodeEntities, which looks names up in kEntities. Tag and attribute names
// are lowered here so that callers can compare them directly; matching opening tags to closing
// ones is left to them.
struct Entity {
    const wchar_t* name;
    wchar_t ch;
};
// Names are compared with case, because auml and Auml are different letters.
const Entity kEntities[] = {
    {L"amp", L'&'},      {L"lt", L'<'},       {L"gt", L'>'},       {L"quot", L'"'},
    {L"apos", L'\''},    {L"nbsp", 0x00A0},   {L"copy", 0x00A9},   {L"reg", 0x00AE},
    {L"trade", 0x2122},  {L"deg", 0x00B0},    {L"times", 0x00D7},  {L"middot", 0x00B7},
    {L"bull", 0x2022},   {L"hellip", 0x2026}, {L"ndash", 0x2013},  {L"mdash", 0x2014},
    {L"lsquo", 0x2018},  {L"rsquo", 0x2019},  {L"ldquo", 0x201C},  {L"rdquo", 0x201D},
    {L"laquo", 0x00AB},  {L"raquo", 0x00BB},  {L"agrave", 0x00E0}, {L"aacute", 0x00E1},
    {L"acirc", 0x00E2},  {L"auml", 0x00E4},   {L"ccedil", 0x00E7}, {L"egrave", 0x00E8},
    {L"eacute", 0x00E9}, {L"ecirc", 0x00EA},  {L"euml", 0x00EB},   {L"iuml", 0x00EF},
    {L"ocirc", 0x00F4},  {L"ouml", 0x00F6},   {L"uuml", 0x00FC},   {L"szlig", 0x00DF},
    {L"Auml", 0x00C4},   {L"Ouml", 0x00D6},   {L"Uuml", 0x00DC},   {L"Eacute", 0x00C9},
};

} // namespace

std::wstring HtmlDecodeEntities(const std::wstring& s) {
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t semi = s[i] == L'&' ? s.find(L';', i) : std::wstring::npos;
        // A semicolon more than 10 characters on does not belong to this '&', which is then plain
        // text. The longest valid number written without leading zeros, "&#x10FFFF;", has it at 9
        // and still fits.
        if (semi == std::wstring::npos || semi - i > 10) {
            out += s[i];
            continue;
        }
        std::wstring name = s.substr(i + 1, semi - i - 1);
        unsigned long code = 0;
        if (name.size() > 1 && name[0] == L'#') {
            bool hex = name[1] == L'x' || name[1] == L'X';
            wchar_t* end = nullptr;
            code = wcstoul(name.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
            // Characters left after the digits, as in "&#12z;", make the whole reference invalid,
            // as do zero and values above the Unicode range.
            if (*end || code == 0 || code > 0x10FFFF) code = 0;
        } else {
            for (const Entity& e : kEntities)
                if (name == e.name) code = e.ch;
        }
        // Only the '&' is copied; later turns copy the rest, so "&foo;" comes out unchanged.
        if (!code) {
            out += s[i];
            continue;
        }
        // Above 0xFFFF a character takes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
        // 0xD83D and 0xDE00.
        if (code > 0xFFFF) {
            code -= 0x10000;
            out += (wchar_t)(0xD800 + (code >> 10));
            out += (wchar_t)(0xDC00 + (code & 0x3FF));
        } else {
            out += (wchar_t)code;
        }
        // Continues after the semicolon, so output is not decoded again: "&amp;lt;" gives "&lt;".
        i = semi;
    }
    return out;
}

bool HtmlStartsWithNoCase(const std::wstring& s, size_t at, const wchar_t* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (at + i >= s.size() || towlower(s[at + i]) != towlower(prefix[i])) return false;
    return true;
}

namespace {

// Skips to just after the first occurrence of what (case-insensitive), or to the end.
size_t SkipPast(const std::wstring& s, size_t from, const wchar_t* what) {
    for (size_t i = from; i < s.size(); ++i)
        if (HtmlStartsWithNoCase(s, i, what)) return i + wcslen(what);
    return s.size();
}

} // namespace

std::vector<HtmlToken> HtmlTokenize(const std::wstring& html) {
    std::vector<HtmlToken> tokens;
    size_t i = 0, n = html.size();
    // An empty range adds no token.
    auto addText = [&](size_t from, size_t to) {
        if (to > from)
            tokens.push_back(
                HtmlToken{false, false, L"", HtmlDecodeEntities(html.substr(from, to - from)), {}});
    };
    while (i < n) {
        if (html[i] != L'<') {
            size_t next = html.find(L'<', i);
            if (next == std::wstring::npos) next = n;
            addText(i, next);
            i = next;
            continue;
        }
        // Tested before the general "<!" case, because a comment may contain '>' and ends only at
        // "-->".
        if (HtmlStartsWithNoCase(html, i, L"<!--")) {
            i = SkipPast(html, i + 4, L"-->");
            continue;
        }
        if (i + 1 < n && (html[i + 1] == L'!' || html[i + 1] == L'?')) {
            i = SkipPast(html, i, L">");
            continue;
        }
        size_t j = i + 1;
        HtmlToken t{true, false, L"", L"", {}};
        if (j < n && html[j] == L'/') {
            t.closing = true;
            ++j;
        }
        while (j < n && iswalnum(html[j]))
            t.name += (wchar_t)towlower(html[j++]);
        // In "a < b" the '<' becomes a text token of its own and scanning resumes right after it,
        // so one sentence can span several text tokens.
        if (t.name.empty()) { // a lone '<' is text
            addText(i, i + 1);
            ++i;
            continue;
        }
        // Attributes: name, name=value, name="value", name='value'.
        while (j < n && html[j] != L'>') {
            // Skipping '/' makes <br/> and <br /> the same as <br>.
            if (iswspace(html[j]) || html[j] == L'/') {
                ++j;
                continue;
            }
            std::wstring an;
            while (j < n && !iswspace(html[j]) && html[j] != L'=' && html[j] != L'>' &&
                   html[j] != L'/')
                an += (wchar_t)towlower(html[j++]);
            // Reached on a stray '='; stepping over it keeps the loop from standing still.
            if (an.empty()) {
                ++j;
                continue;
            }
            while (j < n && iswspace(html[j]))
                ++j;
            std::wstring value;
            if (j < n && html[j] == L'=') {
                ++j;
                while (j < n && iswspace(html[j]))
                    ++j;
                if (j < n && (html[j] == L'"' || html[j] == L'\'')) {
                    wchar_t q = html[j++];
                    size_t end = html.find(q, j);
                    // An unclosed quote takes the rest of the input as the value.
                    if (end == std::wstring::npos) end = n;
                    value = html.substr(j, end - j);
                    j = end < n ? end + 1 : n;
                } else {
                    // A '/' does not end an unquoted value, so href=a/b.htm stays whole.
                    while (j < n && !iswspace(html[j]) && html[j] != L'>')
                        value += html[j++];
                }
            }
            // An attribute without '=' is kept with an empty value, so HtmlAttr can tell it from
            // an absent one.
            t.attrs.emplace_back(an, HtmlDecodeEntities(value));
        }
        i = j < n ? j + 1 : n;
        // raw and closer are worked out before the token is moved away, since t.name cannot be
        // relied on afterwards.
        bool raw = !t.closing && (t.name == L"script" || t.name == L"style");
        std::wstring closer = L"</" + t.name;
        tokens.push_back(std::move(t));
        // The inner call passes "</script", the outer one the '>' after it, so the closing tag
        // gives no token. Without a closing tag the rest of the input is dropped.
        if (raw) i = SkipPast(html, SkipPast(html, i, closer.c_str()), L">");
    }
    return tokens;
}

// The name must be given in lower case. Of duplicates the first wins, and the pointer is good only
// while the token stays in place.
const std::wstring* HtmlAttr(const HtmlToken& t, const wchar_t* name) {
    for (const auto& a : t.attrs)
        if (a.first == name) return &a.second;
    return nullptr;
}
