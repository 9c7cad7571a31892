// GEDCOM dates: what each form gives, what is kept aside, that writing any qualifier with
// any dates reads back the same, and the same for GEDCOM 7.0's dates and phrases.
#include "companion/gedcom/datevalue.h"
#include "tests/gedcom/test_files.h"
#include "values/dates.h"

using namespace gedcom;

namespace {

// Short name for an absent date, so that the tables below stay one case to a line.
constexpr std::uint32_t N = kNoDate;
// A part left at 0 is one that is not given: D(1850, 3) is a month without a day, and D(0, 3, 5) a
// day and month without a year. Being constexpr, it can fill the constant tables.
constexpr std::uint32_t D(unsigned y, unsigned m = 0, unsigned d = 0) {
    return EncodeDate(y, m, d);
}

// Runs ParseDate over single texts, from forms the fields hold fully to those they hold in part or
// not at all. A text that cannot be read is no error: it gives QUAL_EXACT with no dates and
// complete false, so the caller knows to keep the words.
TEST(GedcomDates, EachFormGivesItsQualifierAndDates) {
    struct Case {
        const char* text;
        std::uint8_t qualifier;
        std::uint32_t date1, date2;
        // False when the fields alone would lose something. "FROM 1765" fills QUAL_AFTER and 1765
        // but is not complete, since those fields would be written as "AFT 1765". "31 FEB 1760"
        // loses its day, while "29 FEB 1901" is accepted although 1901 had no such day.
        bool complete;
    } cases[] = {
        {"", QUAL_EXACT, N, N, true},
        {"12 MAR 1850", QUAL_EXACT, D(1850, 3, 12), N, true},
        {"MAR 1850", QUAL_EXACT, D(1850, 3), N, true},
        {"1850", QUAL_EXACT, D(1850), N, true},
        {"5 mar 1850", QUAL_EXACT, D(1850, 3, 5), N, true},
        {"5 March 1850", QUAL_EXACT, D(1850, 3, 5), N, true},
        {"BEF 1900", QUAL_BEFORE, D(1900), N, true},
        {"AFT JUN 1862", QUAL_AFTER, D(1862, 6), N, true},
        {"ABT 1821", QUAL_ABOUT, D(1821), N, true},
        {"abt. 1821", QUAL_ABOUT, D(1821), N, true},
        {"CAL 1835", QUAL_CALCULATED, D(1835), N, true},
        {"EST 1842", QUAL_ESTIMATED, D(1842), N, true},
        {"BET 1865 AND 1867", QUAL_BETWEEN, D(1865), D(1867), true},
        {"FROM 1 JAN 1850 TO 1861", QUAL_FROM_TO, D(1850, 1, 1), D(1861), true},
        {"@#DGREGORIAN@ 3 MAR 1821", QUAL_EXACT, D(1821, 3, 3), N, true},
        {"850", QUAL_EXACT, D(850), N, true},
        {"29 FEB 1901", QUAL_EXACT, D(1901, 2, 29), N, true},
        // Parts the date entry accepts although GEDCOM has no words for them.
        {"5 MAR", QUAL_EXACT, D(0, 3, 5), N, true},
        {"(5 ? 1900)", QUAL_EXACT, D(1900, 0, 5), N, true},
        {"(ABT)", QUAL_ABOUT, N, N, true},
        {"(BET AND 1900)", QUAL_BETWEEN, N, D(1900), true},
        {"(1900)", QUAL_EXACT, D(1900), N, true},
        // What the date fields cannot hold: taken as far as it goes, the text kept aside.
        {"1750/51", QUAL_EXACT, D(1751), N, false},
        {"1799/00", QUAL_EXACT, D(1800), N, false},
        {"INT 1770 (the spring of the great flood)", QUAL_EXACT, D(1770), N, false},
        {"(in her youth)", QUAL_EXACT, N, N, false},
        {"@#DJULIAN@ 12 JAN 1752", QUAL_EXACT, D(1752, 1, 12), N, false},
        {"JULIAN 5 MAR 1980", QUAL_EXACT, D(1980, 3, 5), N, false},
        {"@#DHEBREW@ 5530", QUAL_EXACT, N, N, false},
        {"31 FEB 1760", QUAL_EXACT, D(1760, 2), N, false},
        {"FROM 1765", QUAL_AFTER, D(1765), N, false},
        {"TO 1766", QUAL_BEFORE, D(1766), N, false},
        {"BET 1790 AND 1780", QUAL_BETWEEN, D(1780), D(1790), false},
        {"44 B.C.", QUAL_EXACT, N, N, false},
        {"0", QUAL_EXACT, N, N, false},
        // Years the date entry cannot take: no date, the text kept.
        {"9999", QUAL_EXACT, D(9999), N, true},
        {"10000", QUAL_EXACT, N, N, false},
        {"3 MAR 12345", QUAL_EXACT, N, N, false},
        {"20000", QUAL_EXACT, N, N, false},
        {"BET 1900", QUAL_EXACT, N, N, false},
        {"1900-05-01", QUAL_EXACT, N, N, false},
        {"about the war", QUAL_EXACT, N, N, false},
        {"(unclosed", QUAL_EXACT, N, N, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Of a double year the later one is taken: "1750/51" gives 1751, and "1799/00" passes the
        // century and gives 1800. A range with its end first is put in order, so "BET 1790 AND
        // 1780" gives 1780 as date1 and 1790 as date2.
        ParsedDate p = ParseDate(U(c.text));
        EXPECT_EQ(c.qualifier, p.value.qualifier);
        EXPECT_EQ(c.date1, p.value.date1);
        EXPECT_EQ(c.date2, p.value.date2);
        EXPECT_EQ(c.complete, p.complete);
    }
}

// The opposite direction: FormatDate picks plain GEDCOM words where they exist, and otherwise a
// phrase in brackets that ParseDate understands. The unknown year of D(0, 3, 5) becomes "?", and
// an open side of a range is simply left blank, as in "(FROM TO 1900)".
TEST(GedcomDates, StandardValuesAreWrittenInGedcomWords) {
    struct Case {
        DateValue date;
        const char* text;
    } cases[] = {
        {{QUAL_EXACT, N, N}, ""},
        {{QUAL_EXACT, D(1850, 3, 12), N}, "12 MAR 1850"},
        {{QUAL_BEFORE, D(1900), N}, "BEF 1900"},
        {{QUAL_AFTER, D(1862, 6), N}, "AFT JUN 1862"},
        {{QUAL_ABOUT, D(1821), N}, "ABT 1821"},
        {{QUAL_CALCULATED, D(1835), N}, "CAL 1835"},
        {{QUAL_ESTIMATED, D(1842), N}, "EST 1842"},
        {{QUAL_BETWEEN, D(1865), D(1867, 1, 2)}, "BET 1865 AND 2 JAN 1867"},
        {{QUAL_FROM_TO, D(1850), D(1861)}, "FROM 1850 TO 1861"},
        // No GEDCOM words: a phrase that reads back the same.
        {{QUAL_EXACT, D(0, 3, 5), N}, "(5 MAR ?)"},
        {{QUAL_ABOUT, N, N}, "(ABT)"},
        {{QUAL_FROM_TO, N, D(1900)}, "(FROM TO 1900)"},
        {{QUAL_BETWEEN, D(1900), N}, "(BET 1900 AND)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(U(c.text), FormatDate(c.date));
    }
}

// Crosses the eight qualifier numbers with eleven dates on each side, to catch a pair of
// FormatDate and ParseDate that disagree on some combination the tables above do not list. A new
// qualifier must be added to the loop's bound by hand.
TEST(GedcomDates, EveryQualifierWithAnyPartsReadsBackAsWritten) {
    const std::uint32_t values[] = {
        N,          D(1900),       D(1900, 3),      D(1900, 3, 5), D(0, 3),      D(0, 3, 5),
        D(0, 0, 5), D(1900, 0, 5), D(9999, 12, 31), D(1, 1, 1),    D(999, 2, 29)};
    int checked = 0;
    for (std::uint8_t q = 0; q < 8; ++q)
        for (std::uint32_t a : values)
            for (std::uint32_t b : values) {
                // Only a range has a second date. For other qualifiers b is replaced by N, which
                // is what ParseDate gives there, so the same date is simply checked once for each
                // b.
                DateValue date{q, a, IsRangeQualifier(q) ? b : N};
                Text text = FormatDate(date);
                SCOPED_TRACE(ToUtf8(text));
                ParsedDate back = ParseDate(text);
                // Equal dates and ranges with one side open do not count as swapped, so they must
                // come back unchanged. Only two given dates in falling order are passed over.
                bool swapped = IsRangeQualifier(q) && a != N && b != N && b < a;
                if (swapped) continue; // a range whose end comes first is reordered
                EXPECT_TRUE(back.complete);
                EXPECT_EQ(date, back.value);
                ++checked;
            }
    // Guards against a loop that skips nearly everything and so passes without testing. Of the 121
    // pairs of a range qualifier 45 are in falling order, which leaves 76; other qualifiers check
    // all 121, so the real count is well above 300.
    EXPECT_GT(checked, 300);
}

// ReadDate joins a DATE value and its optional phrase into fields and, where these fall short, one
// text in 5.5.1 spelling. So "FRENCH_R 1 VEND 2" is kept as "@#DFRENCH R@ 1 VEND 2", and "44 BCE"
// as "44 B.C.".
TEST(GedcomDates, ADateWithItsPhraseIsReadAsTheFieldsAndTheNoteText) {
    struct Case {
        const char* value;
        const char* phrase; // null: none
        bool version7;
        std::uint8_t qualifier;
        std::uint32_t date1;
        // How the phrase is kept depends on what it says. "New Year's Day" adds words to a date
        // and gives the INT form with both; "1750/51" beside 1751 already says the date itself and
        // stands alone; "5 MAR ?" without a value fits the fields, so no text is needed.
        const char* note; // null: the fields hold it all
    } cases[] = {
        {"1 JAN 1900", nullptr, false, QUAL_EXACT, D(1900, 1, 1), nullptr},
        {"1750/51", nullptr, false, QUAL_EXACT, D(1751), "1750/51"},
        {"JULIAN 5 MAR 1980", nullptr, true, QUAL_EXACT, D(1980, 3, 5), "@#DJULIAN@ 5 MAR 1980"},
        {"44 BCE", nullptr, true, QUAL_EXACT, N, "44 B.C."},
        {"FRENCH_R 1 VEND 2", nullptr, true, QUAL_EXACT, N, "@#DFRENCH R@ 1 VEND 2"},
        {"1 JAN 1900", "New Year's Day", true, QUAL_EXACT, D(1900, 1, 1),
         "INT 1 JAN 1900 (New Year's Day)"},
        {"1751", "1750/51", true, QUAL_EXACT, D(1751), "1750/51"},
        {"", "in her youth", true, QUAL_EXACT, N, "in her youth"},
        {"", "5 MAR ?", true, QUAL_EXACT, D(0, 3, 5), nullptr},
        {"BET 1900 AND 1910", "the war years", true, QUAL_BETWEEN, D(1900),
         "BET 1900 AND 1910 (the war years)"},
        {"1 JAN 1900", "New Year's Day", false, QUAL_EXACT, D(1900, 1, 1),
         "INT 1 JAN 1900 (New Year's Day)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Text phrase = c.phrase ? U(c.phrase) : Text();
        // The view points into the local Text above, which has to live until ReadDate returns. A
        // null pointer says that there is no phrase.
        TextView p = phrase;
        DateRead r = ReadDate(U(c.value), c.phrase ? &p : nullptr, c.version7);
        EXPECT_EQ(c.qualifier, r.date.value.qualifier);
        EXPECT_EQ(c.date1, r.date.value.date1);
        // A note is expected exactly when the fields are not complete, so the one column checks
        // the flag as well as the text.
        EXPECT_EQ(c.note == nullptr, r.date.complete);
        if (c.note) {
            EXPECT_EQ(U(c.note), r.text);
        }
    }
}

// IsDate7 judges the grammar alone, not whether the fields can hold the date: "12345" is valid
// here, though ParseDate gives no date for such a year. Calendars and months that begin with an
// underscore are valid too.
TEST(GedcomDates, TheGedcom7DateGrammar) {
    for (const char* ok : {"",
                           "1900",
                           "MAR 1900",
                           "5 MAR 1900",
                           "ABT 1900",
                           "CAL 5 MAR 1900",
                           "EST 1900",
                           "BEF 1900",
                           "AFT 1900",
                           "BET 1900 AND 1910",
                           "FROM 1900",
                           "TO 1900",
                           "FROM 1900 TO 1910",
                           "44 BCE",
                           "JULIAN 12 JAN 1752",
                           "GREGORIAN 1900",
                           "HEBREW 1 TSH 5530",
                           "FRENCH_R 1 VEND 2",
                           "_MAYAN 4 _POP 1000",
                           "12345"}) {
        SCOPED_TRACE(ok);
        EXPECT_TRUE(IsDate7(U(ok)));
    }
    // The grammar is strict where ParseDate is lenient: blanks, lower case, full month names and
    // 5.5.1 forms are refused. FROM may stand without TO, but BET needs its AND. Months and epochs
    // belong to a calendar, so JAN fails under HEBREW and BCE under FRENCH_R.
    for (const char* bad : {" 1900",
                            "1900 ",
                            "5  MAR 1900",
                            "abt 1900",
                            "5 mar 1900",
                            "INT 1900 (x)",
                            "(1900)",
                            "1750/51",
                            "44 B.C.",
                            "@#DJULIAN@ 1752",
                            "5 MAR",
                            "MAR",
                            "BET 1900",
                            "1900 TO 1910",
                            "FROM 1900 AND 1910",
                            "HEBREW 1 JAN 5530",
                            "FRENCH_R 2 BCE",
                            "5 MARCH 1900",
                            "ABT",
                            "1900 AD"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsDate7(U(bad)));
    }
}

// Two round trips through FormatDate7 and ReadDate. The first starts from fields without a kept
// text and must come back complete; the second starts from fields with a kept text and must return
// both, with the text unchanged to the letter.
TEST(GedcomDates, Gedcom7DatesReadBackToTheSameFieldsAndNotes) {
    // The fields alone, of every qualifier and any parts.
    const std::uint32_t values[] = {N,          D(1900),        D(1900, 3), D(1900, 3, 5),
                                    D(0, 3),    D(0, 3, 5),     D(0, 0, 5), D(1900, 0, 5),
                                    D(1, 1, 1), D(9999, 12, 31)};
    for (std::uint8_t q = 0; q < 8; ++q)
        for (std::uint32_t a : values)
            for (std::uint32_t b : values) {
                DateValue date{q, a, IsRangeQualifier(q) ? b : N};
                // Ranges in falling order are left out, as reading would put them in order and the
                // comparison below would fail.
                if (IsRangeQualifier(q) && a != N && b != N && b < a) continue;
                // Null means that no original text was kept. What 7.0's grammar cannot say, such
                // as a date without a year, then has to travel in the phrase, while the value
                // itself stays valid.
                Date7 d = FormatDate7(date, nullptr);
                SCOPED_TRACE(ToUtf8(d.value) + " / " + ToUtf8(d.phrase));
                EXPECT_TRUE(IsDate7(d.value));
                TextView p = d.phrase;
                DateRead back = ReadDate(d.value, d.hasPhrase ? &p : nullptr, true);
                EXPECT_TRUE(back.date.complete);
                EXPECT_EQ(date, back.date.value);
            }
    // What a 5.5.1 import kept in a note, with the fields it gave.
    for (const char* kept :
         {"1750/51", "INT 1770 (the spring of the great flood)", "(in her youth)",
          "@#DJULIAN@ 12 JAN 1752", "@#DHEBREW@ 5530", "31 FEB 1760", "FROM 1765", "TO 1766",
          "BET 1790 AND 1780", "44 B.C.", "44 BC", "12345", "about the war", "FROM 5 MAR",
          "(FROM 1765)", "INT 1900 (1900)", "2 JANUARY 1900 (Monday)"}) {
        SCOPED_TRACE(kept);
        Text text = U(kept);
        ParsedDate fields = ParseDate(text);
        // Each text of the list must be one that the fields do not hold fully, or the case would
        // test nothing. The assertion ends the whole test when an entry breaks this.
        ASSERT_FALSE(fields.complete);
        Date7 d = FormatDate7(fields.value, &text);
        EXPECT_TRUE(IsDate7(d.value)) << ToUtf8(d.value);
        TextView p = d.phrase;
        DateRead back = ReadDate(d.value, d.hasPhrase ? &p : nullptr, true);
        EXPECT_FALSE(back.date.complete);
        EXPECT_EQ(fields.value, back.date.value);
        // Near twins in the list, such as "44 B.C." and "44 BC" or "FROM 1765" and "(FROM 1765)",
        // must each come back in their own spelling, so an export may not tidy the text.
        EXPECT_EQ(text, back.text);
    }
    // A calendar other programs read as such: 7.0's own word, no phrase.
    Text julian = u"@#DJULIAN@ 12 JAN 1752";
    Date7 d = FormatDate7(ParseDate(julian).value, &julian);
    EXPECT_EQ(u"JULIAN 12 JAN 1752", d.value);
    // A phrase would only repeat what the value already says, and ReadDate turns the JULIAN word
    // back into the 5.5.1 escape by itself.
    EXPECT_FALSE(d.hasPhrase);
}

} // namespace
