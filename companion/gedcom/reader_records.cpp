// Taking each GEDCOM record apart into what the family file can hold: individuals with
// their names, events and attributes, families with their couple events and children,
// sources, notes and repositories. Pointers stay identifiers until the records are linked.
// Every substructure is either taken or counted in the report as left out.
#include "companion/gedcom/datevalue.h"
#include "companion/gedcom/eventtags.h"
#include "companion/gedcom/names.h"
#include "companion/gedcom/reader.h"
#include "companion/gedcom/reader_internal.h"

namespace gedcom {

// These prefixes mark texts kept because a field could not hold them. EventAsNote looks for
// kPlaceNotePrefix at the start of pages that EventOf wrote, so both must use the same constant.
const char16_t kDateNotePrefix[] = u"GEDCOM date: ";
const char16_t kPlaceNotePrefix[] = u"GEDCOM place: ";
const char16_t kValueNotePrefix[] = u"GEDCOM value: ";
const char16_t kNameNotePrefix[] = u"GEDCOM name: ";
const char16_t kPartnershipNote[] =
    u"Partnership only: no marriage or other event of the couple is recorded.";
const char16_t kChildrenNote[] = u"Number of children: ";
const char16_t kMarriagesNote[] = u"Number of marriages: ";
// EventOf compares an ordinance's inline notes with this text and does not take a note that equals
// it, so a change of wording changes what is skipped on reading.
const char16_t kNoDetailsNote[] = u"Nothing more is recorded of this ordinance.";

const char* const kDuplicateXref =
    "identifiers of two records (the second read under a new identifier)";
const char* const kBrokenPointer = "pointers that name no record (the links left out)";
const char* const kWrongKind = "pointers to a record of the wrong kind (the links left out)";
const char* const kCutCitation = "citation texts cut to 32,767 characters";

// Turns an identifier into an index of xrefs. The vector grows by one entry just when a new id
// equals its size, so it relies on ids being handed out in sequence from 0; a gap would leave
// xrefs[id] out of range.
std::uint32_t ReaderState::Intern(TextView xref) {
    std::uint32_t id = ids.Intern(xref);
    if (id == xrefs.size()) xrefs.emplace_back();
    return id;
}

// A pointer may come before the record it names. Interning gives both the same id whichever is
// read first, and the line is kept so that the link can still be traced to its place in the file.
Ref ReaderState::Use(const Node& node) {
    Ref ref;
    ref.id = Intern(node.value);
    ref.line = node.line;
    return ref;
}

void ReaderState::Drop(TextView tag) {
    report->Dropped(TagKind(ToUtf8(tag)));
}

// Counts the direct children only; what lies deeper is not counted one by one here. Call it for a
// structure whose own value was taken but whose substructures were not looked at.
void ReaderState::DropChildren(const Record& r, const Node& n) {
    for (const Node& c : ChildrenOf(r, n))
        Drop(c.tag);
}

namespace {

// The kinds the report counts; one place for their texts.
const char* const kCutPlace = "places cut to 120 characters (full text in a note)";
const char* const kCutValue = "attribute values cut to their longest length (full text in a note)";
const char* const kCutName =
    "name parts cut to 20 characters, suffixes to 10 (full name in a note)";
const char* const kJoinedGiven = "more than three given names (the rest joined into the third)";
const char* const kNamePrefix = "name prefixes (NPFX; the name is kept in a note)";
const char* const kNameWords =
    "names whose pieces (GIVN, SURN, NSFX) differ from their NAME line (the NAME line kept in "
    "a note)";
const char* const kNickname = "nicknames (kept in notes)";
const char* const kOtherName = "further names of a person (kept in notes)";
const char* const kDateNote = "dates the date fields cannot hold (kept in notes)";
const char* const kCause = "causes of events (kept in notes)";
const char* const kTypeText = "descriptions of events (TYPE; kept in notes)";
const char* const kEventText = "texts of events (kept in notes)";
const char* const kOtherEvent = "events of types the family file lacks (kept in notes)";
const char* const kCountFacts = "numbers of children and of marriages (NCHI, NMR; kept in notes)";
const char* const kAddressPlace = "addresses used as places (no PLAC)";
const char* const kTemplePlace = "LDS temples used as places (no PLAC)";
// The figure in this text is separate from kMaxDetailChars, which does the cutting, so a changed
// limit needs a changed text. The same holds for the other kinds that quote a length.
const char* const kCutDetail = "citation pages cut to 248 characters (full text in the citation)";
const char* const kCitationDate =
    "citation dates the date fields cannot hold (kept in the citation)";
const char* const kBadQuality = "QUAY (qualities other than 0 to 3)";
const char* const kOtherBirth = "further births of a person (kept in notes)";
const char* const kNoteCitations =
    "citations of notes (kept as citations of what the note belongs to)";
const char* const kSplitNotes = "notes longer than a page (split into several pages)";

bool Tag(const Node& n, std::string_view tag) {
    return TagIs(n.tag, tag);
}

bool IsNote(const Node& n) {
    return Tag(n, "NOTE") || Tag(n, "SNOTE");
}

// A 7.0 void pointer ("@VOID@") or an empty value: names no record.
bool Void(const Node& n) {
    // Both tests are needed: a line that is no pointer but carries text is not void, and callers
    // let it fall through to their later branches.
    return !n.pointer && Trim(n.value).empty();
}

// Declared ahead because the functions call each other: NoteOf hands a note's citations to
// CitationTo, and CitationTo reads a citation's notes through NoteOf. The null `cites` passed
// there ends the recursion after one round.
void CitationTo(ReaderState& s, PagesIn to, const Record& r, const Node& n);
void NoteTo(ReaderState& s, PagesIn to, const Record& r, const Node& n);

// A 7.0 void pointer (FAMC @VOID@ and the like) names no record: its notes go to the owner
// (when it has pages), what else it says has no record to go with.
void TakeVoid(ReaderState& s, const Record& r, const Node& n, PagesIn* owner) {
    // Set by the first child that cannot be kept, so the structure is reported once however many
    // such children it has. With a null owner the notes count as such children too.
    bool rest = false;
    for (const Node& c : ChildrenOf(r, n)) {
        if (owner && (c.tag == u"NOTE" || c.tag == u"SNOTE"))
            NoteTo(s, *owner, r, c);
        else
            rest = true;
    }
    if (rest)
        s.report->Dropped(ToUtf8(n.tag) +
                          " @VOID@ (links to no record, with what they say of the link)");
}

// A NOTE structure as a text or a NOTE record to be read later; its citations go to `cites`.
NoteIn NoteOf(ReaderState& s, const Record& r, const Node& n, PagesIn* cites) {
    // Just one of the two members is filled: ref for a pointer, text otherwise. Callers tell the
    // cases apart with ref.Set().
    NoteIn note;
    if (n.pointer)
        note.ref = s.Use(n);
    else
        note.text = n.value;
    for (const Node& c : ChildrenOf(r, n)) {
        // A null `cites` means the caller has no place for citations, so they fall to the branch
        // below and are counted as left out.
        if (Tag(c, "SOUR") && cites) {
            s.report->Adjusted(kNoteCitations);
            CitationTo(s, *cites, r, c);
        } else {
            s.Drop(c.tag);
        }
    }
    return note;
}

// A NOTE structure as a note page: its text, or a place for the NOTE record's text. Its
// citations become the owner's.
void NoteTo(ReaderState& s, PagesIn to, const Record& r, const Node& n) {
    // The owner itself is passed as `cites`, so the note's citations are already on the owner
    // before the note page is added. That does not disturb the page index taken below, since
    // CitationTo adds no note pages.
    NoteIn note = NoteOf(s, r, n, &to);
    if (note.ref.Set()) {
        // The index is the size before the empty page is added, so it names that page. With two
        // notes present the placeholder becomes notes[2], and the record's text keeps the note's
        // place in the file's order.
        Pending p{
            Pending::NOTE_PAGE, static_cast<std::uint32_t>(to.pages->notes.size()), note.ref, {}};
        to.pages->notes.emplace_back();
        to.pending->push_back(std::move(p));
    } else {
        // Inline text may add no page when it is blank, or several when it is long, so callers
        // must not assume that one NOTE makes one page.
        AddNotePage(s.report, to.pages, std::move(note.text));
    }
}

// A DATE line with its 7.0 PHRASE; its other substructures are left out.
DateRead DateOf(ReaderState& s, const Record& r, const Node& date) {
    // The first PHRASE wins; a further one is counted as left out like other substructures.
    const Node* phrase = nullptr;
    for (const Node& g : ChildrenOf(r, date)) {
        if (Tag(g, "PHRASE") && !phrase)
            phrase = &g;
        else
            s.Drop(g.tag);
    }
    TextView p = phrase ? TextView(phrase->value) : TextView();
    // A null pointer tells ReadDate that there is no PHRASE at all, which differs from a PHRASE
    // with an empty value.
    return ReadDate(date.value, phrase ? &p : nullptr, s.version7);
}

// Empty parts add no line break: "a", "" and "b" give "a\nb". A part that is still a reference has
// no text and would vanish here, so CitationTo calls this only when no part is one.
Text JoinParts(std::vector<NoteIn>& parts) {
    Text text;
    for (NoteIn& part : parts) {
        if (part.text.empty()) continue;
        if (!text.empty()) text += u'\n';
        text += part.text;
    }
    return text;
}

// Builds the citation apart from the owner and appends it last. Its text is put together from
// parts in file order, with the full page reference put in front and an unreadable date at the
// end.
void CitationTo(ReaderState& s, PagesIn to, const Record& r, const Node& n) {
    CitationPage c;
    std::vector<NoteIn> parts;
    Text trailer;
    // The citation is pushed only at the end, but its index is needed earlier for pending entries.
    // It stays right because nothing in between adds a citation to this owner: notes are read with
    // a null `cites`.
    std::uint32_t index = static_cast<std::uint32_t>(to.pages->citations.size());
    if (n.pointer)
        to.pending->push_back({Pending::CITATION_SOURCE, index, s.Use(n), {}});
    else if (!n.value.empty())
        parts.push_back({n.value, {}});
    Text fullPage;
    for (const Node& k : ChildrenOf(r, n)) {
        if (Tag(k, "PAGE")) {
            Text page = CollapseSpaces(k.value);
            // A page reference of 300 characters is cut in `detail`, while the whole goes to the
            // front of the citation text as "Page: ...". The copy must be taken before the cut.
            if (page.size() > kMaxDetailChars) {
                s.report->Adjusted(kCutDetail);
                fullPage = page;
            }
            c.detail = Text(CutUnits(page, kMaxDetailChars));
            s.DropChildren(r, k);
        } else if (Tag(k, "QUAY")) {
            TextView q = Trim(k.value);
            // The value is stored one higher than written: QUAY 0 becomes 1 and QUAY 3 becomes 4.
            // So a stated quality of 0 is never stored as 0. A longer value such as "10" fails the
            // length test and is reported.
            if (q.size() == 1 && q[0] >= u'0' && q[0] <= u'3')
                c.quality = static_cast<std::uint8_t>(q[0] - u'0' + 1);
            else
                s.report->Dropped(kBadQuality);
            s.DropChildren(r, k);
        } else if (Tag(k, "DATA")) {
            for (const Node& d : ChildrenOf(r, k)) {
                if (Tag(d, "DATE")) {
                    DateRead date = DateOf(s, r, d);
                    // What the reader could make of the date is stored even when it is incomplete;
                    // the wording then goes to the end of the citation text as well.
                    c.date = date.date.value;
                    if (!date.date.complete) {
                        s.report->Adjusted(kCitationDate);
                        trailer = kDateNotePrefix + date.text;
                    }
                } else if (Tag(d, "TEXT")) {
                    parts.push_back({d.value, {}});
                    s.DropChildren(r, d);
                } else {
                    s.Drop(d.tag);
                }
            }
        } else if (Tag(k, "TEXT")) {
            parts.push_back({k.value, {}});
            s.DropChildren(r, k);
        } else if (IsNote(k)) {
            // A citation's notes join its text; citations of those notes have nowhere to go.
            parts.push_back(NoteOf(s, r, k, nullptr));
        } else {
            s.Drop(k.tag);
        }
    }
    if (!fullPage.empty()) parts.insert(parts.begin(), {u"Page: " + fullPage, {}});
    if (!trailer.empty()) parts.push_back({std::move(trailer), {}});
    bool refs = false;
    for (const NoteIn& part : parts)
        refs = refs || part.ref.Set();
    // One NOTE record among the parts is enough to put off the whole text, because its words
    // belong between the others. All parts then wait in order in the pending entry, and the
    // citation is stored with no text yet.
    if (refs) {
        to.pending->push_back({Pending::CITATION_TEXT, index, {}, std::move(parts)});
    } else {
        // Line breaks are converted before the length is tested, because each one grows to two
        // characters and counts towards the limit.
        Text text = WithCrLf(JoinParts(parts));
        if (text.size() > kMaxPageChars) s.report->Adjusted(kCutCitation);
        c.text = Text(CutUnits(text, kMaxPageChars));
    }
    to.pages->citations.push_back(std::move(c));
}

// The place of an event from its ADDR structure: the address lines and city, state and
// country parts, joined by ", ". Its other substructures are left out.
Text AddressText(ReaderState& s, const Record& r, const Node& addr) {
    // The order here is the order in the result, whatever order the file uses.
    static const char* const kParts[] = {"ADR1", "ADR2", "ADR3", "CITY", "STAE", "POST", "CTRY"};
    Text out = CollapseSpaces(addr.value);
    for (const char* part : kParts) {
        const Node* p = FindChild(r, addr, part);
        if (!p) continue;
        Text t = CollapseSpaces(p->value);
        // A part already in the text is not repeated. With the value "12 Main St, Springfield", a
        // CITY of "Springfield" adds nothing and a STAE of "IL" gives "12 Main St, Springfield,
        // IL". The test is a plain, case-sensitive substring search.
        if (t.empty() || out.find(t) != Text::npos) continue;
        out += (out.empty() ? Text() : Text(u", ")) + t;
    }
    // The loop above looked parts up by name, so this second pass finds the children it did not
    // look for and counts them.
    for (const Node& c : ChildrenOf(r, addr)) {
        bool part = false;
        for (const char* name : kParts)
            part = part || Tag(c, name);
        if (!part) s.Drop(c.tag);
    }
    return out;
}

// An event as read, before it joins the state's events.
struct ReadEvent {
    Event event;
    EventIn in;
    // The result points into this object. Ask for a new sink after the object has been moved, and
    // do not use an old one once Keep has taken the event.
    PagesIn Sink() { return {&event, &in.pending}; }
};

// Events and eventIns grow together here, so one index serves both. Adding to either alone would
// pair events with the wrong pending data; persons and families keep only the returned index.
std::uint32_t Keep(ReaderState& s, ReadEvent&& e) {
    s.events.push_back(std::move(e.event));
    s.eventIns.push_back(std::move(e.in));
    return static_cast<std::uint32_t>(s.events.size() - 1);
}

// The details of an event or attribute structure. For EVEN and FACT the type is already
// chosen; `skipType` then keeps their TYPE from being noted again.
ReadEvent EventOf(ReaderState& s, const Record& r, const Node& n, int type, bool skipType,
                  bool skipValue = false) {
    // Everything is gathered in a local event, so the caller decides whether to store it with Keep
    // or, as EventAsNote does, to turn it into a note.
    ReadEvent read;
    Event& e = read.event;
    EventIn& in = read.in;
    in.line = n.line;
    e.type = static_cast<std::uint16_t>(type);
    Text valueNote, dateNote, placeNote, place;
    // The line's value belongs in the field only for attributes. For other events a value is at
    // most a remark and becomes a note, unless it is just "Y", which states no more than that the
    // event happened.
    if (KindOf(type) == TypeKind::Attribute) {
        Text value = CollapseSpaces(n.value);
        std::size_t limit = kTypeTags[type].maxValue;
        if (value.size() > limit) {
            s.report->Adjusted(kCutValue);
            // The note holds the whole value, so it is set before the cut. It is added only at the
            // end, together with the date and place notes.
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
            DateRead date = DateOf(s, r, k);
            e.date = date.date.value;
            if (!date.date.complete) {
                s.report->Adjusted(kDateNote);
                dateNote = kDateNotePrefix + date.text;
            }
        } else if (Tag(k, "PLAC")) {
            place = CollapseSpaces(k.value);
            if (place.size() > kMaxPlaceChars) {
                s.report->Adjusted(kCutPlace);
                placeNote = kPlaceNotePrefix + place;
                // Cut after placeNote has copied the full text; in the other order the note would
                // hold the cut place too.
                place.resize(CutUnits(place, kMaxPlaceChars).size());
            }
            for (const Node& g : ChildrenOf(r, k)) {
                if (IsNote(g))
                    NoteTo(s, read.Sink(), r, g);
                else
                    s.Drop(g.tag);
            }
        } else if (Tag(k, "ADDR")) {
            // ADDR and TEMP are only remembered here, because a PLAC may still follow them. The
            // choice among the three is made after the loop.
            address = AddressText(s, r, k);
            haveAddress = true;
        } else if (Tag(k, "TEMP")) {
            temple = CollapseSpaces(k.value);
            s.DropChildren(r, k);
        } else if (IsNote(k)) {
            // The standard note is skipped only when it is inline, matches exactly and has no
            // substructures. With a citation below it, it is taken like any other note, so the
            // citation is not lost.
            if (!(IsOrdinance(type) && !k.pointer && k.value == kNoDetailsNote &&
                  k.firstChild == kNoNode))
                NoteTo(s, read.Sink(), r, k);
        } else if (Tag(k, "SOUR")) {
            CitationTo(s, read.Sink(), r, k);
        } else if (Tag(k, "CAUS")) {
            s.report->Adjusted(kCause);
            AddNotePage(s.report, &e, u"Cause: " + k.value);
            s.DropChildren(r, k);
        } else if (Tag(k, "TYPE")) {
            // A TYPE that only names the type itself says nothing more.
            if (!skipType && !EqualsNoCase(Trim(k.value), kTypeTags[type].name)) {
                s.report->Adjusted(kTypeText);
                AddNotePage(s.report, &e, u"Type: " + k.value);
            }
            s.DropChildren(r, k);
        } else if (Tag(k, "FAMC") && k.pointer) {
            // The family is kept as a reference for linking. ADOP then says which partner adopted;
            // a value other than HUSB or WIFE leaves adoptedBy as it was.
            in.family = s.Use(k);
            for (const Node& g : ChildrenOf(r, k)) {
                if (!Tag(g, "ADOP")) {
                    s.Drop(g.tag);
                    continue;
                }
                TextView who = Trim(g.value);
                if (EqualsNoCase(who, "HUSB"))
                    in.adoptedBy = ADOPTED_BY_HUSBAND;
                else if (EqualsNoCase(who, "WIFE"))
                    in.adoptedBy = ADOPTED_BY_WIFE;
                s.DropChildren(r, g);
            }
        } else if (Tag(k, "FAMC") && Void(k)) {
            PagesIn sink = read.Sink();
            TakeVoid(s, r, k, &sink);
        } else if (Tag(k, "HUSB") || Tag(k, "WIFE")) {
            // The partners' ages at a family event.
            if (!Trim(k.value).empty()) s.Drop(k.tag);
            s.DropChildren(r, k);
        } else {
            s.Drop(k.tag);
        }
    }
    // The order of preference is PLAC, then ADDR, then TEMP. An address longer than the place
    // field is cut, and its full text goes to the place note.
    if (place.empty() && !address.empty()) {
        s.report->Adjusted(kAddressPlace);
        if (address.size() > kMaxPlaceChars) placeNote = kPlaceNotePrefix + address;
        place = Text(CutUnits(address, kMaxPlaceChars));
    } else if (place.empty() && !temple.empty()) {
        s.report->Adjusted(kTemplePlace);
        place = Text(CutUnits(temple, kMaxPlaceChars));
    } else if (haveAddress) {
        // Reached when PLAC gave the place, or when the ADDR had no text to offer and no temple
        // stood in. The address is then counted as left out.
        s.Drop(u"ADDR");
    }
    // A temple is counted as left out unless the place says the same. This covers both a PLAC and
    // an address that won over it, and a PLAC that merely repeats the temple raises no report.
    if (!temple.empty() && place != CutUnits(temple, kMaxPlaceChars)) s.Drop(u"TEMP");
    e.place = s.placeIds.Add(place);
    // The file's own texts go last, in a fixed order, so that an export can give them back.
    std::size_t before = e.notes.size();
    // The order is date, value, place. Nothing may add a note after this loop, because
    // `restorable` describes the last pages of the list.
    for (Text* t : {&dateNote, &valueNote, &placeNote})
        if (!t->empty()) AddNotePage(s.report, &e, std::move(*t));
    // Counts pages, not texts: a date note on one page and a place note split over two give 3.
    // EventAsNote uses the number to tell these pages from the event's own notes.
    in.restorable = static_cast<std::uint8_t>(e.notes.size() - before);
    return read;
}

// Moves pages and what they still need to the end of another owner's, or for notes to
// position `noteAt` of its notes.
void MovePages(PagesIn to, Pages& from, std::vector<Pending>& pending, std::size_t noteAt) {
    std::uint32_t notes = static_cast<std::uint32_t>(from.notes.size());
    std::uint32_t citations = static_cast<std::uint32_t>(to.pages->citations.size());
    // Existing placeholders at or after the insertion point move up. When two notes are inserted
    // at position 2, a placeholder at 3 becomes 5 and one at 1 stays. This must run before the
    // incoming entries are appended, or those would be shifted as well.
    for (Pending& p : *to.pending)
        if (p.kind == Pending::NOTE_PAGE && p.index >= noteAt) p.index += notes;
    to.pages->notes.insert(to.pages->notes.begin() + static_cast<std::ptrdiff_t>(noteAt),
                           std::make_move_iterator(from.notes.begin()),
                           std::make_move_iterator(from.notes.end()));
    for (CitationPage& c : from.citations)
        to.pages->citations.push_back(std::move(c));
    for (Pending& p : pending) {
        // An incoming index counts from the start of its own list. Note 0 inserted at position 2
        // becomes 2; citation 1 added to an owner that had four becomes 5.
        p.index += p.kind == Pending::NOTE_PAGE ? static_cast<std::uint32_t>(noteAt) : citations;
        to.pending->push_back(std::move(p));
    }
    from = Pages();
    pending.clear();
}

// An event of a type the family file lacks, as one note: "<label>, <date>, <place>", its
// value (unless the label holds it) and its notes. Its citations, and notes that are NOTE
// records, go to the owner.
void EventAsNote(ReaderState& s, const Record& r, const Node& n, TextView label, PagesIn owner,
                 const char* kind, bool valueInLabel = false) {
    // The type only steers the reading here, as the event is never given to Keep. The two flags
    // stop EventOf from adding TYPE and the value as notes; the value is appended further down.
    ReadEvent read = EventOf(s, r, n, TYPE_BIRTH, true, true);
    Event& ev = read.event;
    EventIn& e = read.in;
    Text text = Text(label);
    if (const Node* d = FindChild(r, n, "DATE")) {
        // A date the fields hold in its standard words, else as the file gave it.
        const Node* phrase = FindChild(r, *d, "PHRASE");
        TextView p = phrase ? TextView(phrase->value) : TextView();
        DateRead date = ReadDate(d->value, phrase ? &p : nullptr, s.version7);
        Text words = date.date.complete ? FormatDate(date.date.value) : date.text;
        if (!words.empty()) text += u", " + words;
    }
    // The whole place, also where the event's field would have cut it.
    Text place = ev.place != kNone ? s.places[ev.place] : Text();
    // Only the pages counted by `restorable` are searched, so a note of the file that happens to
    // begin with the same words is not taken for the place.
    for (std::size_t i = ev.notes.size() - e.restorable; i < ev.notes.size(); ++i)
        if (ev.notes[i].compare(0, TextView(kPlaceNotePrefix).size(), kPlaceNotePrefix) == 0)
            place = ev.notes[i].substr(TextView(kPlaceNotePrefix).size());
    if (!place.empty()) text += u", " + place;
    TextView value = Trim(n.value);
    // With the label "Journey", the place "Boston", no date and the value "With family", the text
    // becomes "Journey, Boston", a line break and "With family".
    if (!valueInLabel && !value.empty() && !EqualsNoCase(value, "Y")) text += u"\n" + Text(value);
    // A placeholder page is empty until its NOTE record is known, so it cannot be joined to the
    // text now. It is marked here and handed to the owner as a page of its own.
    std::vector<bool> placeholder(ev.notes.size(), false);
    for (const Pending& p : e.pending)
        if (p.kind == Pending::NOTE_PAGE) placeholder[p.index] = true;
    // The event's own notes join the text; its date and place notes are said already.
    Pages moved;
    std::vector<Pending> pending;
    // Leaves out the date and place notes at the end of the list, whose content is in the text
    // already.
    std::size_t own = ev.notes.size() - e.restorable;
    for (std::size_t i = 0; i < own; ++i) {
        if (!placeholder[i]) {
            text += u"\n" + ev.notes[i];
            continue;
        }
        for (Pending& p : e.pending)
            if (p.kind == Pending::NOTE_PAGE && p.index == i) {
                // The page gets a new index in `moved`. If the event's notes are text,
                // placeholder, text, both texts are joined to the note and the placeholder goes
                // from index 1 to 0.
                pending.push_back({Pending::NOTE_PAGE,
                                   static_cast<std::uint32_t>(moved.notes.size()),
                                   p.ref,
                                   {}});
                moved.notes.emplace_back();
            }
    }
    // Entries for citations keep their index, because the whole citation list moves over unchanged
    // below.
    for (Pending& p : e.pending)
        if (p.kind != Pending::NOTE_PAGE) pending.push_back(std::move(p));
    moved.citations = std::move(ev.citations);
    // Added before MovePages is called, so that the insertion point, the end of the owner's notes,
    // lies after this text and the event's NOTE records follow it.
    AddNotePage(s.report, owner.pages, std::move(text));
    MovePages(owner, moved, pending, owner.pages->notes.size());
    s.report->Adjusted(kind);
}

// NCHI and NMR: a note "Number of children: 3, <date>, <place>" that an export writes back
// as the structure it came from.
void CountAsNote(ReaderState& s, const Record& r, const Node& n, PagesIn owner) {
    // The number is part of the label, which is why EventAsNote is told not to append the value
    // again.
    Text label = (Tag(n, "NCHI") ? kChildrenNote : kMarriagesNote) + CollapseSpaces(n.value);
    EventAsNote(s, r, n, label, owner, kCountFacts, true);
}

// EVEN and FACT: the type named by TYPE, -1 when the family file has no such type.
int TypeOfEven(const Record& r, const Node& n) {
    const Node* type = FindChild(r, n, "TYPE");
    if (!type) return -1;
    return TypeOfName(type->value);
}

// The returned view points into the record's node, or to a fixed word when TYPE is absent or
// blank, so it must not outlive the record.
TextView EvenLabel(const Record& r, const Node& n) {
    const Node* type = FindChild(r, n, "TYPE");
    if (type && !Trim(type->value).empty()) return Trim(type->value);
    return Tag(n, "FACT") ? TextView(u"Fact") : TextView(u"Event");
}

bool IsPiece(const Node& n) {
    return Tag(n, "GIVN") || Tag(n, "SURN") || Tag(n, "SPFX") || Tag(n, "NSFX") || Tag(n, "NPFX");
}

// The person's name; the note that keeps a name the parts do not hold goes into *nameNote.
void TakeName(ReaderState& s, const Record& r, const Node& n, Person* person, PagesIn sink,
              Text* nameNote) {
    NamePieces pieces;
    pieces.value = n.value;
    for (const Node& k : ChildrenOf(r, n)) {
        if (Tag(k, "GIVN")) {
            // The flags tell SplitName apart a piece that is absent from one that is present but
            // empty.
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
            // NoteTo and CitationTo have dealt with the children themselves. Going on to
            // DropChildren below would report as left out what was just taken.
            continue;
        } else if (Tag(k, "SOUR")) {
            CitationTo(s, sink, r, k);
            continue;
        } else {
            s.Drop(k.tag);
            continue;
        }
        s.DropChildren(r, k);
    }
    NameResult name = SplitName(pieces);
    for (int k = 0; k < PART_COUNT; ++k)
        person->name[k] = std::move(name.part[k]);
    if (name.cutParts) s.report->Adjusted(kCutName, name.cutParts);
    if (name.joinedGiven) s.report->Adjusted(kJoinedGiven);
    if (name.prefixLeft) s.report->Adjusted(kNamePrefix);
    // A lossy name is not reported under this kind too. The note itself depends on NeedsNote
    // alone.
    if (name.otherWords && !name.Lossy()) s.report->Adjusted(kNameWords);
    // Handed back rather than added, because TakeIndi puts it after all of the person's other
    // notes.
    if (name.NeedsNote()) *nameNote = NameNote(pieces);
}

// A further NAME: a note "Other name: <value> (<type>)", with the pieces that say more than
// the value and nicknames; its notes and citations become the person's.
void TakeOtherName(ReaderState& s, const Record& r, const Node& n, Person* person, PagesIn sink) {
    s.report->Adjusted(kOtherName);
    Text value = CollapseSpaces(n.value);
    Text text = u"Other name: " + value;
    if (const Node* type = FindChild(r, n, "TYPE"))
        if (!Trim(type->value).empty()) text += u" (" + CollapseSpaces(type->value) + u")";
    // The slashes around the surname would hide matches: "John /Smith/ Jr" is compared as "John
    // Smith Jr". A SURN of "Smith" then adds nothing, while a GIVN of "Johnny" adds the line
    // "GIVN: Johnny". A nickname is written even when the name contains it.
    Text plain = value;
    for (char16_t& c : plain)
        if (c == u'/') c = u' ';
    plain = CollapseSpaces(plain);
    for (const Node& k : ChildrenOf(r, n)) {
        if (Tag(k, "SOUR")) {
            CitationTo(s, sink, r, k);
        } else if (IsNote(k)) {
            NoteTo(s, sink, r, k);
        } else if (IsPiece(k) || Tag(k, "NICK")) {
            Text piece = CollapseSpaces(k.value);
            if (!piece.empty() && (Tag(k, "NICK") || plain.find(piece) == Text::npos))
                text += u"\n" + Text(k.tag) + u": " + piece;
            s.DropChildren(r, k);
        } else if (!Tag(k, "TYPE")) {
            s.Drop(k.tag);
        }
    }
    AddNotePage(s.report, person, std::move(text));
}

// A word other than the three tested, or an empty value, gives PEDI_OTHER; it is not taken for
// birth. Only a link without a PEDI line keeps the birth default set in TakeIndi.
std::uint8_t PedigreeOf(ReaderState& s, const Record& r, const Node& pedi) {
    s.DropChildren(r, pedi);
    TextView v = Trim(pedi.value);
    if (EqualsNoCase(v, "birth")) return PEDI_BIRTH;
    if (EqualsNoCase(v, "adopted")) return PEDI_ADOPTED;
    if (EqualsNoCase(v, "sealing")) return PEDI_SEALING;
    return PEDI_OTHER;
}

void TakeIndi(ReaderState& s, const Record& r) {
    // Indis and persons grow together, so one index serves both. The references and the sink below
    // point into the two vectors, so nothing may be added to either until this record is finished.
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
            if (!named)
                TakeName(s, r, n, &person, sink, &nameNote);
            else
                TakeOtherName(s, r, n, &person, sink);
            named = true;
        } else if (Tag(n, "SEX")) {
            TextView v = Trim(n.value);
            // A value other than M or F, such as X or an empty one, is read as SEX_U.
            person.sex = EqualsNoCase(v, "M") ? SEX_M : EqualsNoCase(v, "F") ? SEX_F : SEX_U;
            s.DropChildren(r, n);
        } else if (Tag(n, "FAMC") && n.pointer) {
            FamLink link{s.Use(n), PEDI_BIRTH, false};
            for (const Node& k : ChildrenOf(r, n)) {
                if (IsNote(k)) {
                    NoteTo(s, sink, r, k);
                } else if (Tag(k, "PEDI")) {
                    link.pedigree = PedigreeOf(s, r, k);
                    // Separates a link where the file says birth from one that merely has the
                    // default: both have PEDI_BIRTH, but only the first is `stated`.
                    link.stated = link.pedigree == PEDI_BIRTH;
                } else {
                    s.Drop(k.tag);
                }
            }
            indi.famc.push_back(link);
        } else if (Tag(n, "FAMS") && n.pointer) {
            indi.fams.push_back(s.Use(n));
            for (const Node& k : ChildrenOf(r, n)) {
                if (IsNote(k))
                    NoteTo(s, sink, r, k);
                else
                    s.Drop(k.tag);
            }
        } else if ((Tag(n, "FAMC") || Tag(n, "FAMS")) && Void(n)) {
            TakeVoid(s, r, n, &sink);
        } else if (IsNote(n)) {
            NoteTo(s, sink, r, n);
        } else if (Tag(n, "SOUR")) {
            CitationTo(s, sink, r, n);
        } else if (Tag(n, "NCHI") || Tag(n, "NMR")) {
            CountAsNote(s, r, n, sink);
        } else if (Tag(n, "INIL")) {
            // Handled by name before the general lookup of tags, so it becomes a labelled note
            // whatever TypeOfTag would say of it.
            EventAsNote(s, r, n, u"LDS-Initiatory", sink, kOtherEvent);
        } else if (Tag(n, "EVEN") || Tag(n, "FACT") || (type = TypeOfTag(n.tag)) >= 0) {
            // For EVEN and FACT the condition above stops before TypeOfTag, so `type` is still -1
            // here and has to come from their TYPE line.
            bool even = Tag(n, "EVEN") || Tag(n, "FACT");
            if (even) type = TypeOfEven(r, n);
            if (type < 0)
                EventAsNote(s, r, n, EvenLabel(r, n), sink, kOtherEvent);
            else if (type == TYPE_BIRTH && born)
                EventAsNote(s, r, n, u"Other birth", sink, kOtherBirth);
            else
                indi.events.push_back(Keep(s, EventOf(s, r, n, type, even)));
            // Also set by an EVEN whose TYPE names a birth. The first birth in file order stays
            // the event, and later ones become notes.
            born = born || type == TYPE_BIRTH;
        } else {
            s.Drop(n.tag);
        }
    }
    // Added after the loop, so the full name comes behind the notes and placeholders gathered from
    // the record.
    if (!nameNote.empty()) AddNotePage(s.report, &person, std::move(nameNote));
}

