// GEDCOM dates and the family file's packed dates: parsing a DATE value into a qualifier
// and one or two date values, and writing a qualifier and its dates as a DATE value.
// Plain C++.
//
// Qualifiers: 0 exact, 1 before (BEF, TO), 2 after (AFT, FROM), 3 about (ABT), 4
// calculated (CAL), 5 estimated (EST), 6 between (BET ... AND ...), 7 from ... to
// (FROM ... TO ...).
#pragma once
#include "companion/gedcom/text.h"

#include <cstdint>

namespace gedcom {

enum : std::uint8_t {
    QUAL_EXACT = 0,
    QUAL_BEFORE = 1,
    QUAL_AFTER = 2,
    QUAL_ABOUT = 3,
    QUAL_CALCULATED = 4,
    QUAL_ESTIMATED = 5,
    QUAL_BETWEEN = 6,
    QUAL_FROM_TO = 7,
};

struct DateValue {
    std::uint8_t qualifier = QUAL_EXACT;
    std::uint32_t date1 = 0x80000000u;
    std::uint32_t date2 = 0x80000000u;
    bool operator==(const DateValue& o) const {
        return qualifier == o.qualifier && date1 == o.date1 && date2 == o.date2;
    }
};

struct ParsedDate {
    DateValue value;
    // True when the date model holds everything the text says; false when a part has no
    // place in it (a phrase, another calendar, a dual year, FROM or TO alone, a day the
    // month does not have, a year before the common era): the caller keeps the text.
    bool complete = true;
};

// Parses a DATE value (5.5.1 or 7.0 grammar, keywords in any letter case, English month
// names also in full). Parts of a date may be missing ("MAR 1900", "1900", and also "5 MAR"
// or "?" for a missing part). A value in parentheses is a phrase: its content is parsed
// the same way, and when that fails the result is no date, incomplete. An empty value is
// no date, complete.
ParsedDate ParseDate(TextView text);

// A DATE line as the import reads it: the date the fields take, whether they hold all of
// it, and the text a note keeps when they do not ("GEDCOM date: <text>"). `phrase` is a 7.0
// PHRASE under the DATE (null when there is none). In a 7.x file the calendar and era
// keywords are kept in the note in their 5.5.1 form (JULIAN as @#DJULIAN@, BCE as B.C.), so
// that either export can give the text back. A PHRASE that reads as the same date as the
// value is the note's text; beside another date it is kept as "INT <date> (<phrase>)".
struct DateRead {
    ParsedDate date;
    Text text; // the note's text when !date.complete
};
DateRead ReadDate(TextView value, const TextView* phrase, bool version7);

// Whether a text is a GEDCOM 7.0 DateValue (grammar, keywords and months of its calendar;
// case-sensitive; the empty text is one).
bool IsDate7(TextView text);

// A DATE line of a GEDCOM 7.0 file for a date: its value and, when it has one, its PHRASE.
struct Date7 {
    Text value;
    Text phrase;
    bool hasPhrase = false;
};
// The 7.0 DATE for the fields' date and, when there is one, the text an import kept in a
// note (what ParseDate reads as these fields); ReadDate reads it back to the same date and
// note text.
Date7 FormatDate7(const DateValue& date, const Text* kept);

// The DATE value for a qualifier and its dates: standard GEDCOM where it can express them
// ("ABT 1900", "BET 3 MAR 1900 AND 1910"), else the same words in parentheses, a phrase
// that ParseDate reads back to the same values ("(5 MAR)", "(ABT)"). Empty for no date
// with qualifier 0.
Text FormatDate(const DateValue& date);
// The same into a buffer of kDateChars characters; the length written.
constexpr std::size_t kDateChars = 64;
std::size_t FormatDate(const DateValue& date, char16_t* out);

} // namespace gedcom
