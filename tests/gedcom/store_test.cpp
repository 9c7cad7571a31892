// Import and export through the record layer: what an import writes keeps every invariant
// of persons, events, event lists, pages and sources, and a family file exported and
// imported again is the same family file.
#include "companion/gedcom/eventtags.h"
#include "companion/gedcom/writer.h"
#include "store/citations.h"
#include "store/eventlists.h"
#include "store/events.h"
#include "store/notes.h"
#include "store/persons.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/sources.h"
#include "tests/gedcom/canonical.h"
#include "tests/gedcom/store_fixture.h"
#include "values/dates.h"
#include "values/eventtypes.h"

#include <map>

using namespace gedcom;

namespace {

// Puts GEDCOM contents into real family files and checks them in two ways: ExpectInvariants walks
// the raw records in g_stores, and Contents reads the whole file back as FamilyData. Both work on
// the family file that is open, so they come after Import or Write, which leave it open. Export
// tests then write Contents as GEDCOM, read that text and store it in a second family file to
// compare. The last test needs no device, as it compares two constant tables.
std::vector<CEOID> AllRecords(int store) {
    std::vector<CEOID> out;
    HANDLE h = g_stores[store];
    DWORD n = GetRecordCount(h);
    // Records come out in the store's own sort order, which the page check below depends on. A
    // position whose seek gives 0 is left out.
    for (DWORD i = 0; i < n; ++i)
        if (CEOID r = SeekToIndex(h, i)) out.push_back(r);
    return out;
}

// The ids are copied out before the list is freed, so the result stays valid. A list that can't be
// read gives an empty vector, which ExpectInvariants reports as a failure.
std::vector<CEOID> ListOf(CEOID person) {
    EventList list;
    std::vector<CEOID> out;
    if (ReadEventList(person, &list)) out.assign(list.entries, list.entries + list.count);
    FreeEventList(&list);
    return out;
}

// What the screens keep true of every person, event, list and page.
void ExpectInvariants() {
    // A failed ASSERT leaves this function but not the test that called it, which goes on with its
    // next statement.
    std::vector<CEOID> persons = AllRecords(STORE_PERSON);
    std::vector<CEOID> events = AllRecords(STORE_EVENT);
    ASSERT_FALSE(persons.empty());
    // How many times each event names each person.
    std::map<std::pair<CEOID, CEOID>, int> named;
    for (CEOID e : events) {
        EventLinks links;
        ASSERT_TRUE(ReadEventLinksOf(e, &links));
        ASSERT_LT(links.type, 50);
        // One event can name a person in more than one slot, so the links are counted rather than
        // kept as a set. Empty slots hold kNoPerson and are passed over.
        for (CEOID p : {links.principal, links.first, links.second})
            if (p != kNoPerson) {
                EXPECT_NE(0xFFFFFFFFu, IndexOfRecord(g_stores[STORE_PERSON], p));
                ++named[{p, e}];
            }
    }
    for (CEOID p : persons) {
        SCOPED_TRACE(p);
        DWORD birth = 0, death = 0;
        ASSERT_EQ(0u, ReadLongProperty(g_stores[STORE_PERSON], p, kPersonBirth, &birth));
        ASSERT_EQ(0u, ReadLongProperty(g_stores[STORE_PERSON], p, kPersonDeath, &death));
        EventLinks links;
        // A Birth is required of every person, while a Death may be missing and is checked below
        // when there is one.
        ASSERT_TRUE(ReadEventLinksOf(birth, &links));
        EXPECT_EQ(1, links.type);
        EXPECT_EQ(p, links.principal);
        std::vector<CEOID> list = ListOf(p);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(birth, list[0]); // the person's own Birth first
        if (death != kNoEvent) {
            ASSERT_TRUE(ReadEventLinksOf(death, &links));
            EXPECT_EQ(2, links.type);
            EXPECT_EQ(p, links.principal);
        }
        // Once per slot that names the person, nothing else, in date order after entry 0.
        std::map<CEOID, int> inList;
        for (CEOID e : list)
            ++inList[e];
        for (const auto& [e, n] : inList) {
            // An event that doesn't name this person has no entry in the map, so the lookup gives
            // 0 and the comparison fails. The zero entry it adds leaves the total below unchanged.
            int expected = named[std::make_pair(p, e)];
            EXPECT_EQ(expected, n) << "event " << e;
        }
        // The loop above sees listed events only. The total finds those missing from the list:
        // with three links to a person and two events listed once each, the loop passes but 3 is
        // not 2.
        int total = 0;
        for (const auto& [key, n] : named)
            if (key.first == p) total += n;
        EXPECT_EQ(total, static_cast<int>(list.size()));
        // Starts at 2 so that entry 0, the Birth, is not compared; it stands first whatever its
        // date. Positions in the event store stand for date order, and equal ones are allowed
        // because an event naming the person twice is listed twice.
        for (std::size_t k = 2; k < list.size(); ++k)
            EXPECT_LE(IndexOfRecord(g_stores[STORE_EVENT], list[k - 1]),
                      IndexOfRecord(g_stores[STORE_EVENT], list[k]));
    }
    // Pages: numbered from 0 for each owner, owned by an existing person or event.
    for (int store : {STORE_NOTE, STORE_CITATION}) {
        // Made anew for each store, so notes and citations of the same owner are numbered apart.
        std::map<CEOID, WORD> next;
        for (CEOID page : AllRecords(store)) {
            RecordProps props;
            ASSERT_NE(0u, ReadRecordProps(g_stores[store], page, 0, nullptr, g_recordHeap, &props));
            CEOID owner = PropLong(props, 0x13, 0);
            // The default 0xFFFF turns a missing number or kind into a failure, where 0 would pass
            // as a first page or as a person's page.
            WORD number = PropWord(props, 0x10012, 0xFFFF);
            WORD kind = PropWord(props, 0x20012, 0xFFFF);
            // The count goes up with each page met, so the pages of an owner must come as 0, 1, 2
            // in store order. A gap, a repeated number or a wrong order fails here.
            EXPECT_EQ(next[owner]++, number);
            // Kind 0 means the owner is a person, kind 1 an event; this picks the store to look
            // in.
            int ownerStore = kind == 0 ? STORE_PERSON : STORE_EVENT;
            EXPECT_LE(kind, 1);
            EXPECT_NE(0xFFFFFFFFu, IndexOfRecord(g_stores[ownerStore], owner));
            if (store == STORE_CITATION) {
                CEOID source = PropLong(props, kCitationSource, 0);
                // A source of -1 marks a citation that names no source, which is allowed. Any
                // other value must be a record of the source store.
                if (source != static_cast<CEOID>(-1)) {
                    EXPECT_NE(0xFFFFFFFFu, IndexOfRecord(g_stores[STORE_SOURCE], source));
                }
                // Nothing may be set above the low six bits.
                EXPECT_EQ(0, PropWord(props, kCitationQuality, 0) & ~0x3F);
            }
            FreeRecordProps(&props);
        }
    }
}

// Each of these must give at least one person, because ExpectInvariants does not accept an empty
// person store.
const char* const kFiles[] = {"names.ged",           "events.ged",          "families.ged",
                              "notes_sources.ged",   "unknown.ged",         "gedcom7.ged",
                              "charset_ansel.ged",   "faults/pointers.ged", "faults/two_famc.ged",
                              "faults/families.ged", "faults/names.ged",    "faults/counts.ged",
                              "faults/standard.ged"};

TEST_F(GedcomStoreTest, ImportedFamilyFilesKeepTheScreensInvariants) {
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        Import(L"Imported", file);
        ExpectInvariants();
    }
}

