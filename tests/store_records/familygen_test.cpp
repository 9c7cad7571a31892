// The family generator: the shape it promises, that every record it writes is linked as
// the record layer links it, and that a seed always gives the same family file.
#include "tests/store_records/records_fixture.h"

#include "companion/familygen/familygen.h"
#include "store/readprops.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using FamilyGenerator = RecordsTest;
using V = std::vector<CEOID>;

// The limits below are taken from this figure: over 1500 births with both parents, over 600
// attributes and over 1000 entries in the marriage map. The checks for rarer things, such as a
// second marriage or a single known parent, just ask for more than none, so a much smaller family
// could fail them.
constexpr DWORD kPersons = 3000;

// FNV-1a over every property of every record of the six stores, in sort order.
uint64_t Digest() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        for (size_t i = 0; i < n; i++)
            h = (h ^ static_cast<const BYTE*>(p)[i]) * 1099511628211ull;
    };
    for (int store = 0; store < STORE_COUNT; store++)
        for (CEOID r : AllRecords(store)) {
            RecordProps props;
            ReadRecordProps(g_stores[store], r, 0, nullptr, nullptr, &props);
            // The identifier counts too, so two files with equal contents but differently numbered
            // records get different digests.
            mix(&r, sizeof r);
            for (WORD i = 0; i < props.count; i++) {
                const CEPROPVAL& v = props.values[i];
                mix(&v.propid, sizeof v.propid);
                switch (TypeFromPropID(v.propid)) {
                // The length is in bytes, two for each character, without the terminator: "Ann"
                // adds six bytes.
                case CEVT_LPWSTR: mix(v.val.lpwstr, wcslen(v.val.lpwstr) * 2); break;
                case CEVT_BLOB: mix(v.val.blob.lpb, v.val.blob.dwCount); break;
                case CEVT_UI2: mix(&v.val.uiVal, 2); break;
                // Types not named above count by their first four bytes. The 16-bit case stands
                // apart so that the unused rest of the union stays out of the digest.
                default: mix(&v.val.ulVal, 4); break;
                }
            }
            FreeRecordProps(&props);
        }
    return h;
}

