// What the help viewer shows: its command line, and the text of one section of an HTML
// help file.
#pragma once
#include <string>

// "file:<path>#<topic>", as the program passes it (the whole command line), or the same
// after the viewer's own name. The topic is what follows the last '#' (empty when there is
// none). False when no path is given.
bool HelpParseCommandLine(const std::wstring& line, std::wstring* path, std::wstring* topic);

// The file's bytes as text: UTF-16 or UTF-8 by byte-order mark, else UTF-8 when valid,
// else Windows-1252.
std::wstring HelpDecode(const std::string& bytes);

struct HelpSection {
    bool found;         // the topic's anchor was there
    std::wstring title; // the section's heading, else the document's title
    std::wstring text;  // plain text, lines ended by "\r\n"
};

// The section of the document whose anchor (<a name="topic"> or id="topic") is named: from
// the anchor, or the heading that holds or follows it, to the next heading of the same or
// a higher level (without a heading: to the next heading or anchor). Tags are stripped,
// entities decoded; paragraphs, headings and list items keep their own lines. The heading
// itself is the title, not part of the text. With no such anchor, the whole body.
HelpSection HelpExtract(const std::wstring& html, const std::wstring& topic);
