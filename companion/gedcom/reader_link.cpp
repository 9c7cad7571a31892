// Linking the records: pointers become indices, families become the Birth, Adoption and
// couple events that name their persons, and notes and citations become pages.
#include "companion/gedcom/eventtags.h"
#include "companion/gedcom/names.h"
#include "companion/gedcom/reader.h"
#include "companion/gedcom/reader_internal.h"

namespace gedcom {

namespace {

const char* const kExtraPartner = "further partners in one family (HUSB, WIFE, FAMS)";
const char* const kSameSex = "same-sex couples (the second partner is named in a note)";
const char* const kExtraBirthFamily = "further birth families of a person (FAMC)";
const char* const kOtherPedigree = "foster and other family links (FAMC with PEDI)";
const char* const kNoPartners = "family events and notes of families without partners";
const char* const kPartnership = "couples without events or children (kept by a Marriage "
                                 "without date, see its note)";
const char* const kCutCitation = "citation texts cut to 32,767 characters";
const char* const kCutSource = "source texts cut to fit (full text in the source's notes)";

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

struct Linker {
    ReaderState& s;
    FamilyData* out;

    std::string Name(std::uint32_t id) const { return "@" + ToUtf8(s.ids.NameOf(id)) + "@"; }

    // The index of the record a pointer names, which must be of the kind wanted.
    std::uint32_t Target(const Ref& ref, RecordKind want) {
        if (!ref.Set() || s.failed) return kNone;
        const XrefDef& def = s.xrefs[ref.id];
        if (def.kind != want) {
            s.Fail(ref.line, Name(ref.id) + " names " + KindName(def.kind) + " where " +
                                 KindName(want) + " belongs");
            return kNone;
        }
        return def.index;
    }

    Text NoteText(NoteIn& note) {
        if (!note.ref.Set()) return std::move(note.text);
        std::uint32_t n = Target(note.ref, RecordKind::Note);
        return n == kNone ? Text() : s.notes[n];
    }

