// Taking each GEDCOM record apart into what the family file can hold: individuals with
// their names, events and attributes, families with their couple events and children,
// sources, notes and repositories. Pointers stay identifiers until the records are linked.
#include "companion/gedcom/datevalue.h"
#include "companion/gedcom/eventtags.h"
#include "companion/gedcom/names.h"
#include "companion/gedcom/reader.h"
#include "companion/gedcom/reader_internal.h"

namespace gedcom {

const char16_t kDateNotePrefix[] = u"GEDCOM date: ";
const char16_t kPlaceNotePrefix[] = u"GEDCOM place: ";
const char16_t kValueNotePrefix[] = u"GEDCOM value: ";
const char16_t kNameNotePrefix[] = u"GEDCOM name: ";
const char16_t kPartnershipNote[] =
    u"Partnership only: no marriage or other event of the couple is recorded.";

std::uint32_t ReaderState::Intern(TextView xref) {
    std::uint32_t id = ids.Intern(xref);
    if (id == xrefs.size()) xrefs.emplace_back();
    return id;
}

Ref ReaderState::Use(const Node& node) {
    Ref ref;
    ref.id = node.target != kNoNode ? node.target : Intern(node.value);
    ref.line = node.line;
    return ref;
}

void ReaderState::Drop(TextView tag) {
    report->Dropped(TagKind(ToUtf8(tag)));
}

bool ReaderState::Fail(std::uint32_t line, std::string message) {
    if (!failed) {
        error.line = line;
        error.message = std::move(message);
        failed = true;
    }
    return false;
}

namespace {

// The kinds the report counts; one place for their texts.
const char* const kCutPlace = "places cut to 120 characters (full text in a note)";
const char* const kCutValue = "attribute values cut to their longest length (full text in a note)";
const char* const kCutName =
    "name parts cut to 20 characters, suffixes to 10 (full name in a note)";
const char* const kJoinedGiven = "more than three given names (the rest joined into the third)";
const char* const kNamePrefix = "name prefixes (NPFX; the name is kept in a note)";
const char* const kNickname = "nicknames (kept in notes)";
const char* const kOtherName = "further names of a person (kept in notes)";
const char* const kDateNote = "dates the date fields cannot hold (kept in notes)";
const char* const kCause = "causes of events (kept in notes)";
const char* const kTypeText = "descriptions of events (TYPE; kept in notes)";
const char* const kEventText = "texts of events (kept in notes)";
const char* const kOtherEvent = "events of types the family file lacks (kept in notes)";
const char* const kAddressPlace = "addresses used as places (no PLAC)";
const char* const kTemplePlace = "LDS temples used as places (no PLAC)";
const char* const kCutDetail = "citation pages cut to 248 characters (full text in the citation)";
const char* const kCitationDate =
    "citation dates the date fields cannot hold (kept in the citation)";
const char* const kBadQuality = "QUAY (qualities other than 0 to 3)";
const char* const kOtherBirth = "further births of a person (kept in notes)";
const char* const kCutCitation = "citation texts cut to 32,767 characters";

const char* const kSplitNotes = "notes longer than a page (split into several pages)";

bool Tag(const Node& n, std::string_view tag) {
    return TagIs(n.tag, tag);
}

bool IsNote(const Node& n) {
    return Tag(n, "NOTE") || Tag(n, "SNOTE");
}

NoteIn NoteOf(ReaderState& s, const Record& r, const Node& n) {
    NoteIn note;
    if (n.pointer)
        note.ref = s.Use(n);
    else
        note.text = n.value;
    for (const Node& c : ChildrenOf(r, n))
        s.Drop(c.tag);
    return note;
}

// A NOTE structure as a note page: its text, or a place for the NOTE record's text.
void NoteTo(ReaderState& s, PagesIn to, const Record& r, const Node& n) {
    if (n.pointer) {
        Pending p{
            Pending::NOTE_PAGE, static_cast<std::uint32_t>(to.pages->notes.size()), s.Use(n), {}};
        to.pages->notes.emplace_back();
        to.pending->push_back(std::move(p));
    } else {
        AddNotePage(s.report, to.pages, n.value);
    }
    for (const Node& c : ChildrenOf(r, n))
        s.Drop(c.tag);
}

// A date's text: the value, with a 7.0 PHRASE added in parentheses.
Text DateText(const Record& r, const Node& date) {
    Text text = date.value;
    if (const Node* phrase = FindChild(r, date, "PHRASE"))
        text += (text.empty() ? Text(u"(") : Text(u" (")) + phrase->value + u")";
    return text;
}

// The value of a DATE line; a 7.0 PHRASE beside it is more than the fields hold.
ParsedDate DateOf(const Record& r, const Node& date) {
    ParsedDate parsed = ParseDate(date.value);
    if (FindChild(r, date, "PHRASE")) parsed.complete = false;
    return parsed;
}

Text JoinParts(std::vector<NoteIn>& parts) {
    Text text;
    for (NoteIn& part : parts) {
        if (part.text.empty()) continue;
        if (!text.empty()) text += u'\n';
        text += part.text;
    }
    return text;
}

void CitationTo(ReaderState& s, PagesIn to, const Record& r, const Node& n) {
    CitationPage c;
    std::vector<NoteIn> parts;
    Text trailer;
    std::uint32_t index = static_cast<std::uint32_t>(to.pages->citations.size());
    if (n.pointer)
        to.pending->push_back({Pending::CITATION_SOURCE, index, s.Use(n), {}});
    else if (!n.value.empty())
        parts.push_back({n.value, {}});
    Text fullPage;
    for (const Node& k : ChildrenOf(r, n)) {
        if (Tag(k, "PAGE")) {
            Text page = CollapseSpaces(k.value);
            if (page.size() > kMaxDetailChars) {
                s.report->Adjusted(kCutDetail);
                fullPage = page;
            }
            c.detail = Text(CutUnits(page, kMaxDetailChars));
            for (const Node& g : ChildrenOf(r, k))
                s.Drop(g.tag);
        } else if (Tag(k, "QUAY")) {
            TextView q = Trim(k.value);
            if (q.size() == 1 && q[0] >= u'0' && q[0] <= u'3')
                c.quality = static_cast<std::uint8_t>(q[0] - u'0' + 1);
            else
                s.report->Dropped(kBadQuality);
        } else if (Tag(k, "DATA")) {
            for (const Node& d : ChildrenOf(r, k)) {
                if (Tag(d, "DATE")) {
                    ParsedDate date = DateOf(r, d);
                    c.date = date.value;
                    if (!date.complete) {
                        s.report->Adjusted(kCitationDate);
                        trailer = kDateNotePrefix + DateText(r, d);
                    }
                } else if (Tag(d, "TEXT")) {
                    parts.push_back({d.value, {}});
                } else {
                    s.Drop(d.tag);
                }
            }
        } else if (Tag(k, "TEXT")) {
            parts.push_back({k.value, {}});
        } else if (IsNote(k)) {
            parts.push_back(NoteOf(s, r, k));
        } else {
            s.Drop(k.tag);
        }
    }
    if (!fullPage.empty()) parts.insert(parts.begin(), {u"Page: " + fullPage, {}});
    if (!trailer.empty()) parts.push_back({std::move(trailer), {}});
    bool refs = false;
    for (const NoteIn& part : parts)
        refs = refs || part.ref.Set();
    if (refs) {
        to.pending->push_back({Pending::CITATION_TEXT, index, {}, std::move(parts)});
    } else {
        Text text = WithCrLf(JoinParts(parts));
        if (text.size() > kMaxPageChars) s.report->Adjusted(kCutCitation);
        c.text = Text(CutUnits(text, kMaxPageChars));
    }
    to.pages->citations.push_back(std::move(c));
}

// The place of an event from its ADDR structure: the address lines and city, state and
// country parts, joined by ", ".
Text AddressText(const Record& r, const Node& addr) {
    Text out = CollapseSpaces(addr.value);
    for (const char* part : {"ADR1", "ADR2", "ADR3", "CITY", "STAE", "POST", "CTRY"}) {
        const Node* p = FindChild(r, addr, part);
        if (!p) continue;
        Text t = CollapseSpaces(p->value);
        if (t.empty() || out.find(t) != Text::npos) continue;
        out += (out.empty() ? Text() : Text(u", ")) + t;
    }
    return out;
}

// An event as read, before it joins the state's events.
struct ReadEvent {
    Event event;
    EventIn in;
    PagesIn Sink() { return {&event, &in.pending}; }
};

std::uint32_t Keep(ReaderState& s, ReadEvent&& e) {
    s.events.push_back(std::move(e.event));
    s.eventIns.push_back(std::move(e.in));
    return static_cast<std::uint32_t>(s.events.size() - 1);
}

// The details of an event or attribute structure. For EVEN and FACT the type is already
// chosen; `skipType` then keeps their TYPE from being noted again.
ReadEvent EventOf(ReaderState& s, const Record& r, const Node& n, int type, bool skipType,
                  bool skipValue = false) {
    ReadEvent read;
    Event& e = read.event;
    EventIn& in = read.in;
    in.line = n.line;
    e.type = static_cast<std::uint16_t>(type);
    Text valueNote, dateNote, placeNote, place;
    if (KindOf(type) == TypeKind::Attribute) {
        Text value = CollapseSpaces(n.value);
        std::size_t limit = kTypeTags[type].maxValue;
        if (value.size() > limit) {
            s.report->Adjusted(kCutValue);
            valueNote = kValueNotePrefix + value;
        }
        e.value = Text(CutUnits(value, limit));
    } else if (!skipValue) {
        TextView v = Trim(n.value);
        if (!v.empty() && !EqualsNoCase(v, "Y") && !n.pointer) {
            s.report->Adjusted(kEventText);
            AddNotePage(s.report, &e, n.value);
        }
    }
    Text address, temple;
    bool haveAddress = false;
    for (const Node& k : ChildrenOf(r, n)) {
        if (Tag(k, "DATE")) {
            ParsedDate date = DateOf(r, k);
            e.date = date.value;
            if (!date.complete) {
                s.report->Adjusted(kDateNote);
                dateNote = kDateNotePrefix + DateText(r, k);
            }
            for (const Node& g : ChildrenOf(r, k))
                if (!Tag(g, "PHRASE")) s.Drop(g.tag);
        } else if (Tag(k, "PLAC")) {
            place = CollapseSpaces(k.value);
            if (place.size() > kMaxPlaceChars) {
                s.report->Adjusted(kCutPlace);
                placeNote = kPlaceNotePrefix + place;
                place.resize(CutUnits(place, kMaxPlaceChars).size());
            }
            for (const Node& g : ChildrenOf(r, k)) {
                if (IsNote(g))
                    NoteTo(s, read.Sink(), r, g);
                else
                    s.Drop(g.tag);
            }
        } else if (Tag(k, "ADDR")) {
            address = AddressText(r, k);
            haveAddress = true;
        } else if (Tag(k, "TEMP")) {
            temple = CollapseSpaces(k.value);
        } else if (IsNote(k)) {
            NoteTo(s, read.Sink(), r, k);
        } else if (Tag(k, "SOUR")) {
            CitationTo(s, read.Sink(), r, k);
        } else if (Tag(k, "CAUS")) {
            s.report->Adjusted(kCause);
            AddNotePage(s.report, &e, u"Cause: " + k.value);
        } else if (Tag(k, "TYPE")) {
            if (!skipType) {
                s.report->Adjusted(kTypeText);
                AddNotePage(s.report, &e, u"Type: " + k.value);
            }
        } else if (Tag(k, "FAMC") && k.pointer) {
            in.family = s.Use(k);
            if (const Node* by = FindChild(r, k, "ADOP")) {
                TextView who = Trim(by->value);
                if (EqualsNoCase(who, "HUSB"))
                    in.adoptedBy = ADOPTED_BY_HUSBAND;
                else if (EqualsNoCase(who, "WIFE"))
                    in.adoptedBy = ADOPTED_BY_WIFE;
            }
        } else {
            s.Drop(k.tag);
        }
    }
    if (place.empty() && !address.empty()) {
        s.report->Adjusted(kAddressPlace);
        if (address.size() > kMaxPlaceChars) placeNote = kPlaceNotePrefix + address;
        place = Text(CutUnits(address, kMaxPlaceChars));
    } else if (place.empty() && !temple.empty()) {
        s.report->Adjusted(kTemplePlace);
        place = Text(CutUnits(temple, kMaxPlaceChars));
    } else if (haveAddress) {
        s.Drop(u"ADDR");
    }
    e.place = s.placeIds.Add(place);
    // The file's own texts go last, in a fixed order, so that an export can give them back.
    std::size_t before = e.notes.size();
    for (Text* t : {&dateNote, &valueNote, &placeNote})
        if (!t->empty()) AddNotePage(s.report, &e, std::move(*t));
    in.restorable = static_cast<std::uint8_t>(e.notes.size() - before);
    return read;
}

// Moves pages and what they still need to the end of another owner's, or for notes to
// position `noteAt` of its notes.
void MovePages(PagesIn to, Pages& from, std::vector<Pending>& pending, std::size_t noteAt) {
    std::uint32_t notes = static_cast<std::uint32_t>(from.notes.size());
    std::uint32_t citations = static_cast<std::uint32_t>(to.pages->citations.size());
    for (Pending& p : *to.pending)
        if (p.kind == Pending::NOTE_PAGE && p.index >= noteAt) p.index += notes;
    to.pages->notes.insert(to.pages->notes.begin() + static_cast<std::ptrdiff_t>(noteAt),
                           std::make_move_iterator(from.notes.begin()),
                           std::make_move_iterator(from.notes.end()));
    for (CitationPage& c : from.citations)
        to.pages->citations.push_back(std::move(c));
    for (Pending& p : pending) {
        p.index += p.kind == Pending::NOTE_PAGE ? static_cast<std::uint32_t>(noteAt) : citations;
        to.pending->push_back(std::move(p));
    }
    from = Pages();
    pending.clear();
}

// An event of a type the family file lacks, as one note: "<type>, <date>, <place>", its
// value and its notes. Its citations, and notes that are NOTE records, go to the owner.
void EventAsNote(ReaderState& s, const Record& r, const Node& n, TextView label, PagesIn owner,
                 const char* kind) {
    ReadEvent read = EventOf(s, r, n, TYPE_BIRTH, true, true);
    Event& ev = read.event;
    EventIn& e = read.in;
    Text text = Text(label);
    if (const Node* d = FindChild(r, n, "DATE")) text += u", " + DateText(r, *d);
    if (ev.place != kNone) text += u", " + s.places[ev.place];
    TextView value = Trim(n.value);
    if (!value.empty() && !EqualsNoCase(value, "Y")) text += u"\n" + Text(value);
    std::vector<bool> placeholder(ev.notes.size(), false);
    for (const Pending& p : e.pending)
        if (p.kind == Pending::NOTE_PAGE) placeholder[p.index] = true;
    // The event's own notes join the text; its date and place notes are said already.
    Pages moved;
    std::vector<Pending> pending;
    std::size_t own = ev.notes.size() - e.restorable;
    for (std::size_t i = 0; i < own; ++i) {
        if (!placeholder[i]) {
            text += u"\n" + ev.notes[i];
            continue;
        }
        for (Pending& p : e.pending)
            if (p.kind == Pending::NOTE_PAGE && p.index == i) {
                pending.push_back({Pending::NOTE_PAGE,
                                   static_cast<std::uint32_t>(moved.notes.size()),
                                   p.ref,
                                   {}});
                moved.notes.emplace_back();
            }
    }
    for (Pending& p : e.pending)
        if (p.kind != Pending::NOTE_PAGE) pending.push_back(std::move(p));
    moved.citations = std::move(ev.citations);
    AddNotePage(s.report, owner.pages, std::move(text));
    MovePages(owner, moved, pending, owner.pages->notes.size());
    s.report->Adjusted(kind);
}

// EVEN and FACT: the type named by TYPE, -1 when the family file has no such type.
int TypeOfEven(const Record& r, const Node& n) {
    const Node* type = FindChild(r, n, "TYPE");
    if (!type) return -1;
    return TypeOfName(type->value);
}

TextView EvenLabel(const Record& r, const Node& n) {
    const Node* type = FindChild(r, n, "TYPE");
    if (type && !Trim(type->value).empty()) return Trim(type->value);
    return Tag(n, "FACT") ? TextView(u"Fact") : TextView(u"Event");
}

// The person's name; the note that keeps a name the parts do not hold goes into *nameNote.
void TakeName(ReaderState& s, const Record& r, const Node& n, Person* person, PagesIn sink,
              Text* nameNote) {
    NamePieces pieces;
    pieces.value = n.value;
    for (const Node& k : ChildrenOf(r, n)) {
        if (Tag(k, "GIVN")) {
            pieces.hasGiven = true;
            pieces.given = k.value;
        } else if (Tag(k, "SURN")) {
            pieces.hasSurname = true;
            pieces.surname = k.value;
        } else if (Tag(k, "SPFX")) {
            pieces.surnamePrefix = k.value;
        } else if (Tag(k, "NSFX")) {
            pieces.hasSuffix = true;
            pieces.suffix = k.value;
        } else if (Tag(k, "NPFX")) {
            pieces.prefix = k.value;
        } else if (Tag(k, "NICK")) {
            s.report->Adjusted(kNickname);
            AddNotePage(s.report, person, u"Nickname: " + CollapseSpaces(k.value));
        } else if (IsNote(k)) {
            NoteTo(s, sink, r, k);
        } else if (Tag(k, "SOUR")) {
            CitationTo(s, sink, r, k);
        } else {
            s.Drop(k.tag);
        }
    }
    NameResult name = SplitName(pieces);
    for (int k = 0; k < PART_COUNT; ++k)
        person->name[k] = std::move(name.part[k]);
    if (name.cutParts) s.report->Adjusted(kCutName, name.cutParts);
    if (name.joinedGiven) s.report->Adjusted(kJoinedGiven);
    if (name.prefixLeft) s.report->Adjusted(kNamePrefix);
    if (name.Lossy()) {
        Text full = CollapseSpaces(n.value);
        if (!pieces.prefix.empty() && full.find(CollapseSpaces(pieces.prefix)) != 0)
            full = CollapseSpaces(pieces.prefix) + u" " + full;
        *nameNote = kNameNotePrefix + full;
    }
}

std::uint8_t PedigreeOf(const Record& r, const Node& famc) {
    const Node* pedi = FindChild(r, famc, "PEDI");
    if (!pedi) return PEDI_BIRTH;
    TextView v = Trim(pedi->value);
    if (EqualsNoCase(v, "birth")) return PEDI_BIRTH;
    if (EqualsNoCase(v, "adopted")) return PEDI_ADOPTED;
    if (EqualsNoCase(v, "sealing")) return PEDI_SEALING;
    return PEDI_OTHER;
}

void TakeIndi(ReaderState& s, const Record& r) {
    s.indis.emplace_back();
    s.persons.emplace_back();
    IndiIn& indi = s.indis.back();
    Person& person = s.persons.back();
    PagesIn sink{&person, &indi.pending};
    indi.line = r.Root().line;
    bool named = false, born = false;
    Text nameNote;
    for (const Node& n : ChildrenOf(r, r.Root())) {
        int type = -1;
        if (Tag(n, "NAME")) {
            if (!named) {
                TakeName(s, r, n, &person, sink, &nameNote);
                named = true;
            } else {
                s.report->Adjusted(kOtherName);
                AddNotePage(s.report, &person, u"Other name: " + CollapseSpaces(n.value));
                for (const Node& k : ChildrenOf(r, n)) {
                    if (Tag(k, "SOUR"))
                        CitationTo(s, sink, r, k);
                    else if (IsNote(k))
                        NoteTo(s, sink, r, k);
                }
            }
        } else if (Tag(n, "SEX")) {
            TextView v = Trim(n.value);
            person.sex = EqualsNoCase(v, "M") ? SEX_M : EqualsNoCase(v, "F") ? SEX_F : SEX_U;
        } else if (Tag(n, "FAMC") && n.pointer) {
            indi.famc.push_back({s.Use(n), PedigreeOf(r, n)});
            for (const Node& k : ChildrenOf(r, n)) {
                if (IsNote(k))
                    NoteTo(s, sink, r, k);
                else if (!Tag(k, "PEDI"))
                    s.Drop(k.tag);
            }
        } else if (Tag(n, "FAMS") && n.pointer) {
            indi.fams.push_back(s.Use(n));
            for (const Node& k : ChildrenOf(r, n)) {
                if (IsNote(k))
                    NoteTo(s, sink, r, k);
                else
                    s.Drop(k.tag);
            }
        } else if ((Tag(n, "FAMC") || Tag(n, "FAMS")) && Trim(n.value).empty()) {
            // A 7.0 void pointer: no family.
        } else if (IsNote(n)) {
            NoteTo(s, sink, r, n);
        } else if (Tag(n, "SOUR")) {
            CitationTo(s, sink, r, n);
        } else if (Tag(n, "EVEN") || Tag(n, "FACT") || (type = TypeOfTag(n.tag)) >= 0) {
            bool even = Tag(n, "EVEN") || Tag(n, "FACT");
            if (even) type = TypeOfEven(r, n);
            if (type < 0)
                EventAsNote(s, r, n, EvenLabel(r, n), sink, kOtherEvent);
            else if (type == TYPE_BIRTH && born)
                EventAsNote(s, r, n, u"Other birth", sink, kOtherBirth);
            else
                indi.events.push_back(Keep(s, EventOf(s, r, n, type, even)));
            born = born || type == TYPE_BIRTH;
        } else {
            s.Drop(n.tag);
        }
    }
    if (!nameNote.empty()) AddNotePage(s.report, &person, std::move(nameNote));
}

void TakeFam(ReaderState& s, const Record& r) {
    s.fams.emplace_back();
    FamIn& fam = s.fams.back();
    fam.line = r.Root().line;
    for (const Node& n : ChildrenOf(r, r.Root())) {
        int type = -1;
        if ((Tag(n, "HUSB") || Tag(n, "WIFE") || Tag(n, "CHIL")) && n.pointer) {
            (Tag(n, "HUSB")   ? fam.husbands
             : Tag(n, "WIFE") ? fam.wives
                              : fam.children)
                .push_back(s.Use(n));
            for (const Node& k : ChildrenOf(r, n))
                s.Drop(k.tag);
        } else if ((Tag(n, "HUSB") || Tag(n, "WIFE") || Tag(n, "CHIL")) && Trim(n.value).empty()) {
            // A 7.0 void pointer: nobody.
        } else if (IsNote(n)) {
            NoteTo(s, fam.Sink(), r, n);
        } else if (Tag(n, "SOUR")) {
            CitationTo(s, fam.Sink(), r, n);
        } else if (Tag(n, "EVEN") || Tag(n, "FACT")) {
            type = TypeOfEven(r, n);
            TypeKind kind = KindOf(type);
            if (kind == TypeKind::Couple || kind == TypeKind::Single || kind == TypeKind::Attribute)
                fam.events.push_back(Keep(s, EventOf(s, r, n, type, true)));
            else
                EventAsNote(s, r, n, EvenLabel(r, n), fam.Sink(), kOtherEvent);
        } else if ((type = TypeOfTag(n.tag)) >= 0 && KindOf(type) != TypeKind::Child) {
            fam.events.push_back(Keep(s, EventOf(s, r, n, type, false)));
        } else {
            s.Drop(n.tag);
        }
    }
}

void TakeSour(ReaderState& s, const Record& r) {
    SourIn sour;
    for (const Node& n : ChildrenOf(r, r.Root())) {
        // Source texts keep their lines: the source editor's fields are multi-line.
        if (Tag(n, "TITL"))
            sour.field[0] = n.value;
        else if (Tag(n, "AUTH"))
            sour.field[1] = n.value;
        else if (Tag(n, "PUBL"))
            sour.field[2] = n.value;
        else if (Tag(n, "ABBR"))
            sour.abbreviation = CollapseSpaces(n.value);
        else if (Tag(n, "REPO")) {
            RepoPart repo;
            if (n.pointer) repo.repo = s.Use(n);
            for (const Node& k : ChildrenOf(r, n)) {
                if (Tag(k, "CALN")) {
                    Text caln = CollapseSpaces(k.value);
                    if (!caln.empty())
                        repo.callNumbers +=
                            (repo.callNumbers.empty() ? Text() : Text(u", ")) + caln;
                    for (const Node& g : ChildrenOf(r, k))
                        s.Drop(g.tag);
                } else if (IsNote(k)) {
                    repo.notes.push_back(NoteOf(s, r, k));
                } else {
                    s.Drop(k.tag);
                }
            }
            sour.repositories.push_back(std::move(repo));
        } else if (Tag(n, "TEXT"))
            sour.texts.push_back({n.value, {}});
        else if (IsNote(n))
            sour.texts.push_back(NoteOf(s, r, n));
        else
            s.Drop(n.tag);
    }
    s.sours.push_back(std::move(sour));
}

} // namespace

void AddNotePage(Report* report, Pages* pages, Text text) {
    if (text.find_first_of(u"\r\n") != Text::npos) text = WithCrLf(text);
    if (Trim(text).empty()) return;
    if (text.size() <= kMaxPageChars) {
        pages->notes.push_back(std::move(text));
        return;
    }
    report->Adjusted(kSplitNotes);
    for (Text& page : SplitPages(text, kMaxPageChars))
        pages->notes.push_back(std::move(page));
}

bool TakeRecord(ReaderState& s, Record& r) {
    for (Node& n : r.nodes)
        if (n.pointer) {
            n.target = s.Intern(n.value);
            if (!s.xrefs[n.target].firstUse) s.xrefs[n.target].firstUse = n.line;
        }
    const Node& root = r.Root();
    RecordKind kind = RecordKind::Other;
    std::uint32_t index = kNone;
    if (Tag(root, "INDI")) {
        kind = RecordKind::Indi;
        index = static_cast<std::uint32_t>(s.indis.size());
    } else if (Tag(root, "FAM")) {
        kind = RecordKind::Fam;
        index = static_cast<std::uint32_t>(s.fams.size());
    } else if (Tag(root, "SOUR")) {
        kind = RecordKind::Sour;
        index = static_cast<std::uint32_t>(s.sours.size());
    } else if (Tag(root, "NOTE") || Tag(root, "SNOTE")) {
        kind = RecordKind::Note;
        index = static_cast<std::uint32_t>(s.notes.size());
    } else if (Tag(root, "REPO")) {
        kind = RecordKind::Repo;
        index = static_cast<std::uint32_t>(s.repoNames.size());
    }
    if (!root.xref.empty()) {
        std::uint32_t id = s.Intern(root.xref);
        XrefDef& def = s.xrefs[id];
        if (def.kind != RecordKind::Unknown)
            return s.Fail(root.line, "the identifier " + ToUtf8(root.xref) +
                                         " names two records (the first on line " +
                                         std::to_string(def.definedAt) + ")");
        def.kind = kind;
        def.index = index;
        def.definedAt = root.line;
    }
    // The header and the submitter describe the file, not the family.
    if (Tag(root, "HEAD") || Tag(root, "SUBM") || Tag(root, "SUBN")) return !s.failed;
    switch (kind) {
    case RecordKind::Indi: TakeIndi(s, r); break;
    case RecordKind::Fam: TakeFam(s, r); break;
    case RecordKind::Sour: TakeSour(s, r); break;
    case RecordKind::Note:
        s.notes.push_back(root.value);
        for (const Node& n : ChildrenOf(r, root))
            s.Drop(n.tag);
        break;
    case RecordKind::Repo: {
        const Node* name = FindChild(r, root, "NAME");
        s.repoNames.push_back(name ? name->value : Text());
        for (const Node& n : ChildrenOf(r, root))
            if (!Tag(n, "NAME")) s.Drop(n.tag);
        s.report->Adjusted(
            "repositories (REPO; their names are kept in the sources' archive field)");
        break;
    }
    default: s.Drop(root.tag); break;
    }
    return !s.failed;
}

} // namespace gedcom
