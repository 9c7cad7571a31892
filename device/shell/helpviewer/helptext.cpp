// The help viewer's text: its command line, decoding the file, and one HTML section made
// plain text.
#include "device/shell/helpviewer/helptext.h"
#include "device/shell/helpviewer/html.h"
#include <windows.h>
#include <cwctype>
#include <vector>

namespace {

using Token = HtmlToken;

// Turns a viewer command line and a help file's bytes into a title and plain text.
// HelpParseCommandLine yields path and topic, HelpDecode turns the bytes into wide text, and
// HelpExtract tokenizes that text, finds the topic's anchor and heading, and picks a range of
// tokens to render. Positions are token indexes, with tokens.size() meaning not found, and ranges
// exclude their end. Each Render call uses a fresh TextBuilder, so no spacing or <pre> state
// carries over between title and text.
std::wstring Lower(std::wstring s) {
    for (auto& c : s)
        c = (wchar_t)towlower(c);
    return s;
}

// Gives 1 to 6 for both opening and closing heading tags, so callers that need only one kind test
// closing themselves. "hr" also has two letters and starts with h, but its second is no digit and
// gives 0.
int HeadingLevel(const Token& t) {
    if (!t.tag || t.name.size() != 2 || t.name[0] != L'h') return 0;
    return t.name[1] >= L'1' && t.name[1] <= L'6' ? t.name[1] - L'0' : 0;
}

bool IsAnchor(const Token& t) {
    return t.tag && !t.closing && ((t.name == L"a" && HtmlAttr(t, L"name")) || HtmlAttr(t, L"id"));
}

bool NamesTopic(const Token& t, const std::wstring& topic, bool anyCase) {
    if (!IsAnchor(t)) return false;
    const std::wstring* id = HtmlAttr(t, L"id");
    // A name attribute counts only on <a>; on other elements, such as form fields, it is no link
    // target.
    const std::wstring* name = t.name == L"a" ? HtmlAttr(t, L"name") : nullptr;
    for (const std::wstring* v : {id, name})
        if (v && (anyCase ? Lower(*v) == Lower(topic) : *v == topic)) return true;
    return false;
}

// Plain text of tokens [from, to): block elements start lines, paragraphs and headings are
// set apart by an empty line, runs of white space become one space outside <pre>.
class TextBuilder {
  public:
    // Outside <pre>, white space is only noted in space_ and written before the next visible
    // character. A run split over several tokens thus still gives one space, and none is written
    // at the start of a line.
    void Text(const std::wstring& s) {
        for (wchar_t c : s) {
            if (pre_) {
                // Line ends are kept as a bare '\n' in out_; Finish puts the '\r' back.
                if (c != L'\r') out_ += c;
                continue;
            }
            if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f') {
                space_ = true;
                continue;
            }
            if (space_ && !out_.empty() && out_.back() != L'\n') out_ += L' ';
            space_ = false;
            out_ += c;
        }
    }
    void Tag(const Token& t) {
        const std::wstring& n = t.name;
        // Unlike Line, this adds a line end each time, so two <br> in a row leave an empty line.
        if (n == L"br") {
            TrimSpaces();
            out_ += L'\n';
        } else if (n == L"pre") {
            Paragraph();
            // Counts nesting, so an inner </pre> does not end the outer one; a stray </pre> leaves
            // the count at 0.
            pre_ += t.closing ? (pre_ > 0 ? -1 : 0) : 1;
        } else if (n == L"p" || HeadingLevel(t) || n == L"ul" || n == L"ol" || n == L"table" ||
                   n == L"blockquote" || n == L"dl" || n == L"hr" || n == L"address") {
            Paragraph();
        } else if (n == L"li") {
            Line();
            // Outside <pre>, the blank after the bullet stays pending in space_ until the item's
            // first character arrives.
            if (!t.closing) Text(L"\x2022 ");
        } else if (n == L"div" || n == L"tr" || n == L"dt" || n == L"dd" || n == L"caption" ||
                   n == L"center" || n == L"form") {
            Line();
        } else if ((n == L"td" || n == L"th") && !t.closing) {
            // Only asks for a space, so the cells of a row share a line and an empty cell adds
            // nothing visible.
            space_ = true;
        } else if (n == L"img" && !t.closing) {
            if (const std::wstring* alt = HtmlAttr(t, L"alt")) Text(*alt);
        }
    }
    std::wstring Finish() {
        size_t start = out_.find_first_not_of(L" \n");
        size_t end = out_.find_last_not_of(L" \n");
        // No start means there was nothing but spaces and line ends; end is then npos too and must
        // not be used.
        std::wstring s = start == std::wstring::npos ? L"" : out_.substr(start, end - start + 1);
        std::wstring crlf;
        for (wchar_t c : s)
            crlf += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
        return crlf;
    }
    std::wstring OneLine() {
        std::wstring s = Finish(), line;
        for (wchar_t c : s)
            if (c != L'\r') line += c == L'\n' ? L' ' : c;
        return line;
    }