void TakeFam(ReaderState& s, const Record& r) {
    s.fams.emplace_back();
    FamIn& fam = s.fams.back();
    fam.line = r.Root().line;
    for (const Node& n : ChildrenOf(r, r.Root())) {
        int type = -1;
        // Each pointer is kept in file order, even if a family names two husbands; nothing is
        // checked or chosen while reading.
        if ((Tag(n, "HUSB") || Tag(n, "WIFE") || Tag(n, "CHIL")) && n.pointer) {
            (Tag(n, "HUSB")   ? fam.husbands
             : Tag(n, "WIFE") ? fam.wives
                              : fam.children)
                .push_back(s.Use(n));
            s.DropChildren(r, n);
        } else if ((Tag(n, "HUSB") || Tag(n, "WIFE") || Tag(n, "CHIL")) && Void(n)) {
            // Without an owner, notes on such a link are reported as left out with the rest,
            // unlike those of a person's void FAMC or FAMS.
            TakeVoid(s, r, n, nullptr);
        } else if (IsNote(n)) {
            NoteTo(s, fam.Sink(), r, n);
        } else if (Tag(n, "SOUR")) {
            CitationTo(s, fam.Sink(), r, n);
        } else if (Tag(n, "NCHI")) {
            CountAsNote(s, r, n, fam.Sink());
        } else if (Tag(n, "EVEN") || Tag(n, "FACT")) {
            type = TypeOfEven(r, n);
            // The type may be -1 here, so KindOf has to accept that and answer with none of the
            // three kinds tested below. An EVEN that names a child's event also ends as a note of
            // the family.
            TypeKind kind = KindOf(type);
            if (kind == TypeKind::Couple || kind == TypeKind::Single || kind == TypeKind::Attribute)
                fam.events.push_back(Keep(s, EventOf(s, r, n, type, true)));
            else
                EventAsNote(s, r, n, EvenLabel(r, n), fam.Sink(), kOtherEvent);
        } else if ((type = TypeOfTag(n.tag)) >= 0 && KindOf(type) != TypeKind::Child) {
            // A child's event given by its own tag does not get here: it is counted as left out,
            // where the same event written as EVEN would be kept in a note.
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
        if (Tag(n, "TITL")) {
            sour.field[0] = n.value;
        } else if (Tag(n, "AUTH")) {
            sour.field[1] = n.value;
        } else if (Tag(n, "PUBL")) {
            sour.field[2] = n.value;
        } else if (Tag(n, "ABBR")) {
            sour.abbreviation = CollapseSpaces(n.value);
        } else if (Tag(n, "REPO")) {
            RepoPart repo;
            // A REPO without a pointer still makes an entry, with its reference unset, so its call
            // numbers and notes are kept.
            if (n.pointer) repo.repo = s.Use(n);
            for (const Node& k : ChildrenOf(r, n)) {
                if (Tag(k, "CALN")) {
                    // Several call numbers share one field: "A1" and "B2" become "A1, B2", and
                    // blank ones leave no stray comma.
                    Text caln = CollapseSpaces(k.value);
                    if (!caln.empty())
                        repo.callNumbers +=
                            (repo.callNumbers.empty() ? Text() : Text(u", ")) + caln;
                    s.DropChildren(r, k);
                } else if (IsNote(k)) {
                    repo.notes.push_back(NoteOf(s, r, k, nullptr));
                } else {
                    s.Drop(k.tag);
                }
            }
            sour.repositories.push_back(std::move(repo));
            // The children were handled in the loop above, so the DropChildren at the end must be
            // passed over.
            continue;
        } else if (Tag(n, "TEXT")) {
            // TEXT and NOTE go into one list in file order. A NOTE record is a reference there
            // until its text is known.
            sour.texts.push_back({n.value, {}});
        } else if (IsNote(n)) {
            sour.texts.push_back(NoteOf(s, r, n, nullptr));
            continue;
        } else {
            s.Drop(n.tag);
            continue;
        }
        s.DropChildren(r, n);
    }
    s.sours.push_back(std::move(sour));
}

void TakeNoteRecord(ReaderState& s, const Record& r) {
    s.notes.emplace_back();
    NoteRec& note = s.notes.back();
    // The text is stored as it stands, without the page splitting of AddNotePage.
    note.text = r.Root().value;
    for (const Node& n : ChildrenOf(r, r.Root())) {
        if (Tag(n, "SOUR")) {
            s.report->Adjusted(kNoteCitations);
            CitationTo(s, note.Sink(), r, n);
        } else {
            s.Drop(n.tag);
        }
    }
}

void TakeRepo(ReaderState& s, const Record& r) {
    s.repos.emplace_back();
    RepoRec& repo = s.repos.back();
    for (const Node& n : ChildrenOf(r, r.Root())) {
        // The first NAME with text is taken. After an empty one the next may still fill the field,
        // and later ones are counted as left out.
        if (Tag(n, "NAME") && repo.name.empty()) {
            repo.name = n.value;
            s.DropChildren(r, n);
        } else if (IsNote(n)) {
            repo.notes.push_back(NoteOf(s, r, n, nullptr));
        } else {
            s.Drop(n.tag);
        }
    }
}

} // namespace

