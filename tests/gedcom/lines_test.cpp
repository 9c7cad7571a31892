// GEDCOM lines and records: the tree of one record, continuations, "@" escapes, and the
// malformed files that must stop the import with the line at fault.
#include "companion/gedcom/lines.h"
#include "tests/gedcom/test_files.h"

#include <vector>

using namespace gedcom;

namespace {

// Next returns false both at the end of the text and on a fault, so the loop cannot tell the two
// apart and Failed() decides the value of ok. Records read before a fault are still returned.
std::vector<Record> Records(const Text& text, Error* error, bool* ok) {
    std::vector<Record> out;
    RecordReader reader(text);
    Record r;
    while (reader.Next(&r, error))
        out.push_back(r);
    *ok = !reader.Failed();
    return out;
}

TEST(GedcomLines, ARecordIsATreeWithContinuationsJoined) {
    Text text = U("0 HEAD\n"
                  "0 @N1@ NOTE first\n"
                  "1 CONC  half\n"
                  "1 CONT second\n"
                  "1 CONT\n"
                  "1 SOUR @S1@\n"
                  "2 PAGE 4\n"
                  "1 REFN x\n"
                  "0 @S1@ SOUR\n"
                  "0 TRLR\n"
                  "0 AFTER the trailer is not read\n");
    Error error;
    bool ok;
    std::vector<Record> records = Records(text, &error, &ok);
    ASSERT_TRUE(ok) << Describe(error);
    // HEAD, the note and the source make three: the trailer ends the reading without being
    // returned as a record.
    ASSERT_EQ(3u, records.size());
    const Record& note = records[1];
    EXPECT_EQ(u"@N1@", note.Root().xref);
    EXPECT_EQ(u"NOTE", note.Root().tag);
    // One space after the tag is the separator and any further one belongs to the value. So CONC
    // adds " half" with its space, CONT adds a line break and "second", and the empty CONT adds a
    // line break alone.
    EXPECT_EQ(u"first half\nsecond\n", note.Root().value);
    std::vector<Text> tags;
    // CONC and CONT are folded into the value and must not show up as children, nor may PAGE,
    // which belongs to SOUR one level down.
    for (const Node& c : ChildrenOf(note, note.Root()))
        tags.emplace_back(c.tag);
    EXPECT_EQ((std::vector<Text>{u"SOUR", u"REFN"}), tags);
    const Node* sour = FindChild(note, note.Root(), "SOUR");
    ASSERT_NE(nullptr, sour);
    EXPECT_TRUE(sour->pointer);
    EXPECT_EQ(6u, sour->line);
    const Node* page = FindChild(note, *sour, "PAGE");
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(u"4", page->value);
}

TEST(GedcomLines, ValuesKeepTheirSpacesAndLoseTheirEscapes) {
    // Before version 7 each "@@" stands for one "@", so "@@@@" gives "@@". In version 7 only a
    // leading "@@" is undone and "a@@b" stays as written. @F1@ is a pointer, while @VOID@ comes
    // back as an empty value that is no pointer.
    struct Case {
        const char* line;
        bool version7;
        const char* value;
        bool pointer;
    } cases[] = {
        {"1 NOTE  one space kept ", false, " one space kept ", false},
        {"1 NOTE a@@b and @@@@", false, "a@b and @@", false},
        {"1 NOTE @@start", false, "@start", false},
        {"1 NOTE @@start a@@b", true, "@start a@@b", false},
        {"1 NOTE me@example.com", false, "me@example.com", false},
        {"1 FAMC @F1@", false, "@F1@", true},
        {"1 FAMC @VOID@", true, "", false},
        {"1 DATE @#DJULIAN@ 1700", false, "@#DJULIAN@ 1700", false},
        {"  1   NAME  Lead /Spaces/", false, " Lead /Spaces/", false},
        {"1 NAME", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Text text = U("0 HEAD\n0 @I1@ INDI\n") + U(c.line) + U("\n0 TRLR\n");
        RecordReader reader(text, c.version7);
        Record r;
        Error error;
        ASSERT_TRUE(reader.Next(&r, &error));
        ASSERT_TRUE(reader.Next(&r, &error)) << Describe(error);
        // The second Next has replaced the header in r, so the two nodes are INDI and the line
        // under test. Stopping here on any other count keeps nodes[1] within range.
        ASSERT_EQ(2u, r.nodes.size());
        EXPECT_EQ(U(c.value), r.nodes[1].value);
        EXPECT_EQ(c.pointer, r.nodes[1].pointer);
    }
}

TEST(GedcomLines, BlankLinesAndAnEndOfFileMarkAreTolerated) {
    Text text = U("0 HEAD\n\n   \n0 @I1@ INDI\n1 NAME A /B/\n\n0 TRLR\n") + Text(1, 0x1A);
    Error error;
    bool ok;
    std::vector<Record> records = Records(text, &error, &ok);
    EXPECT_TRUE(ok) << Describe(error);
    EXPECT_EQ(2u, records.size());
}

TEST(GedcomLines, MalformedFilesStopWithTheLineAtFault) {
    struct Case {
        const char* file;
        std::uint32_t line;
        const char* message;
    } cases[] = {
        {"malformed/bad_level.ged", 7, "level 3 has no line of level 2"},
        {"malformed/truncated.ged", 10, "without \"0 TRLR\""},
        {"malformed/broken_pointer.ged", 7, "@F9@ names no record"},
        {"malformed/duplicate_xref.ged", 7, "@I1@ names two records (the first on line 5)"},
        {"malformed/wrong_kind.ged", 8, "@F1@ names a family (FAM) where an individual"},
        {"malformed/no_level.ged", 6, "begins with its level number"},
        {"malformed/no_head.ged", 1, "does not begin with \"0 HEAD\""},
        {"malformed/binary.ged", 1, "not a GEDCOM file"},
        {"malformed/unknown_charset.ged", 2, "\"KLINGON\""},
        {"malformed/bad_utf8.ged", 4, "not valid UTF-8"},
    };
    // The whole import runs here, not just the line reader, so the table also covers faults of
    // decoding and of linking.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ReadResult r = ReadFile(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(c.line, r.error.line);
        EXPECT_NE(std::string::npos, r.error.message.find(c.message)) << r.error.message;
    }
}

TEST(GedcomLines, LineSyntaxErrors) {
    struct Case {
        const char* lines;
        std::uint32_t line;
        const char* message;
    } cases[] = {
        {"0 @I1@ INDI\n1 NA!ME x\n", 7, "is not a tag"},
        {"0 @I1 INDI\n", 6, "must end with \"@\""},
        {"0 @I1@INDI\n", 6, "a space must follow the cross-reference"},
        {"0 @I1@ INDI\n1\n", 7, "no tag"},
        {"0 @I1@ INDI\n1000 NAME x\n", 7, "level number is too large"},
        {"0 @I1@ INDI\n1 NOTE a\x01"
         "b\n",
         7, "control character U+0001"},
        {"0 CONT x\n", 6, "CONT or CONC line cannot begin"},
        {"0 @I1@ INDI\n1 NOTE x\n2 CONT y\n3 PAGE z\n", 9, "level 3 has no line of level 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ReadResult r = ReadBytes(Gedcom(c.lines));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(c.line, r.error.line);
        EXPECT_NE(std::string::npos, r.error.message.find(c.message)) << r.error.message;
    }
}

} // namespace

namespace {

// A file of many persons, the NAME of person i on line 6 + 2 * i.
std::string ManyPersons(int count) {
    std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    for (int i = 0; i < count; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Person" + std::to_string(i) +
                " /Many/ and a name long enough to make the file large\n";
    return text + "0 TRLR\n";
}

TEST(GedcomLines, LargeFilesAreReadInPiecesWithTheirLineNumbers) {
    const int count = 60000; // over 5 MB: more than one piece
    std::string text = ManyPersons(count);
    // The text comes to about 5.26 million bytes against 5,242,880, so even a slightly shorter
    // name line or smaller count fails here instead of quietly testing a single piece.
    ASSERT_GT(text.size(), 5u << 20);
    ReadResult r = ReadBytes(text);
    ASSERT_TRUE(r.ok) << Describe(r.error);
    ASSERT_EQ(static_cast<std::size_t>(count), r.data.persons.size());
    EXPECT_EQ(u"Person59999", r.data.persons.back().name[PART_GIVEN1]);
    EXPECT_EQ(static_cast<std::uint32_t>(4 + 2 * count + 1), r.info.lines);
    // The same in UTF-16, read in pieces of whole units.
    std::string utf16("\xFF\xFE", 2);
    // The text is all ASCII, so a zero byte after each character gives UTF-16 with the low byte
    // first, as the mark FF FE announces. The header still declares UTF-8, so the mark has to win
    // over it.
    for (unsigned char c : text) {
        utf16 += static_cast<char>(c);
        utf16 += '\0';
    }
    r = ReadBytes(utf16);
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ(static_cast<std::size_t>(count), r.data.persons.size());
    // A fault far into the file keeps its line number, in the bytes and in the lines.
    std::string bad = text;
    std::size_t at = bad.find("Person50000 ");
    ASSERT_NE(std::string::npos, at);
    bad[at] = '\xFF';
    r = ReadBytes(bad);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(static_cast<std::uint32_t>(6 + 2 * 50000), r.error.line);
    bad = text;
    // The seven characters before the name are "1 NAME ", so this replaces exactly "1 NAME" and
    // moves nothing else. Level 3 then follows the level 0 line of the person.
    bad.replace(at - 7, 6, "3 NAME");
    r = ReadBytes(bad);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(static_cast<std::uint32_t>(6 + 2 * 50000), r.error.line) << r.error.message;
    // Cut short in a later piece.
    r = ReadBytes(text.substr(0, text.size() - 100));
    // The 100 bytes removed are the trailer (7), the last person (88) and 5 bytes of the name line
    // before, so the text ends in the middle of a line.
    EXPECT_FALSE(r.ok);
    EXPECT_NE(std::string::npos, r.error.message.find("without \"0 TRLR\""));
}

} // namespace
