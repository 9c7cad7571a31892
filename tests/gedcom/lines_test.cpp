// GEDCOM lines and records: the tree of one record, continuations, "@" escapes, the lines
// that cannot be read (passed over and reported with their line), and the files that are not
// GEDCOM at all.
#include "companion/gedcom/lines.h"
#include "tests/gedcom/test_files.h"
#include "values/dates.h"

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

TEST(GedcomLines, OnlyAFileThatIsNotGedcomOrCannotBeDecodedIsRefused) {
    struct Case {
        const char* file;
        std::uint32_t line;
        const char* message;
    } cases[] = {
        {"malformed/no_head.ged", 1, "does not begin with \"0 HEAD\""},
        {"malformed/binary.ged", 1, "not a GEDCOM file"},
        {"malformed/unknown_charset.ged", 2, "\"KLINGON\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ReadResult r = ReadFile(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(c.line, r.error.line);
        EXPECT_NE(std::string::npos, r.error.message.find(c.message)) << r.error.message;
    }
    for (const char* text :
         {"", "\n\n", "1 NAME x\n0 HEAD\n0 TRLR\n", "0 HEAD\x01\n0 TRLR\n", "NAME x\n0 HEAD\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadBytes(text).ok);
    }
}

// A line that cannot be read is reported on its line and left out with the lines under it;
// the rest of the record and the file is read.
TEST(GedcomLines, LinesThatCannotBeReadArePassedOverWithTheirLine) {
    struct Case {
        const char* lines;
        std::uint32_t line;
        const char* kind;
        const char* says;
        const char* note; // the person's first note afterwards ("" for none)
    } cases[] = {
        {"0 @I1@ INDI\n1 NA!ME x\n2 GIVN y\n1 NOTE kept\n", 7, kUnreadableLines,
         "\"NA!\" is not a tag", "kept"},
        {"0 @I1@ INDI\n1 @N1 NOTE x\n1 NOTE kept\n", 7, kUnreadableLines, "must end with \"@\"",
         "kept"},
        {"0 @I1@ INDI\n1 @N1@NOTE x\n1 NOTE kept\n", 7, kUnreadableLines,
         "a space must follow the cross-reference", "kept"},
        {"0 @I1@ INDI\n1\n1 NOTE kept\n", 7, kUnreadableLines, "no tag", "kept"},
        {"0 @I1@ INDI\n1NOTE x\n1 NOTE kept\n", 7, kUnreadableLines,
         "a space must follow the level", "kept"},
        {"0 @I1@ INDI\n1000 NAME x\n1 NOTE kept\n", 7, kUnreadableLines,
         "level number is too large", "kept"},
        {"0 @I1@ INDI\n1 NOTE a\x01"
         "b\n",
         7, kControlChars, "U+0001 was read as a space", "a b"},
        {"0 CONT x\n1 NOTE lost\n0 @I1@ INDI\n1 NOTE kept\n", 6, kUnreadableLines,
         "CONT or CONC line cannot begin a record", "kept"},
        {"0 @I1@ INDI\n1 NOTE first\nsecond line\n", 8, kLevelless, "read as a continuation (CONT)",
         "first\r\nsecond line"},
        {"0 @I1@ INDI\n1 NOTE x\n3 CONT y\n", 8, kLevelSkipped, "read as level 2", "x\r\ny"},
        {"0 @I1@ INDI\n1 NOTE x\n2 CONT y\n3 CONC z\n", 9, kLevelSkipped, "read as level 2",
         "x\r\nyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ReadResult r = ReadBytes(Gedcom(c.lines));
        ASSERT_TRUE(r.ok) << Describe(r.error);
        EXPECT_EQ(1u, r.report.FaultCount(c.kind)) << FormatReport(r.report);
        std::string says = r.report.FaultAt(c.kind, c.line);
        EXPECT_NE(std::string::npos, says.find(c.says)) << FormatReport(r.report);
        ASSERT_EQ(1u, r.data.persons.size());
        const std::vector<Text>& notes = r.data.persons[0].notes;
        EXPECT_EQ(U(c.note), notes.empty() ? Text() : notes[0]);
    }
}

TEST(GedcomLines, LevelsThatSkipAStepAreTakenUpWithTheLinesUnderThem) {
    // BIRT's DATE and PLAC one level too deep, the DATE's TIME under it, then a SOUR of the
    // right level again: all under BIRT, as meant.
    ReadResult r =
        ReadBytes(Gedcom("0 @I1@ INDI\n1 BIRT\n3 DATE 1790\n4 TIME 10:00\n3 PLAC Lowick\n"
                         "2 NOTE on time\n1 SEX M\n"));
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ(1u, r.report.FaultCount(kLevelSkipped));
    const Event& birth = r.data.events[r.data.persons[0].birth];
    EXPECT_EQ(EncodeDate(1790, 0, 0), birth.date.date1);
    EXPECT_EQ(u"Lowick", PlaceOf(r.data, birth));
    EXPECT_EQ(std::vector<Text>{u"on time"}, birth.notes);
    EXPECT_EQ(SEX_M, r.data.persons[0].sex);
    EXPECT_EQ(1u, r.report.DroppedCount("TIME (times of day)"));
}

TEST(GedcomLines, AMissingTrailerAndLinesAfterItAreReported) {
    ReadResult r = ReadFile("faults/truncated.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ(2u, r.data.persons.size());
    EXPECT_NE(std::string::npos, r.report.FaultAt(kNoTrailer, 10).find("cut short"));
    r = ReadBytes(Gedcom("0 @I1@ INDI\n") + "\n0 @I2@ INDI\n1 NAME After /Trailer/\n");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ(1u, r.data.persons.size());
    EXPECT_EQ("2 lines after \"0 TRLR\" (the end of the file) were not read",
              r.report.FaultAt(kAfterTrailer, 9));
    // Blank lines and an end-of-file mark after it are nothing to report.
    r = ReadBytes(Gedcom("0 @I1@ INDI\n") + "\n  \n\x1A");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.report.faults.empty()) << FormatReport(r.report);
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
    ASSERT_GT(text.size(), 5u << 20);
    ReadResult r = ReadBytes(text);
    ASSERT_TRUE(r.ok) << Describe(r.error);
    ASSERT_EQ(static_cast<std::size_t>(count), r.data.persons.size());
    EXPECT_EQ(u"Person59999", r.data.persons.back().name[PART_GIVEN1]);
    EXPECT_EQ(static_cast<std::uint32_t>(4 + 2 * count + 1), r.info.lines);
    // The same in UTF-16, read in pieces of whole units.
    std::string utf16("\xFF\xFE", 2);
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
    r = ReadBytes(bad); // not UTF-8 after all: read as Windows-1252
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ(static_cast<std::size_t>(count), r.data.persons.size());
    EXPECT_EQ(Charset::Windows1252, r.info.charset);
    EXPECT_EQ(u"\u00FFerson50000", r.data.persons[50000].name[PART_GIVEN1]);
    bad = text;
    bad.replace(at - 7, 6, "3 NAME");
    r = ReadBytes(bad);
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_NE("", r.report.FaultAt(kLevelSkipped, 6 + 2 * 50000)) << FormatReport(r.report);
    // Cut short in a later piece, in the middle of a NAME line: the persons up to there are
    // read, and the report says the file may be cut short.
    r = ReadBytes(text.substr(0, text.size() - 100));
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ(1u, r.report.FaultCount(kNoTrailer));
    EXPECT_EQ(1u, r.report.faults.size()) << FormatReport(r.report);
    ASSERT_EQ(static_cast<std::size_t>(count - 1), r.data.persons.size());
    EXPECT_EQ(u"Person59998", r.data.persons.back().name[PART_GIVEN1]);
}

} // namespace
