// Linking the records: pointers become indices, families become the Birth, Adoption and
// couple events that name their persons, and notes and citations become pages. A pointer
// that names no record, or one of the wrong kind, is reported with its line and left out.
#include "companion/gedcom/datevalue.h"
#include "companion/gedcom/eventtags.h"
#include "companion/gedcom/names.h"
#include "companion/gedcom/reader.h"
#include "companion/gedcom/reader_internal.h"

#include <algorithm>

namespace gedcom {

namespace {

const char* const kExtraPartner = "further partners in one family (HUSB, WIFE, FAMS)";
const char* const kSameSex = "same-sex couples (the second partner is named in a note)";
const char* const kExtraBirthFamily = "further birth families of a person (FAMC; kept in notes)";
const char* const kOtherPedigree = "foster and other family links (FAMC with PEDI)";
const char* const kPartnership = "couples without events or children (kept by a Marriage "
                                 "without date, see its note)";
const char* const kCutSource = "source texts cut to fit (full text in the source's notes)";
const char* const kChildrenOnly =
    "families of children without parents (kept in notes of the children)";
const char* const kLonePartner =
    "families of one partner and no one else (kept in a note of the partner)";
const char* const kEmptyFamily = "families that name no one (with their events and notes)";
const char* const kSameParents =
    "families with the same parents as an earlier family (one family in the family file, "
    "which knows a family by its parents)";
const char* const kOneParentAgain =
    "further families of one parent alone (a note tells their children apart)";
const char* const kSourceNoteCitations =
    "citations of notes of sources and repositories (a source has no citations)";
const char* const kRepositories =
    "repositories (REPO; their names and notes are kept in the sources' archive field)";
const char* const kEventFamily =
    "families of events other than births, adoptions and sealings (FAMC; the events name no "
    "parents)";
const char* const kNestedNoteCitations = "citations of notes within the citations of note records";
const char* const kUnusedNotes = "note records that nothing refers to";
const char* const kUnusedRepos = "repositories that no source refers to (with their names)";

// The wording carries its article because Target puts it in the middle of a sentence. Unknown
// falls under the default, but Run has turned such identifiers away before any Target call.
const char* KindName(RecordKind kind) {
    switch (kind) {
    case RecordKind::Indi: return "an individual (INDI)";
    case RecordKind::Fam: return "a family (FAM)";
    case RecordKind::Sour: return "a source (SOUR)";
    case RecordKind::Note: return "a note (NOTE)";
    case RecordKind::Repo: return "a repository (REPO)";
    default: return "a record of another kind";
    }
}

// "John Smith", or "an unnamed person".
Text NameOf(const Person& p) {
    Text name = DisplayName(p.name);
    return name.empty() ? Text(u"an unnamed person") : name;
}

struct FamSlots {
    std::uint32_t male = kNone, female = kNone;
    std::uint32_t extra = kNone; // the second partner of a same-sex couple
    std::uint32_t childCount = 0;
    std::vector<std::uint32_t> children; // only for a family without partners
    std::uint32_t sameAs = kNone;        // an earlier family of the same parents
};

struct ChildLink {
    std::uint32_t family;
    std::uint8_t pedigree;
    bool stated; // PEDI birth given in the file
    // Set once an event or a report entry accounts for the link, so that no link is turned into
    // two events.
    bool used = false;
};

struct Linker {
    ReaderState& s;
    FamilyData* out;
    std::vector<FamSlots> slots;

    std::string Name(std::uint32_t id) const { return "@" + ToUtf8(s.ids.NameOf(id)) + "@"; }

    // The index of the record a pointer names, which must be of the kind wanted; kNone, and
    // a line in the report saying that `what` was left out, when it is not.
    std::uint32_t Target(const Ref& ref, RecordKind want, const char* what) {
        if (!ref.Set()) return kNone;
        const XrefDef& def = s.xrefs[ref.id];
        if (def.kind == RecordKind::Unknown) {
            s.report->Fault(kBrokenPointer, ref.line,
                            Name(ref.id) + " names no record of the file; " + what +
                                " was left out");
            return kNone;
        }
        if (def.kind != want) {
            s.report->Fault(kWrongKind, ref.line,
                            Name(ref.id) + " names " + KindName(def.kind) + " where " +
                                KindName(want) + " belongs; " + what + " was left out");
            return kNone;
        }
        return def.index;
    }

