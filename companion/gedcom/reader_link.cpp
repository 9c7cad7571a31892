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
const char* const kSplitNotes = "notes longer than a page (split into several pages)";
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
    std::vector<Text> names; // identifier text by number, for messages

    // The index of the record a pointer names, which must be of the kind wanted.
    std::uint32_t Target(const Ref& ref, RecordKind want) {
        if (!ref.Set() || s.failed) return kNone;
        const XrefDef& def = s.xrefs[ref.id];
        if (def.kind != want) {
            s.Fail(ref.line, ToUtf8(names[ref.id]) + " names " + KindName(def.kind) + " where " +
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

    void AddNote(Pages* to, Text raw) {
        Text text = raw.find_first_of(u"\r\n") == Text::npos ? std::move(raw) : WithCrLf(raw);
        if (Trim(text).empty()) return;
        if (text.size() > kMaxPageChars) {
            s.report->Adjusted(kSplitNotes);
            for (Text& page : SplitPages(text, kMaxPageChars))
                to->notes.push_back(std::move(page));
            return;
        }
        to->notes.push_back(std::move(text));
    }

    CitationPage Citation(CitationIn& in) {
        CitationPage c = std::move(in.page);
        c.source = in.source.Set() ? Target(in.source, RecordKind::Sour) : kNone;
        Text text;
        for (NoteIn& part : in.parts) {
            Text t = NoteText(part);
            if (t.empty()) continue;
            text += (text.empty() ? Text() : Text(u"\n")) + t;
        }
        if (!in.trailer.empty()) text += (text.empty() ? Text() : Text(u"\n")) + in.trailer;
        text = WithCrLf(text);
        if (text.size() > kMaxPageChars) s.report->Adjusted(kCutCitation);
        c.text = Text(CutUnits(text, kMaxPageChars));
        return c;
    }

    // Notes, then the reader's own notes, then the restorable texts; then the citations.
    // Takes the texts out of `in`.
    void Finish(PagesIn& in, Pages* to, std::vector<Text> extra = {}) {
        for (NoteIn& n : in.notes)
            AddNote(to, NoteText(n));
        for (Text& g : in.generated)
            AddNote(to, std::move(g));
        for (Text& g : extra)
            AddNote(to, std::move(g));
        for (Text& g : in.restorable)
            AddNote(to, std::move(g));
        for (CitationIn& c : in.citations)
            to->citations.push_back(Citation(c));
        in = PagesIn();
    }

    // A new event of the contents, taking the texts out of `in` (a copy when `keep`).
    std::uint32_t AddEvent(EventIn& in, std::uint16_t type, std::uint32_t principal,
                           std::uint32_t first, std::uint32_t second, bool keep = false) {
        Event e;
        e.type = type;
        e.principal = principal;
        e.first = first;
        e.second = second;
        e.date = in.date;
        if (keep) {
            EventIn copy = in;
            e.place = std::move(copy.place);
            e.value = std::move(copy.value);
            Finish(copy, &e);
        } else {
            e.place = std::move(in.place);
            e.value = std::move(in.value);
            Finish(in, &e);
        }
        out->events.push_back(std::move(e));
        return static_cast<std::uint32_t>(out->events.size() - 1);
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
    names.resize(s.xrefs.size());
    for (const auto& [text, id] : s.ids)
        names[id] = text;
    for (std::size_t id = 0; id < s.xrefs.size(); ++id)
        if (s.xrefs[id].kind == RecordKind::Unknown)
            return s.Fail(s.xrefs[id].firstUse,
                          ToUtf8(names[id]) + " names no record of the file (a broken pointer)");

    LinkSources();
    if (s.failed) return false;

    const std::uint32_t personCount = static_cast<std::uint32_t>(s.indis.size());
    out->persons.resize(personCount);
    for (std::uint32_t p = 0; p < personCount; ++p) {
        for (int k = 0; k < PART_COUNT; ++k)
            out->persons[p].name[k] = s.indis[p].name[k];
        out->persons[p].sex = s.indis[p].sex;
    }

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
            bool woman = s.indis[p].sex == SEX_F;
            std::uint32_t& mine = woman ? fs.female : fs.male;
            std::uint32_t& other = woman ? fs.male : fs.female;
            if (mine == kNone)
                mine = p;
            else if (other == kNone && s.indis[p].sex == SEX_U)
                other = p;
            else
                s.report->Adjusted(kExtraPartner);
        }
    for (FamSlots& fs : slots) {
        if (fs.male == kNone || fs.female == kNone) continue;
        std::uint8_t a = s.indis[fs.male].sex, b = s.indis[fs.female].sex;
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
        Person& person = out->persons[p];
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
            const EventIn& e = indi.events[k];
            bool child =
                e.type == TYPE_BIRTH || e.type == TYPE_ADOPTION || e.type == TYPE_SEALING_CHILD;
            if (!e.family.Set() || !child) continue;
            std::uint32_t f = Target(e.family, RecordKind::Fam);
            std::uint8_t pedigree = e.type == TYPE_ADOPTION        ? PEDI_ADOPTED
                                    : e.type == TYPE_SEALING_CHILD ? PEDI_SEALING
                                                                   : PEDI_BIRTH;
            eventFamily[k] = take(pedigree, f);
        }
        if (s.failed) return false;
        EventIn blank;
        std::size_t birthIndex = indi.events.size();
        for (std::size_t k = 0; k < indi.events.size() && birthIndex == indi.events.size(); ++k)
            if (indi.events[k].type == TYPE_BIRTH) birthIndex = k;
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
        person.birth = AddEvent(birthIndex < indi.events.size() ? indi.events[birthIndex] : blank,
                                TYPE_BIRTH, p, father, mother);
        for (std::size_t k = 0; k < indi.events.size(); ++k) {
            if (k == birthIndex) continue;
            EventIn& e = indi.events[k];
            std::uint32_t principal = p, first = kNone, second = kNone;
            if (e.type == TYPE_ADOPTION || e.type == TYPE_SEALING_CHILD) {
                bool adoption = e.type == TYPE_ADOPTION;
                std::uint32_t f = eventFamily[k];
                if (f == kNone) f = take(adoption ? PEDI_ADOPTED : PEDI_SEALING, kNone);
                if (f == kNone && !adoption) f = birthFamily;
                parents(f, adoption ? e.adoptedBy : std::uint8_t{ADOPTED_BY_BOTH}, &first, &second);
            } else if (KindOf(e.type) == TypeKind::Couple) {
                // A couple event on an individual: the person takes the slot of his or her sex.
                if (indi.sex == SEX_F) {
                    principal = kNone;
                    first = p;
                }
            }
            std::uint16_t type = e.type;
            std::uint32_t index = AddEvent(e, type, principal, first, second);
            if (type == TYPE_DIED && person.death == kNone) person.death = index;
        }
        // Adoption and sealing links without their event get one, undated.
        for (ChildLink& l : links[p]) {
            if (l.used) continue;
            l.used = true;
            if (l.pedigree == PEDI_OTHER) {
                s.report->Dropped(kOtherPedigree);
                continue;
            }
            parents(l.family, ADOPTED_BY_BOTH, &father, &mother);
            EventIn undated;
            AddEvent(undated, l.pedigree == PEDI_ADOPTED ? TYPE_ADOPTION : TYPE_SEALING_CHILD, p,
                     father, mother);
        }
        Finish(indi, &person);
        indi = IndiIn(); // what the person's record said is no longer needed
        std::vector<ChildLink>().swap(links[p]);
        if (s.failed) return false;
    }

    // Couple events; events of a family that belong to each partner; the couple's notes.
    for (std::uint32_t f = 0; f < s.fams.size(); ++f) {
        FamIn& fam = s.fams[f];
        const FamSlots& fs = slots[f];
        bool anyPartner = fs.male != kNone || fs.female != kNone;
        std::uint32_t holder = kNone;
        std::size_t holderRestorable = 0;
        for (EventIn& e : fam.events) {
            if (!anyPartner) {
                s.report->Dropped(kNoPartners);
                continue;
            }
            if (KindOf(e.type) == TypeKind::Couple) {
                std::size_t restorable = e.restorable.size();
                std::uint32_t index = AddEvent(e, e.type, fs.male, fs.female, kNone);
                if (holder == kNone) {
                    holder = index;
                    holderRestorable = restorable;
                }
            } else {
                bool both = fs.male != kNone && fs.female != kNone;
                if (fs.male != kNone) AddEvent(e, e.type, fs.male, kNone, kNone, both);
                if (fs.female != kNone) AddEvent(e, e.type, fs.female, kNone, kNone);
            }
        }
        bool hasPages = !fam.notes.empty() || !fam.generated.empty() || !fam.citations.empty();
        std::vector<Text> extra;
        if (fs.extra != kNone)
            extra.push_back(u"Also a partner in this family: " +
                            DisplayName(out->persons[fs.extra].name));
        bool keepCouple = fs.male != kNone && fs.female != kNone && !fs.hasChildren;
        if (holder == kNone && anyPartner && (keepCouple || hasPages || !extra.empty())) {
            if (keepCouple) s.report->Adjusted(kPartnership);
            extra.push_back(kPartnershipNote);
            Event e;
            e.type = TYPE_MARRIAGE;
            e.principal = fs.male;
            e.first = fs.female;
            Finish(fam, &e, std::move(extra));
            out->events.push_back(std::move(e));
        } else if (holder != kNone) {
            // The couple's notes follow the event's own; its restorable texts stay last.
            Event& e = out->events[holder];
            Pages couple;
            Finish(fam, &couple, std::move(extra));
            e.notes.insert(e.notes.end() - static_cast<std::ptrdiff_t>(holderRestorable),
                           couple.notes.begin(), couple.notes.end());
            for (CitationPage& c : couple.citations)
                e.citations.push_back(std::move(c));
        } else if (hasPages) {
            s.report->Dropped(kNoPartners);
        }
        fam = FamIn();
        if (s.failed) return false;
    }
    return !s.failed;
}

} // namespace

bool LinkRecords(ReaderState& state, FamilyData* out) {
    Linker linker{state, out, {}};
    return linker.Run();
}

} // namespace gedcom
