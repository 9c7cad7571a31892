// Writing GEDCOM: line lengths and continuations, "@" escapes, the header and trailer,
// and the families formed from Birth and couple events.
#include "companion/gedcom/lines.h"
#include "companion/gedcom/eventtags.h"
#include "companion/gedcom/writer.h"
#include "tests/gedcom/test_files.h"
#include "values/dates.h"

using namespace gedcom;

namespace {

// Only CR LF ends a line, so a stray lone CR or LF stays inside its line and counts towards its
// length. Text ending in CR LF gives no empty last entry, and a last line without an ending is
// still returned.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// The value of the record's one child line after reading the written lines back.
Text ReadBack(const std::string& lines) {
    // The lines are hung under a NOTE record at level 0, so they must start at level 1. The header
    // comes first as a record of its own, which is why Next is called twice.
    Text text = U(("0 HEAD\r\n0 @N1@ NOTE\r\n" + lines + "0 TRLR\r\n").c_str());
    RecordReader reader(text);
    Record r;
    Error error;
    EXPECT_TRUE(reader.Next(&r, &error));
    EXPECT_TRUE(reader.Next(&r, &error)) << Describe(error);
    // One node is the NOTE itself and the other its child. Continuation lines must have been
    // joined into the child's value; one left over would make a third node.
    EXPECT_EQ(2u, r.nodes.size());
    // With the wrong number of nodes an empty text is returned, so the caller's comparison fails
    // without indexing past the end.
    return r.nodes.size() == 2 ? r.nodes[1].value : Text();
}

TEST(GedcomWriter, LongValuesGoOnConcLinesWithinTheLimit) {
    std::string ascii;
    // This comes to 850 bytes, so it needs several lines of at most 255.
    for (int i = 0; i < 120; ++i)
        ascii += "word" + std::to_string(i) + " ";
    std::string wide;
    // The three characters take 2, 4 and 1 bytes, 1400 bytes in all. A cut made by byte count
    // alone could fall inside a character and spoil the text read back.
    for (int i = 0; i < 200; ++i)
        wide += "é🌳x";
    const std::string values[] = {
        ascii,
        wide,
        "@start with an at, an email me@example.com, a pair @@ and a run @@@",
        "three\r\nlines\r\n\r\nwith an empty one\r\n",
        std::string(600, '@'),
        "   spaces   at the ends   ",
    };
    for (const std::string& v : values) {
        SCOPED_TRACE(v.substr(0, 40));
        Text value = U(v.c_str());
        std::string out;
        AppendLine(out, 1, "NOTE", value);
        for (const std::string& line : Lines(out)) {
            // Lines has taken off the CR LF, so the limit is checked on the bytes before it.
            EXPECT_LE(line.size(), 255u) << line;
            // A continuation reads "2 CONC text": the tag starts at index 2 and the value at index
            // 7. The size test comes first both to refuse an empty piece and to make line[7] a
            // real character.
            if (line.compare(2, 4, "CONC") == 0) {
                // A piece never starts with a space (it would be lost to trimming readers).
                ASSERT_GT(line.size(), 7u);
                EXPECT_NE(' ', line[7]);
            }
        }
        EXPECT_EQ(WithCrLf(value), WithCrLf(ReadBack(out)));
    }
}

TEST(GedcomWriter, TheFileHasItsHeaderAndTrailer) {
    FamilyData d;
    Report report;
    WriteInfo info;
    info.submitter = u"Smith";
    std::string text = WriteGedcom(d, info, &report);
    // The literal is split after the byte order mark because a hex escape takes in as many hex
    // digits as follow, and the 0 of "0 HEAD" would become part of \xBF. Position 0 means that
    // nothing may precede the mark.
    ASSERT_EQ(0u, text.find("\xEF\xBB\xBF"
                            "0 HEAD\r\n"));
    for (const char* line :
         {"1 SOUR KINFOLIO\r\n", "1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n",
          "1 CHAR UTF-8\r\n", "1 SUBM @U1@\r\n", "0 @U1@ SUBM\r\n1 NAME Smith\r\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    // "0 TRLR\r\n" is 8 bytes long, so its last occurrence must be the very end of the text.
    EXPECT_EQ(text.size() - 8, text.rfind("0 TRLR\r\n"));
}

TEST(GedcomWriter, FamiliesComeFromBirthsAndCoupleEvents) {
    FamilyData d;
    // Returns the index of the new person, which is what the slots of an event hold; persons
    // therefore have to be added before the events that name them.
    auto person = [&](const char16_t* given, std::uint8_t sex) {
        Person p;
        p.name[PART_SURNAME] = u"Hale";
        p.name[PART_GIVEN1] = given;
        p.sex = sex;
        d.persons.push_back(p);
        return static_cast<std::uint32_t>(d.persons.size() - 1);
    };
    auto event = [&](std::uint16_t type, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        Event e;
        e.type = type;
        e.principal = a;
        e.first = b;
        e.second = c;
        d.events.push_back(e);
        return static_cast<std::uint32_t>(d.events.size() - 1);
    };
    std::uint32_t father = person(u"Amos", SEX_M), mother = person(u"Ruth", SEX_F);
    std::uint32_t son = person(u"Seth", SEX_M), ward = person(u"Wren", SEX_F);
    for (std::uint32_t p : {father, mother})
        d.persons[p].birth = event(TYPE_BIRTH, p, kNone, kNone);
    // The son's birth and the marriage name the same couple, and both must lead to the single
    // family F1, not to one each.
    d.persons[son].birth = event(TYPE_BIRTH, son, father, mother);
    d.persons[ward].birth = event(TYPE_BIRTH, ward, kNone, kNone);
    std::uint32_t marriage = event(TYPE_MARRIAGE, father, mother, kNone);
    // Day 0 means that no day is known, and the date is written as "JUN 1801".
    d.events[marriage].date.date1 = EncodeDate(1801, 6, 0);
    // With only the second parent given, the adoption forms a family that has a wife and no
    // husband, and the adopting side is written as WIFE.
    event(TYPE_ADOPTION, ward, kNone, mother);
    Report report;
    std::string text = WriteGedcom(d, WriteInfo(), &report);
    // Parts of the output, searched for separately, so their order in the file is not tested. The
    // births have neither date nor place, and Seth's record goes from SEX straight to FAMC with no
    // birth line.
    const char* expected[] = {
        "0 @I3@ INDI\r\n1 NAME Seth /Hale/\r\n2 GIVN Seth\r\n2 SURN Hale\r\n1 SEX M\r\n"
        "1 FAMC @F1@\r\n",
        "0 @I4@ INDI\r\n1 NAME Wren /Hale/\r\n2 GIVN Wren\r\n2 SURN Hale\r\n1 SEX F\r\n"
        "1 ADOP\r\n2 FAMC @F2@\r\n3 ADOP WIFE\r\n1 FAMC @F2@\r\n2 PEDI adopted\r\n",
        "0 @I1@ INDI\r\n1 NAME Amos /Hale/\r\n2 GIVN Amos\r\n2 SURN Hale\r\n1 SEX M\r\n"
        "1 FAMS @F1@\r\n",
        "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 MARR\r\n2 DATE JUN 1801\r\n"
        "1 CHIL @I3@\r\n",
        "0 @F2@ FAM\r\n1 WIFE @I2@\r\n1 CHIL @I4@\r\n",
    };
    for (const char* part : expected)
        EXPECT_NE(std::string::npos, text.find(part)) << part << "\n---\n" << text;
    EXPECT_TRUE(report.dropped.empty());
}

} // namespace

namespace {

TEST(GedcomWriter, AStreamedFileIsTheSameFileInPieces) {
    FamilyData d;
    PlaceIndex places(&d.places);
    // Enough persons to take the text well past the 2 MiB demanded below; about 105 bytes for each
    // are needed.
    for (int i = 0; i < 20000; ++i) {
        Person p;
        p.name[PART_SURNAME] = u"Streamwell";
        p.name[PART_GIVEN1] = U(("Person" + std::to_string(i)).c_str());
        // The index is taken before the birth is appended, so it is the place the birth is about
        // to get.
        p.birth = static_cast<std::uint32_t>(d.events.size());
        Event birth;
        birth.type = TYPE_BIRTH;
        birth.principal = static_cast<std::uint32_t>(i);
        // The day stays between 1 and 28, so it exists in whichever month it is paired with.
        birth.date.date1 = EncodeDate(1800 + i % 200, 1 + i % 12, 1 + i % 28);
        birth.place = places.Add(u"A place with a name long enough to fill the lines");
        d.events.push_back(birth);
        d.persons.push_back(p);
    }
    Report report;
    WriteCounts whole;
    std::string expected = WriteGedcom(d, WriteInfo(), &report, &whole);
    ASSERT_GT(expected.size(), 2u << 20);
    // Gathers the pieces and can refuse one: failAt is the zero-based number of the piece to
    // refuse, and -1 matches none.
    struct Collect {
        std::string text;
        int pieces = 0;
        int failAt = -1;
    } sink;
    // The lambda captures nothing, so it can be passed as a plain function; its state travels
    // through the context pointer.
    auto write = [](void* context, const char* data, std::size_t size) {
        auto* c = static_cast<Collect*>(context);
        if (c->pieces++ == c->failAt) return false;
        c->text.append(data, size);
        return true;
    };
    WriteCounts streamed;
    ASSERT_TRUE(WriteGedcomTo(d, WriteInfo(), &report, &streamed, WriteSink{write, &sink}));
    EXPECT_EQ(expected, sink.text);
    // At least three pieces also guarantees that the failing run below gets as far as the piece it
    // refuses.
    EXPECT_GT(sink.pieces, 2);
    EXPECT_EQ(whole.lines, streamed.lines);
    Collect failing;
    // The first piece is taken and the second refused, so the failure happens in mid-file, and the
    // writer has to report it as false.
    failing.failAt = 1;
    EXPECT_FALSE(WriteGedcomTo(d, WriteInfo(), &report, nullptr, WriteSink{write, &failing}));
}

} // namespace
