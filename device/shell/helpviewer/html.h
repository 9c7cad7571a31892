// HTML as the help viewer reads it: a flat list of tags and texts, entities decoded.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct HtmlToken {
    bool tag;
    bool closing;
    std::wstring name;                                        // tags: lower case
    std::wstring text;                                        // text: decoded
    std::vector<std::pair<std::wstring, std::wstring>> attrs; // names lower case
};

// Tags and the texts between them. Comments, declarations and the contents of <script>
// and <style> are left out; a '<' that starts no tag is text.
std::vector<HtmlToken> HtmlTokenize(const std::wstring& html);
// An attribute's value, or null.
const std::wstring* HtmlAttr(const HtmlToken& t, const wchar_t* name);
// &amp;, &#233;, &#xE9; and the common named entities; anything else stays as written.
std::wstring HtmlDecodeEntities(const std::wstring& s);
// Case-insensitive "s has prefix at position at".
bool HtmlStartsWithNoCase(const std::wstring& s, size_t at, const wchar_t* prefix);
