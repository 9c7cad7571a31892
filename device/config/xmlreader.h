// A small, strict XML reader and writer for provisioning documents. It knows elements,
// attributes (single or double quotes, the five named entities and character references),
// self-closing tags, comments, whitespace and an XML declaration at the start; anything else,
// character data included, is rejected. Sizes are bounded, since documents come from outside.
// Portable C++: no platform headers, so it also builds natively for sanitizers and fuzzing.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Bounds on what the reader accepts.
constexpr size_t kXmlMaxChars = 32768;     // whole document
constexpr size_t kXmlMaxDepth = 16;        // element nesting
constexpr size_t kXmlMaxElements = 512;    // elements in a document
constexpr size_t kXmlMaxAttributes = 16;   // attributes of one element
constexpr size_t kXmlMaxNameChars = 64;    // element and attribute names
constexpr size_t kXmlMaxValueChars = 1024; // an attribute value after entity expansion

struct XmlAttribute {
    std::wstring name;
    std::wstring value;
};

struct XmlElement {
    std::wstring name;
    std::vector<XmlAttribute> attributes; // in document order, names unique
    std::vector<XmlElement> children;
};

// Parses a whole document of length characters into its root element. False, with root
// left empty, when the text is not a well-formed document of the kind described above.
bool XmlParse(const wchar_t* text, size_t length, XmlElement* root);

// The value of the named attribute, null if the element has none.
const std::wstring* XmlFindAttribute(const XmlElement& element, const wchar_t* name);

// The element as text without whitespace or comments; attribute values in double quotes.
std::wstring XmlWrite(const XmlElement& element);
