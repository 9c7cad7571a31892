// Event lists: the life order of insertions and re-positioning, removal, the 16-bit entry
// limit, the list side of writing an event, and lists built at once.
#include "tests/store_records/records_fixture.h"

#include <vector>

namespace {

using EventLists = RecordsTest;
using V = std::vector<CEOID>;

// Moves an event to another first date, as the event editor's save does.
void Redate(CEOID event, unsigned year) {
    // Reads the links and the type back first, because the write below replaces the whole event.
    // The second date, the place and the text are not kept: they are written empty.
    EventLinks l;
    ASSERT_TRUE(ReadEventLinksOf(event, &l));
    // The closing true reports a changed date, which is what makes the write re-position the event
    // in the lists. The write returns the identifier it was given, so the event keeps its record.
    ASSERT_EQ(event, WriteEventRecord(event, l.principal, l.first, l.second, EncodeDate(year, 0, 0),
                                      kNoDate, l.type, 0, L"", L"", true));
}

TEST_F(EventLists, ANewBirthIsFirstForTheChildAndInDateOrderForTheParents) {
    CEOID father = Person(L"Hale", L"Tom", 0, kNoPerson, kNoPerson, 1950);
    CEOID mother = Person(L"Hale", L"Ida", 1, kNoPerson, kNoPerson, 1952);
    CEOID marriage = Event(father, 6, 1975, mother);
    CEOID death = Event(father, 31, 2020); // a burial
    // Entered after the burial, so the Birth of 1980 cannot simply be appended to the father's
    // list: it has to go between 1975 and 2020.
    CEOID child = Person(L"Hale", L"Ed", 0, father, mother, 1980);
    CEOID birth = BirthOf(child);
    EXPECT_EQ((V{birth}), ListOf(child));
    EXPECT_EQ((V{BirthOf(father), marriage, birth, death}), ListOf(father));
    EXPECT_EQ((V{BirthOf(mother), marriage, birth}), ListOf(mother));
}

TEST_F(EventLists, TheOwnBirthStaysFirstEvenWhenAnEarlierEventIsAdded) {
    CEOID p = Person(L"Hale", L"Tom", 0, kNoPerson, kNoPerson, 1950);
    // By date alone 1900 would come before 1950. An insertion leaves entry 0 where it is and looks
    // for a place behind it.
    CEOID early = Event(p, 8, 1900);
    EXPECT_EQ((V{BirthOf(p), early}), ListOf(p));
}

TEST_F(EventLists, AnUndatedEventGoesBeforeEveryDatedEntryExceptTheFirst) {
    CEOID father = Person(L"Hale", L"Tom", 0, kNoPerson, kNoPerson, 1950);
    CEOID mother = Person(L"Hale", L"Ida", 1, kNoPerson, kNoPerson, 1952);
    CEOID dated = Event(father, 6, 1975, mother);
    // Year 0 stands for no date. In both lists the event lands at position 1, behind the Birth and
    // ahead of the marriage of 1975.
    CEOID undated = Event(father, 3, 0, mother);
    EXPECT_EQ((V{BirthOf(father), undated, dated}), ListOf(father));
    EXPECT_EQ((V{BirthOf(mother), undated, dated}), ListOf(mother));
}

TEST_F(EventLists, AddingToAnEmptiedListGivesOneEntry) {
    CEOID p = Person(L"Hale", L"Tom");
    ASSERT_EQ(0u, RemoveEventFromList(p, BirthOf(p)));
    // Removing the last entry keeps the list record with nothing in it, so the next insertion
    // meets an empty list and not a missing one.
    EXPECT_TRUE(HasList(p));
    EXPECT_TRUE(ListOf(p).empty());
    CEOID e = Event(p, 37, 1990);
    EXPECT_EQ((V{e}), ListOf(p));
}

TEST_F(EventLists, AFirstEventCreatesTheListRecord) {
    // Written straight through the record layer without any Birth, so there is no event yet that
    // would have created a list.
    CEOID p = WritePersonRecord(0, kNoEvent, kNoEvent, 0, Names(L"Hale", L"Al"), L"");
    EXPECT_FALSE(HasList(p));
    CEOID e = Event(p, 37, 1990);
    EXPECT_EQ((V{e}), ListOf(p));
}

TEST_F(EventLists, RedatingMovesAnEventToItsNewPlace) {
    CEOID p = Person(L"Hale", L"Tom", 0, kNoPerson, kNoPerson, 1950);
    CEOID b = BirthOf(p);
    CEOID e1 = Event(p, 8, 1951), e2 = Event(p, 5, 1970), e3 = Event(p, 37, 1980),
          e4 = Event(p, 7, 2010);
    ASSERT_EQ((V{b, e1, e2, e3, e4}), ListOf(p));
    // From 1951 to 1990: passes e2 of 1970 and e3 of 1980 and stops before e4 of 2010.
    Redate(e1, 1990); // later: behind the events it now follows
    EXPECT_EQ((V{b, e2, e3, e1, e4}), ListOf(p));
    Redate(e1, 2030); // later than everything: last
    EXPECT_EQ((V{b, e2, e3, e4, e1}), ListOf(p));
    Redate(e1, 1975); // earlier again
    EXPECT_EQ((V{b, e2, e1, e3, e4}), ListOf(p));
    // Re-positioning may displace entry 0, unlike an insertion: 1900 is earlier than the Birth of
    // 1950, so e4 takes the front.
    Redate(e4, 1900); // earlier than entry 0: becomes entry 0
    EXPECT_EQ((V{e4, b, e2, e1, e3}), ListOf(p));
    // From 1980 to 1976 is still later than e1, now of 1975, so the order does not change.
    Redate(e3, 1976); // stays where it is
    EXPECT_EQ((V{e4, b, e2, e1, e3}), ListOf(p));
}

TEST_F(EventLists, RedatingABirthResortsOnlyTheParentsLists) {
    CEOID father = Person(L"Hale", L"Tom", 0, kNoPerson, kNoPerson, 1950);
    CEOID mother = Person(L"Hale", L"Ida", 1, kNoPerson, kNoPerson, 1952);
    CEOID marriage = Event(father, 6, 1975, mother);
    CEOID child = Person(L"Hale", L"Ed", 0, father, mother, 1980);
    CEOID birth = BirthOf(child);
    CEOID baptism = Event(child, 8, 1981);
    ASSERT_EQ((V{BirthOf(father), marriage, birth}), ListOf(father));
    // Earlier than the marriage of 1975, so the Birth moves ahead of it in both parents' lists,
    // but stays behind their own Births.
    Redate(birth, 1970);
    EXPECT_EQ((V{BirthOf(father), birth, marriage}), ListOf(father));
    EXPECT_EQ((V{BirthOf(mother), birth, marriage}), ListOf(mother));
    // In the parents' lists 1985 falls behind the marriage again. In the child's list plain date
    // order would put the baptism of 1981 first, which must not happen.
    Redate(birth, 1985); // after the child's baptism: the child's list keeps its order
    EXPECT_EQ((V{birth, baptism}), ListOf(child));
    EXPECT_EQ((V{BirthOf(father), marriage, birth}), ListOf(father));
}

TEST_F(EventLists, ChangingOnlyThePlaceLeavesTheListsAlone) {
    CEOID p = Person(L"Hale", L"Tom", 0, kNoPerson, kNoPerson, 1950);
    CEOID e1 = Event(p, 8, 1960), e2 = Event(p, 5, 1970);
    // The date is changed in the store but the editor reports no date field modified.
    ASSERT_EQ(e1, WriteEventRecord(e1, p, kNoPerson, kNoPerson, EncodeDate(1990, 0, 0), kNoDate, 8,
                                   0, L"Bergen", L"", false));
    // The stored date of e1 is now 1990, later than e2 of 1970. The order is kept because the last
    // argument was false: the lists follow the reported change, not a comparison of dates.
    EXPECT_EQ((V{BirthOf(p), e1, e2}), ListOf(p));
}

TEST_F(EventLists, RemovingAnEventThatIsNotListedSucceedsWithoutChange) {
    CEOID p = Person(L"Hale", L"Tom");
    CEOID q = Person(L"Hale", L"Kim");
    V before = ListOf(p);
    // Zero means success even though nothing was removed, so callers need not check first whether
    // the event is listed.
    EXPECT_EQ(0u, RemoveEventFromList(p, BirthOf(q)));
    EXPECT_EQ(before, ListOf(p));
}

TEST_F(EventLists, NoPersonAndNoListRecordAreNotFailures) {
    // An event naming nobody enters no list, which leaves the calls below as the only list work in
    // this test.
    CEOID e = Event(kNoPerson, 37, 1990);
    CEOID p = WritePersonRecord(0, kNoEvent, kNoEvent, 0, Names(L"Hale", L"Al"), L"");
    EXPECT_EQ(0u, AddEventToList(kNoPerson, e, false));
    EXPECT_EQ(0u, RemoveEventFromList(kNoPerson, e));
    EXPECT_EQ(0u, RemoveEventFromList(p, e));
    EXPECT_EQ(0u, RepositionEventInList(kNoPerson, e));
    EXPECT_EQ(0u, RepositionEventInList(p, e));
    // Neither removing nor re-positioning may create an empty list record as a side effect.
    EXPECT_FALSE(HasList(p));
}

TEST_F(EventLists, AnEventNamingAPersonTwiceIsListedOncePerSlot) {
    CEOID p = Person(L"Hale", L"Tom");
    // The same person in the principal and first slots: each slot adds its own entry, without a
    // search for duplicates.
    CEOID e = Event(p, 6, 1990, p);
    EXPECT_EQ((V{BirthOf(p), e, e}), ListOf(p));
}

TEST_F(EventLists, AFullListRefusesAnotherEntryAndStaysAsItWas) {
    CEOID p = Person(L"Hale", L"Tom");
    CEOID birth = BirthOf(p);
    // The blob is filled with one identifier repeated. That is enough here because the limit
    // concerns the number of entries, not whether they differ.
    std::vector<CEOID> full(kMaxListEntries, birth);
    CEPROPVAL v = {};
    v.propid = kListEvents;
    // dwCount is in bytes, and each entry takes four.
    v.val.blob.dwCount = kMaxListEntries * 4;
    v.val.blob.lpb = reinterpret_cast<LPBYTE>(full.data());
    CEOID record = SeekFirstOwned(g_stores[STORE_EVENTLIST], p);
    ASSERT_NE(0u, CeWriteRecordProps(g_stores[STORE_EVENTLIST], record, 1, &v));
    // Names nobody, so writing it touches no list and the AddEventToList calls below are the first
    // to meet the full one.
    CEOID e = WriteEventRecord(0, kNoPerson, kNoPerson, kNoPerson, kNoDate, kNoDate, 37, 0, L"",
                               L"", false);
    // The flag chooses the place of the new entry, true meaning the front. The limit has to hold
    // for both, and a refusal must leave the stored entries as they were.
    EXPECT_EQ(kListFullError, AddEventToList(p, e, false));
    EXPECT_EQ(kListFullError, AddEventToList(p, e, true));
    EXPECT_EQ(full, ListOf(p));
    // One entry fewer takes it.
    ASSERT_EQ(0u, RemoveEventFromList(p, birth));
    EXPECT_EQ(0u, AddEventToList(p, e, true));
    V now = ListOf(p);
    // Back at exactly the limit, which shows that the removal took just one of the identical
    // entries and that the limit itself is an allowed size.
    ASSERT_EQ(kMaxListEntries, now.size());
    EXPECT_EQ(e, now[0]);
}

TEST_F(EventLists, AFailedEventWriteTouchesNoList) {
    CEOID p = Person(L"Hale", L"Tom");
    V before = ListOf(p);
    HANDLE events = g_stores[STORE_EVENT];
    // Without a store handle the event write fails. The handle is put back before the checks,
    // because later code needs the store again.
    g_stores[STORE_EVENT] = nullptr;
    CEOID e =
        WriteEventRecord(0, p, kNoPerson, kNoPerson, kNoDate, kNoDate, 37, 0, L"", L"", false);
    g_stores[STORE_EVENT] = events;
    EXPECT_EQ(0u, e);
    EXPECT_EQ(before, ListOf(p));
}

TEST_F(EventLists, ADiedEventBecomesTheCurrentPersonsDeathEvent) {
    CEOID p = Person(L"Hale", L"Tom");
    CEOID other = Person(L"Hale", L"Kim");
    g_currentPerson = p;
    CEOID died = Event(p, 2, 1990);
    CEOID burial = Event(p, 31, 1990);
    g_currentPerson = kNoPerson;
    // Three conditions are separated here: the Died event counts, the burial written under the
    // same current person does not, and the person who was not current keeps no death event.
    EXPECT_EQ(died, LongOf(STORE_PERSON, p, kPersonDeath));
    EXPECT_NE(burial, LongOf(STORE_PERSON, p, kPersonDeath));
    EXPECT_EQ(kNoEvent, LongOf(STORE_PERSON, other, kPersonDeath));
}

TEST_F(EventLists, EventDatesAndTheirColourClass) {
    CEOID p = Person(L"Hale", L"Tom");
    DWORD a = EncodeDate(1900, 1, 2), b = EncodeDate(1910, 0, 0);
    CEOID exact = WriteEventRecord(0, p, kNoPerson, kNoPerson, a, kNoDate, 37, 0, L"", L"", false);
    // 0xFF has all bits set, and the read below gives 7, so the higher bits are dropped without an
    // error. The second date moves the colour class from 2 to 3.
    CEOID range = WriteEventRecord(0, p, kNoPerson, kNoPerson, a, b, 37, 0xFF, L"", L"", false);
    DWORD d1, d2;
    WORD q;
    int colour;
    ASSERT_EQ(0u, ReadEventDates(exact, &d1, &d2, &q, &colour));
    EXPECT_EQ(a, d1);
    EXPECT_EQ(kNoDate, d2);
    EXPECT_EQ(0, q);
    EXPECT_EQ(2, colour);
    ASSERT_EQ(0u, ReadEventDates(range, &d1, &d2, &q, &colour));
    EXPECT_EQ(b, d2);
    EXPECT_EQ(7, q); // only the low three bits are written
    EXPECT_EQ(3, colour);
    DeleteEvent(IndexOfRecord(g_stores[STORE_EVENT], range));
    // Preset to another value, so that the kNoDate expected below must come from the failing call
    // itself.
    d1 = d2 = 1;
    EXPECT_NE(0u, ReadEventDates(range, &d1, &d2, &q, &colour));
    EXPECT_EQ(kNoDate, d1);
    EXPECT_EQ(kNoDate, d2);
}

TEST_F(EventLists, ReadEventLinksByPosition) {
    CEOID a = Person(L"Hale", L"Tom"), b = Person(L"Hale", L"Ida", 1);
    CEOID e = Event(a, 6, 1975, b);
    EventLinks l = {};
    EXPECT_EQ(e, ReadEventLinks(IndexOfRecord(g_stores[STORE_EVENT], e), &l));
    EXPECT_EQ(a, l.principal);
    EXPECT_EQ(b, l.first);
    EXPECT_EQ(kNoPerson, l.second);
    EXPECT_EQ(6, l.type);
    // The record count is one past the last position; the answer is zero, not an event.
    EXPECT_EQ(0u, ReadEventLinks(GetRecordCount(g_stores[STORE_EVENT]), &l));
    // Preset to non-zero values to show that both results are written, also when a slot is empty.
    // The first and second slots are handed out for a type 6 event as well.
    CEOID f = 5, m = 6;
    GetEventParents(e, &f, &m);
    EXPECT_EQ(b, f);
    EXPECT_EQ(kNoPerson, m);
}

TEST_F(EventLists, ListsBuiltAtOnceAreTheListsOfEventsEnteredOneAtATime) {
    // Births parents first and later, equal dates, undated events, an event earlier than a
    // Birth, a person named twice by one event, an event naming nobody.
    CEOID father = Person(L"Hale", L"Tom", 0, kNoPerson, kNoPerson, 1950);
    CEOID mother = Person(L"Hale", L"Ida", 1, kNoPerson, kNoPerson, 1952);
    CEOID child = Person(L"Hale", L"Ed", 0, father, mother, 1980);
    CEOID other = Person(L"Hale", L"Kim", 1, kNoPerson, mother, 1975);
    Event(father, 6, 1975, mother);
    Event(father, 31, 1975);
    Event(mother, 3, 0, father);
    Event(child, 8, 1900);
    Event(child, 6, 1980, child);
    Event(other, 37, 0);
    Event(kNoPerson, 37, 1990);
    Event(mother, 31, 1975, other, child);
    const CEOID persons[] = {father, mother, child, other};
    std::vector<V> entered;
    // The lists as single insertions made them, saved before their records are deleted; they are
    // the reference for the lists built at once.
    for (CEOID p : persons)
        entered.push_back(ListOf(p));
    for (CEOID list : AllRecords(STORE_EVENTLIST))
        ASSERT_TRUE(CeDeleteRecord(g_stores[STORE_EVENTLIST], list));
    ASSERT_EQ(0u, BuildEventLists());
    // One list for each of the four persons named by some event. The event naming nobody adds
    // none.
    EXPECT_EQ(4u, GetRecordCount(g_stores[STORE_EVENTLIST]));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(entered[k], ListOf(persons[k])) << "person " << k;
}

TEST_F(EventLists, AnUnlistedEventIsInNoListUntilTheListsAreBuilt) {
    CEOID p = WritePersonRecord(0, kNoEvent, kNoEvent, 0, Names(L"Hale", L"Al"), L"");
    CEOID q = WritePersonRecord(0, kNoEvent, kNoEvent, 0, Names(L"Hale", L"Bo"), L"");
    DWORD late = EncodeDate(1990, 0, 0), early = EncodeDate(1950, 0, 0);
    CEOID e1 = WriteUnlistedEvent(p, q, kNoPerson, late, kNoDate, 6, 0, L"", L"");
    CEOID e2 = WriteUnlistedEvent(q, kNoPerson, kNoPerson, late, kNoDate, 37, 0, L"", L"");
    // Written last but dated earliest, so the lists can only come out right if building them sorts
    // by date instead of keeping the order of the records.
    CEOID birth = WriteUnlistedEvent(q, p, kNoPerson, early, kNoDate, 1, 0, L"", L"");
    ASSERT_TRUE(e1 && e2 && birth);
    // Set to show that an unlisted Died event leaves the person's death event alone, even for the
    // current person.
    g_currentPerson = p;
    CEOID died = WriteUnlistedEvent(p, kNoPerson, kNoPerson, late, kNoDate, 2, 0, L"", L"");
    g_currentPerson = kNoPerson;
    EXPECT_FALSE(HasList(p));
    EXPECT_FALSE(HasList(q));
    EXPECT_EQ(kNoEvent, LongOf(STORE_PERSON, p, kPersonDeath));
    ASSERT_EQ(0u, BuildEventLists());
    // The Birth of 1950 comes first. The events of 1990 have equal dates and keep the order they
    // were written in: e1 before died here, e1 before e2 for the other person.
    EXPECT_EQ((V{birth, e1, died}), ListOf(p));
    EXPECT_EQ((V{birth, e1, e2}), ListOf(q));
}

TEST_F(EventLists, ChangingALinkedPersonMovesTheEventBetweenLists) {
    CEOID child = Person(L"Hale", L"Ed");
    CEOID wrong = Person(L"Hale", L"Tom"), right = Person(L"Hale", L"Bo");
    CEOID birth = BirthOf(child);
    // Takes the old person and then the new one. With kNoPerson as the old one there is no list to
    // take the event from, so this is a plain addition.
    ASSERT_EQ(0u, ChangeEventPerson(birth, kEventFirst, kNoPerson, wrong));
    EXPECT_EQ((V{BirthOf(wrong), birth}), ListOf(wrong));
    // Three things must agree afterwards: the old person's list without the event, the new
    // person's list with it, and the slot in the event record.
    ASSERT_EQ(0u, ChangeEventPerson(birth, kEventFirst, wrong, right));
    EXPECT_EQ((V{BirthOf(wrong)}), ListOf(wrong));
    EXPECT_EQ((V{BirthOf(right), birth}), ListOf(right));
    EXPECT_EQ(right, LongOf(STORE_EVENT, birth, kEventFirst));
}

} // namespace