    // The text of a note, and the NOTE record it is when it is one (else null).
    Text NoteText(NoteIn& note, NoteRec** record) {
        *record = nullptr;
        if (!note.ref.Set()) return std::move(note.text);
        std::uint32_t n = Target(note.ref, RecordKind::Note, "the note");
        if (n == kNone) return Text();
        NoteRec& rec = s.notes[n];
        rec.used = true;
        *record = &rec;
        return rec.text;
    }

    // A NOTE record's citations go with its text to whoever takes it.
    static void TakeCitations(Pages& pages, const NoteRec* rec) {
        if (rec)
            for (const CitationPage& c : rec->cites.citations)
                pages.citations.push_back(c);
    }

    // Gives the pages what they still need: NOTE records' texts, sources; and the citations
    // of those NOTE records, but for a NOTE record's own pages (`noteRecord`), whose notes'
    // citations are counted instead.
    void Resolve(PagesIn in, bool noteRecord = false) {
        Pages& pages = *in.pages;
        bool notePages = false;
        std::vector<const NoteRec*> cited; // NOTE records whose citations follow
        for (Pending& p : *in.pending) {
            if (p.kind == Pending::NOTE_PAGE) {
                notePages = true;
            } else if (p.kind == Pending::CITATION_SOURCE) {
                pages.citations[p.index].source =
                    Target(p.ref, RecordKind::Sour, "the citation's source");
            } else {
                Text text;
                for (NoteIn& part : p.parts) {
                    NoteRec* rec;
                    Text t = NoteText(part, &rec);
                    cited.push_back(rec);
                    if (t.empty()) continue;
                    if (!text.empty()) text += u'\n';
                    text += t;
                }
                text = WithCrLf(text);
                if (text.size() > kMaxPageChars) s.report->Adjusted(kCutCitation);
                pages.citations[p.index].text = Text(CutUnits(text, kMaxPageChars));
            }
        }
        if (notePages) {
            // A NOTE record's text takes its place; it may be empty, or take several pages.
            std::vector<Pending*> refs(pages.notes.size(), nullptr);
            for (Pending& p : *in.pending)
                if (p.kind == Pending::NOTE_PAGE) refs[p.index] = &p;
            Pages rebuilt;
            for (std::size_t i = 0; i < pages.notes.size(); ++i) {
                if (!refs[i]) {
                    rebuilt.notes.push_back(std::move(pages.notes[i]));
                    continue;
                }
                NoteIn note{Text(), refs[i]->ref};
                NoteRec* rec;
                Text t = NoteText(note, &rec);
                cited.push_back(rec);
                AddNotePage(s.report, &rebuilt, std::move(t));
            }
            pages.notes = std::move(rebuilt.notes);
        }
        for (const NoteRec* rec : cited) {
            if (!noteRecord)
                TakeCitations(pages, rec);
            else if (rec && !rec->cites.citations.empty())
                s.report->Dropped(kNestedNoteCitations,
                                  static_cast<std::uint32_t>(rec->cites.citations.size()));
        }
        std::vector<Pending>().swap(*in.pending);
    }

    // Names the persons of an event read from a record and gives it what it still needs.
    void Place(std::uint32_t e, std::uint32_t principal, std::uint32_t first,
               std::uint32_t second) {
        Event& ev = s.events[e];
        ev.principal = principal;
        ev.first = first;
        ev.second = second;
        Resolve({&ev, &s.eventIns[e].pending});
    }
    // An event the records did not give as such: a Birth, an undated adoption, a copy.
    std::uint32_t NewEvent(Event ev) {
        s.events.push_back(std::move(ev));
        return static_cast<std::uint32_t>(s.events.size() - 1);
    }
    // "the family of John Smith and Mary Jones"
    Text FamilyName(std::uint32_t f) const {
        const FamSlots& fs = slots[f];
        if (fs.male != kNone && fs.female != kNone)
            return u"the family of " + NameOf(s.persons[fs.male]) + u" and " +
                   NameOf(s.persons[fs.female]);
        if (fs.male != kNone || fs.female != kNone)
            return u"a family of " + NameOf(s.persons[fs.male != kNone ? fs.male : fs.female]) +
                   u" (the other parent not recorded)";
        return u"a family without parents recorded";
    }

