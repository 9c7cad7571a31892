// Writing what was read and reading it again gives the same contents, and the same file.
#include "companion/gedcom/eventtags.h"
#include "companion/gedcom/writer.h"
#include "tests/gedcom/canonical.h"
#include "tests/gedcom/test_files.h"
#include "values/dates.h"

using namespace gedcom;

namespace {

// Sends GEDCOM texts through the reader, the writer and the reader again, and compares the two
// contents in their Canonical form and the two written texts byte by byte. The files listed here
// are the input of the first test; the second looks for exact lines in the written text, and the
// third starts from contents built in memory. The first and third tests run as 5.5.1 and as 7.0,
// because the writer takes the version from WriteInfo.
const char* const kFiles[] = {
    "names.ged", "events.ged", "families.ged", "notes_sources.ged", "unknown.ged", "gedcom7.ged",
    "charset_ansel.ged", "charset_utf16be.ged",
    // Files with faults: what they give round-trips all the same.
    "faults/pointers.ged", "faults/duplicate_xref.ged", "faults/lines.ged", "faults/control.ged",
    "faults/two_famc.ged", "faults/families.ged", "faults/names.ged", "faults/counts.ged",
    "faults/standard.ged", "faults/ansel_utf8.ged", "faults/latin1_utf8.ged",
    "faults/truncated.ged"};

TEST(GedcomRoundTrip, ExportedFilesReadBackTheSame) {
    for (const char* file : kFiles)
        for (bool version7 : {false, true}) {
            SCOPED_TRACE(std::string(file) + (version7 ? " as 7.0" : " as 5.5.1"));
            // The report of this first reading is left unchecked, since the fault files may well
            // fill it. The checks on the second report are strict: what the writer makes must read
            // without a fault, even when its source had some.
            ReadResult first = ReadFile(file);
            ASSERT_TRUE(first.ok) << Describe(first.error);
            WriteInfo info;
            info.version7 = version7;
            Report written;
            std::string text = WriteGedcom(first.data, info, &written);
            EXPECT_TRUE(written.dropped.empty()) << FormatReport(written);
            ReadResult second = ReadBytes(text);
            ASSERT_TRUE(second.ok) << Describe(second.error) << "\n" << text;
            EXPECT_EQ(Canonical(first.data), Canonical(second.data)) << text;
            EXPECT_TRUE(second.report.dropped.empty()) << FormatReport(second.report);
            EXPECT_TRUE(second.report.faults.empty()) << FormatReport(second.report);
            Report again;
            // Equal bytes show that the text has settled after one pass: second.data writes
            // exactly what first.data wrote.
            EXPECT_EQ(text, WriteGedcom(second.data, info, &again));
        }
}

TEST(GedcomRoundTrip, TextsTheFieldsCutGoBackIntoTheFields) {
    ReadResult first = ReadFile("events.ged");
    ASSERT_TRUE(first.ok);
    Report written;
    std::string text = WriteGedcom(first.data, WriteInfo(), &written);
    // The original dates and the full value are written where they came from, not as notes.
    for (const char* line : {"2 DATE INT 1770 (the spring of the great flood)\r\n",
                             "2 DATE @#DJULIAN@ 12 JAN 1752\r\n", "2 DATE 1750/51\r\n",
                             "1 OCCU A keeper of bees, a mender of nets, a teller of long stories "
                             "at the inn by the harbour of Plymouth\r\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    // This label would show that an original date had gone out as a note.
    EXPECT_EQ(std::string::npos, text.find("GEDCOM date:"));
    ReadResult names = ReadFile("names.ged");
    ASSERT_TRUE(names.ok);
    text = WriteGedcom(names.data, WriteInfo(), &written);
    EXPECT_NE(
        std::string::npos,
        text.find("1 NAME Bartholomew /Featherstonehaughworth-Smythe/ the Younger Esquire\r\n"));
}

TEST(GedcomRoundTrip, EditedContentsStillReadBackTheSame) {
    // Contents as the screens make them, which no GEDCOM file gave: parts GEDCOM has no
    // words for, names with spaces, a couple whose husband was deleted, an empty citation.
    FamilyData d;
    // One Birth is pushed for each person, so person i has event i. Person 1 has an empty first
    // given name but a second one, a gap that must survive the trip.
    for (int i = 0; i < 3; ++i) {
        Person p;
        p.name[PART_SURNAME] = u"Ives";
        p.name[PART_GIVEN1] = i == 0 ? u"Anna Maria" : i == 1 ? u"" : u"Jo";
        p.name[PART_GIVEN2] = i == 1 ? u"Second" : u"";
        p.sex = static_cast<std::uint8_t>(i == 0 ? SEX_F : SEX_M);
        Event birth;
        birth.type = TYPE_BIRTH;
        birth.principal = static_cast<std::uint32_t>(i);
        // A qualifier without a date.
        birth.date = {QUAL_ABOUT, kNoDate, kNoDate};
        p.birth = static_cast<std::uint32_t>(d.events.size());
        d.events.push_back(birth);
        d.persons.push_back(p);
    }
    // Person 2 gets person 1, a man, as first parent and person 0, a woman, as second.
    d.events[d.persons[2].birth].first = 1;
    d.events[d.persons[2].birth].second = 0;
    // Year 0 stands for no year, so this is 1 April of an unknown year.
    d.events[d.persons[2].birth].date = {QUAL_EXACT, EncodeDate(0, 4, 1), kNoDate};
    Event marriage;
    marriage.type = TYPE_MARRIAGE;
    // The principal is not set here; person 0, the wife, is the one partner named.
    marriage.first = 0;
    marriage.date = {QUAL_FROM_TO, kNoDate, EncodeDate(1920, 0, 0)};
    // The note starts with "@", which GEDCOM uses for pointers, and has line breaks both inside
    // and at its end.
    marriage.notes.push_back(u"@ the start,\r\nand on\r\n");
    CitationPage empty;
    marriage.citations.push_back(empty);
    d.events.push_back(marriage);
    for (bool version7 : {false, true}) {
        SCOPED_TRACE(version7);
        WriteInfo info;
        info.version7 = version7;
        Report report;
        std::string text = WriteGedcom(d, info, &report);
        ReadResult back = ReadBytes(text);
        ASSERT_TRUE(back.ok) << Describe(back.error) << text;
        EXPECT_EQ(Canonical(d), Canonical(back.data)) << text;
    }
}

} // namespace
