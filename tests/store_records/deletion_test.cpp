// Deleting events and persons: what each unlinking case leaves, and that a deleted person
// leaves no record that names or belongs to the person, nor pages of deleted events.
#include "tests/store_records/records_fixture.h"

#include "store/citations.h"
#include "store/notes.h"
#include "store/pages.h"

#include <algorithm>
#include <set>

namespace {

using Deletion = RecordsTest;
using V = std::vector<CEOID>;

bool Contains(const V& v, CEOID x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Pages of an owner in a store (note or citation).
size_t PagesOf(int store, CEOID owner) {
    // Scans the whole store and matches on the owner property 0x13, which notes and citations are
    // both read with. The kind is not compared, so the count rests on the owner identifier alone.
    size_t n = 0;
    for (CEOID r : AllRecords(store))
        if (LongOf(store, r, 0x13) == owner) n++;
    return n;
}

// Pages are numbered from 0 separately for notes and citations. An ASSERT here returns from this
// helper only, so after a failed write the calling test still runs on and may report further
// failures.
void AddPages(CEOID owner, WORD kind, int notes, int citations) {
    for (int i = 0; i < notes; i++)
        ASSERT_NE(0u, WriteNoteRecord(0, owner, static_cast<WORD>(i), kind, L"note"));
    for (int i = 0; i < citations; i++)
        ASSERT_NE(0u, WriteCitationRecord(0, owner, static_cast<WORD>(i), kind, kNoEvent, 0,
                                          kNoDate, kNoDate, L"cite", L""));
}

// One unlinking case: an event of a type naming the persons in the slots marked, and the
// slot the deleted person holds.
struct UnlinkCase {
    // Serves both as the suffix of the test's name and as the text PrintTo writes.
    const char* name;
    WORD type;
    bool principal, first, second; // which slots name someone
    // Indexes the slots and props arrays of the test, so it must point at a slot marked true; an
    // unmarked one would hand kNoPerson to DeletePerson.
    int deletedSlot;               // 0 principal, 1 first, 2 second
    // Also decides what is expected of the event's pages and of the other persons' lists.
    bool eventStays;
};

// Googletest finds this overload by argument-dependent lookup, so a failure shows the case name
// instead of the raw bytes of the struct.
void PrintTo(const UnlinkCase& c, std::ostream* os) {
    *os << c.name;
}

class UnlinkCases : public RecordsTest, public ::testing::WithParamInterface<UnlinkCase> {};

TEST_P(UnlinkCases, DeletingAPersonOfTheEvent) {
    const UnlinkCase& c = GetParam();
    CEOID slots[3];
    bool used[3] = {c.principal, c.first, c.second};
    // Each marked slot gets a person of its own, so no one holds two slots and the deletion can
    // clear one slot at most.
    for (int s = 0; s < 3; s++)
        slots[s] = used[s] ? Person(L"Lund", s == 2 ? L"Mia" : L"Bo", s == 2 ? 1 : 0) : kNoPerson;
    CEOID e = WriteEventRecord(0, slots[0], slots[1], slots[2], EncodeDate(1900, 0, 0), kNoDate,
                               c.type, 0, L"Ystad", L"", false);
    ASSERT_NE(0u, e);
    // Two pages of each kind, so that a deletion stopping after the first page would be noticed.
    AddPages(e, kOwnerEvent, 2, 2);
    CEOID gone = slots[c.deletedSlot];
    DeletePerson(gone);

    EXPECT_EQ(c.eventStays, Exists(STORE_EVENT, e));
    // Same order as slots, so that one index reads both the person and the property that names the
    // person.
    const CEPROPID props[3] = {kEventPrincipal, kEventFirst, kEventSecond};
    for (int s = 0; s < 3; s++) {
        // The deleted person and the empty slots have no list to look in. For everybody else the
        // list must agree with the store: an event that stays is still listed, a deleted one is
        // listed nowhere.
        if (s == c.deletedSlot || slots[s] == kNoPerson) continue;
        EXPECT_EQ(c.eventStays, Contains(ListOf(slots[s]), e)) << "slot " << s;
    }
    if (c.eventStays) {
        EXPECT_EQ(kNoPerson, LongOf(STORE_EVENT, e, props[c.deletedSlot]));
        // The other slots must read back as written, including those that held kNoPerson from the
        // start. For MarriageWife slot 0 still names the husband and slot 2 is still empty.
        for (int s = 0; s < 3; s++) {
            if (s == c.deletedSlot) continue;
            EXPECT_EQ(slots[s], LongOf(STORE_EVENT, e, props[s]));
        }
        EXPECT_EQ(2u, PagesOf(STORE_NOTE, e));
        EXPECT_EQ(2u, PagesOf(STORE_CITATION, e));
    } else {
        EXPECT_EQ(0u, PagesOf(STORE_NOTE, e));
        EXPECT_EQ(0u, PagesOf(STORE_CITATION, e));
    }
}

// The outcome depends on type, slot and who is left. MarriageHusband and TitleNamingAnother mark
// the same slots and both lose slot 0, yet type 6 stays with the partner while type 49 goes.
// BirthFather stays because slots 0 and 2 still name someone; BirthFatherAlone has only slot 1
// marked, so nobody is left and it goes.
INSTANTIATE_TEST_SUITE_P(Events, UnlinkCases,
                         ::testing::Values(
                             // The father of a Birth: the event stays for the child and the mother.
                             UnlinkCase{"BirthFather", 1, true, true, true, 1, true},
                             UnlinkCase{"BirthMother", 1, true, true, true, 2, true},
                             // The child of a child event: the event goes with the child.
                             UnlinkCase{"BirthChild", 1, true, true, true, 0, false},
                             UnlinkCase{"AdoptionChild", 0, true, true, false, 0, false},
                             UnlinkCase{"SealingChild", 22, true, false, true, 0, false},
                             // A couple event: the other partner keeps it.
                             UnlinkCase{"MarriageHusband", 6, true, true, false, 0, true},
                             UnlinkCase{"MarriageWife", 6, true, true, false, 1, true},
                             // Events naming nobody once the person is gone are deleted.
                             UnlinkCase{"MarriageAlone", 6, true, false, false, 0, false},
                             UnlinkCase{"MarriageWifeAlone", 6, false, true, false, 1, false},
                             UnlinkCase{"BirthFatherAlone", 1, false, true, false, 1, false},
                             // Types naming nobody else, and attributes, go with their principal.
                             UnlinkCase{"Died", 2, true, false, false, 0, false},
                             UnlinkCase{"Residence", 37, true, false, false, 0, false},
                             UnlinkCase{"Occupation", 45, true, false, false, 0, false},
                             UnlinkCase{"TitleNamingAnother", 49, true, true, false, 0, false}),
                         [](const ::testing::TestParamInfo<UnlinkCase>& info) {
                             // Googletest needs these suffixes to be unique and made of letters
                             // and digits, which a new case's name must respect.
                             return info.param.name;
                         });

TEST_F(Deletion, DeleteEventTakesItOutOfEveryListWithAllItsPages) {
    CEOID a = Person(L"Lund", L"Bo"), b = Person(L"Lund", L"Mia", 1);
    CEOID e = Event(a, 6, 1920, b);
    // A second event in the same list with pages of its own, to show that the deletion does not
    // reach beyond e.
    CEOID other = Event(a, 37, 1930);
    AddPages(e, kOwnerEvent, 3, 2);
    AddPages(other, kOwnerEvent, 1, 1);
    // DeleteEvent takes the position of the record in the store, not its identifier, hence the
    // conversion.
    DeleteEvent(IndexOfRecord(g_stores[STORE_EVENT], e));
    EXPECT_FALSE(Exists(STORE_EVENT, e));
    EXPECT_FALSE(Contains(ListOf(a), e));
    EXPECT_FALSE(Contains(ListOf(b), e));
    EXPECT_EQ(0u, PagesOf(STORE_NOTE, e));
    EXPECT_EQ(0u, PagesOf(STORE_CITATION, e));
    EXPECT_EQ(1u, PagesOf(STORE_NOTE, other));
    EXPECT_EQ(1u, PagesOf(STORE_CITATION, other));
}

TEST_F(Deletion, RemoveEventFromListsDeletesAllTheEventsPages) {
    CEOID a = Person(L"Lund", L"Bo");
    CEOID e = Event(a, 37, 1930);
    AddPages(e, kOwnerEvent, 2, 3);
    // The three persons are passed in slot order, and zero means success. Only the list and the
    // pages are checked afterwards, not whether the event record itself remains.
    ASSERT_EQ(0u, RemoveEventFromLists(a, kNoPerson, kNoPerson, e));
    EXPECT_FALSE(Contains(ListOf(a), e));
    EXPECT_EQ(0u, PagesOf(STORE_NOTE, e));
    EXPECT_EQ(0u, PagesOf(STORE_CITATION, e));
}

// A family around one person, then that person deleted: nothing that names the person or
// belongs to the person (or to the events deleted with the person) stays behind.
TEST_F(Deletion, ADeletedPersonLeavesNothingThatNamesOrBelongsToThePerson) {
    CEOID father = Person(L"Vik", L"Arne", 0, kNoPerson, kNoPerson, 1900);
    CEOID mother = Person(L"Vik", L"Berit", 1, kNoPerson, kNoPerson, 1902);
    // The parents have to exist first, because the Birth written along with this person names them
    // by identifier.
    CEOID x = Person(L"Vik", L"Carl", 0, father, mother, 1930);
    CEOID wife1 = Person(L"Ås", L"Dora", 1, kNoPerson, kNoPerson, 1932);
    CEOID wife2 = Person(L"Ek", L"Ella", 1, kNoPerson, kNoPerson, 1935);
    CEOID marriage1 = Event(x, 6, 1955, wife1);
    CEOID divorce = Event(x, 3, 1965, wife1);
    CEOID marriage2 = Event(x, 6, 1970, wife2);
    CEOID child1 = Person(L"Vik", L"Frej", 0, x, wife1, 1958);
    CEOID child2 = Person(L"Vik", L"Gun", 1, x, wife2, 1972);
    CEOID child3 = Person(L"Vik", L"Hans", 0, x, kNoPerson, 1975); // no mother recorded
    // The Died event is written while x is the current person, so that x's own record takes it as
    // the death event. The variable is reset at once to keep the later events out of that rule.
    g_currentPerson = x;
    CEOID died = Event(x, 2, 2001);
    g_currentPerson = kNoPerson;
    CEOID burial = Event(x, 31, 2001);
    CEOID occupation = WriteEventRecord(0, x, kNoPerson, kNoPerson, kNoDate, kNoDate, 45, 0,
                                        L"Oslo", L"Smith", false);
    // Thirty events in his list.
    std::vector<CEOID> residences;
    // Ten events name x by now: the own Birth, three with the wives, three Births of children,
    // Died, burial and occupation. The loop therefore adds twenty, dated 1940 to 1959. It ends
    // only because each new event really enters the list.
    while (ListOf(x).size() < 30)
        residences.push_back(Event(x, 37, 1940 + static_cast<unsigned>(residences.size())));
    AddPages(x, kOwnerPerson, 3, 2);
    AddPages(died, kOwnerEvent, 2, 1);
    AddPages(marriage1, kOwnerEvent, 1, 1);
    AddPages(occupation, kOwnerEvent, 1, 1);
    // Pages of a person who stays, checked at the end to be untouched.
    AddPages(wife1, kOwnerPerson, 1, 1);
    // Fetched before the deletion, since x's record is gone afterwards and the identifier is still
    // needed for the checks.
    CEOID xBirth = BirthOf(x);
    AddPages(xBirth, kOwnerEvent, 2, 2);

    DeletePerson(x);

    EXPECT_FALSE(Exists(STORE_PERSON, x));
    EXPECT_FALSE(HasList(x));
    // Goes through every event left in the store rather than those created above, so a leftover
    // that the test holds no identifier for would show too.
    for (CEOID e : AllRecords(STORE_EVENT)) {
        EventLinks l;
        ASSERT_TRUE(ReadEventLinksOf(e, &l));
        EXPECT_NE(x, l.principal);
        EXPECT_NE(x, l.first);
        EXPECT_NE(x, l.second);
        EXPECT_FALSE(l.principal == kNoPerson && l.first == kNoPerson && l.second == kNoPerson)
            << "event " << e << " names nobody";
    }
    // The survivors, collected after the deletion; the owners of pages and lists are looked up in
    // these sets.
    std::set<CEOID> events, persons;
    for (CEOID e : AllRecords(STORE_EVENT))
        events.insert(e);
    for (CEOID p : AllRecords(STORE_PERSON))
        persons.insert(p);
    for (int store : {STORE_NOTE, STORE_CITATION})
        for (CEOID page : AllRecords(store)) {
            CEOID owner = LongOf(store, page, 0x13);
            // The kind tells which set the owner must be in; an identifier found in the other set
            // would not count.
            WORD kind = WordOf(store, page, 0x20012);
            EXPECT_TRUE(kind == kOwnerPerson ? persons.count(owner) : events.count(owner))
                << "page " << page << " of a deleted owner " << owner;
        }
    // A list must belong to a surviving person and hold surviving events only. ListOf finds the
    // list by its owner again, as the rest of the tests do.
    for (CEOID list : AllRecords(STORE_EVENTLIST)) {
        CEOID owner = LongOf(STORE_EVENTLIST, list, kListOwner);
        EXPECT_TRUE(persons.count(owner));
        for (CEOID e : ListOf(owner))
            EXPECT_TRUE(events.count(e)) << "listed event gone";
    }
    // What the others keep.
    for (CEOID e : {died, burial, occupation, xBirth})
        EXPECT_FALSE(Exists(STORE_EVENT, e));
    for (CEOID e : residences)
        EXPECT_FALSE(Exists(STORE_EVENT, e));
    // The parents lose x's Birth, which went with its child, and keep only their own.
    EXPECT_EQ((V{BirthOf(father)}), ListOf(father));
    EXPECT_EQ((V{BirthOf(mother)}), ListOf(mother));
    // Still in life order: 1932, 1955, 1958, 1965. Both couple events stay for the wife, as does
    // the Birth of her child.
    EXPECT_EQ((V{BirthOf(wife1), marriage1, BirthOf(child1), divorce}), ListOf(wife1));
    EXPECT_EQ(kNoPerson, LongOf(STORE_EVENT, marriage1, kEventPrincipal));
    EXPECT_EQ(wife1, LongOf(STORE_EVENT, marriage1, kEventFirst));
    EXPECT_EQ((V{BirthOf(wife2), marriage2, BirthOf(child2)}), ListOf(wife2));
    // Only the father's slot is cleared; the mother and the child remain linked.
    EXPECT_EQ(kNoPerson, LongOf(STORE_EVENT, BirthOf(child1), kEventFirst));
    EXPECT_EQ(wife1, LongOf(STORE_EVENT, BirthOf(child1), kEventSecond));
    EXPECT_EQ((V{BirthOf(child2)}), ListOf(child2));
    // A Birth that named him alone besides the child stays the child's.
    EXPECT_TRUE(Exists(STORE_EVENT, BirthOf(child3)));
    // The child holds the principal slot, so clearing the father does not leave this Birth naming
    // nobody.
    EXPECT_EQ(child3, LongOf(STORE_EVENT, BirthOf(child3), kEventPrincipal));
    EXPECT_EQ(1u, PagesOf(STORE_NOTE, wife1));
    EXPECT_EQ(1u, PagesOf(STORE_CITATION, wife1));
    EXPECT_EQ(1u, PagesOf(STORE_NOTE, marriage1));
}

TEST_F(Deletion, UnlinkingAnEventThatDoesNotNameThePersonChangesNothing) {
    CEOID a = Person(L"Lund", L"Bo"), b = Person(L"Lund", L"Per");
    CEOID e = Event(a, 37, 1930);
    // An event of type 37 goes with its principal, so taking b for the principal would delete the
    // event here instead of leaving it alone.
    UnlinkPersonFromEvent(b, e);
    EXPECT_TRUE(Exists(STORE_EVENT, e));
    EXPECT_EQ(a, LongOf(STORE_EVENT, e, kEventPrincipal));
}

} // namespace
