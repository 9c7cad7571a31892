// The strict XML reader: what it accepts, what it rejects, and that writing and reading again
// gives the same tree. Portable: runs in the Windows build and natively under sanitizers.
#include "device/config/xmlreader.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The length goes along with the pointer, so a NUL inside the string reaches the reader as a
// character instead of ending the text.
bool Parse(const std::wstring& text, XmlElement* root) {
    return XmlParse(text.data(), text.size(), root);
}

// Gives only the verdict; the tree is thrown away, which suits the rejection and limit tests.
bool Parses(const std::wstring& text) {
    XmlElement root;
    return Parse(text, &root);
}

TEST(XmlReader, ReadsElementsAttributesAndNesting) {
    XmlElement root;
    // The document mixes both quote characters, spaces around an equals sign, a space before the >
    // of an end tag, and comments before, inside and after the root. All of these are legal and
    // must leave no trace in the tree.
    ASSERT_TRUE(Parse(L"<?xml version=\"1.0\" encoding='UTF-16'?>\r\n"
                      L"<!-- provisioning -->\n"
                      L"<wap-provisioningdoc version='1.0'>\n"
                      L"  <characteristic type=\"SecurityPolicy\">\n"
                      L"    <parm-query name = '4097' />\n"
                      L"    <!-- two -->\n"
                      L"    <parm name=\"4097\" value=\"1\"></parm>\n"
                      L"  </characteristic >\n"
                      L"</wap-provisioningdoc>\n"
                      L"<!-- end -->\n",
                      &root));
    EXPECT_EQ(root.name, L"wap-provisioningdoc");
    ASSERT_EQ(root.attributes.size(), 1u);
    EXPECT_EQ(root.attributes[0].value, L"1.0");
    ASSERT_EQ(root.children.size(), 1u);
    const XmlElement& c = root.children[0];
    ASSERT_NE(XmlFindAttribute(c, L"type"), nullptr);
    EXPECT_EQ(*XmlFindAttribute(c, L"type"), L"SecurityPolicy");
    EXPECT_EQ(XmlFindAttribute(c, L"name"), nullptr);
    // The comment between the two parms and the white space around them add no children.
    ASSERT_EQ(c.children.size(), 2u);
    EXPECT_EQ(c.children[0].name, L"parm-query");
    EXPECT_EQ(*XmlFindAttribute(c.children[0], L"name"), L"4097");
    EXPECT_EQ(c.children[1].name, L"parm");
    EXPECT_EQ(*XmlFindAttribute(c.children[1], L"value"), L"1");
    EXPECT_TRUE(c.children[1].children.empty());
}

TEST(XmlReader, ExpandsReferencesInValues) {
    XmlElement root;
    // Decimal 65 is A and hexadecimal 42 is B. The other two values each hold the quote character
    // that does not delimit them, which needs no escape.
    ASSERT_TRUE(
        Parse(L"<a v=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x20AC;\" w='\"' x=\"'\"/>", &root));
    EXPECT_EQ(*XmlFindAttribute(root, L"v"), L"<>&\"'AB\x20AC");
    EXPECT_EQ(*XmlFindAttribute(root, L"w"), L"\"");
    EXPECT_EQ(*XmlFindAttribute(root, L"x"), L"'");
    // Literal tabs and line ends in a value read as single spaces; references keep them.
    ASSERT_TRUE(Parse(L"<a v='1\t2\r\n3\n4\r5' w='&#9;&#13;&#10;'/>", &root));
    // The pair \r\n counts as one line end, so five digits come back with exactly four spaces
    // between them.
    EXPECT_EQ(*XmlFindAttribute(root, L"v"), L"1 2 3 4 5");
    EXPECT_EQ(*XmlFindAttribute(root, L"w"), L"\t\r\n");
}

TEST(XmlReader, AcceptsBomAndLeavesRootEmptyOnFailure) {
    XmlElement root;
    EXPECT_TRUE(Parse(L"\xFEFF<a/>", &root));
    EXPECT_EQ(root.name, L"a");
    // The root still holds "a" from the parse above, so the empty name and children below show
    // that a failed parse clears the old tree as well as the part it had read.
    EXPECT_FALSE(Parse(L"<a><b/></a", &root));
    EXPECT_TRUE(root.name.empty());
    EXPECT_TRUE(root.children.empty());
}

TEST(XmlReader, RejectsMalformedDocuments) {
    // Only the verdict is checked for these, so an entry rejected for another reason than the
    // intended one would still pass. Keep each new entry well formed apart from its one defect.
    const wchar_t* const kBad[] = {
        L"",
        L"   ",
        L"<!-- only a comment -->",
        L"<a>",
        L"<a></b>",
        L"<a><b></a></b>",
        L"<a/><b/>",    // two roots
        L"<a/>text",    // text after the root
        L"<a>text</a>", // character data
        L"<a><![CDATA[x]]></a>",
        L"<!DOCTYPE a><a/>",
        L"<?xml version=\"1.0\"?><?pi x?><a/>",
        L" <?xml version=\"1.0\"?><a/>", // declaration not at the start
        L"<?xml encoding=\"UTF-8\"?><a/>",
        L"<?xml version=\"1.0\" other=\"x\"?><a/>",
        L"<a/><?xml version=\"1.0\"?>",
        L"< a/>",
        L"<1a/>",
        L"<a b/>",
        L"<a b=/>",
        L"<a b=c/>",
        L"<a b=\"c/>",
        L"<a b='c\"/>",
        L"<a b=\"1\"c=\"2\"/>",  // no space between attributes
        L"<a b=\"1\" b=\"2\"/>", // duplicate attribute
        L"<a b=\"<\"/>",
        L"<a b=\"&\"/>",
        L"<a b=\"&unknown;\"/>",
        L"<a b=\"&#;\"/>",
        L"<a b=\"&#x;\"/>",
        L"<a b=\"&#65\"/>",
        L"<a b=\"&#0;\"/>",
        L"<a b=\"&#xD800;\"/>",
        L"<a b=\"&#x110000;\"/>",
        L"<a b=\"&#999999999;\"/>",
        L"<a b=\"\x1\"/>",
        L"<a/ >",
        L"<a></a >x",
        L"<a><!-- a -- b --></a>",
        L"<a><!-- open </a>",
        L"<a><!---></a>",
        L"<a></ a>",
    };
    // Each literal becomes a std::wstring that ends at its first NUL, so texts containing a NUL
    // need the separate test below.
    for (const wchar_t* text : kBad)
        EXPECT_FALSE(Parses(text)) << "accepted: " << text;
}

