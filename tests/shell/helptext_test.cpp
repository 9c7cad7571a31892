// The help viewer's command line, file decoding and section extraction.
#include "device/shell/helpviewer/helptext.h"
#include <gtest/gtest.h>

namespace {

TEST(HelpCommandLine, SplitsPathAndTopic) {
    struct Case {
        const wchar_t* line;
        bool ok;
        const wchar_t* path;
        const wchar_t* topic;
    } cases[] = {
        // As the program starts the viewer: the whole command line, spaces unquoted.
        {L"file:\\Windows\\Kinfolio Help.htm#quality", true, L"\\Windows\\Kinfolio Help.htm",
         L"quality"},
        {L"file:C:\\help\\a.htm", true, L"C:\\help\\a.htm", L""},
        {L"FILE:C:\\a.htm#Top", true, L"C:\\a.htm", L"Top"},
        // Started by name, from a shell.
        {L"peghelp.exe file:C:\\a.htm#t", true, L"C:\\a.htm", L"t"},
        {L"\"C:\\Program Files\\peghelp.exe\" file:C:\\a b.htm#t", true, L"C:\\a b.htm", L"t"},
        {L"peghelp.exe \"file:C:\\a b.htm#t\"", true, L"C:\\a b.htm", L"t"},
        {L"  file:C:\\a.htm#t  ", true, L"C:\\a.htm", L"t"},
        // The topic follows the last '#'.
        {L"file:C:\\a#b.htm#t", true, L"C:\\a#b.htm", L"t"},
        {L"file:///C:/help/a.htm#t", true, L"C:/help/a.htm", L"t"},
        // A path is only ever a file name, whatever it looks like.
        {L"file:calc.exe & del x#t", true, L"calc.exe & del x", L"t"},
        {L"", false, L"", L""},
        {L"peghelp.exe", false, L"", L""},
        {L"file:#t", false, L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring path, topic;
        EXPECT_EQ(c.ok, HelpParseCommandLine(c.line, &path, &topic)) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(c.path, path) << c.line;
        EXPECT_EQ(c.topic, topic) << c.line;
    }
}

TEST(HelpDecode, ReadsUnicodeAndOlderFiles) {
    struct Case {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"plain", L"plain"},
        {"caf\xC3\xA9", L"caf\u00E9"}, // UTF-8
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9",
         L"caf\u00E9"},                                    // UTF-8 with its mark
        {"caf\xE9 \x93q\x94", L"caf\u00E9 \u201Cq\u201D"}, // not UTF-8: Windows-1252
        {std::string("\xFF\xFE"
                     "h\0i\0",
                     6),
         L"hi"}, // UTF-16
        {"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, HelpDecode(c.bytes));
}

const wchar_t kHelp[] = LR"(<html><head><title>Kinfolio Help</title>
<style>p { color: red }</style><script>var a = "<h2>x</h2>";</script></head>
<body>
<h1>Kinfolio</h1>
<p>Welcome.</p>
<h2><a name="quality"></a>Citation quality</h2>
<p>How far the   source
can be <b>trusted</b>:</p>
<ul><li>Unreliable</li><li>Primary &amp; direct</li></ul>
<!-- <h2>hidden</h2> -->
<h3>Choosing</h3><p>Pick one.<br>Then save.</p>
<h2 id="dates">Dates</h2>
<p>Day &lt;month&gt; year, &#233;t&#xE9; &eacute;&nbsp;x.</p>
<a name="places"></a>
<h2>Places</h2><p>Towns.</p>
<p><a name="inline">Lead</a> words</p><p>more</p><a name="after"></a><p>other</p>
<pre>a   b
  c</pre>
</body></html>)";

TEST(HelpExtract, TakesTheNamedSectionAsPlainText) {
    struct Case {
        const wchar_t* topic;
        bool found;
        const wchar_t* title;
        const wchar_t* text;
    } cases[] = {
        // Anchor inside a heading: up to the next heading of the same level, subsections
        // included.
        {L"quality", true, L"Citation quality",
         L"How far the source can be trusted:\r\n\r\n\u2022 Unreliable\r\n\u2022 Primary & "
         L"direct\r\n\r\nChoosing\r\n\r\nPick one.\r\nThen save."},
        // id on the heading itself; entities decoded.
        {L"dates", true, L"Dates", L"Day <month> year, \u00E9t\u00E9 \u00E9\u00A0x."},
        // Anchor just before its heading.
        {L"places", true, L"Places",
         L"Towns.\r\n\r\nLead words\r\n\r\nmore\r\n\r\nother\r\n\r\na   b\r\n  c"},
        // Anchor in running text: to the next anchor.
        {L"inline", true, L"Kinfolio Help", L"Lead words\r\n\r\nmore"},
        // Names differing in case only are found too.
        {L"QUALITY", true, L"Citation quality", nullptr},
    };
    for (const Case& c : cases) {
        HelpSection s = HelpExtract(kHelp, c.topic);
        EXPECT_EQ(c.found, s.found) << c.topic;
        EXPECT_EQ(c.title, s.title) << c.topic;
        if (c.text) {
            EXPECT_EQ(c.text, s.text) << c.topic;
        }
    }
}

TEST(HelpExtract, WithoutTheTopicShowsTheWholeBody) {
    for (const wchar_t* topic : {L"nosuch", L""}) {
        HelpSection s = HelpExtract(kHelp, topic);
        EXPECT_FALSE(s.found);
        EXPECT_EQ(L"Kinfolio Help", s.title);
        EXPECT_EQ(0u, s.text.find(L"Kinfolio\r\n\r\nWelcome.")) << s.text;
        EXPECT_NE(std::wstring::npos, s.text.find(L"Towns."));
        // What scripts, styles and comments hold never shows.
        EXPECT_EQ(std::wstring::npos, s.text.find(L"color"));
        EXPECT_EQ(std::wstring::npos, s.text.find(L"var a"));
        EXPECT_EQ(std::wstring::npos, s.text.find(L"hidden"));
    }
}

TEST(HelpExtract, SurvivesBrokenMarkup) {
    const wchar_t* docs[] = {
        L"<h2><a name=\"t\">Title",      // nothing closes
        L"<a name='t'>x < y & z</a> <p", // stray '<' and '&', a cut tag
        L"<h2 id=t>T</h2><p>a<b>b<i>c",  // unquoted id, unclosed inline tags
        L"<<<>>>&#99999999;&#;&;&bogus;", L"<script>never closed",
    };
    for (const wchar_t* doc : docs) {
        HelpSection s = HelpExtract(doc, L"t");
        EXPECT_EQ(std::wstring::npos, s.text.find(L'\0')) << doc;
    }
    EXPECT_EQ(L"x < y & z", HelpExtract(L"<a name='t'>x < y & z</a> <p", L"t").text);
    EXPECT_EQ(L"abc", HelpExtract(L"<h2 id=t>T</h2><p>a<b>b<i>c", L"t").text);
}

} // namespace
