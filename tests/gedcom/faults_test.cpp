// Files as real programs write them (tests/gedcom/files/faults): each fault is passed over
// with a report line that names its line and what was done, and nothing disappears
// unreported (roundtrip_test.cpp takes them through both exports).
#include "companion/gedcom/eventtags.h"
#include "companion/gedcom/lines.h"
#include "companion/gedcom/reader.h"
#include "companion/gedcom/writer.h"
#include "tests/gedcom/test_files.h"
#include "values/dates.h"

#include <algorithm>

using namespace gedcom;

namespace {

// Looks a person up by the first given name, so tests do not depend on the order of records. The
// first match wins, which means that a name asked for should occur once in its file. A missing
// name is reported as a failure and gives kNone.
std::uint32_t Find(const FamilyData& d, const char16_t* given) {
    for (std::uint32_t p = 0; p < d.persons.size(); ++p)
        if (d.persons[p].name[PART_GIVEN1] == given) return p;
    ADD_FAILURE() << "no " << ToUtf8(given);
    return kNone;
}

// Parents are stored in the birth event, not in the person: first is the father and second the
// mother, with kNone for one not known. The person must have a birth event, since the index is
// used as it is.
const Event& BirthOf(const FamilyData& d, std::uint32_t p) {
    return d.events[d.persons[p].birth];
}

// Takes persons and events alike, as both pass as Pages. The whole note has to match, line breaks
// included; a part of it is not enough.
bool HasNote(const Pages& pages, const Text& text) {
    return std::find(pages.notes.begin(), pages.notes.end(), text) != pages.notes.end();
}

// Checks both sides of a bad pointer: the report gives its line and what was left out, and the
// structure around it keeps whatever else it said.
TEST(GedcomFaults, BrokenAndWrongKindPointersAreLeftOutWithTheirLine) {
    ReadResult r = ReadFile("faults/pointers.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    const FamilyData& d = r.data;
    ASSERT_EQ(3u, d.persons.size());
    struct Case {
        const char* kind;
        // Line number within the test file, so adding or removing a line in pointers.ged moves
        // these numbers.
        std::uint32_t line;
        const char* text;
    } cases[] = {
        {kBrokenPointer, 9,
         "@F404@ names no record of the file; the family link (FAMS) was left out"},
        {kBrokenPointer, 10,
         "@S404@ names no record of the file; the citation's source was left out"},
        {kBrokenPointer, 16, "@N404@ names no record of the file; the note was left out"},
        {kBrokenPointer, 28, "@I404@ names no record of the file; the child was left out"},
        {kBrokenPointer, 33, "@R404@ names no record of the file; the repository was left out"},
        {kWrongKind, 23,
         "@I1@ names an individual (INDI) where a family (FAM) belongs; the family link (FAMC) "
         "was left out"},
    };
    // The whole report is printed on a mismatch, which shows at once whether a fault is absent or
    // only stands at another line.
    for (const Case& c : cases)
        EXPECT_EQ(c.text, r.report.FaultAt(c.kind, c.line)) << FormatReport(r.report);
    // With the five broken pointers and one wrong kind of the table, these totals show that no
    // further pointer was reported.
    EXPECT_EQ(5u, r.report.FaultCount(kBrokenPointer));
    EXPECT_EQ(1u, r.report.FaultCount(kWrongKind));
    // The pointer inside the custom structure goes with it, unreported as a pointer.
    EXPECT_EQ(1u, r.report.DroppedCount("_MILITARY (custom tag)"));
    // What the good pointers say stands.
    std::uint32_t ambrose = Find(d, u"Ambrose"), beatrice = Find(d, u"Beatrice");
    std::uint32_t cyril = Find(d, u"Cyril");
    EXPECT_EQ(ambrose, BirthOf(d, cyril).first);
    EXPECT_EQ(beatrice, BirthOf(d, cyril).second);
    ASSERT_EQ(1u, d.persons[ambrose].citations.size());
    // The citation outlives its source: only the link is kNone, and the page "p. 12" remains.
    EXPECT_EQ(kNone, d.persons[ambrose].citations[0].source);
    EXPECT_EQ(u"p. 12", d.persons[ambrose].citations[0].detail);
    // This text of a source holds its archive. The repository pointer named no record, so it stays
    // empty and the identifier does not leak into it.
    EXPECT_EQ(u"", d.sources[0].text[3]);
    std::string text = FormatReport(r.report);
    EXPECT_NE(std::string::npos, text.find("  line 9: @F404@ names no record")) << text;
}

// A file with the same fault many times must not flood the report: the first ones are written out
// and the rest summed up, while the count stays exact.
TEST(GedcomFaults, ManyFaultsOfOneKindAreCounted) {
    std::string records;
    // Each of the 25 persons points to a family that does not exist, from @F901@ to @F925@, and
    // takes two lines of the file.
    for (int i = 1; i <= 25; ++i)
        records +=
            "0 @I" + std::to_string(i) + "@ INDI\n1 FAMC @F" + std::to_string(900 + i) + "@\n";
    ReadResult r = ReadBytes(Gedcom(records));
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ(25u, r.report.FaultCount(kBrokenPointer));
    std::string text = FormatReport(r.report);
    EXPECT_NE(std::string::npos, text.find("line 7: @F901@ names no record")) << text;
    // Ten faults are listed singly and the other 15 of the 25 fall into the closing line.
    EXPECT_NE(std::string::npos,
              text.find("  and 15 more pointers that name no record (the links left out)\n"))
        << text;
}

// Two records share an identifier. Neither may be merged into the other or lost, so all four
// persons are expected.
TEST(GedcomFaults, TheSecondRecordOfAnIdentifierIsReadAsOneOfItsOwn) {
    ReadResult r = ReadFile("faults/duplicate_xref.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    const FamilyData& d = r.data;
    ASSERT_EQ(4u, d.persons.size());
    // Searches for the sentence instead of comparing the whole message, so the test does not fix
    // what else the message says.
    EXPECT_NE(
        std::string::npos,
        r.report.FaultAt(kDuplicateXref, 13)
            .find("@I59@ is also that of the record on line 5; pointers to it name that one"));
    // Pointers name the first; the second keeps what it says.
    std::uint32_t dorcas = Find(d, u"Dorcas"), florence = Find(d, u"Florence");
    // Gilbert's mother shows how a pointer to the shared identifier is resolved: to Dorcas, whose
    // record comes first, and not to Florence.
    EXPECT_EQ(dorcas, BirthOf(d, Find(d, u"Gilbert")).second);
    // Florence's own birth year proves that her record was read in full as a separate person.
    EXPECT_EQ(EncodeDate(1861, 0, 0), BirthOf(d, florence).date.date1);
}

// A person can be a child of several families, but a birth has room for one pair of parents. The
// three siblings test the order of choice: a family marked as the birth family wins, then the one
// with more parents. The families not chosen become notes.
TEST(GedcomFaults, ABirthFamilyIsChosenByItsPedigreeThenByItsParents) {
    ReadResult r = ReadFile("faults/two_famc.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    const FamilyData& d = r.data;
    std::uint32_t jonas = Find(d, u"Jonas"), kezia = Find(d, u"Kezia");
    // Lemuel: a mother-only family first, then both parents: the father is not lost.
    std::uint32_t lemuel = Find(d, u"Lemuel");
    // Taking the first family of the file would give only Kezia here; the later one with both
    // parents is preferred.
    EXPECT_EQ(jonas, BirthOf(d, lemuel).first);
    EXPECT_EQ(kezia, BirthOf(d, lemuel).second);
    EXPECT_EQ(std::vector<Text>{u"Also a child of a family of Kezia Ravenhill (the other parent "
                                u"not recorded)"},
              d.persons[lemuel].notes);
    // Mercy: the file calls the mother-only family her birth family.
    std::uint32_t mercy = Find(d, u"Mercy");
    // The stated birth family wins although another family has both parents, so the father stays
    // unknown and Jonas appears only in the note.
    EXPECT_EQ(kNone, BirthOf(d, mercy).first);
    EXPECT_EQ(kezia, BirthOf(d, mercy).second);
    EXPECT_EQ(std::vector<Text>{u"Also a child of the family of Jonas Ravenhill and Kezia "
                                u"Ravenhill"},
              d.persons[mercy].notes);
    // Nahum: his Birth names its family.
    std::uint32_t nahum = Find(d, u"Nahum");
    EXPECT_EQ(kNone, BirthOf(d, nahum).first);
    EXPECT_EQ(kezia, BirthOf(d, nahum).second);
    EXPECT_EQ(1u, d.persons[nahum].notes.size());
    // One for each of Lemuel, Mercy and Nahum: the count is of families set aside, however the
    // birth family was chosen.
    EXPECT_EQ(3u,
              r.report.AdjustedCount("further birth families of a person (FAMC; kept in notes)"));
}

// Families that cannot become a birth or a marriage with two people still carry facts. Each kind
// is checked for where its facts end up, and the counts at the end show that each was reported.
TEST(GedcomFaults, FamiliesOfChildrenOnlyAndOfOnePartnerAreKeptInNotes) {
    ReadResult r = ReadFile("faults/families.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    const FamilyData& d = r.data;
    std::uint32_t obed = Find(d, u"Obed"), phoebe = Find(d, u"Phoebe");
    // One note gathers everything the family said, a line for each: the siblings, then its event,
    // then its own note. The vector is compared whole, so a second note would fail too.
    EXPECT_EQ(std::vector<Text>{u"Siblings in a family without parents recorded: Phoebe "
                                u"Sallow\r\nCensus, 1841, Warpole\r\nThe Sallow orphans, raised by "
                                u"the parish."},
              d.persons[obed].notes);
    // Each child gets the same note with the other one's name in it, so the tie can be found from
    // either side.
    EXPECT_TRUE(HasNote(d.persons[phoebe], u"Siblings in a family without parents recorded: Obed "
                                           u"Sallow\r\nCensus, 1841, Warpole\r\nThe Sallow "
                                           u"orphans, raised by the parish."));
    for (const Event& e : d.events)
        EXPECT_NE(TYPE_CENSUS, e.type); // the census is in the notes, not an event of no one
    // Quentin: a family of him alone, and two with a child each and no mother.
    std::uint32_t quentin = Find(d, u"Quentin");
    EXPECT_EQ(std::vector<Text>{u"Partner in a family with no other member recorded"},
              d.persons[quentin].notes);
    // Both children have Quentin as father, but they come from separate families. Only the child
    // of the later family gets a note, which is enough to tell that the two are not known to share
    // a mother.
    std::uint32_t rosa = Find(d, u"Rosa"), silas = Find(d, u"Silas");
    EXPECT_EQ(quentin, BirthOf(d, rosa).first);
    EXPECT_EQ(quentin, BirthOf(d, silas).first);
    EXPECT_TRUE(d.persons[rosa].notes.empty());
    EXPECT_EQ(std::vector<Text>{u"Born into another family of Quentin Thorne than the first the "
                                u"file gives (the other parent not recorded)"},
              d.persons[silas].notes);
    // Tabitha: one partner with a note: an undated Marriage holds it.
    std::uint32_t tabitha = Find(d, u"Tabitha");
    // The event has no fixed index, so all events are searched. The match needs type, partner and
    // note on the same event; finding them on different ones would prove nothing.
    bool marriage = false;
    for (const Event& e : d.events)
        marriage = marriage || (e.type == TYPE_MARRIAGE && e.first == tabitha &&
                                HasNote(e, u"Her marriage is known only from a letter."));
    EXPECT_TRUE(marriage);
    EXPECT_EQ(1u, r.report.AdjustedCount(
                      "families of children without parents (kept in notes of the children)"));
    EXPECT_EQ(1u, r.report.AdjustedCount(
                      "families of one partner and no one else (kept in a note of the partner)"));
    EXPECT_EQ(1u, r.report.AdjustedCount(
                      "further families of one parent alone (a note tells their children apart)"));
    // A family with no members has nobody whose notes could take its contents, so it is counted as
    // dropped and not as adjusted.
    EXPECT_EQ(1u, r.report.DroppedCount("families that name no one (with their events and notes)"));
}

// Valid GEDCOM that has no field of its own must appear under a readable name in the dropped list,
// and not among the faults.
TEST(GedcomFaults, StandardTagsAreNamedForWhatTheyAre) {
    ReadResult r = ReadFile("faults/standard.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    const FamilyData& d = r.data;
    std::uint32_t xavier = Find(d, u"Xavier");
    // The shared note and its citation; a year of five digits kept as text.
    EXPECT_TRUE(HasNote(d.persons[xavier], u"A shared note with its own citation."));
    ASSERT_EQ(1u, d.persons[xavier].citations.size());
    EXPECT_EQ(u"entry 9", d.persons[xavier].citations[0].detail);
    const Event& birth = BirthOf(d, xavier);
    // The year 12345 does not fit the date field, so the date stays empty and the text moves into
    // a note of the birth.
    EXPECT_EQ(kNoDate, birth.date.date1);
    EXPECT_EQ(std::vector<Text>{u"GEDCOM date: 12345"}, birth.notes);
    // The repository's note is part of the archive text.
    EXPECT_EQ(u"County archive, Closed on Mondays", d.sources[0].text[3]);
    struct Case {
        const char* kind;
        std::uint32_t count;
    } cases[] = {
        {"AGE (ages at events)", 2},
        {"PHON (phone numbers)", 1},
        {"note records that nothing refers to", 1},
        {"repositories that no source refers to (with their names)", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.count, r.report.DroppedCount(c.kind)) << c.kind;
    // The table must be the complete list: a further kind of dropped data in the report fails here
    // even when the four counts are right.
    EXPECT_EQ(std::size(cases), r.report.dropped.size()) << FormatReport(r.report);
    EXPECT_TRUE(r.report.faults.empty()) << FormatReport(r.report);
    // Tags by what they are: standard ones not kept, others not GEDCOM at all.
    EXPECT_EQ("PHRASE (phrases (values in free words))", TagKind("PHRASE"));
    // A known tag in a wrong place, an unknown tag and a tag with an underscore get different
    // wordings, so a reader of the report can tell a misplaced tag from an invented one.
    EXPECT_EQ("SNOTE (a GEDCOM tag in a place where it has no meaning)", TagKind("SNOTE"));
    EXPECT_EQ("XYZZY (not a GEDCOM tag)", TagKind("XYZZY"));
    EXPECT_EQ("_MILT (custom tag)", TagKind("_MILT"));
}

// The note cites a source, and that citation holds the same note again. Following the pointers
// without a stop would never end, so a note inside a note's citation gives its text but not its
// own citations.
TEST(GedcomFaults, ANoteRecordCitedInItsOwnCitationIsReadOnce) {
    ReadResult r = ReadBytes(Gedcom("0 @N1@ NOTE Seen in the register.\n1 SOUR @S1@\n2 NOTE @N1@\n"
                                    "0 @I1@ INDI\n1 NOTE @N1@\n0 @S1@ SOUR\n1 TITL Register\n"));
    ASSERT_TRUE(r.ok) << Describe(r.error);
    const Person& p = r.data.persons[0];
    EXPECT_EQ(std::vector<Text>{u"Seen in the register."}, p.notes);
    // The note's citation moves to the person who has the note, and the inner copy of the note
    // becomes that citation's text.
    ASSERT_EQ(1u, p.citations.size());
    EXPECT_EQ(0u, p.citations[0].source);
    EXPECT_EQ(u"Seen in the register.", p.citations[0].text);
    // The citation that was not followed a second time is reported, so the cut does not pass
    // silently.
    EXPECT_EQ(1u, r.report.DroppedCount("citations of notes within the citations of note records"));
}

// NCHI and NMR have no field, so the import turns them into worded notes. The export has to
// recognise its own wording and write the tags again, with date, place and note back in their
// substructures.
TEST(GedcomFaults, NumbersOfChildrenAndMarriagesAreKeptInNotesAndGoOutAgain) {
    ReadResult r = ReadFile("faults/counts.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    const FamilyData& d = r.data;
    std::uint32_t virgil = Find(d, u"Virgil");
    EXPECT_EQ(
        (std::vector<Text>{u"Number of children: 7, 1881, Oakham, Rutland\r\nFrom the census.",
                           u"Number of marriages: 2"}),
        d.persons[virgil].notes);
    // A note cannot hold a citation, so the one below NCHI goes to the person.
    ASSERT_EQ(1u, d.persons[virgil].citations.size());
    EXPECT_EQ(u"folio 4", d.persons[virgil].citations[0].detail);
    // Two of the three are Virgil's; the third number, 5, appears only in the export checked
    // below.
    EXPECT_EQ(3u, r.report.AdjustedCount("numbers of children and of marriages (NCHI, NMR; kept "
                                         "in notes)"));
    for (bool version7 : {false, true}) {
        SCOPED_TRACE(version7);
        WriteInfo info;
        info.version7 = version7;
        Report written;
        std::string text = WriteGedcom(d, info, &written);
        for (const char* line : {"1 NCHI 7\r\n2 DATE 1881\r\n2 PLAC Oakham, Rutland\r\n2 NOTE From "
                                 "the census.\r\n",
                                 "1 NMR 2\r\n", "1 NCHI 5\r\n"})
            EXPECT_NE(std::string::npos, text.find(line)) << line << text;
        // Text still starting with "Number of" would mean that a count went out as a note, perhaps
        // beside its tag, and would then be doubled on the next import.
        EXPECT_EQ(std::string::npos, text.find("Number of")) << text;
    }
}

// The NAME lines an export writes, without slashes and commas, blanks collapsed.
std::vector<std::string> NameLines(const std::string& text) {
    std::vector<std::string> out;
    // The line break in the search text ties the match to the start of a line and to level 1,
    // which passes over a NAME below HEAD's SOUR.
    for (std::size_t at = text.find("\n1 NAME "); at != std::string::npos;
         at = text.find("\n1 NAME ", at + 1)) {
        // The search starts one past the match because the match itself begins with a line break.
        // The 8 in the next line is the length of "\n1 NAME ".
        std::size_t end = text.find_first_of("\r\n", at + 1);
        std::string name = text.substr(at + 8, end - at - 8), plain;
        for (char c : name)
            if (c != '/' && c != ',' && !(c == ' ' && (plain.empty() || plain.back() == ' ')))
                plain += c;
        // Dropped characters can leave a blank at the end: "Ann //" loses its slashes and becomes
        // "Ann ", which must equal a plain "Ann".
        while (!plain.empty() && plain.back() == ' ')
            plain.pop_back();
        out.push_back(plain);
    }
    return out;
}

// Names with more parts than the fields hold must still leave the program whole. The NAME lines of
// the original and of both exports are compared in number, order and wording.
TEST(GedcomFaults, TheExportGivesOtherProgramsTheWholeName) {
    std::string original = ReadTestFile("faults/names.ged");
    ReadResult r = ReadBytes(original);
    ASSERT_TRUE(r.ok) << Describe(r.error);
    for (bool version7 : {false, true}) {
        SCOPED_TRACE(version7);
        WriteInfo info;
        info.version7 = version7;
        Report written;
        std::string text = WriteGedcom(r.data, info, &written);
        std::string lf = original;
        lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
        // Cuts the export before the submitter record, whose own level 1 NAME would otherwise
        // count as one more person.
        std::string exported = text.substr(0, text.find("0 @U1@ SUBM"));
        exported.erase(std::remove(exported.begin(), exported.end(), '\r'), exported.end());
        EXPECT_EQ(NameLines(lf), NameLines(exported)) << text;
        // The pieces are whole too.
        for (const char* line :
             {"2 GIVN Wolfgang Amadeus Johannes Chrysostomus Theophilus\r\n", "2 SURN Mozart\r\n",
              "2 NSFX 3rd Duke of Wellington\r\n", "2 GIVN Maximiliana Theodolinda\r\n",
              "2 SURN Featherstonehaugh\r\n", "2 NPFX Sir\r\n", "2 GIVN Josiah\r\n",
              "2 SPFX de la\r\n", "2 SURN Fuente y Ochoa-Valdivieso\r\n"})
            EXPECT_NE(std::string::npos, text.find(line)) << line << text;
        // The import keeps such a name in a note that starts with these words. When it still
        // agrees with the fields, the export uses it for NAME and must not write it a second time.
        EXPECT_EQ(std::string::npos, text.find("GEDCOM name:")) << text;
    }
    // A name the user changed since: its note no longer agrees and stays a note.
    FamilyData changed = r.data;
    // Edits a copy, so that the fields and the kept note now contradict each other. The user's
    // spelling must win in NAME, and the old name remains visible as an ordinary note.
    changed.persons[0].name[PART_SURNAME] = u"Mozzart";
    Report written;
    std::string text = WriteGedcom(changed, WriteInfo(), &written);
    EXPECT_NE(std::string::npos, text.find("1 NOTE GEDCOM name: Wolfgang Amadeus")) << text;
    EXPECT_NE(std::string::npos, text.find("/Mozzart/")) << text;
}

} // namespace