TEST_F(FamilyGenerator, WritesTheFamilyItPromises) {
    FamilyGenStats stats;
    ASSERT_EQ(0u, GenerateFamily(kPersons, 42, &stats));
    EXPECT_EQ(kPersons, stats.persons);
    EXPECT_EQ(kPersons, GetRecordCount(g_stores[STORE_PERSON]));
    EXPECT_EQ(stats.events, GetRecordCount(g_stores[STORE_EVENT]));
    EXPECT_EQ(stats.notePages, GetRecordCount(g_stores[STORE_NOTE]));
    EXPECT_EQ(stats.citationPages, GetRecordCount(g_stores[STORE_CITATION]));
    EXPECT_GE(stats.sources, 5u);
    EXPECT_EQ(stats.sources, GetRecordCount(g_stores[STORE_SOURCE]));
    EXPECT_GE(stats.generations, 9u);
    EXPECT_GT(stats.notePages, 0u);
    EXPECT_GT(stats.citationPages, 0u);

    // The persons are gathered first, so that a link from an event can be checked by lookup.
    std::set<CEOID> persons;
    for (CEOID p : AllRecords(STORE_PERSON))
        persons.insert(p);
    std::map<CEOID, int> marriages;
    int births = 0, bothParents = 0, oneParent = 0, attributes = 0, places = 0, badPlaces = 0;
    for (CEOID e : AllRecords(STORE_EVENT)) {
        EventLinks l;
        ASSERT_TRUE(ReadEventLinksOf(e, &l));
        const CEOID slots[3] = {l.principal, l.first, l.second};
        for (CEOID p : slots) {
            // An empty slot is allowed. A filled one is checked in both directions: the person
            // exists, and that person's own list names the event.
            if (p == kNoPerson) continue;
            EXPECT_TRUE(persons.count(p));
            V list = ListOf(p);
            EXPECT_NE(list.end(), std::find(list.begin(), list.end(), e));
        }
        if (l.type == 1) {
            births++;
            if (l.first != kNoPerson && l.second != kNoPerson) bothParents++;
            // Unequal when exactly one parent is missing; with both or neither present the two
            // sides are equal and nothing is counted.
            if ((l.first == kNoPerson) != (l.second == kNoPerson)) oneParent++;
        }
        // Both partners are counted, so a person reaches 2 with a second marriage, whichever slot
        // they take in it.
        if (l.type == 6) marriages[l.principal]++, marriages[l.first]++;
        if (l.type >= 40) attributes++;
        wchar_t place[130];
        ReadStringProperty(g_stores[STORE_EVENT], e, kEventPlace, place, 130);
        if (*place) {
            places++;
            // Four parts need three commas; the comparison adds 1 for a place with any other
            // number.
            badPlaces += std::count(place, place + wcslen(place), L',') != 3;
        }
    }
    EXPECT_EQ(static_cast<int>(kPersons), births); // one Birth per person
    EXPECT_GT(bothParents, births / 2);
    EXPECT_GT(oneParent, 0);
    EXPECT_GT(attributes, static_cast<int>(kPersons) / 5);
    EXPECT_GT(places, 0);
    EXPECT_EQ(0, badPlaces) << "places are written town, county, state, country";
    int twice = 0;
    for (auto& [p, n] : marriages)
        twice += n >= 2;
    EXPECT_GT(twice, 0);
    EXPECT_GT(marriages.size(), kPersons / 3);

    int oldPersons = 0, oldDead = 0, accented = 0, longNames = 0;
    for (CEOID p : persons) {
        PersonRow row;
        // Rows are read by sort position, not by identifier, hence the lookup; the identifier
        // returned shows that the position led back to the same person.
        ASSERT_EQ(p, ReadPersonRow(IndexOfRecord(g_stores[STORE_PERSON], p), &row));
        // The Birth named in the person record and the one found by event type 1 must be the same
        // event.
        EXPECT_EQ(LongOf(STORE_PERSON, p, kPersonBirth), FindOwnEvent(p, 1));
        unsigned year = DateYear(row.birthDate);
        // Persons without a known birth date are left out of both counts, so they cannot shift the
        // share of deaths.
        if (row.birthDate != kNoDate && year < 1924) {
            oldPersons++;
            oldDead += LongOf(STORE_PERSON, p, kPersonDeath) != kNoEvent;
        }
        // As stored, not as read back (a read cuts a part to its buffer).
        const struct {
            CEPROPID prop;
            size_t limit;
        } stored[] = {{kPersonSurname, kMaxNamePart},
                      {kPersonGiven1, kMaxNamePart},
                      {kPersonGiven2, kMaxNamePart},
                      {kPersonGiven3, kMaxNamePart},
                      {kPersonSuffix, kMaxNameSuffix}};
        for (const auto& part : stored) {
            wchar_t text[64] = L"";
            ReadStringProperty(g_stores[STORE_PERSON], p, part.prop, text, 64);
            EXPECT_LE(wcslen(text), part.limit)
                << "person " << p << " part " << std::hex << part.prop;
        }
        bool accent = false;
        for (auto& part : row.names.part) {
            for (const wchar_t* c = part; *c; c++)
                accent |= *c > 0x7F;
            // Counted for each part, while accents count once for each person.
            longNames += wcslen(part) >= 17;
        }
        accented += accent;
    }
    // In whole numbers: of 1000 such persons, more than 800 must have a Death.
    EXPECT_GT(oldDead, oldPersons * 8 / 10) << "most people born over a century ago have died";
    EXPECT_GT(accented, 0);
    EXPECT_GT(longNames, 0);
}

// The third run, with another seed, shows that the digest does respond to the contents; equal
// digests alone would also come from one that ignored them.
TEST_F(FamilyGenerator, TheSameSeedGivesTheSameFamilyFile) {
    // Each run on a fresh device, so that record identifiers start alike.
    auto generate = [&](uint64_t seed) {
        CloseFamilyFile();
        ObjStoreUnmount();
        device = std::make_unique<FreshDevice>();
        EXPECT_EQ(0u, GenerateFamilyFile(L"Test", 500, seed, nullptr));
        // Digest reads through g_stores, so the generated file has to be opened first.
        EXPECT_EQ(0u, OpenFamilyFile(L"Test"));
        return Digest();
    };
    uint64_t first = generate(7);
    EXPECT_EQ(first, generate(7));
    EXPECT_NE(first, generate(8));
}

} // namespace