TEST_F(GedcomStoreTest, TheFamilyFileHoldsWhatTheFileSaid) {
    Import(L"Families", "families.ged");
    FamilyData d = Contents();
    // Read a second time without the store, to give the counts that the stored contents must
    // match.
    ReadResult original = ReadFile("families.ged");
    // The person store sorts by name; with these names its order is known.
    auto find = [&](const char16_t* given) {
        for (std::uint32_t p = 0; p < d.persons.size(); ++p)
            if (d.persons[p].name[PART_GIVEN1] == given) return p;
        ADD_FAILURE() << "no " << ToUtf8(given);
        return kNone;
    };
    std::uint32_t ambrose = find(u"Ambrose"), lavinia = find(u"Lavinia");
    std::uint32_t percival = find(u"Percival"), foundling = find(u"Foundling");
    // In FamilyData the parents are positions in d.persons, not record ids, so they compare
    // directly with what find gave.
    const Event& birth = d.events[d.persons[percival].birth];
    EXPECT_EQ(ambrose, birth.first);
    EXPECT_EQ(lavinia, birth.second);
    EXPECT_EQ(EncodeDate(1880, 4, 1), birth.date.date1);
    bool adopted = false;
    for (const Event& e : d.events)
        adopted = adopted || (e.type == TYPE_ADOPTION && e.principal == foundling &&
                              e.first == ambrose && e.second == lavinia);
    EXPECT_TRUE(adopted);
    // Equal counts show that storing neither lost nor added an event or a person.
    EXPECT_EQ(original.data.events.size(), d.events.size());
    EXPECT_EQ(original.data.persons.size(), d.persons.size());
}