  private:
    // Drops the pending space as well as the written ones; otherwise it would turn up after the
    // line break.
    void TrimSpaces() {
        while (!out_.empty() && out_.back() == L' ')
            out_.pop_back();
        space_ = false;
    }
    void Line() {
        TrimSpaces();
        if (!out_.empty() && out_.back() != L'\n') out_ += L'\n';
    }
    // Line comes first so that out_ ends in '\n' or is empty. Then "A" becomes "A\n\n", and a
    // second call, as for </p><p>, finds both line ends and adds nothing.
    void Paragraph() {
        Line();
        if (!out_.empty() && (out_.size() < 2 || out_[out_.size() - 2] != L'\n')) out_ += L'\n';
    }
    std::wstring out_;
    bool space_ = false;
    int pre_ = 0;
};

std::wstring Render(const std::vector<Token>& tokens, size_t from, size_t to, bool oneLine) {
    TextBuilder b;
    for (size_t i = from; i < to && i < tokens.size(); ++i) {
        if (tokens[i].tag)
            b.Tag(tokens[i]);
        else
            b.Text(tokens[i].text);
    }
    return oneLine ? b.OneLine() : b.Finish();
}

size_t FindTag(const std::vector<Token>& tokens, size_t from, const wchar_t* name, bool closing) {
    for (size_t i = from; i < tokens.size(); ++i)
        if (tokens[i].tag && tokens[i].closing == closing && tokens[i].name == name) return i;
    return tokens.size();
}

bool IsBlank(const Token& t) {
    return !t.tag && t.text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

// The heading that holds the anchor at index a, or follows it directly; tokens.size() if
// none.
size_t HeadingOf(const std::vector<Token>& tokens, size_t a) {
    if (HeadingLevel(tokens[a])) return a;
    // Looks back over at most 16 tokens: for a = 20, indexes 19 down to 4. A closing heading tag
    // met first means that the anchor lies outside that heading.
    for (size_t i = a; i-- > 0 && a - i <= 16;) {
        if (!tokens[i].tag || !HeadingLevel(tokens[i])) continue;
        if (tokens[i].closing) break;
        return i;
    }
    size_t i = a + 1;
    // Covers <a name="x"></a> followed by <h2>: the closing tag and blank text are stepped over,
    // but real text in between means the heading is not the anchor's.
    if (i < tokens.size() && tokens[i].tag && tokens[i].closing && tokens[i].name == L"a") ++i;
    while (i < tokens.size() && IsBlank(tokens[i]))
        ++i;
    if (i < tokens.size() && HeadingLevel(tokens[i]) && !tokens[i].closing) return i;
    return tokens.size();
}

} // namespace

bool HelpParseCommandLine(const std::wstring& line, std::wstring* path, std::wstring* topic) {
    size_t i = line.find_first_not_of(L" \t");
    if (i == std::wstring::npos) return false;
    // The line may begin with the argument itself, quoted or not; skipping a first word then would
    // lose the path.
    if (!HtmlStartsWithNoCase(line, i, L"file:") && !HtmlStartsWithNoCase(line, i, L"\"file:")) {
        // Started by name: skip the program's own name.
        if (line[i] == L'"') {
            size_t q = line.find(L'"', i + 1);
            i = q == std::wstring::npos ? line.size() : q + 1;
        } else {
            size_t sp = line.find_first_of(L" \t", i);
            i = sp == std::wstring::npos ? line.size() : sp;
        }
        i = line.find_first_not_of(L" \t", i);
        if (i == std::wstring::npos) return false;
    }
    std::wstring s = line.substr(i);
    while (!s.empty() && (s.back() == L' ' || s.back() == L'\t'))
        s.pop_back();
    // Quotes go before the prefix test, since a leading quote would hide "file:".
    if (s.size() >= 2 && s.front() == L'"' && s.back() == L'"') s = s.substr(1, s.size() - 2);
    if (HtmlStartsWithNoCase(s, 0, L"file:")) s = s.substr(5);
    // file:///C:/x.htm
    if (s.size() >= 5 && s.compare(0, 3, L"///") == 0 && s[4] == L':') s = s.substr(3);
    // The last '#' divides, so "a#b.htm#top" gives path "a#b.htm" and topic "top".
    size_t hash = s.rfind(L'#');
    *topic = hash == std::wstring::npos ? L"" : s.substr(hash + 1);
    *path = hash == std::wstring::npos ? s : s.substr(0, hash);
    return !path->empty();
}