    // Gives the pages what they still need: NOTE records' texts, sources.
    void Resolve(PagesIn in) {
        Pages& pages = *in.pages;
        bool notePages = false;
        for (Pending& p : *in.pending) {
            if (p.kind == Pending::NOTE_PAGE) {
                notePages = true;
            } else if (p.kind == Pending::CITATION_SOURCE) {
                pages.citations[p.index].source = Target(p.ref, RecordKind::Sour);
            } else {
                Text text;
                for (NoteIn& part : p.parts) {
                    Text t = NoteText(part);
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
            std::vector<const Ref*> refs(pages.notes.size(), nullptr);
            for (const Pending& p : *in.pending)
                if (p.kind == Pending::NOTE_PAGE) refs[p.index] = &p.ref;
            Pages rebuilt;
            for (std::size_t i = 0; i < pages.notes.size(); ++i) {
                if (!refs[i]) {
                    rebuilt.notes.push_back(std::move(pages.notes[i]));
                    continue;
                }
                std::uint32_t n = Target(*refs[i], RecordKind::Note);
                if (n != kNone) AddNotePage(s.report, &rebuilt, s.notes[n]);
            }
            pages.notes = std::move(rebuilt.notes);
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

    bool Run();
    void LinkSources();
};

struct FamSlots {
    std::uint32_t male = kNone, female = kNone;
    std::uint32_t extra = kNone; // the second partner of a same-sex couple
    bool hasChildren = false;
};

struct ChildLink {
    std::uint32_t family;
    std::uint8_t pedigree;
    bool used = false;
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
        for (RepoPart& repo : in.repositories) {
            Text part;
            if (repo.repo.Set()) {
                std::uint32_t r = Target(repo.repo, RecordKind::Repo);
                if (r != kNone) part = s.repoNames[r];
            }
            if (!repo.callNumbers.empty())
                part += (part.empty() ? Text() : Text(u", ")) + repo.callNumbers;
            for (NoteIn& n : repo.notes) {
                Text t = NoteText(n);
                if (!t.empty()) part += (part.empty() ? Text() : Text(u", ")) + t;
            }
            if (!part.empty()) archive += (archive.empty() ? Text() : Text(u"; ")) + part;
        }
        field[3] = archive;
        for (NoteIn& n : in.texts) {
            Text t = NoteText(n);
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

bool Linker::Run() {
    s.ids.DropIndex();
    for (std::size_t id = 0; id < s.xrefs.size(); ++id)
        if (s.xrefs[id].kind == RecordKind::Unknown)
            return s.Fail(s.xrefs[id].firstUse,
                          Name(id) + " names no record of the file (a broken pointer)");

    LinkSources();
    if (s.failed) return false;

    const std::uint32_t personCount = static_cast<std::uint32_t>(s.indis.size());
    auto sexOf = [&](std::uint32_t p) { return s.persons[p].sex; };

    // Partners of each family: HUSB and WIFE, then those who name it with FAMS.
    std::vector<FamSlots> slots(s.fams.size());
    for (std::size_t f = 0; f < s.fams.size(); ++f) {
        FamSlots& fs = slots[f];
        for (const Ref& h : s.fams[f].husbands) {
            std::uint32_t p = Target(h, RecordKind::Indi);
            if (p == kNone) continue;
            if (fs.male == kNone)
                fs.male = p;
            else if (fs.male != p)
                s.report->Adjusted(kExtraPartner);
        }
        for (const Ref& w : s.fams[f].wives) {
            std::uint32_t p = Target(w, RecordKind::Indi);
            if (p == kNone) continue;
            if (fs.female == kNone && p != fs.male)
                fs.female = p;
            else if (fs.female != p)
                s.report->Adjusted(kExtraPartner);
        }
    }
    for (std::uint32_t p = 0; p < personCount; ++p)
        for (const Ref& ref : s.indis[p].fams) {
            std::uint32_t f = Target(ref, RecordKind::Fam);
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

    // The families each person is a child of: FAMC in order, then CHIL of other families.
    std::vector<std::vector<ChildLink>> links(personCount);
    for (std::uint32_t p = 0; p < personCount; ++p)
        for (const FamLink& l : s.indis[p].famc) {
            std::uint32_t f = Target(l.family, RecordKind::Fam);
            if (f != kNone) links[p].push_back({f, l.pedigree});
        }
    for (std::uint32_t f = 0; f < s.fams.size(); ++f)
        for (const Ref& c : s.fams[f].children) {
            std::uint32_t p = Target(c, RecordKind::Indi);
            if (p == kNone) continue;
            bool known = false;
            for (const ChildLink& l : links[p])
                known = known || l.family == f;
            if (!known) links[p].push_back({f, PEDI_BIRTH});
        }
    if (s.failed) return false;
    for (std::uint32_t p = 0; p < personCount; ++p)
        for (const ChildLink& l : links[p])
            slots[l.family].hasChildren = true;

    // Events of each person; the Birth first.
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
            if (!s.eventIns[e].family.Set() || !child) continue;
            std::uint32_t f = Target(s.eventIns[e].family, RecordKind::Fam);
            std::uint8_t pedigree = type == TYPE_ADOPTION        ? PEDI_ADOPTED
                                    : type == TYPE_SEALING_CHILD ? PEDI_SEALING
                                                                 : PEDI_BIRTH;
            eventFamily[k] = take(pedigree, f);
        }
        if (s.failed) return false;
        std::size_t birthIndex = indi.events.size();
        for (std::size_t k = 0; k < indi.events.size() && birthIndex == indi.events.size(); ++k)
            if (s.events[indi.events[k]].type == TYPE_BIRTH) birthIndex = k;
        std::uint32_t birthFamily =
            birthIndex < indi.events.size() ? eventFamily[birthIndex] : kNone;
        if (birthFamily == kNone) birthFamily = take(PEDI_BIRTH, kNone);
        for (ChildLink& l : links[p])
            if (!l.used && l.pedigree == PEDI_BIRTH) {
                l.used = true;
                s.report->Adjusted(kExtraBirthFamily);
            }
        auto parents = [&](std::uint32_t f, std::uint8_t by, std::uint32_t* father,
                           std::uint32_t* mother) {
            *father = *mother = kNone;
            if (f == kNone) return;
            if (by != ADOPTED_BY_WIFE) *father = slots[f].male;
            if (by != ADOPTED_BY_HUSBAND) *mother = slots[f].female;
        };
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
        if (s.failed) return false;
    }

    // Couple events; events of a family that belong to each partner; the couple's notes.
    std::vector<bool> dropped(s.events.size(), false);
    for (std::uint32_t f = 0; f < s.fams.size(); ++f) {
        FamIn& fam = s.fams[f];
        const FamSlots& fs = slots[f];
        bool anyPartner = fs.male != kNone || fs.female != kNone;
        std::uint32_t holder = kNone;
        std::size_t holderRestorable = 0;
        for (std::uint32_t e : fam.events) {
            if (!anyPartner) {
                s.report->Dropped(kNoPartners);
                dropped[e] = true;
                continue;
            }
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
        bool keepCouple = fs.male != kNone && fs.female != kNone && !fs.hasChildren;
        if (holder == kNone && anyPartner && (keepCouple || hasPages || fs.extra != kNone)) {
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
        } else if (hasPages) {
            s.report->Dropped(kNoPartners);
        }
        fam = FamIn();
        if (s.failed) return false;
    }
    std::vector<EventIn>().swap(s.eventIns);

    // Events of families without partners go; the persons' references follow the others.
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
    return !s.failed;
}

} // namespace

bool LinkRecords(ReaderState& state, FamilyData* out) {
    Linker linker{state, out};
    return linker.Run();
}

} // namespace gedcom