    void Run();
    void LinkSources();
    void LinkPartners();
    void FindSameParents();
    void LinkPersons(std::vector<std::vector<ChildLink>>& links);
    void LinkFamilies(std::vector<bool>& dropped);
    Text EventText(const Event& e) const;
};

void Linker::LinkSources() {
    static const char* const kLabels[5] = {"Title", "Author", "Publisher", "Archive", "Notes"};
    for (SourIn& in : s.sours) {
        Source src;
        Text field[5];
        for (int k = 0; k < 4; ++k)
            field[k] = in.field[k];
        if (field[0].empty())
            field[0] = in.abbreviation;
        else if (!in.abbreviation.empty())
            s.Drop(u"ABBR");
        Text archive;
        auto lost = [&](const NoteRec* note) {
            if (note && !note->cites.citations.empty())
                s.report->Dropped(kSourceNoteCitations,
                                  static_cast<std::uint32_t>(note->cites.citations.size()));
        };
        for (RepoPart& repo : in.repositories) {
            Text part;
            if (repo.repo.Set()) {
                std::uint32_t r = Target(repo.repo, RecordKind::Repo, "the repository");
                if (r != kNone) {
                    RepoRec& rec = s.repos[r];
                    if (!rec.used) s.report->Adjusted(kRepositories);
                    rec.used = true;
                    part = rec.name;
                    for (NoteIn n : rec.notes) {
                        NoteRec* note;
                        Text t = NoteText(n, &note);
                        lost(note);
                        if (!t.empty()) part += (part.empty() ? Text() : Text(u", ")) + t;
                    }
                }
            }
            if (!repo.callNumbers.empty())
                part += (part.empty() ? Text() : Text(u", ")) + repo.callNumbers;
            for (NoteIn& n : repo.notes) {
                NoteRec* note;
                Text t = NoteText(n, &note);
                lost(note);
                if (!t.empty()) part += (part.empty() ? Text() : Text(u", ")) + t;
            }
            if (!part.empty()) archive += (archive.empty() ? Text() : Text(u"; ")) + part;
        }
        field[3] = archive;
        for (NoteIn& n : in.texts) {
            NoteRec* note;
            Text t = NoteText(n, &note);
            lost(note);
            if (!t.empty()) field[4] += (field[4].empty() ? Text() : Text(u"\n")) + t;
        }
        // A field longer than the editor allows is cut; its full text joins the notes.
        for (int k = 0; k < 4; ++k) {
            field[k] = WithCrLf(field[k]);
            if (field[k].size() <= kSourceFieldChars[k]) continue;
            s.report->Adjusted(kCutSource);
            field[4] += (field[4].empty() ? Text() : Text(u"\n")) + FromAscii(kLabels[k]) + u": " +
                        field[k];
            field[k] = Text(CutUnits(field[k], kSourceFieldChars[k]));
        }
        for (Text& f : field)
            f = WithCrLf(f);
        if (field[4].size() > kSourceFieldChars[4]) s.report->Adjusted(kCutSource);
        field[4] = Text(CutUnits(field[4], kSourceFieldChars[4]));
        for (int k = 0; k < 5; ++k)
            src.text[k] = std::move(field[k]);
        out->sources.push_back(std::move(src));
    }
}

// Partners of each family: HUSB and WIFE, then those who name it with FAMS.
void Linker::LinkPartners() {
    auto sexOf = [&](std::uint32_t p) { return s.persons[p].sex; };
    slots.assign(s.fams.size(), FamSlots());
    for (std::size_t f = 0; f < s.fams.size(); ++f) {
        FamSlots& fs = slots[f];
        for (const Ref& h : s.fams[f].husbands) {
            std::uint32_t p = Target(h, RecordKind::Indi, "the husband");
            if (p == kNone) continue;
            if (fs.male == kNone)
                fs.male = p;
            else if (fs.male != p)
                s.report->Adjusted(kExtraPartner);
        }
        for (const Ref& w : s.fams[f].wives) {
            std::uint32_t p = Target(w, RecordKind::Indi, "the wife");
            if (p == kNone) continue;
            if (fs.female == kNone && p != fs.male)
                fs.female = p;
            else if (fs.female != p)
                s.report->Adjusted(kExtraPartner);
        }
    }
    for (std::uint32_t p = 0; p < s.indis.size(); ++p)
        for (const Ref& ref : s.indis[p].fams) {
            std::uint32_t f = Target(ref, RecordKind::Fam, "the family link (FAMS)");
            if (f == kNone) continue;
            FamSlots& fs = slots[f];
            if (fs.male == p || fs.female == p) continue;
            bool woman = sexOf(p) == SEX_F;
            std::uint32_t& mine = woman ? fs.female : fs.male;
            std::uint32_t& other = woman ? fs.male : fs.female;
            if (mine == kNone)
                mine = p;
            else if (other == kNone && sexOf(p) == SEX_U)
                other = p;
            else
                s.report->Adjusted(kExtraPartner);
        }
    for (FamSlots& fs : slots) {
        if (fs.male == kNone || fs.female == kNone) continue;
        std::uint8_t a = sexOf(fs.male), b = sexOf(fs.female);
        if (a != b || a == SEX_U) continue;
        // Both of one sex: the first keeps the slot of that sex, the second a note.
        s.report->Adjusted(kSameSex);
        fs.extra = fs.female;
        if (a == SEX_F) {
            fs.female = fs.male;
            fs.male = kNone;
        } else {
            fs.female = kNone;
        }
    }
}

// Families of parents an earlier family has: the family file knows them as one. Of one
// parent alone, only families with children count: their children would look like full
// siblings.
void Linker::FindSameParents() {
    struct Key {
        std::uint32_t male, female, family;
        bool operator<(const Key& o) const {
            return male != o.male       ? male < o.male
                   : female != o.female ? female < o.female
                                        : family < o.family;
        }
    };
    std::vector<Key> keys;
    for (std::uint32_t f = 0; f < slots.size(); ++f) {
        const FamSlots& fs = slots[f];
        bool both = fs.male != kNone && fs.female != kNone;
        if ((fs.male == kNone && fs.female == kNone) || (!both && fs.childCount == 0)) continue;
        keys.push_back({fs.male, fs.female, f});
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t k = 1; k < keys.size(); ++k) {
        const Key &a = keys[k - 1], &b = keys[k];
        if (a.male != b.male || a.female != b.female) continue;
        FamSlots& fs = slots[b.family];
        fs.sameAs = a.family;
        s.report->Adjusted(fs.male != kNone && fs.female != kNone ? kSameParents : kOneParentAgain);
    }
}

// "Marriage, 12 MAR 1850, Barchester", its value and its notes, for a note.
Text Linker::EventText(const Event& e) const {
    Text text = FromAscii(kTypeTags[e.type].name);
    Text date = FormatDate(e.date);
    if (!date.empty()) text += u", " + date;
    if (e.place != kNone) text += u", " + s.places[e.place];
    if (!e.value.empty()) text += u": " + e.value;
    for (const Text& n : e.notes)
        text += u"\r\n" + n;
    return text;
}

// Each person's events, the Birth first, with the parents of the birth family chosen from
// the person's FAMC and the CHIL of families; further birth families are kept in notes.
void Linker::LinkPersons(std::vector<std::vector<ChildLink>>& links) {
    const std::uint32_t personCount = static_cast<std::uint32_t>(s.indis.size());
    auto parentsIn = [&](std::uint32_t f) {
        return (slots[f].male != kNone ? 1 : 0) + (slots[f].female != kNone ? 1 : 0);
    };
    for (std::uint32_t p = 0; p < personCount; ++p) {
        IndiIn& indi = s.indis[p];
        Resolve({&s.persons[p], &indi.pending});
        auto take = [&](std::uint8_t pedigree, std::uint32_t family) -> std::uint32_t {
            for (ChildLink& l : links[p])
                if (!l.used && l.pedigree == pedigree && (family == kNone || l.family == family)) {
                    l.used = true;
                    return l.family;
                }
            return family;
        };
        // Events that name their family take its link first.
        std::vector<std::uint32_t> eventFamily(indi.events.size(), kNone);
        for (std::size_t k = 0; k < indi.events.size(); ++k) {
            std::uint32_t e = indi.events[k];
            std::uint16_t type = s.events[e].type;
            bool child = type == TYPE_BIRTH || type == TYPE_ADOPTION || type == TYPE_SEALING_CHILD;
            if (!s.eventIns[e].family.Set()) continue;
            if (!child) {
                // A christening's family (CHR FAMC): the event names no parents.
                s.report->Dropped(kEventFamily);
                continue;
            }
            std::uint32_t f =
                Target(s.eventIns[e].family, RecordKind::Fam, "the event's family (FAMC)");
            std::uint8_t pedigree = type == TYPE_ADOPTION        ? PEDI_ADOPTED
                                    : type == TYPE_SEALING_CHILD ? PEDI_SEALING
                                                                 : PEDI_BIRTH;
            eventFamily[k] = take(pedigree, f);
        }
        std::size_t birthIndex = indi.events.size();
        for (std::size_t k = 0; k < indi.events.size() && birthIndex == indi.events.size(); ++k)
            if (s.events[indi.events[k]].type == TYPE_BIRTH) birthIndex = k;
        std::uint32_t birthFamily =
            birthIndex < indi.events.size() ? eventFamily[birthIndex] : kNone;
        if (birthFamily == kNone) {
            // Of several birth families the one the file calls so (PEDI birth), else the
            // one with the most parents; the first of equals.
            ChildLink* best = nullptr;
            for (ChildLink& l : links[p]) {
                if (l.used || l.pedigree != PEDI_BIRTH) continue;
                if (!best || (l.stated && !best->stated) ||
                    (l.stated == best->stated && parentsIn(l.family) > parentsIn(best->family)))
                    best = &l;
            }
            if (best) {
                best->used = true;
                birthFamily = best->family;
            }
        }
        for (ChildLink& l : links[p])
            if (!l.used && l.pedigree == PEDI_BIRTH) {
                l.used = true;
                s.report->Adjusted(kExtraBirthFamily);
                AddNotePage(s.report, &s.persons[p], u"Also a child of " + FamilyName(l.family));
            }
        auto parents = [&](std::uint32_t f, std::uint8_t by, std::uint32_t* father,
                           std::uint32_t* mother) {
            *father = *mother = kNone;
            if (f == kNone) return;
            if (by != ADOPTED_BY_WIFE) *father = slots[f].male;
            if (by != ADOPTED_BY_HUSBAND) *mother = slots[f].female;
        };
        if (birthFamily != kNone && slots[birthFamily].sameAs != kNone &&
            parentsIn(birthFamily) == 1)
            AddNotePage(
                s.report, &s.persons[p],
                u"Born into another family of " +
                    NameOf(
                        s.persons[slots[birthFamily].male != kNone ? slots[birthFamily].male
                                                                   : slots[birthFamily].female]) +
                    u" than the first the file gives (the other parent not recorded)");
        std::uint32_t father, mother;
        parents(birthFamily, ADOPTED_BY_BOTH, &father, &mother);
        std::uint32_t birth;
        if (birthIndex < indi.events.size()) {
            birth = indi.events[birthIndex];
            Place(birth, p, father, mother);
        } else {
            Event blank;
            blank.type = TYPE_BIRTH;
            blank.principal = p;
            blank.first = father;
            blank.second = mother;
            birth = NewEvent(std::move(blank));
        }
        s.persons[p].birth = birth;
        for (std::size_t k = 0; k < indi.events.size(); ++k) {
            if (k == birthIndex) continue;
            std::uint32_t e = indi.events[k];
            std::uint16_t type = s.events[e].type;
            std::uint32_t principal = p, first = kNone, second = kNone;
            if (type == TYPE_ADOPTION || type == TYPE_SEALING_CHILD) {
                bool adoption = type == TYPE_ADOPTION;
                std::uint32_t f = eventFamily[k];
                if (f == kNone) f = take(adoption ? PEDI_ADOPTED : PEDI_SEALING, kNone);
                if (f == kNone && !adoption) f = birthFamily;
                std::uint8_t by =
                    adoption ? s.eventIns[e].adoptedBy : std::uint8_t{ADOPTED_BY_BOTH};
                parents(f, by, &first, &second);
            } else if (KindOf(type) == TypeKind::Couple && s.persons[p].sex == SEX_F) {
                // A couple event on an individual: the person takes the slot of her sex.
                principal = kNone;
                first = p;
            }
            Place(e, principal, first, second);
            if (type == TYPE_DIED && s.persons[p].death == kNone) s.persons[p].death = e;
        }
        // Adoption and sealing links without their event get one, undated.
        for (ChildLink& l : links[p]) {
            if (l.used) continue;
            l.used = true;
            if (l.pedigree == PEDI_OTHER) {
                s.report->Dropped(kOtherPedigree);
                continue;
            }
            Event undated;
            undated.type = l.pedigree == PEDI_ADOPTED ? TYPE_ADOPTION : TYPE_SEALING_CHILD;
            undated.principal = p;
            parents(l.family, ADOPTED_BY_BOTH, &undated.first, &undated.second);
            NewEvent(std::move(undated));
        }
        indi = IndiIn(); // what the person's record said is no longer needed
        std::vector<ChildLink>().swap(links[p]);
    }
}

// Couple events; events of a family that belong to each partner; the couple's notes. A
// family without partners is kept in notes of its children.
void Linker::LinkFamilies(std::vector<bool>& dropped) {
    for (std::uint32_t f = 0; f < s.fams.size(); ++f) {
        FamIn& fam = s.fams[f];
        const FamSlots& fs = slots[f];
        bool anyPartner = fs.male != kNone || fs.female != kNone;
        if (!anyPartner) {
            // Its events and notes as text, in a note of each child with the siblings.
            Text told;
            for (std::uint32_t e : fam.events) {
                Place(e, kNone, kNone, kNone);
                told += u"\r\n" + EventText(s.events[e]);
                for (const CitationPage& c : s.events[e].citations)
                    fam.pages.citations.push_back(c);
                dropped[e] = true;
            }
            Resolve(fam.Sink());
            for (const Text& n : fam.pages.notes)
                told += u"\r\n" + n;
            if (fs.childCount == 0) {
                if (!fam.events.empty() || !fam.pages.notes.empty() || !fam.pages.citations.empty())
                    s.report->Dropped(kEmptyFamily);
            } else {
                s.report->Adjusted(kChildrenOnly);
                for (std::uint32_t c : fs.children) {
                    Text siblings;
                    for (std::uint32_t o : fs.children)
                        if (o != c)
                            siblings +=
                                (siblings.empty() ? Text() : Text(u", ")) + NameOf(s.persons[o]);
                    Text text = siblings.empty()
                                    ? Text(u"A child in a family without parents recorded")
                                    : u"Siblings in a family without parents recorded: " + siblings;
                    AddNotePage(s.report, &s.persons[c], text + told);
                    for (const CitationPage& cp : fam.pages.citations)
                        s.persons[c].citations.push_back(cp);
                }
            }
            fam = FamIn();
            continue;
        }
        std::uint32_t holder = kNone;
        std::size_t holderRestorable = 0;
        for (std::uint32_t e : fam.events) {
            std::uint16_t type = s.events[e].type;
            if (KindOf(type) == TypeKind::Couple) {
                Place(e, fs.male, fs.female, kNone);
                if (holder == kNone) {
                    holder = e;
                    holderRestorable = s.eventIns[e].restorable;
                }
            } else {
                Place(e, fs.male != kNone ? fs.male : fs.female, kNone, kNone);
                if (fs.male != kNone && fs.female != kNone) {
                    Event copy = s.events[e];
                    copy.principal = fs.female;
                    NewEvent(std::move(copy));
                }
            }
        }
        Resolve(fam.Sink());
        bool hasPages = !fam.pages.notes.empty() || !fam.pages.citations.empty();
        if (fs.extra != kNone)
            AddNotePage(s.report, &fam.pages,
                        u"Also a partner in this family: " + DisplayName(s.persons[fs.extra].name));
        bool both = fs.male != kNone && fs.female != kNone;
        bool keepCouple = both && fs.childCount == 0;
        if (holder == kNone && (keepCouple || hasPages || fs.extra != kNone)) {
            if (keepCouple) s.report->Adjusted(kPartnership);
            Event e;
            e.type = TYPE_MARRIAGE;
            e.principal = fs.male;
            e.first = fs.female;
            static_cast<Pages&>(e) = std::move(fam.pages);
            e.notes.push_back(kPartnershipNote);
            NewEvent(std::move(e));
        } else if (holder != kNone) {
            // The couple's notes follow the event's own; its restorable texts stay last.
            Event& e = s.events[holder];
            e.notes.insert(e.notes.end() - static_cast<std::ptrdiff_t>(holderRestorable),
                           std::make_move_iterator(fam.pages.notes.begin()),
                           std::make_move_iterator(fam.pages.notes.end()));
            for (CitationPage& c : fam.pages.citations)
                e.citations.push_back(std::move(c));
        } else if (!both && fs.childCount == 0 && fam.events.empty()) {
            // One partner and no one else: what the family says is that he or she had one.
            s.report->Adjusted(kLonePartner);
            std::uint32_t p = fs.male != kNone ? fs.male : fs.female;
            AddNotePage(s.report, &s.persons[p],
                        u"Partner in a family with no other member recorded");
        }
        fam = FamIn();
    }
}

void Linker::Run() {
    s.ids.DropIndex();
    // NOTE records' own citations first: they go with the notes wherever they are used.
    for (NoteRec& n : s.notes)
        Resolve(n.Sink(), true);

    LinkSources();
    LinkPartners();

    const std::uint32_t personCount = static_cast<std::uint32_t>(s.indis.size());
    // The families each person is a child of: FAMC in order, then CHIL of other families.
    std::vector<std::vector<ChildLink>> links(personCount);
    for (std::uint32_t p = 0; p < personCount; ++p)
        for (const FamLink& l : s.indis[p].famc) {
            std::uint32_t f = Target(l.family, RecordKind::Fam, "the family link (FAMC)");
            if (f != kNone) links[p].push_back({f, l.pedigree, l.stated});
        }
    for (std::uint32_t f = 0; f < s.fams.size(); ++f)
        for (const Ref& c : s.fams[f].children) {
            std::uint32_t p = Target(c, RecordKind::Indi, "the child");
            if (p == kNone) continue;
            bool known = false;
            for (const ChildLink& l : links[p])
                known = known || l.family == f;
            if (!known) links[p].push_back({f, PEDI_BIRTH, false});
        }
    for (std::uint32_t p = 0; p < personCount; ++p)
        for (std::size_t k = 0; k < links[p].size(); ++k) {
            FamSlots& fs = slots[links[p][k].family];
            bool again = false; // the same family twice in one person's links
            for (std::size_t j = 0; j < k; ++j)
                again = again || links[p][j].family == links[p][k].family;
            if (again) continue;
            ++fs.childCount;
            if (fs.male == kNone && fs.female == kNone) fs.children.push_back(p);
        }
    FindSameParents();

    LinkPersons(links);
    std::vector<bool> dropped(s.events.size(), false);
    LinkFamilies(dropped);
    std::vector<EventIn>().swap(s.eventIns);

    std::uint32_t unusedNotes = 0, unusedRepos = 0;
    for (const NoteRec& n : s.notes)
        unusedNotes += !n.used && !Trim(n.text).empty();
    for (const RepoRec& r : s.repos)
        unusedRepos += !r.used;
    if (unusedNotes) s.report->Dropped(kUnusedNotes, unusedNotes);
    if (unusedRepos) s.report->Dropped(kUnusedRepos, unusedRepos);

    // Events of families without partners went into notes; the persons' references follow
    // the others.
    std::vector<std::uint32_t> moved(s.events.size());
    std::uint32_t kept = 0;
    for (std::uint32_t e = 0; e < s.events.size(); ++e) {
        moved[e] = kept;
        if (e < dropped.size() && dropped[e]) continue;
        if (kept != e) s.events[kept] = std::move(s.events[e]);
        ++kept;
    }
    s.events.resize(kept);
    for (Person& person : s.persons) {
        if (person.birth != kNone) person.birth = moved[person.birth];
        if (person.death != kNone) person.death = moved[person.death];
    }
    out->persons = std::move(s.persons);
    out->events = std::move(s.events);
    out->places = std::move(s.places);
}

} // namespace

void LinkRecords(ReaderState& state, FamilyData* out) {
    Linker linker{state, out, {}};
    linker.Run();
}

} // namespace gedcom