std::wstring HelpDecode(const std::string& bytes) {
    const auto* b = (const unsigned char*)bytes.data();
    size_t n = bytes.size();
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters.
        std::wstring s((n - 2) / 2, L'\0');
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = (wchar_t)(b[2 + 2 * i] | b[3 + 2 * i] << 8);
        return s;
    }
    size_t skip = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    const char* p = bytes.data() + skip;
    int len = (int)(n - skip);
    // MultiByteToWideChar treats a length of 0 as an error, so an empty file is answered here.
    if (len == 0) return L"";
    UINT cp = CP_UTF8;
    // This call only measures. The strict flag makes it return 0 on malformed UTF-8, such as a
    // lone 0xE9 before a space, and that selects Windows-1252.
    int wide = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, len, nullptr, 0);
    if (wide <= 0) {
        cp = 1252;
        wide = MultiByteToWideChar(cp, 0, p, len, nullptr, 0);
    }
    std::wstring s(wide > 0 ? wide : 0, L'\0');
    if (wide > 0)
        MultiByteToWideChar(cp, cp == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, p, len, s.data(), wide);
    return s;
}

HelpSection HelpExtract(const std::wstring& html, const std::wstring& topic) {
    std::vector<Token> tokens = HtmlTokenize(html);
    HelpSection result{false, L"", L""};
    size_t title = FindTag(tokens, 0, L"title", false);
    if (title < tokens.size())
        result.title = Render(tokens, title + 1, FindTag(tokens, title, L"title", true), true);
    size_t bodyEnd = FindTag(tokens, 0, L"body", true);

    size_t anchor = tokens.size();
    // The whole document is searched for the exact spelling first, so "Setup" and "setup" can be
    // separate anchors; letter case is ignored only when that finds nothing. An empty topic
    // matches no anchor.
    for (bool anyCase : {false, true}) {
        for (size_t i = 0; i < tokens.size() && anchor == tokens.size() && !topic.empty(); ++i)
            if (NamesTopic(tokens[i], topic, anyCase)) anchor = i;
    }
    if (anchor == tokens.size()) {
        size_t body = FindTag(tokens, 0, L"body", false);
        // Without a <body> tag the text starts after </title>, so that the title is not repeated
        // in it; without a title either, at the first token.
        size_t from =
            body < tokens.size()
                ? body + 1
                : (title < tokens.size() ? FindTag(tokens, title, L"title", true) + 1 : 0);
        result.text = Render(tokens, from, bodyEnd, false);
        return result;
    }
    result.found = true;
    size_t heading = HeadingOf(tokens, anchor);
    int level = 0;
    size_t from = anchor;
    if (heading < tokens.size()) {
        level = HeadingLevel(tokens[heading]);
        size_t close = FindTag(tokens, heading + 1, tokens[heading].name.c_str(), true);
        std::wstring text = Render(tokens, heading + 1, close, true);
        // A heading without text, such as one holding only an image with no alt, leaves the
        // document's title in place.
        if (!text.empty()) result.title = text;
        from = close < tokens.size() ? close + 1 : close;
    }
    size_t to = from;
    for (; to < tokens.size() && to < bodyEnd; ++to) {
        const Token& t = tokens[to];
        // HeadingLevel also accepts closing tags, so they are passed over before the level is
        // compared.
        if (!t.tag || t.closing) continue;
        int l = HeadingLevel(t);
        // Under an h2, an h3 stays in the section and the next h2 or h1 ends it. Level 0 means the
        // anchor has no heading, and then any heading ends it.
        if (l && (level == 0 || l <= level)) break;
        // Without a heading the scan starts at the anchor itself, which must not end its own
        // section.
        if (level == 0 && to > anchor && IsAnchor(t)) break;
    }
    result.text = Render(tokens, from, to, false);
    return result;
}
