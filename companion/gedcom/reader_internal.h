// What the reader collects from the records before it links them: the records' contents
// with their pointers still as cross-reference identifiers (interned to numbers).
#pragma once
#include "companion/gedcom/lines.h"
#include "companion/gedcom/model.h"
#include "companion/gedcom/report.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace gedcom {

enum class RecordKind : std::uint8_t { Unknown, Indi, Fam, Sour, Note, Repo, Other };

// A pointer as used: the identifier's number and the line it stands on.
struct Ref {
    std::uint32_t id = kNone;
    std::uint32_t line = 0;
    bool Set() const { return id != kNone; }
};

// A text that may still be a pointer to a NOTE record.
struct NoteIn {
    Text text;
    Ref ref;
};

struct CitationIn {
    Ref source;
    CitationPage page;         // everything but the source and the text
    std::vector<NoteIn> parts; // the text: DATA/TEXT, TEXT, NOTE, in file order
    Text trailer;              // a date the date fields cannot hold, added last
};

struct PagesIn {
    std::vector<NoteIn> notes;
    std::vector<Text> generated;  // notes the reader writes (cause, type, ...), after notes
    std::vector<Text> restorable; // the file's own texts of cut fields, kept last
    std::vector<CitationIn> citations;
};

enum : std::uint8_t { PEDI_BIRTH, PEDI_ADOPTED, PEDI_SEALING, PEDI_OTHER };
enum : std::uint8_t { ADOPTED_BY_BOTH, ADOPTED_BY_HUSBAND, ADOPTED_BY_WIFE };

struct EventIn : PagesIn {
    std::uint32_t line = 0;
    std::uint16_t type = 0;
    DateValue date;
    Text place, value;
    Ref family; // FAMC of an adoption, sealing or birth
    std::uint8_t adoptedBy = ADOPTED_BY_BOTH;
};

struct FamLink {
    Ref family;
    std::uint8_t pedigree = PEDI_BIRTH;
};

struct IndiIn : PagesIn {
    std::uint32_t line = 0;
    Text name[PART_COUNT];
    std::uint8_t sex = SEX_U;
    std::vector<EventIn> events;
    std::vector<FamLink> famc;
    std::vector<Ref> fams;
};

struct FamIn : PagesIn {
    std::uint32_t line = 0;
    std::vector<Ref> husbands, wives, children;
    std::vector<EventIn> events; // couple events, and single events of the partners
};

struct RepoPart {
    Ref repo;
    Text callNumbers;
    std::vector<NoteIn> notes;
};

struct SourIn {
    Text field[5];
    Text abbreviation;
    std::vector<RepoPart> repositories;
    std::vector<NoteIn> texts; // TEXT and NOTE, in file order
};

struct XrefDef {
    RecordKind kind = RecordKind::Unknown;
    std::uint32_t index = kNone;
    std::uint32_t definedAt = 0;
    std::uint32_t firstUse = 0;
};

struct ReaderState {
    Report* report;
    bool version7 = false;
    std::unordered_map<Text, std::uint32_t> ids;
    std::vector<XrefDef> xrefs;
    std::vector<IndiIn> indis;
    std::vector<FamIn> fams;
    std::vector<SourIn> sours;
    std::vector<Text> notes;     // NOTE records
    std::vector<Text> repoNames; // REPO records
    Error error;
    bool failed = false;

    std::uint32_t Intern(TextView xref);
    Ref Use(const Node& node); // a pointer node's target
    void Drop(TextView tag);
    bool Fail(std::uint32_t line, std::string message);
};

// Takes one record into the state. False on an error (state.error).
bool TakeRecord(ReaderState& state, Record& record);
// Links what the records said into the family file's contents.
bool LinkRecords(ReaderState& state, FamilyData* out);

} // namespace gedcom
