// Personal names between GEDCOM's NAME value ("Given names /Surname/ suffix", with GIVN,
// SURN, SPFX, NSFX and NPFX pieces) and the five name parts of a person record.
#pragma once
#include "companion/gedcom/model.h"
#include "companion/gedcom/text.h"

namespace gedcom {

// The pieces of a NAME line that bear on the five parts; empty when absent.
struct NamePieces {
    Text value; // the NAME line's value
    bool hasGiven = false, hasSurname = false, hasSuffix = false;
    Text given;         // GIVN
    Text surname;       // SURN
    Text surnamePrefix; // SPFX
    Text suffix;        // NSFX
    Text prefix;        // NPFX
};

struct NameResult {
    Text part[PART_COUNT];
    int cutParts = 0;         // parts longer than the record holds, cut
    bool joinedGiven = false; // more than three given names: the rest joined into the third
    bool prefixLeft = false;  // a name prefix (NPFX) the parts do not hold
    // The parts written as a NAME value give other words than the value (pieces that say
    // more than it, or other words).
    bool otherWords = false;
    // Whether the parts lose anything of the value (a cut part or a prefix).
    bool Lossy() const { return cutParts > 0 || prefixLeft; }
    // Whether a note must keep the name for an export to give it back whole.
    bool NeedsNote() const { return Lossy() || otherWords; }
};

// The whole parts a NAME value gives by itself, without the pieces: the given names before
// the slashes (a prefix there taken off), the surname between them, the suffix after.
struct WholeName {
    Text given, surname, suffix;
};
WholeName WholeOf(TextView value, TextView prefix);

// Surname from between the slashes of the value (else SPFX + SURN); given names from GIVN
// (a comma separates names there) else the text before the slashes, split at spaces; suffix
// from NSFX else the text after the slashes. A prefix that the value's given names begin
// with is taken off them.
NameResult SplitName(const NamePieces& pieces);

// The NAME value for five parts: "Given1 Given2 Given3 /Surname/ Suffix"; empty when all
// five are empty.
Text ComposeName(const Text part[PART_COUNT]);
// The GIVN value: the given names separated by spaces, or by ", " where a name holds a
// space or an earlier name is empty (so that reading it back gives the same parts); empty
// when no given name is set.
Text GivenList(const Text part[PART_COUNT]);
// "Given1 Given2 Surname Suffix", for notes.
Text DisplayName(const Text part[PART_COUNT]);

// The note that keeps a name the five parts do not hold whole: "GEDCOM name: <value>", then
// a line "<TAG>: <text>" for each piece of the file that the value does not give by itself
// (NPFX, GIVN, SPFX, SURN, NSFX, in that order).
Text NameNote(const NamePieces& pieces);
// The pieces a name note's text (after "GEDCOM name: ") gives back.
NamePieces PiecesOfNote(TextView text);

} // namespace gedcom