TEST(XmlReader, RejectsEmbeddedNul) {
    std::wstring text = L"<a b=\"1\"/>";
    // Index 5 is the opening quote of the value. The string keeps its length of 10, with the NUL
    // in the middle.
    text[5] = L'\0';
    EXPECT_FALSE(Parses(text));
    std::wstring trailing = L"<a/>";
    // A reader that stopped at the NUL would see a complete document here and accept it.
    trailing.push_back(L'\0');
    EXPECT_FALSE(Parses(trailing));
}

// Each bound is accepted at its limit and rejected one past it.
TEST(XmlReader, EnforcesBounds) {
    // Builds a chain of elements, so a depth of 2 gives <e><e></e></e>. The root counts as the
    // first level.
    auto nested = [](size_t depth) {
        std::wstring open, close;
        for (size_t i = 0; i < depth; ++i) {
            open += L"<e>";
            close = L"</e>" + close;
        }
        return open + close;
    };
    EXPECT_TRUE(Parses(nested(kXmlMaxDepth)));
    EXPECT_FALSE(Parses(nested(kXmlMaxDepth + 1)));

    // The loop starts at 1 because the root is itself one of the counted elements: a count of 3
    // gives <r> with two children.
    auto siblings = [](size_t count) {
        std::wstring text = L"<r>";
        for (size_t i = 1; i < count; ++i)
            text += L"<e/>";
        return text + L"</r>";
    };
    EXPECT_TRUE(Parses(siblings(kXmlMaxElements)));
    EXPECT_FALSE(Parses(siblings(kXmlMaxElements + 1)));

    // The index makes each name different (a0, a1 and so on), so the rule against duplicate
    // attributes cannot be what rejects the longer list.
    auto attributes = [](size_t count) {
        std::wstring text = L"<e";
        for (size_t i = 0; i < count; ++i)
            text += L" a" + std::to_wstring(i) + L"=''";
        return text + L"/>";
    };
    EXPECT_TRUE(Parses(attributes(kXmlMaxAttributes)));
    EXPECT_FALSE(Parses(attributes(kXmlMaxAttributes + 1)));

    EXPECT_TRUE(Parses(L"<" + std::wstring(kXmlMaxNameChars, L'n') + L"/>"));
    EXPECT_FALSE(Parses(L"<" + std::wstring(kXmlMaxNameChars + 1, L'n') + L"/>"));

    EXPECT_TRUE(Parses(L"<e v='" + std::wstring(kXmlMaxValueChars, L'v') + L"'/>"));
    EXPECT_FALSE(Parses(L"<e v='" + std::wstring(kXmlMaxValueChars + 1, L'v') + L"'/>"));
    // The bound counts characters after expansion, so references cannot get round it.
    std::wstring refs;
    // The <= makes one reference more than the limit. Each takes five characters in the source but
    // only one after expansion.
    for (size_t i = 0; i <= kXmlMaxValueChars; ++i)
        refs += L"&amp;";
    EXPECT_FALSE(Parses(L"<e v='" + refs + L"'/>"));

    std::wstring padded = L"<e/>";
    // White space after the root is legal, so padding brings the text to exactly kXmlMaxChars and
    // nothing but its length can decide the outcome.
    padded += std::wstring(kXmlMaxChars - padded.size(), L' ');
    EXPECT_TRUE(Parses(padded));
    padded += L' ';
    EXPECT_FALSE(Parses(padded));
}

TEST(XmlReader, WritesWhatItReadsBack) {
    XmlElement root;
    ASSERT_TRUE(Parse(L"<r a='x&amp;&lt;&gt;&quot;&apos;&#9;&#10;&#13;'><!--c--><e/> "
                      L"<f b=\"1\"><g/></f></r>",
                      &root));
    std::wstring written = XmlWrite(root);
    // The writer puts values in double quotes, so the quote is escaped and the apostrophe is not.
    // Tab, line feed and carriage return go out as numeric references because the reader would
    // turn the literal characters into spaces. The comment and the space between elements are
    // gone.
    EXPECT_EQ(written, L"<r a=\"x&amp;&lt;&gt;&quot;'&#9;&#10;&#13;\"><e/><f b=\"1\"><g/></f></r>");
    XmlElement again;
    ASSERT_TRUE(Parse(written, &again));
    EXPECT_EQ(XmlWrite(again), written);
    EXPECT_EQ(*XmlFindAttribute(again, L"a"), L"x&<>\"'\t\n\r");
}
} // namespace