void AddNotePage(Report* report, Pages* pages, Text text) {
    // Must come before the length test, since the conversion can push a text over the page limit.
    if (text.find_first_of(u"\r\n") != Text::npos) text = WithCrLf(text);
    // Blank text adds no page, so callers may pass what they have without testing it first.
    if (Trim(text).empty()) return;
    if (text.size() <= kMaxPageChars) {
        pages->notes.push_back(std::move(text));
        return;
    }
    // Counted once for each text, however many pages it gives.
    report->Adjusted(kSplitNotes);
    for (Text& page : SplitPages(text, kMaxPageChars))
        pages->notes.push_back(std::move(page));
}

void TakeRecord(ReaderState& s, Record& r) {
    const Node& root = r.Root();
    // A record with no branch below keeps Other and kNone. Its identifier is still entered, so a
    // pointer to it finds a defined entry and not an unknown one.
    RecordKind kind = RecordKind::Other;
    std::uint32_t index = kNone;
    if (Tag(root, "INDI")) {
        kind = RecordKind::Indi;
        // The size before the record is added, which is the position the matching Take function
        // will fill. That function must add exactly one entry for the index to hold.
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
        index = static_cast<std::uint32_t>(s.repos.size());
    }
    if (!root.xref.empty()) {
        // An earlier pointer may have made this entry already, still without a kind. The reference
        // is used only inside this block, because reading the record interns more identifiers,
        // which can move the vector.
        XrefDef& def = s.xrefs[s.Intern(root.xref)];
        if (def.kind == RecordKind::Unknown) {
            def.kind = kind;
            def.index = index;
            def.definedAt = root.line;
        } else {
            // The first record keeps the identifier; this one is read as a record of its
            // own, which no pointer of the file names.
            s.report->Fault(kDuplicateXref, root.line,
                            "the identifier " + ToUtf8(root.xref) +
                                " is also that of the record on line " +
                                std::to_string(def.definedAt) +
                                "; pointers to it name that one, and this record was read "
                                "under a new identifier");
        }
    }
    // The header and the submitter describe the file, not the family.
    if (Tag(root, "HEAD") || Tag(root, "SUBM") || Tag(root, "SUBN")) return;
    switch (kind) {
    case RecordKind::Indi: TakeIndi(s, r); break;
    case RecordKind::Fam: TakeFam(s, r); break;
    case RecordKind::Sour: TakeSour(s, r); break;
    case RecordKind::Note: TakeNoteRecord(s, r); break;
    case RecordKind::Repo: TakeRepo(s, r); break;
    // An unsupported record is counted once by its tag; its contents are not counted one by one.
    default: s.Drop(root.tag); break;
    }
}

} // namespace gedcom