TEST_F(GedcomStoreTest, ExportedAndImportedAgainIsTheSameFamilyFile) {
    for (const char* file : kFiles)
        for (bool version7 : {false, true}) {
            SCOPED_TRACE(std::string(file) + (version7 ? " as 7.0" : " as 5.5.1"));
            Import(L"First", file);
            // The export starts from the stored contents, not from the file as read. Both texts
            // compared below then come from contents that passed through the stores and took on
            // their sort order.
            FamilyData first = Contents();
            WriteInfo info;
            info.version7 = version7;
            Report report;
            std::string text = WriteGedcom(first, info, &report);
            EXPECT_TRUE(report.dropped.empty()) << FormatReport(report);
            ReadResult back = ReadBytes(text);
            ASSERT_TRUE(back.ok) << Describe(back.error);
            EXPECT_TRUE(back.report.faults.empty()) << FormatReport(back.report);
            Write(L"Second", back.data);
            ExpectInvariants();
            FamilyData second = Contents();
            EXPECT_EQ(Canonical(first), Canonical(second));
            Report again;
            EXPECT_EQ(text, WriteGedcom(second, info, &again));
            // The second file is still open and has to be closed before it is deleted. Both names
            // are used again in the next pass.
            CloseFamilyFile();
            DeleteFamilyFile(L"First");
            DeleteFamilyFile(L"Second");
        }
}

TEST_F(GedcomStoreTest, AParentLoopIsWrittenWithEveryLink) {
    // Two persons each named as the other's father: no order puts parents first.
    ReadResult r = ReadBytes(Gedcom("0 @I1@ INDI\n1 NAME Ouro /Boros/\n1 SEX M\n1 FAMC @F2@\n"
                                    "1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Rex /Boros/\n1 SEX M\n"
                                    "1 FAMC @F1@\n1 FAMS @F2@\n0 @F1@ FAM\n1 HUSB @I1@\n"
                                    "1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"));
    // Person 1 is a child of F2, whose husband is person 2, and person 2 a child of F1, whose
    // husband is person 1.
    ASSERT_TRUE(r.ok) << Describe(r.error);
    Write(L"Loop", r.data);
    ExpectInvariants();
    FamilyData d = Contents();
    ASSERT_EQ(2u, d.persons.size());
    // Each Birth must name the other person as father. The two checks mirror each other, so they
    // hold whichever person the store sorts first.
    EXPECT_EQ(1u, d.events[d.persons[0].birth].first);
    EXPECT_EQ(0u, d.events[d.persons[1].birth].first);
}

TEST(GedcomTypes, TheGedcomTableMatchesTheProgramsTable) {
    for (int code = 0; code < kEventTypeCount; ++code) {
        SCOPED_TRACE(code);
        const EventType* row = EventTypeRow(code);
        ASSERT_NE(nullptr, row);
        const TypeTag& tag = kTypeTags[code];
        // The order of the choices matters: a row is an attribute by its category before its first
        // role is looked at, and a row that is never offered but has a name still counts as
        // Single.
        TypeKind kind = row->category == CATEGORY_ATTRIBUTE ? TypeKind::Attribute
                        : row->firstRole == ROLE_PARTNER    ? TypeKind::Couple
                        : row->firstRole == ROLE_MALE       ? TypeKind::Child
                        : row->category == CATEGORY_NEVER_OFFERED && !row->name[0]
                            ? TypeKind::None
                            : TypeKind::Single;
        EXPECT_EQ(kind, tag.kind);
        // The field is compared for attributes alone, where it is the longest value allowed.
        if (kind == TypeKind::Attribute) {
            EXPECT_EQ(row->countOrMaxLength, tag.maxValue);
        }
        EXPECT_EQ(ToUtf8(TextOf(row->name)), tag.name);
        // The abbreviations are the tags, but for Adoption ("Adpd") and Birth ("Born").
        if (tag.tag && code != TYPE_ADOPTION && code != TYPE_BIRTH) {
            std::string abbrev = ToUtf8(TextOf(row->abbrev));
            for (char& c : abbrev)
                c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(tag.tag, abbrev);
        }
    }
}

} // namespace
