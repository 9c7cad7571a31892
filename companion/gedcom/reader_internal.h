// What the reader collects from the records before it links them: persons and events as
// they will be, with what their pointers still have to be resolved into (a family's
// persons, a NOTE record's text, a source) kept beside them.
#pragma once
#include "companion/gedcom/lines.h"
#include "companion/gedcom/model.h"
#include "companion/gedcom/report.h"
#include "companion/gedcom/xrefs.h"

#include <string>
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

// What a page still needs once every record is read.
struct Pending {
    enum Kind : std::uint8_t {
        NOTE_PAGE,       // notes[index] is the text of the NOTE record `ref`
        CITATION_SOURCE, // citations[index] names the source `ref`
        CITATION_TEXT,   // citations[index]'s text is made of `parts` (NOTE records among them)
    };
    Kind kind;
    std::uint32_t index;
    Ref ref;
    std::vector<NoteIn> parts;
};

// Pages as they will be, and what they still need.
struct PagesIn {
    Pages* pages;
    std::vector<Pending>* pending;
};

enum : std::uint8_t { PEDI_BIRTH, PEDI_ADOPTED, PEDI_SEALING, PEDI_OTHER };
enum : std::uint8_t { ADOPTED_BY_BOTH, ADOPTED_BY_HUSBAND, ADOPTED_BY_WIFE };

// What an event read from a record still needs: its persons come from its owner and
// families when the records are linked.
struct EventIn {
    std::vector<Pending> pending;
    std::uint32_t line = 0;
    Ref family; // FAMC of an adoption, sealing or birth
    std::uint8_t adoptedBy = ADOPTED_BY_BOTH;
    std::uint8_t restorable = 0; // the last note pages give back the file's own texts
};

struct FamLink {
    Ref family;
    std::uint8_t pedigree = PEDI_BIRTH;
    bool stated = false; // the file says PEDI birth (not only no PEDI)
};

// What an individual's record said beyond the person: his or her events (indices into
// ReaderState::events), families, and what the pages still need.
struct IndiIn {
    std::vector<std::uint32_t> events;
    std::vector<FamLink> famc;
    std::vector<Ref> fams;
    std::vector<Pending> pending;
    std::uint32_t line = 0;
};

struct FamIn {
    std::uint32_t line = 0;
    std::vector<Ref> husbands, wives, children;
    std::vector<std::uint32_t> events; // couple events, and single events of the partners
    Pages pages;                       // the couple's notes and citations
    std::vector<Pending> pending;
    PagesIn Sink() { return {&pages, &pending}; }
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

// A NOTE (or 7.0 SNOTE) record: its text, and the citations it carries, which go with it to
// whatever takes the note.
struct NoteRec {
    Text text;
    Pages cites;
    std::vector<Pending> pending;
    bool used = false;
    PagesIn Sink() { return {&cites, &pending}; }
};

// A REPO record: its name and notes, which become the archive text of the sources that name
// it.
struct RepoRec {
    Text name;
    std::vector<NoteIn> notes;
    bool used = false;
};

struct XrefDef {
    RecordKind kind = RecordKind::Unknown;
    std::uint32_t index = kNone;
    std::uint32_t definedAt = 0;
};

struct ReaderState {
    Report* report;
    bool version7 = false;
    XrefTable ids;              // identifiers to their numbers
    std::vector<XrefDef> xrefs; // what each identifier names, by number
    // Persons and events as they will be; indis and eventIns beside them (events that the
    // linking adds have no EventIn).
    std::vector<Person> persons;
    std::vector<IndiIn> indis;
    std::vector<Event> events;
    std::vector<EventIn> eventIns;
    std::vector<FamIn> fams;
    std::vector<SourIn> sours;
    std::vector<NoteRec> notes; // NOTE and SNOTE records
    std::vector<RepoRec> repos; // REPO records
    std::vector<Text> places;   // the events' places
    PlaceIndex placeIds{&places};

    std::uint32_t Intern(TextView xref);
    Ref Use(const Node& node); // a pointer node's target
    void Drop(TextView tag);   // a structure left out, counted by its tag
    // Leaves out every substructure of a node (each counted by its tag).
    void DropChildren(const Record& r, const Node& n);
};

extern const char* const kCutCitation;

// A note page of text (line breaks as "\r\n"; split into pages when longer than one
// holds; nothing for an empty text).
void AddNotePage(Report* report, Pages* pages, Text text);

// Takes one record into the state.
void TakeRecord(ReaderState& state, Record& record);
// Links what the records said into the family file's contents.
void LinkRecords(ReaderState& state, FamilyData* out);

} // namespace gedcom
