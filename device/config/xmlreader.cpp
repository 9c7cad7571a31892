// The strict XML reader and writer of the configuration manager.
#include "device/config/xmlreader.h"

#include <cwchar>

namespace {
// The unread rest of the text runs from p to end. No terminator is relied on, so the end has to be
// tested before *p is read. elements counts over the whole document, not per level.
struct Reader {
    const wchar_t* p;
    const wchar_t* end;
    size_t elements;
};

bool IsSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}
bool IsNameStart(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L':';
}
bool IsNameChar(wchar_t c) {
    return IsNameStart(c) || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
}
// Characters XML allows in a document (code units; surrogates pass as they are).
bool IsXmlChar(unsigned long c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

bool AtEnd(const Reader& r) {
    return r.p >= r.end;
}
bool StartsWith(const Reader& r, const wchar_t* s) {
    size_t n = wcslen(s);
    return (size_t)(r.end - r.p) >= n && wmemcmp(r.p, s, n) == 0;
}
bool Take(Reader& r, wchar_t c) {
    if (AtEnd(r) || *r.p != c) return false;
    ++r.p;
    return true;
}
// Returns whether anything was skipped, which ReadAttributes uses to demand a space before each
// attribute.
bool SkipSpace(Reader& r) {
    const wchar_t* start = r.p;
    while (!AtEnd(r) && IsSpace(*r.p))
        ++r.p;
    return r.p != start;
}

bool ReadName(Reader& r, std::wstring* name) {
    if (AtEnd(r) || !IsNameStart(*r.p)) return false;
    const wchar_t* start = r.p;
    while (!AtEnd(r) && IsNameChar(*r.p)) {
        // Reached only with another name character at hand, so a name of exactly kXmlMaxNameChars
        // passes and a longer one fails.
        if ((size_t)(r.p - start) >= kXmlMaxNameChars) return false;
        ++r.p;
    }
    name->assign(start, r.p);
    return true;
}

void AppendCodePoint(unsigned long c, std::wstring* out) {
    // With a 16-bit wchar_t a code point above 0xFFFF becomes a surrogate pair: 0x1F600 less
    // 0x10000 is 0xF600, whose top bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
    if (sizeof(wchar_t) == 2 && c > 0xFFFF) {
        c -= 0x10000;
        out->push_back((wchar_t)(0xD800 + (c >> 10)));
        out->push_back((wchar_t)(0xDC00 + (c & 0x3FF)));
    } else {
        out->push_back((wchar_t)c);
    }
}

// An entity or character reference; the reader stands after the "&".
bool ReadReference(Reader& r, std::wstring* out) {
    static const struct {
        const wchar_t* name;
        wchar_t c;
    } kNamed[] = {
        {L"lt;", L'<'}, {L"gt;", L'>'}, {L"amp;", L'&'}, {L"quot;", L'"'}, {L"apos;", L'\''}};
    // The names carry their semicolon, so a match consumes the whole reference and a reference
    // without one matches nothing.
    for (const auto& e : kNamed)
        if (StartsWith(r, e.name)) {
            r.p += wcslen(e.name);
            out->push_back(e.c);
            return true;
        }
    if (!Take(r, L'#')) return false;
    bool hex = Take(r, L'x');
    unsigned long c = 0;
    int digits = 0;
    for (; !AtEnd(r) && *r.p != L';'; ++r.p, ++digits) {
        wchar_t d = *r.p;
        int v = (d >= L'0' && d <= L'9')          ? d - L'0'
                : hex && (d >= L'a' && d <= L'f') ? d - L'a' + 10
                : hex && (d >= L'A' && d <= L'F') ? d - L'A' + 10
                                                  : -1;
        // Eight digits at most, leading zeros included, keep c within 32 bits: the largest,
        // FFFFFFFF in hex, still fits and is then refused by IsXmlChar.
        if (v < 0 || digits >= 8) return false;
        c = c * (hex ? 16 : 10) + (unsigned long)v;
    }
    if (digits == 0 || !Take(r, L';')) return false;
    // Surrogate code points are not characters.
    if (!IsXmlChar(c) || (c >= 0xD800 && c <= 0xDFFF)) return false;
    AppendCodePoint(c, out);
    return true;
}

// Reads a quoted value and expands its references. Expanded characters go straight to value and
// are not examined again, so a less-than sign is allowed as a reference though refused as a
// literal, and a tab given as a reference stays a tab.
bool ReadAttributeValue(Reader& r, std::wstring* value) {
    if (AtEnd(r) || (*r.p != L'"' && *r.p != L'\'')) return false;
    wchar_t quote = *r.p++;
    value->clear();
    while (!AtEnd(r) && *r.p != quote) {
        wchar_t c = *r.p++;
        if (c == L'<' || !IsXmlChar((unsigned long)c)) return false;
        if (c == L'&') {
            if (!ReadReference(r, value)) return false;
        } else if (c == L'\t' || c == L'\n' || c == L'\r') {
            // Literal line ends and tabs read as spaces (a CR LF pair as one).
            if (c == L'\r' && !AtEnd(r) && *r.p == L'\n') ++r.p;
            value->push_back(L' ');
        } else {
            value->push_back(c);
        }
        // Checked after each step, and a step adds at most two units, so value cannot grow far
        // beyond the bound.
        if (value->size() > kXmlMaxValueChars) return false;
    }
    return Take(r, quote);
}

// Attributes up to the end of a start tag (or of the declaration).
bool ReadAttributes(Reader& r, std::vector<XmlAttribute>* attributes) {
    for (;;) {
        bool spaced = SkipSpace(r);
        // Leaves the closing character, or the end of the text, for the caller to judge:
        // ReadElement refuses a question mark here, and ReadDeclaration insists on one.
        if (AtEnd(r) || *r.p == L'>' || *r.p == L'/' || *r.p == L'?') return true;
        XmlAttribute a;
        if (!spaced || attributes->size() >= kXmlMaxAttributes || !ReadName(r, &a.name))
            return false;
        SkipSpace(r);
        if (!Take(r, L'=')) return false;
        SkipSpace(r);
        if (!ReadAttributeValue(r, &a.value)) return false;
        // Names are unique from here on, so XmlFindAttribute can stop at its first match.
        for (const XmlAttribute& b : *attributes)
            if (b.name == a.name) return false;
        attributes->push_back(std::move(a));
    }
}

// A comment; the reader stands at "<!--". "--" may only end it.
bool SkipComment(Reader& r) {
    r.p += 4;
    for (; !AtEnd(r); ++r.p) {
        // A comment closed with three dashes fails: the first two match here, and the third is not
        // the closing bracket.
        if (StartsWith(r, L"--")) {
            r.p += 2;
            return Take(r, L'>');
        }
        if (!IsXmlChar((unsigned long)*r.p)) return false;
    }
    return false;
}

// Whitespace and comments.
bool SkipMisc(Reader& r) {
    for (;;) {
        SkipSpace(r);
        if (!StartsWith(r, L"<!--")) return true;
        if (!SkipComment(r)) return false;
    }
}

// Recursive descent: the root comes in at depth 1 and each child one deeper, so kXmlMaxDepth also
// bounds the recursion. On failure e is left half filled, which XmlParse hides by parsing into a
// local element.
bool ReadElement(Reader& r, XmlElement* e, size_t depth) {
    if (depth > kXmlMaxDepth || ++r.elements > kXmlMaxElements) return false;
    if (!Take(r, L'<') || !ReadName(r, &e->name) || !ReadAttributes(r, &e->attributes))
        return false;
    if (Take(r, L'/')) return Take(r, L'>');
    if (!Take(r, L'>')) return false;
    for (;;) {
        // Only whitespace may stand between tags.
        SkipSpace(r);
        if (AtEnd(r) || *r.p != L'<') return false;
        if (StartsWith(r, L"<!--")) {
            if (!SkipComment(r)) return false;
        } else if (StartsWith(r, L"</")) {
            r.p += 2;
            std::wstring name;
            if (!ReadName(r, &name) || name != e->name) return false;
            SkipSpace(r);
            return Take(r, L'>');
        } else {
            // The new child is filled through a pointer into children. The vector does not grow
            // again until that call returns, so the pointer stays valid.
            e->children.emplace_back();
            if (!ReadElement(r, &e->children.back(), depth + 1)) return false;
        }
    }
}

// The XML declaration, if the document starts with one.
bool ReadDeclaration(Reader& r) {
    // The space is required, so an instruction whose name merely begins with xml is left unread
    // here and then fails in ReadElement.
    if (!StartsWith(r, L"<?xml") || r.end - r.p < 6 || !IsSpace(r.p[5])) return true;
    // Stops on the space, since ReadAttributes wants one before the first attribute.
    r.p += 5;
    std::vector<XmlAttribute> attributes;
    if (!ReadAttributes(r, &attributes) || attributes.empty() || attributes[0].name != L"version")
        return false;
    for (const XmlAttribute& a : attributes)
        if (a.name != L"version" && a.name != L"encoding" && a.name != L"standalone") return false;
    return Take(r, L'?') && Take(r, L'>');
}

// In a parsed value, tabs and line ends can only have come from references. Written literally they
// would be read back as spaces, so they go out as references again. The single quote needs no
// escape, since Write uses double quotes.
void AppendEscaped(const std::wstring& value, std::wstring* out) {
    for (wchar_t c : value) {
        switch (c) {
        case L'&': *out += L"&amp;"; break;
        case L'<': *out += L"&lt;"; break;
        case L'>': *out += L"&gt;"; break;
        case L'"': *out += L"&quot;"; break;
        case L'\t': *out += L"&#9;"; break;
        case L'\n': *out += L"&#10;"; break;
        case L'\r': *out += L"&#13;"; break;
        default: out->push_back(c);
        }
    }
}

void Write(const XmlElement& e, std::wstring* out) {
    *out += L'<';
    *out += e.name;
    for (const XmlAttribute& a : e.attributes) {
        *out += L' ';
        *out += a.name;
        *out += L"=\"";
        AppendEscaped(a.value, out);
        *out += L'"';
    }
    if (e.children.empty()) {
        *out += L"/>";
        return;
    }
    *out += L'>';
    for (const XmlElement& c : e.children)
        Write(c, out);
    *out += L"</";
    *out += e.name;
    *out += L'>';
}
} // namespace

bool XmlParse(const wchar_t* text, size_t length, XmlElement* root) {
    *root = XmlElement{};
    if (!text || length > kXmlMaxChars) return false;
    Reader r{text, text + length, 0};
    Take(r, L'\xFEFF');
    XmlElement parsed;
    // The steps run in this order and stop at the first failure. The final AtEnd refuses anything
    // after the root but whitespace and comments.
    bool ok =
        ReadDeclaration(r) && SkipMisc(r) && ReadElement(r, &parsed, 1) && SkipMisc(r) && AtEnd(r);
    if (ok) *root = std::move(parsed);
    return ok;
}

const std::wstring* XmlFindAttribute(const XmlElement& element, const wchar_t* name) {
    for (const XmlAttribute& a : element.attributes)
        if (a.name == name) return &a.value;
    return nullptr;
}

std::wstring XmlWrite(const XmlElement& element) {
    std::wstring out;
    Write(element, &out);
    return out;
}
