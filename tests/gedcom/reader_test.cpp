// Reading GEDCOM records into a family file's contents: names, events and attributes,
// families, notes, sources and citations, and what is counted as kept aside or left out.
#include "companion/gedcom/eventtags.h"
#include "companion/gedcom/reader.h"
#include "tests/gedcom/test_files.h"
#include "values/dates.h"

#include <algorithm>

using namespace gedcom;

namespace {

// Fills the date columns of the event table below: a single date has N in date2, and an undated
// attribute has it in both.
constexpr std::uint32_t N = kNoDate;

// Collects in the order of d.events, which the table tests match row by row. Only the principal
// counts: an event that names the person as first or second is not included. The pointers lead
// into d.events, so they hold only while d lives and its events are not added to or replaced.
std::vector<const Event*> EventsOf(const FamilyData& d, std::uint32_t principal) {
    std::vector<const Event*> out;
    for (const Event& e : d.events)
        if (e.principal == principal) out.push_back(&e);
    return out;
}

// Gives the first match in the order of d.events, or null when there is none. A second event of
// the same type goes unnoticed here, so a test that cares about the number has to count for
// itself, as ExpectBirths does.
const Event* FindEvent(const FamilyData& d, std::uint32_t principal, int type) {
    for (const Event& e : d.events)
        if (e.principal == principal && e.type == type) return &e;
    return nullptr;
}

// Every person has one Birth of his or her own, named by the person.
void ExpectBirths(const FamilyData& d) {
    // p serves twice: as the place in d.persons and as the number that events carry in principal.
    for (std::uint32_t p = 0; p < d.persons.size(); ++p) {
        SCOPED_TRACE(p);
        // birth is an index into d.events, so the range must be checked before the lines below use
        // it. A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_LT(d.persons[p].birth, d.events.size());
        EXPECT_EQ(TYPE_BIRTH, d.events[d.persons[p].birth].type);
        EXPECT_EQ(p, d.events[d.persons[p].birth].principal);
        int births = 0;
        // The checks above follow the person's own index and would miss a stray second Birth with
        // the same principal. Counting over all events finds it; each comparison adds 0 or 1.
        for (const Event& e : d.events)
            births += e.type == TYPE_BIRTH && e.principal == p;
        EXPECT_EQ(1, births);
    }
}

TEST(GedcomReader, NamesFillTheFiveParts) {
    ReadResult r = ReadFile("names.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    struct Case {
        const char* surname;
        const char* given1;
        const char* given2;
        const char* given3;
        const char* suffix;
        std::uint8_t sex;
        // Null means the notes are not checked in the loop, not that there are none: Edmund
        // Greyhollow has null here, yet his two notes are compared after the loop.
        const char* nameNote; // the last note, when the name needs one
    } cases[] = {
        {"Pennywhistle", "Walter", "Ernest", "", "Jr.", SEX_M, nullptr},
        {"Quillfeather", "Agatha", "", "", "", SEX_F,
         "GEDCOM name: Dr. Agatha /Quillfeather/\r\nNPFX: Dr."},
        {"Harrowgate", "Ottoline", "Beatrix", "Clementine Rosalind", "", SEX_F, nullptr},
        {"Featherstonehaughwor", "Bartholomew", "", "", "the Younge", SEX_M,
         "GEDCOM name: Bartholomew /Featherstonehaughworth-Smythe/ the Younger Esquire"},
        {"Tillbury", "Mary Ann", "Louise", "", "", SEX_F,
         "GEDCOM name: Mary Ann /Tillbury/\r\nGIVN: Mary Ann, Louise"},
        {"van der Brugge", "Cornelis", "", "", "", SEX_U, nullptr},
        {"", "Solitary", "", "", "", SEX_U, nullptr},
        {"Greyhollow", "Edmund", "", "", "", SEX_M, nullptr},
        {"", "", "", "", "", SEX_U, nullptr},
    };
    // Row i describes person i in file order, so the numbers must agree before the loop indexes
    // persons. A person added to names.ged needs a row at the same place.
    ASSERT_EQ(std::size(cases), r.data.persons.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Person& p = r.data.persons[i];
        SCOPED_TRACE(c.given1);
        EXPECT_EQ(U(c.surname), p.name[PART_SURNAME]);
        // Spaces or commas can divide the given names. The GIVN "Mary Ann, Louise" divides at its
        // comma, so "Mary Ann" stays whole in the first part and "Louise" goes into the second.
        EXPECT_EQ(U(c.given1), p.name[PART_GIVEN1]);
        EXPECT_EQ(U(c.given2), p.name[PART_GIVEN2]);
        EXPECT_EQ(U(c.given3), p.name[PART_GIVEN3]);
        EXPECT_EQ(U(c.suffix), p.name[PART_SUFFIX]);
        EXPECT_EQ(c.sex, p.sex);
        if (c.nameNote) {
            ASSERT_FALSE(p.notes.empty());
            EXPECT_EQ(U(c.nameNote), p.notes.back());
        }
    }
    EXPECT_EQ((std::vector<Text>{u"Nickname: Ned", u"Other name: Edward /Greyhollow/"}),
              r.data.persons[7].notes);
    // Counted by part, not by person: both cuts are Bartholomew's. "Featherstonehaughworth-Smythe"
    // keeps its first 20 characters, "Featherstonehaughwor", and "the Younger Esquire" its first
    // 10, "the Younge".
    EXPECT_EQ(2u, r.report.AdjustedCount(
                      "name parts cut to 20 characters, suffixes to 10 (full name in a note)"));
    // This is Ottoline: the third and fourth names become "Clementine Rosalind", 19 characters
    // with the space, which just fits the limit of 20 and so adds nothing to the count of cuts
    // above.
    EXPECT_EQ(
        1u, r.report.AdjustedCount("more than three given names (the rest joined into the third)"));
    EXPECT_EQ(1u, r.report.AdjustedCount("name prefixes (NPFX; the name is kept in a note)"));
    ExpectBirths(r.data);
}

TEST(GedcomReader, EventsAndAttributesTakeTheirTypeDatePlaceAndValue) {
    ReadResult r = ReadFile("events.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    ExpectBirths(r.data);
    struct Case {
        int type;
        std::uint8_t qualifier;
        // A month or day of 0 stands for a part the date does not give, as in EncodeDate(1821, 0,
        // 0) for a year alone. date2 is set only in the rows with two ends, QUAL_FROM_TO and
        // QUAL_BETWEEN.
        std::uint32_t date1, date2;
        const char* place;
        const char* value;
    } cases[] = {
        {1, QUAL_EXACT, EncodeDate(1821, 3, 3), N, "Little Wobbling, Barsetshire", ""},
        {12, QUAL_EXACT, EncodeDate(1821, 3, 10), N, "", ""},
        {8, QUAL_ABOUT, EncodeDate(1821, 0, 0), N, "", ""},
        {14, QUAL_CALCULATED, EncodeDate(1835, 0, 0), N, "", ""},
        {5, QUAL_ESTIMATED, EncodeDate(1842, 0, 0), N, "", ""},
        {37, QUAL_FROM_TO, EncodeDate(1850, 0, 0), EncodeDate(1861, 0, 0), "Barchester", ""},
        {38, QUAL_EXACT, EncodeDate(1851, 0, 0), N, "Barchester", ""},
        {33, QUAL_BEFORE, EncodeDate(1862, 0, 0), N, "", ""},
        {34, QUAL_AFTER, EncodeDate(1862, 6, 0), N, "Port Esperance", ""},
        {35, QUAL_BETWEEN, EncodeDate(1865, 0, 0), EncodeDate(1867, 0, 0), "", ""},
        {7, QUAL_EXACT, EncodeDate(1890, 0, 0), N, "", ""},
        {36, QUAL_EXACT, EncodeDate(1870, 0, 0), N, "", ""},
        {45, QUAL_EXACT, N, N, "", "Miller and corn merchant"},
        {42, QUAL_EXACT, N, N, "", "Grammar school"},
        {47, QUAL_EXACT, N, N, "", "Methodist"},
        {49, QUAL_EXACT, N, N, "", "Alderman"},
        {48, QUAL_EXACT, N, N, "", "123-45-6789"},
        {41, QUAL_EXACT, N, N, "", "Tall, with a limp"},
        {44, QUAL_EXACT, N, N, "", "British"},
        {40, QUAL_EXACT, N, N, "", "None"},
        {43, QUAL_EXACT, N, N, "", "4471"},
        {46, QUAL_EXACT, N, N, "", "The mill and two cottages"},
        {2, QUAL_EXACT, EncodeDate(1899, 2, 14), N, "Port Esperance", ""},
        {31, QUAL_EXACT, EncodeDate(1899, 2, 18), N, "", ""},
        {29, QUAL_EXACT, EncodeDate(1899, 5, 0), N, "", ""},
        {30, QUAL_EXACT, EncodeDate(1898, 1, 2), N, "", ""},
    };
    std::vector<const Event*> events = EventsOf(r.data, 0);
    // Stops here if an event is missing or doubled, since every later row would then be compared
    // with the wrong event.
    ASSERT_EQ(std::size(cases), events.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Event& e = *events[i];
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.qualifier, e.date.qualifier);
        EXPECT_EQ(c.date1, e.date.date1);
        EXPECT_EQ(c.date2, e.date.date2);
        // Place and value are compared in every row, the empty ones too, so text that lands in the
        // wrong field fails the test.
        EXPECT_EQ(U(c.place), PlaceOf(r.data, e));
        EXPECT_EQ(U(c.value), e.value);
    }
    // The numbers in these checks are table rows counted from 0: 20 is the row with value "4471",
    // 22 the death at Port Esperance. A row put in before them shifts them.
    EXPECT_EQ(std::vector<Text>{u"Born at the mill house."}, events[0]->notes);
    EXPECT_EQ(std::vector<Text>{u"Type: Parish roll"}, events[20]->notes);
    EXPECT_EQ(std::vector<Text>{u"Cause: Fever"}, events[22]->notes);
    // The person record names the Died event.
    EXPECT_EQ(events[22], &r.data.events[r.data.persons[0].death]);
}

TEST(GedcomReader, DatesTheFieldsCannotHoldAreKeptInANote) {
    ReadResult r = ReadFile("events.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    // Ten texts, the same number as the adjusted count checked below. Each has something the
    // fields have no room for or cannot express: 31 February is no day, "BET 1790 AND 1780" runs
    // backwards, and "FROM 1765" lacks its other end.
    const char* kept[] = {"1750/51",        "INT 1770 (the spring of the great flood)",
                          "(in her youth)", "@#DJULIAN@ 12 JAN 1752",
                          "31 FEB 1760",    "FROM 1765",
                          "TO 1766",        "BET 1790 AND 1780",
                          "44 B.C.",        "@#DHEBREW@ 5530"};
    // Notes of all the person's events are pooled, so the search below does not depend on which
    // event had which date. It compares whole notes, so extra text after the date would fail.
    std::vector<Text> notes;
    for (const Event* e : EventsOf(r.data, 1))
        for (const Text& n : e->notes)
            notes.push_back(n);
    for (const char* text : kept)
        EXPECT_NE(notes.end(), std::find(notes.begin(), notes.end(), U("GEDCOM date: ") + U(text)))
            << text;
    const Event* crem = FindEvent(r.data, 1, 32);
    ASSERT_NE(nullptr, crem);
    EXPECT_TRUE(crem->notes.empty()); // "abt 1801" is held whole
    EXPECT_EQ(10u, r.report.AdjustedCount("dates the date fields cannot hold (kept in notes)"));
    // A value longer than its type allows is cut, the whole kept in a note.
    const Event* occu = FindEvent(r.data, 1, 45);
    ASSERT_NE(nullptr, occu);
    // The full value has 98 characters, so the field loses the last 8 and the note is the only
    // place that still has them.
    EXPECT_EQ(90u, occu->value.size());
    ASSERT_EQ(1u, occu->notes.size());
    EXPECT_EQ(U("GEDCOM value: A keeper of bees, a mender of nets, a teller of long stories at "
                "the inn by the harbour of Plymouth"),
              occu->notes[0]);
    // An event of a type the family file lacks becomes a note of the person.
    ASSERT_EQ(1u, r.data.persons[1].notes.size());
    // Type, date and place share the first line, parted by commas, and the text follows on a line
    // of its own.
    EXPECT_EQ(u"Voyage, 1790, Plymouth\r\nSailed to the colonies", r.data.persons[1].notes[0]);
}

TEST(GedcomReader, FamiliesBecomeBirthAdoptionAndCoupleEvents) {
    ReadResult r = ReadFile("families.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    const FamilyData& d = r.data;
    ExpectBirths(d);
    // The values are indexes into d.persons, so the names must stand in the order of the INDI
    // records in families.ged; a person added in the middle of the file needs a name at the same
    // place.
    enum {
        AMBROSE,
        LAVINIA,
        PERCIVAL,
        DRUSILLA,
        FOUNDLING,
        CUTHBERT,
        PHILIPPA,
        JASPER,
        TOBIAS,
        HESTER,
        WILHELMINA,
        OTTO
    };
    // The return type is deduced by value, so each call hands back a copy of the event.
    auto birth = [&](int p) { return d.events[d.persons[p].birth]; };
    // Children by birth, by CHIL and FAMC alike.
    for (int child : {PERCIVAL, DRUSILLA}) {
        // In a Birth or an Adoption, first holds the father and second the mother.
        EXPECT_EQ(std::uint32_t(AMBROSE), birth(child).first);
        EXPECT_EQ(std::uint32_t(LAVINIA), birth(child).second);
    }
    EXPECT_EQ(EncodeDate(1880, 4, 1), birth(PERCIVAL).date.date1);
    // The adopted child: no parents by birth, an Adoption naming the adoptive parents.
    EXPECT_EQ(kNone, birth(FOUNDLING).first);
    const Event* adop = FindEvent(d, FOUNDLING, TYPE_ADOPTION);
    ASSERT_NE(nullptr, adop);
    EXPECT_EQ(std::uint32_t(AMBROSE), adop->first);
    EXPECT_EQ(std::uint32_t(LAVINIA), adop->second);
    EXPECT_EQ(EncodeDate(1890, 0, 0), adop->date.date1);
    // Hester: an adoption link without its event gets an undated one; the sealing names
    // the family of its FAMC.
    const Event* hesterAdop = FindEvent(d, HESTER, TYPE_ADOPTION);
    ASSERT_NE(nullptr, hesterAdop);
    EXPECT_EQ(std::uint32_t(CUTHBERT), hesterAdop->first);
    EXPECT_EQ(kNoDate, hesterAdop->date.date1);
    const Event* slgc = FindEvent(d, HESTER, TYPE_SEALING_CHILD);
    ASSERT_NE(nullptr, slgc);
    EXPECT_EQ(std::uint32_t(CUTHBERT), slgc->first);
    EXPECT_EQ(std::uint32_t(PHILIPPA), slgc->second);
    // A mother alone.
    EXPECT_EQ(kNone, birth(OTTO).first);
    // The mother stays in second even though first is empty; she does not move up.
    EXPECT_EQ(std::uint32_t(WILHELMINA), birth(OTTO).second);
    // Couple events: husband principal, wife first linked person; the family's note on
    // the first of them.
    std::vector<int> coupleTypes;
    for (const Event& e : d.events)
        if (KindOf(e.type) == TypeKind::Couple && e.principal == AMBROSE) {
            // In a couple event the principal is the husband, so first holds the wife here, not a
            // father as in a Birth. What first means depends on the type of the event.
            EXPECT_EQ(std::uint32_t(LAVINIA), e.first);
            coupleTypes.push_back(e.type);
        }
    // Gathered in the order of d.events, so this checks the order as well as the set, and that
    // none is doubled.
    EXPECT_EQ((std::vector<int>{4, 6, 3}), coupleTypes);
    EXPECT_EQ(std::vector<Text>{u"The Wickersham household."}, FindEvent(d, AMBROSE, 4)->notes);
    EXPECT_EQ(U("St Swithin's, Barchester"), PlaceOf(d, *FindEvent(d, AMBROSE, 6)));
    // A couple with neither event nor child keeps its partnership in a Marriage.
    const Event* partnership = FindEvent(d, CUTHBERT, TYPE_MARRIAGE);
    ASSERT_NE(nullptr, partnership);
    EXPECT_EQ(std::uint32_t(PHILIPPA), partnership->first);
    EXPECT_EQ(kNoDate, partnership->date.date1);
    EXPECT_EQ(std::vector<Text>{kPartnershipNote}, partnership->notes);
    // Two men: the first keeps the husband's place, the second is named in a note.
    const Event* marr = FindEvent(d, JASPER, TYPE_MARRIAGE);
    ASSERT_NE(nullptr, marr);
    EXPECT_EQ(kNone, marr->first);
    EXPECT_EQ(std::vector<Text>{u"Also a partner in this family: Tobias Vantreight"}, marr->notes);
    EXPECT_EQ(1u,
              r.report.AdjustedCount("same-sex couples (the second partner is named in a note)"));
    // A family's census belongs to each partner.
    EXPECT_NE(nullptr, FindEvent(d, WILHELMINA, TYPE_CENSUS));
}

TEST(GedcomReader, NotesSourcesAndCitationsFillTheirPages) {
    ReadResult r = ReadFile("notes_sources.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    const FamilyData& d = r.data;
    ASSERT_EQ(1u, d.persons.size());
    const Person& p = d.persons[0];
    // Page text ends its lines with "\r\n", while a Record's value joins CONT lines with "\n". The
    // empty line in the middle must survive as two line ends in a row.
    EXPECT_EQ((std::vector<Text>{u"First line of an inline note\r\nsecond line, with a CONC joined "
                                 u"word\r\n\r\nafter an empty line",
                                 u"A shared note, kept\r\nin a record of its own."}),
              p.notes);
    ASSERT_EQ(2u, d.sources.size());
    const Source& s = d.sources[0];
    EXPECT_EQ(u"Register of baptisms, Barchester", s.text[0]);
    EXPECT_EQ(u"Parish clerk", s.text[1]);
    EXPECT_EQ(u"Barchester diocese, 1855", s.text[2]);
    // The repository's name and the call number share one field, joined by a comma; the field
    // after it joins two passages with a line end.
    EXPECT_EQ(u"Barsetshire Record Office, MS 1234", s.text[3]);
    EXPECT_EQ(u"Entries for 1840 to 1855.\r\nWater damage on some leaves.", s.text[4]);
    EXPECT_EQ(u"Family bible", d.sources[1].text[0]); // ABBR without TITL
    ASSERT_EQ(2u, p.citations.size());
    const CitationPage& c = p.citations[0];
    EXPECT_EQ(0u, c.source);
    // The stored quality is QUAY plus 1: 3 becomes 4 here, and 0 becomes 1 in the birth's citation
    // below. QUAY 0 is thus never stored as 0.
    EXPECT_EQ(4, c.quality); // QUAY 3
    EXPECT_EQ(QUAL_EXACT, c.date.qualifier);
    EXPECT_EQ(EncodeDate(1850, 5, 5), c.date.date1);
    EXPECT_EQ(u"Folio 17, entry 4", c.detail);
    EXPECT_EQ(u"Ignatius son of Amos\r\nand of Ruth\r\nSeen in the vestry.", c.text);
    // A citation without a source record keeps its description as its text.
    EXPECT_EQ(kNone, p.citations[1].source);
    EXPECT_EQ(u"A letter from his sister\r\nDear brother,", p.citations[1].text);
    const Event& birth = d.events[p.birth];
    ASSERT_EQ(1u, birth.citations.size());
    EXPECT_EQ(1u, birth.citations[0].source);
    EXPECT_EQ(1, birth.citations[0].quality); // QUAY 0
    EXPECT_EQ(QUAL_BETWEEN, birth.citations[0].date.qualifier);
    EXPECT_EQ(EncodeDate(1850, 0, 0), birth.citations[0].date.date2);
    EXPECT_EQ(u"p. 3", birth.citations[0].detail);
}

TEST(GedcomReader, ANoteLongerThanAPageIsSplitIntoPages) {
    std::string note = "1 NOTE ";
    std::string words;
    // Nine thousand words of 6 characters, space included, make 54,000: more than one page holds
    // but no more than two. A change to kMaxPageChars may call for another count.
    for (int i = 0; i < 9000; ++i)
        words += "word" + std::to_string(i % 10) + " ";
    // In lines of about 200 characters joined by CONC.
    note += words.substr(0, 200) + "\n";
    // 200 is no multiple of 6, so most pieces break inside a word: the first ends in "wo". Every
    // third piece, at 600, 1200 and so on, ends with the space after a word, which is lost if line
    // ends are trimmed.
    for (std::size_t at = 200; at < words.size(); at += 200)
        note += "2 CONC " + words.substr(at, 200) + "\n";
    ReadResult r = ReadBytes(Gedcom("0 @I1@ INDI\n" + note));
    ASSERT_TRUE(r.ok) << Describe(r.error);
    const std::vector<Text>& pages = r.data.persons[0].notes;
    ASSERT_EQ(2u, pages.size());
    EXPECT_LE(pages[0].size(), kMaxPageChars);
    // Joined again, the pages must give the text exactly, with no character lost or put in at the
    // split.
    EXPECT_EQ(U(words.c_str()), pages[0] + pages[1]);
    EXPECT_EQ(u' ', pages[0].back()); // split after a space
}

TEST(GedcomReader, WhatHasNoPlaceIsCountedByKindAndTheRestRead) {
    ReadResult r = ReadFile("unknown.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ(2u, r.data.persons.size());
    EXPECT_EQ(EncodeDate(1790, 0, 0), r.data.events[r.data.persons[0].birth].date.date1);
    struct Case {
        const char* kind;
        std::uint32_t count;
    } cases[] = {
        {"_UID (unique identifiers)", 2},  {"CHAN (change dates)", 2},
        {"OBJE (media objects)", 2},       {"_MILT (custom tag)", 1},
        {"_PRIMARY (custom tag)", 1},      {"AGE (ages at events)", 1},
        {"ASSO (associates)", 1},          {"RIN (record identifiers)", 1},
        {"_CUSTOMRECORD (custom tag)", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.count, r.report.DroppedCount(c.kind)) << c.kind;
    // With the counts above, this shows that nothing else was dropped: a new kind in unknown.ged
    // needs its own row.
    EXPECT_EQ(std::size(cases), r.report.dropped.size());
    std::string text = FormatReport(r.report);
    // The count is set to the right in 8 columns, with two spaces before the kind.
    EXPECT_NE(std::string::npos, text.find("       2  CHAN (change dates)\n")) << text;
}

TEST(GedcomReader, Version7Structures) {
    ReadResult r = ReadFile("gedcom7.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ("7.0", r.info.version);
    const Person& p = r.data.persons[0];
    // In 7.0 only an "@" at the start of a value is doubled, so the leading one loses its double
    // and the one inside the address is left as it is.
    EXPECT_EQ((std::vector<Text>{u"A shared note of version 7\r\nwith a second line",
                                 u"@handle and an email me@example.com"}),
              p.notes);
    const Event& birth = r.data.events[p.birth];
    EXPECT_EQ(EncodeDate(1900, 1, 1), birth.date.date1);
    // The day itself fits the date field, as checked above, but the phrase does not, so the note
    // keeps the whole date in the 5.5.1 form with the phrase in brackets.
    EXPECT_EQ(std::vector<Text>{u"GEDCOM date: INT 1 JAN 1900 (New Year's Day)"}, birth.notes);
    // 7.0's calendar words are kept in their 5.5.1 form, which a 5.5.1 export can write.
    const Event& death = r.data.events[p.death];
    EXPECT_EQ(std::vector<Text>{u"GEDCOM date: @#DJULIAN@ 5 MAR 1980"}, death.notes);
    EXPECT_TRUE(r.report.dropped.empty()); // FAMC @VOID@ names no family
}

} // namespace
