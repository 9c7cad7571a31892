// How a second person is related to a first by descent through recorded parents: the
// search over at most D generations above either person, the phrase that says it, and the
// two lines of persons that meet at the common ancestor.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"

// The depth the relationship screen searches, and the most a search can take (path bits
// are 16-bit).
constexpr int kRelationDepth = 10;
constexpr int kMaxRelationDepth = 15;
// A chain holds the persons from one person up to the ancestor: at most depth + 1 (11 at
// the screen's depth).
constexpr int kMaxChain = kMaxRelationDepth + 1;
// The phrase holds at most 49 characters.
constexpr int kPhraseChars = 50;

struct RelationChain {
    CEOID person[kMaxChain];
    int count;
};

// The result of the last search, read by the relationship screen's painter.
struct RelationResult {
    wchar_t phrase[kPhraseChars];
    RelationChain first;  // from A upwards
    RelationChain second; // from B upwards; empty when one is the other's ancestor
    bool twoBranch;       // the chains meet at a common ancestor who is neither person
    CEOID topPartner;     // the other parent at the meeting point; kept when nothing is found
};
extern RelationResult g_relation;

// Where the search reads a person's recorded parents (-1 for none) and sex code: the record
// layer's readers for the program, a table of the test's own for a test.
struct RelationLookup {
    void (*parents)(CEOID person, CEOID* father, CEOID* mother);
    WORD (*sex)(CEOID person);
};

// Allocates the ancestor list for a search depth (1 to kMaxRelationDepth) and remembers the
// resource library the phrases are made from and the look-up the search reads. Returns false
// when memory runs out (the caller reports it).
bool PrepareRelationship(HMODULE resources, int depth, const RelationLookup& lookup);
// Frees the ancestor list.
void FreeRelationship();
// Relates B to A within depth generations and fills g_relation. Needs PrepareRelationship
// with at least that depth (otherwise g_relation says nothing is found).
void Relate(CEOID a, CEOID b, int depth);
// The persons from start up to end along path (bit n - 1 the first step, 1 for a mother).
void BuildChain(CEOID start, CEOID end, WORD path, int generations, RelationChain* chain);
// n as "%u" with "st", "nd", "rd" or "th" for its last digit; out holds at least 16.
void Ordinal(unsigned n, wchar_t* out, size_t capacity);
