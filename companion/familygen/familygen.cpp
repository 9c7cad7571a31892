// The family generator: generation by generation, couples are formed (from the cohort or
// by people marrying in), children are born to them, and each person gets a death when
// the lifespan drawn ends before today, a few attributes and other events, and sometimes
// notes and citations. Every record goes through the record layer, as the program writes.
#include "companion/familygen/familygen.h"

#include "store/citations.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/notes.h"
#include "store/pages.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/sources.h"
#include "store/storestate.h"
#include "values/dates.h"
#include "values/eventtypes.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Limit for births, deaths and marriages: MakePerson clamps births to it, a death after it is not
// recorded, and Marry and Children stop at it. Being a constant and not the clock, it keeps the
// output for a seed the same from one year to the next.
constexpr int kThisYear = 2024;
// The number of generations the target is spread over, not a hard stop: Run goes on past it until
// Full() holds, working with the persons still missing.
constexpr int kGenerations = 10;
constexpr double kGrowth = 1.33;   // persons of one generation to the one before
// Divides a wanted number of persons into the children or founders to create, since spouses who
// marry in come on top: 155 persons wanted means about 100 children.
constexpr double kPerChild = 1.55; // persons created per child: the child and spouses
constexpr int kFirstBirthYear = 1690;

const wchar_t* const kSurnames[] = {
    L"Andersson",
    L"Bergström",
    L"Lindqvist",
    L"Håkansson",
    L"Jørgensen",
    L"Øvergaard",
    L"Müller",
    L"Schröder",
    L"Weiß",
    L"Köhler",
    L"Lefèvre",
    L"Dubois",
    L"Gauthier",
    L"Bélanger",
    L"Nuñez",
    L"García",
    L"Peña",
    L"Muñoz",
    L"Dvořák",
    L"Novák",
    L"Kowalski",
    L"Wiśniewski",
    L"Żukowski",
    L"O'Neill",
    L"MacDonald",
    L"Smith",
    L"Johnson",
    L"Brown",
    L"Taylor",
    L"Walker",
    L"Ó Briain",
    L"van der Berg",
    L"de la Cruz",
    L"Papadopoulos",
    L"Montmorency-Laval",
    L"Fitzgerald-Barrymore",
    L"Hohenzollern-Sigmar",
    L"Castellanos",
    L"Nakamura",
    L"Ferreira",
    L"Rossi",
    L"Esposito",
    L"Virtanen",
    L"Korhonen",
    L"Halvorsen",
    L"Sørensen",
    L"Ibáñez",
    L"Łukasiewicz",
};
const wchar_t* const kMaleNames[] = {
    L"Johan",         L"Erik",   L"Lars",    L"Jürgen", L"François",
    L"José",          L"Søren",  L"Björn",   L"André",  L"Thomas",
    L"William",       L"James",  L"Henry",   L"Carl",   L"Friedrich",
    L"Jean-Baptiste", L"Łukasz", L"Ömer",    L"Nils",   L"Olof",
    L"Pierre",        L"Miguel", L"Antonín", L"Seán",   L"Maximilian-Alexander",
    L"Benedikt",      L"Håkon",  L"Élie",
};
const wchar_t* const kFemaleNames[] = {
    L"Anna",       L"Maria",    L"Åsa",        L"Zoë",       L"Renée",
    L"Anaïs",      L"Brigitte", L"Ingrid",     L"Margarete", L"Elisabeth",
    L"Sofía",      L"Inès",     L"Małgorzata", L"Chloé",     L"Ève",
    L"Dagný",      L"Karin",    L"Sigrid",     L"Mary",      L"Sarah",
    L"Catherine",  L"Élodie",   L"Siobhán",    L"Ágnes",     L"Anastasia-Evangelina",
    L"Brynhildur", L"Lucía",    L"Jana",
};
const wchar_t* const kSuffixes[] = {L"Jr.", L"Sr.", L"II", L"III"};
const wchar_t* const kPlaces[] = {
    L"Springfield, Sangamon, Illinois, USA",
    L"Salem, Essex, Massachusetts, USA",
    L"Lancaster, Lancaster, Pennsylvania, USA",
    L"Decorah, Winneshiek, Iowa, USA",
    L"New Ulm, Brown, Minnesota, USA",
    L"Fredericksburg, Gillespie, Texas, USA",
    L"Québec, Capitale-Nationale, Québec, Canada",
    L"Lunenburg, Lunenburg, Nova Scotia, Canada",
    L"Växjö, Kronoberg, Småland, Sweden",
    L"Ystad, Malmöhus, Skåne, Sweden",
    L"Bergen, Hordaland, Vestland, Norway",
    L"Ålesund, Møre og Romsdal, Vestland, Norway",
    L"Odense, Fyn, Syddanmark, Denmark",
    L"Tübingen, Tübingen, Baden-Württemberg, Germany",
    L"Münster, Münster, Nordrhein-Westfalen, Germany",
    L"Colmar, Haut-Rhin, Grand Est, France",
    L"Besançon, Doubs, Bourgogne-Franche-Comté, France",
    L"Cork, County Cork, Munster, Ireland",
    L"Galway, County Galway, Connacht, Ireland",
    L"Inverness, Highland, Scotland, United Kingdom",
    L"Kraków, Kraków, Małopolska, Poland",
    L"Brno, Brno-město, Jihomoravský kraj, Czech Republic",
    L"Oviedo, Asturias, Principado de Asturias, Spain",
    L"Tampere, Pirkanmaa, Western Finland, Finland",
};
const wchar_t* const kOccupations[] = {
    L"Farmer",     L"Blacksmith",     L"Miller", L"Weaver",    L"Schoolteacher", L"Carpenter",
    L"Seamstress", L"Merchant",       L"Sailor", L"Clerk",     L"Nurse",         L"Engineer",
    L"Midwife",    L"Railway worker", L"Pastor", L"Shoemaker",
};
const wchar_t* const kReligions[] = {L"Lutheran", L"Catholic", L"Methodist",
                                     L"Reformed", L"Baptist",  L"Orthodox"};
const wchar_t* const kEducation[] = {L"Elementary school", L"Teachers' seminary",
                                     L"University of Uppsala", L"Trade school"};
const wchar_t* const kDescriptions[] = {L"Tall, red hair", L"Scar on the left hand",
                                        L"Blue eyes, fair hair"};
const wchar_t* const kTitles[] = {L"Dr.", L"Rev.", L"Capt.", L"Baron"};
const wchar_t* const kNationalities[] = {L"Swedish", L"Norwegian", L"German",
                                         L"Irish",   L"American",  L"Canadian"};
const wchar_t* const kSentences[] = {
    L"Family tradition says the farm was bought at auction.",
    L"The parish book spells the name in three different ways.",
    L"Emigrated together with two brothers and a cousin.",
    L"Letters to the family survive from the years abroad.",
    L"A photograph of the wedding is kept by a descendant.",
    L"The date is taken from the gravestone, which is weathered.",
    L"Served as a witness at several baptisms in the village.",
    L"Household examination rolls list the family until they moved.",
    L"The estate inventory names every child and their spouses.",
    L"Later records give a different place of birth.",
};
// Run hands a whole row to WriteSourceRecord. The position of a text in its row decides which
// field it fills, and a row with too few texts would end in null pointers.
const wchar_t* const kSourceTexts[][kSourceTextCount] = {
    {L"Parish register of St. Mary, 1700-1850", L"Church of St. Mary", L"Parish office",
     L"Microfilm 1042871", L"Births, marriages and burials"},
    {L"Federal census 1900", L"Census Office", L"Government Printing Office", L"T623",
     L"Population schedules"},
    {L"Family bible of the Lindqvist family", L"", L"Private collection", L"",
     L"Entries from 1788 to 1911"},
    {L"Household examination rolls", L"Diocese of Växjö", L"Regional archives", L"AI:14", L""},
    {L"Passenger lists, port of Göteborg", L"Emigrant register", L"Regional archives", L"Vol. 22",
     L"Departures 1869-1930"},
    {L"Probate records", L"District court", L"County archives", L"FII:31", L""},
    {L"Gravestone inscriptions", L"Local history society", L"Self-published", L"",
     L"Churchyard survey 1978"},
    {L"Letters of Anna Bergström", L"", L"Private collection", L"", L"63 letters"},
};

// Takes the array by reference, so the size comes from the type and a plain pointer does not
// compile. Count(kSuffixes) is 4, which lets Pick draw the indices 0 to 3.
template <class T, size_t N> constexpr uint32_t Count(T (&)[N]) {
    return N;
}

// What later steps need to know of a person, kept in memory so that pairing people does not read
// records back. The position in Generator::people is the handle that couples and parents use; id
// is the handle for the record layer.
struct GenPerson {
    CEOID id;
    // The exact year used for planning, even where RandomDate recorded no date at all.
    int birthYear;
    int deathYear; // 0: alive (or the death not recorded)
    // 1 draws female given names, the other values male ones. 0 becomes the husband of a couple
    // and 1 the wife; 2 fails Adult and so never marries.
    BYTE sex;
    BYTE generation;
    // Index into kSurnames, passed on to the children.
    WORD surname;
    // The father's record id, or -1 for none. Spouse compares it to keep siblings apart.
    CEOID father;
    // Set when a couple is formed and not cleared by a divorce or a death. It keeps the person out
    // of Run's marriage loop and out of Spouse's search.
    bool married;
};

// Holds indices, not pointers, because people grows while couples are being formed. The year is
// that of the marriage, from which Children counts on.
struct Couple {
    DWORD husband, wife; // indices into people
    int year;
};

// All state of one run. Every random choice comes from the one rng in program order, so adding,
// removing or moving a single draw changes everything generated after it for the same seed.
struct Generator {
    SplitMix64 rng;
    DWORD target;
    FamilyGenStats* stats;
    FamilyGenProgress progress;
    void* context;
    // The first failure, 0 while all is well. Once it is set, Full() is true and the loops wind
    // down without further checks at the callers.
    DWORD error;
    // Only appended to, so an index stays valid for the whole run. GenerateFamily reserves room
    // for the target and MakePerson refuses to go beyond it, so references into it also survive a
    // push_back.
    std::vector<GenPerson> people;
    // Filled by Run before the first person is made, because Pages picks from it.
    std::vector<CEOID> sources;

    // True on success and on failure alike; error tells the two apart afterwards.
    bool Full() const { return error != 0 || people.size() >= target; }

    const wchar_t* Pick(const wchar_t* const* pool, uint32_t n) { return pool[rng.Below(n)]; }
    const wchar_t* Place() { return rng.Chance(0.8) ? Pick(kPlaces, Count(kPlaces)) : L""; }

    // A date in that year: usually complete, sometimes only month and year or the year,
    // rarely none; mostly exact, sometimes before, after, about or a range.
    void RandomDate(int year, DWORD* d1, DWORD* d2, WORD* q) {
        *d2 = kNoDate;
        *q = 0;
        // Of 100 draws, 4 give no date, 20 the year alone, 10 month and year, and 66 a complete
        // date.
        uint32_t r = rng.Below(100);
        if (r < 4) {
            *d1 = kNoDate;
            // Leaves before the second draw, so a missing date never gets a qualifier.
            return;
        }
        unsigned y = static_cast<unsigned>(year);
        // Days end at 28, which exists in every month, so no calendar check is needed.
        if (r < 24)
            *d1 = EncodeDate(y, 0, 0);
        else if (r < 34)
            *d1 = EncodeDate(y, rng.Between(1, 12), 0);
        else
            *d1 = EncodeDate(y, rng.Between(1, 12), rng.Between(1, 28));
        // 85 of 100 dates keep q at 0. Only q = 6 fills d2, and it reduces d1 to the year as well:
        // a date in 1850 can become 1850 to 1853, even if a full day had been drawn.
        uint32_t k = rng.Below(100);
        if (k < 4)
            *q = 1;
        else if (k < 8)
            *q = 2;
        else if (k < 13)
            *q = 3;
        else if (k < 15) {
            *q = 6;
            *d1 = EncodeDate(y, 0, 0);
            *d2 = EncodeDate(y + rng.Between(1, 5), 0, 0);
        }
    }

    void Fail() {
        // Must run right after the failing call, before anything else can change GetLastError. A
        // later failure does not replace the first, and ERROR_WRITE_FAULT stands in when the
        // platform reports nothing, so that error is nonzero and Full() stops the run.
        if (!error) error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    }

    // Gives one owner, a person or an event as kind says, its notes and citations. Pages are
    // numbered from 0 within the owner, and the first failed write ends the method, skipping what
    // is left.
    void Pages(CEOID owner, WORD kind, double noteChance, double citeChance) {
        if (rng.Chance(noteChance)) {
            // One to three pages, each of one to four sentences; the same sentence may come up
            // twice.
            int pages = rng.Between(1, 3);
            for (int i = 0; i < pages; i++) {
                std::wstring text = Pick(kSentences, Count(kSentences));
                int more = rng.Between(0, 3);
                for (int j = 0; j < more; j++) {
                    text += L" ";
                    text += Pick(kSentences, Count(kSentences));
                }
                if (WriteNoteRecord(0, owner, static_cast<WORD>(i), kind, text.c_str()) == 0)
                    return Fail();
                stats->notePages++;
            }
        }
        if (rng.Chance(citeChance)) {
            int pages = rng.Between(1, 2);
            for (int i = 0; i < pages; i++) {
                // -1 cites no source, for about one citation in twenty. Testing for an empty list
                // first also keeps Below from being called with 0.
                CEOID source = sources.empty() || rng.Chance(0.05)
                                   ? static_cast<CEOID>(-1)
                                   : sources[rng.Below(static_cast<uint32_t>(sources.size()))];
                DWORD d1 = kNoDate;
                WORD q = 0;
                if (rng.Chance(0.5)) d1 = EncodeDate(rng.Between(1850, kThisYear), 0, 0);
                if (rng.Chance(0.1)) q = 3;
                wchar_t text[64];
                // The longest result, "Page 400, entry 60", has 18 characters, well within the 64.
                swprintf(text, 64, L"Page %d, entry %d", rng.Between(1, 400), rng.Between(1, 60));
                const wchar_t* detail = rng.Chance(0.3) ? Pick(kSentences, Count(kSentences)) : L"";
                if (WriteCitationRecord(0, owner, static_cast<WORD>(i), kind, source,
                                        MakeCitationQuality(static_cast<WORD>(rng.Below(5)), q), d1,
                                        kNoDate, text, detail) == 0)
                    return Fail();
                stats->citationPages++;
            }
        }
    }

    // An event of the person in that year; the current person is set for a Died event.
    CEOID Event(const GenPerson& p, WORD type, int year, CEOID first = static_cast<CEOID>(-1),
                const wchar_t* value = L"") {
        // A year of 0 leaves both dates at kNoDate; Attribute uses this for undated attributes.
        DWORD d1 = kNoDate, d2 = kNoDate;
        WORD q = 0;
        if (year > 0) RandomDate(year, &d1, &d2, &q);
        // WriteEventRecord takes no argument for this, so the person is passed through the global,
        // which has to be set before the call.
        if (type == EVENT_DIED) g_currentPerson = p.id;
        CEOID e = WriteEventRecord(0, p.id, first, static_cast<CEOID>(-1), d1, d2, type, q, Place(),
                                   value, false);
        // Reset before the result is looked at, so a failed write does not leave the global
        // pointing at this person. The assignment does not disturb the last error that Fail reads
        // next.
        g_currentPerson = static_cast<CEOID>(-1);
        if (e == 0) {
            Fail();
            return 0;
        }
        stats->events++;
        // Runs after the event is written because its id is the owner of the pages.
        Pages(e, kOwnerEvent, 0.03, 0.04);
        return e;
    }

    // Writes at most one event of that type, with the value drawn from pool. About half of them
    // are undated; the others fall between the age of 16 and lastYear.
    void Attribute(const GenPerson& p, WORD type, double chance, const wchar_t* const* pool,
                   uint32_t n, int lastYear) {
        if (!rng.Chance(chance)) return;
        int year = rng.Chance(0.5) ? rng.Between(p.birthYear + 16, lastYear) : 0;
        Event(p, type, year, static_cast<CEOID>(-1), Pick(pool, n));
    }

    // The events of a life besides the Birth and marriages.
    void Life(const GenPerson& p) {
        // Events of a person without a recorded death may reach up to kThisYear.
        int last = p.deathYear ? p.deathYear : kThisYear;
        if (rng.Chance(0.4)) Event(p, rng.Chance(0.7) ? 8 : 12, p.birthYear);
        // With at least 18 years between birth and last, the ranges below that start at birth + 16
        // or + 18 and end at last are never empty, as Between requires.
        if (last - p.birthYear >= 18) {
            int residences = rng.Between(0, 2);
            for (int i = 0; i < residences; i++)
                Event(p, 37, rng.Between(p.birthYear + 18, last));
            if (p.birthYear < 1935 && last > 1860 && rng.Chance(0.25))
                Event(p, 38,
                      (rng.Between(std::max(1860, p.birthYear), std::min(1950, last)) / 10) * 10);
            if (p.birthYear > 1850 && rng.Chance(0.1))
                Event(p, 5, p.birthYear + rng.Between(16, 25));
            if (rng.Chance(0.04)) {
                int year = rng.Between(p.birthYear + 16, last);
                // 33 and 34 come as a pair in one year, though each draws its own date within it.
                Event(p, 33, year);
                Event(p, 34, year);
            }
            Attribute(p, 45, 0.45, kOccupations, Count(kOccupations), last);
            Attribute(p, 47, 0.15, kReligions, Count(kReligions), last);
            Attribute(p, 42, 0.08, kEducation, Count(kEducation), last);
            Attribute(p, 44, 0.05, kNationalities, Count(kNationalities), last);
            Attribute(p, 49, 0.02, kTitles, Count(kTitles), last);
        }
        Attribute(p, 41, 0.03, kDescriptions, Count(kDescriptions), last);
        // Only a recorded death gets these events. Someone whose death MakePerson left out has
        // deathYear 0 and no Died event.
        if (p.deathYear) {
            Event(p, EVENT_DIED, p.deathYear);
            if (rng.Chance(0.6)) Event(p, 31, p.deathYear);
        }
        Pages(p.id, kOwnerPerson, 0.08, 0.10);
    }

    // A new person; the index into people, or -1 when the family is complete.
    long MakePerson(WORD surname, BYTE sex, DWORD father, DWORD mother, int birthYear,
                    BYTE generation) {
        // The one place that holds the family to its target. -1 is also returned when CreatePerson
        // fails; callers just give up, and error tells the cases apart.
        if (Full()) return -1;
        // Needed for partners, whose birth is drawn around another person's: someone born in 2020
        // can draw + 6, and 2026 becomes 2024.
        if (birthYear > kThisYear) birthYear = kThisYear;
        NameSet names;
        ClearNameSet(&names);
        wcsncpy(names.part[NAME_SURNAME], kSurnames[surname], kMaxNamePart);
        // Sex 2 has no pool of its own and draws from the male names.
        const wchar_t* const* given = sex == 1 ? kFemaleNames : kMaleNames;
        uint32_t n = sex == 1 ? Count(kFemaleNames) : Count(kMaleNames);
        wcsncpy(names.part[NAME_GIVEN1], Pick(given, n), kMaxNamePart);
        if (rng.Chance(0.4)) wcsncpy(names.part[NAME_GIVEN2], Pick(given, n), kMaxNamePart);
        if (rng.Chance(0.05)) wcsncpy(names.part[NAME_GIVEN3], Pick(given, n), kMaxNamePart);
        if (sex == 0 && rng.Chance(0.03))
            wcsncpy(names.part[NAME_SUFFIX], Pick(kSuffixes, Count(kSuffixes)), kMaxNameSuffix);
        // In memory ~0u marks a missing parent, in the records -1 does. The test has to come
        // first, as ~0u is no valid index.
        CEOID fatherId = father != ~0u ? people[father].id : static_cast<CEOID>(-1);
        CEOID motherId = mother != ~0u ? people[mother].id : static_cast<CEOID>(-1);
        DWORD d1, d2;
        WORD q;
        // Drawn once and used twice: CreatePerson and the rewrite of the Birth below must carry
        // the same date.
        RandomDate(birthYear, &d1, &d2, &q);
        CEOID id = CreatePerson(names, sex, fatherId, motherId, d1, d2, q);
        if (id == 0) {
            Fail();
            return -1;
        }
        stats->persons++;
        // Counts the Birth that CreatePerson wrote along with the person. Adding the place below
        // rewrites that event and is not counted again.
        stats->events++;
        if (rng.Chance(0.7)) { // a place of birth, as an editor adds it afterwards
            DWORD birth;
            // Fetches the id of the Birth event. Passing it instead of 0 makes WriteEventRecord
            // change that event, not add a second one; parents, dates and qualifier are repeated
            // so that only the place differs.
            if (ReadLongProperty(g_stores[STORE_PERSON], id, kPersonBirth, &birth) == 0)
                WriteEventRecord(birth, id, fatherId, motherId, d1, d2, EVENT_BIRTH, q, Place(),
                                 L"", false);
        }
        GenPerson p = {id, birthYear, 0, sex, generation, surname, fatherId, false};
        // 8 in 100 die as children of at most 12; the others reach 40 to 97.
        int lifespan = rng.Chance(0.08) ? rng.Between(0, 12) : rng.Between(40, 97);
        // Born in 1950 with a lifespan of 80, a person would die in 2030, so deathYear stays 0. Of
        // the deaths up to kThisYear, 4 in 100 are left unrecorded too.
        if (birthYear + lifespan <= kThisYear && rng.Chance(0.96))
            p.deathYear = birthYear + lifespan;
        people.push_back(p);
        // Generations count from 0, so the highest number plus one is their count.
        if (stats->generations < generation + 1u) stats->generations = generation + 1u;
        Life(p);
        // Called at full thousands only: a target of 2500 reports 1000 and 2000, and no final call
        // follows.
        if (progress && people.size() % 1000 == 0)
            progress(context, static_cast<DWORD>(people.size()), target);
        return static_cast<long>(people.size() - 1);
    }

    // Old enough to marry and still alive after that year. Dying in the year itself does not pass;
    // deathYear 0 sets no end.
    bool Adult(const GenPerson& p, int year) const {
        return p.sex != 2 && year - p.birthYear >= 18 && (!p.deathYear || p.deathYear > year);
    }

    // A spouse for person i: someone of the cohort from another family, or a person who
    // marries in (no parents recorded). The index, or -1.
    long Spouse(DWORD i, const std::vector<DWORD>& cohort) {
        const GenPerson& p = people[i];
        int year = p.birthYear + 22;
        // Six random probes instead of a search through the cohort. When none fits, a newcomer is
        // made, so a lack of candidates does not keep person i single.
        if (rng.Chance(0.3))
            for (int tries = 0; tries < 6; tries++) {
                DWORD j = cohort[rng.Below(static_cast<uint32_t>(cohort.size()))];
                const GenPerson& q = people[j];
                // 1 - p.sex turns 0 into 1 and 1 into 0. Two people without a recorded father both
                // hold -1 and count as one family, so founders never match each other: in
                // generation 0 all partners are newcomers.
                if (j != i && !q.married && q.sex == 1 - p.sex && q.father != p.father &&
                    Adult(q, year) && abs(q.birthYear - p.birthYear) < 12)
                    return static_cast<long>(j);
            }
        // The newcomer gets the generation of person i but is not in the cohort, which Run
        // collected earlier, so the marriage loop does not visit them.
        return MakePerson(static_cast<WORD>(rng.Below(Count(kSurnames))), p.sex == 0 ? 1 : 0, ~0u,
                          ~0u, p.birthYear + rng.Between(-6, 6), p.generation);
    }

    // Marries person i (and perhaps a second partner later); the couples formed.
    void Marry(DWORD i, const std::vector<DWORD>& cohort, std::vector<Couple>* couples) {
        long s = Spouse(i, cohort);
        // The family is full or a write failed, so there is no couple to form.
        if (s < 0) return;
        DWORD j = static_cast<DWORD>(s);
        // Sorted by sex, as the marriage is written as an event of the husband with the wife's id
        // in first.
        DWORD husband = people[i].sex == 0 ? i : j, wife = people[i].sex == 0 ? j : i;
        // Counted from the younger partner: births in 1850 and 1856 with a draw of 25 give 1881.
        int year =
            std::max(people[husband].birthYear, people[wife].birthYear) + rng.Between(19, 32);
        // Both must live beyond the wedding year. A newcomer made for a marriage that fails here
        // stays in the family as an unmarried person.
        if (year > kThisYear || !Adult(people[husband], year) || !Adult(people[wife], year)) return;
        people[husband].married = people[wife].married = true;
        Event(people[husband], EVENT_MARRIAGE, year, people[wife].id);
        couples->push_back({husband, wife, year});
        // Some people have a second partner: after a divorce, or after the first one died.
        if (!rng.Chance(0.07)) return;
        // The remaining steps concern person i, who may be husband or wife; only i has to be alive
        // in the later year.
        int later = year + rng.Between(4, 15);
        if (later > kThisYear || !Adult(people[i], later)) return;
        // Belongs to the first couple, hence the old indices, and falls in the year before the
        // second marriage.
        if (rng.Chance(0.5)) Event(people[husband], 3, later - 1, people[wife].id);
        // Always a new person, never one of the cohort, born within 8 years of person i.
        long t =
            MakePerson(static_cast<WORD>(rng.Below(Count(kSurnames))), people[i].sex == 0 ? 1 : 0,
                       ~0u, ~0u, people[i].birthYear + rng.Between(-8, 8), people[i].generation);
        if (t < 0) return;
        DWORD k = static_cast<DWORD>(t);
        if (!Adult(people[k], later)) return;
        people[k].married = true;
        DWORD h2 = people[i].sex == 0 ? i : k, w2 = people[i].sex == 0 ? k : i;
        Event(people[h2], EVENT_MARRIAGE, later, people[w2].id);
        // A separate couple with its own year, so Run draws a number of children for it as for the
        // first.
        couples->push_back({h2, w2, later});
    }

    // Count is an upper limit. Births follow the marriage at steps of one to four years, and each
    // child carries the number of the next generation.
    void Children(const Couple& c, int count, BYTE generation) {
        int year = c.year;
        int motherBirth = people[c.wife].birthYear;
        for (int n = 0; n < count && !Full(); n++) {
            year += rng.Between(1, 4);
            // Years only go up, so no later child could pass either and the loop can end. A mother
            // born in 1850 has her last child by 1896.
            if (year > kThisYear || year > motherBirth + 46) return;
            DWORD father = c.husband, mother = c.wife;
            // Drops at most one of the two, so the next line always finds a valid index for the
            // surname.
            if (rng.Chance(0.05)) (rng.Chance(0.5) ? father : mother) = ~0u; // one parent
            WORD surname = people[father != ~0u ? father : mother].surname;
            // About 2 in 100 get sex 2, the rest 0 or 1 with equal chance.
            BYTE sex = rng.Chance(0.02) ? 2 : static_cast<BYTE>(rng.Below(2));
            MakePerson(surname, sex, father, mother, year, generation);
        }
    }

    // People without parents, born over a span of 31 years. Sexes alternate from 0, so a count of
    // 2 yields one of each.
    void Founders(int count, BYTE generation, int birthYear) {
        for (int i = 0; i < count && !Full(); i++)
            MakePerson(static_cast<WORD>(rng.Below(Count(kSurnames))), static_cast<BYTE>(i & 1),
                       ~0u, ~0u, birthYear + rng.Between(0, 30), generation);
    }

    void Run() {
        // Sources come first because citations refer to them by id. A failure here ends the run
        // before any person exists.
        for (const auto& texts : kSourceTexts) {
            CEOID s = WriteSourceRecord(0, static_cast<DWORD>(-1), 1, texts);
            if (s == 0) return Fail();
            sources.push_back(s);
            stats->sources++;
        }
        double weights = 0;
        for (int g = 0; g < kGenerations; g++)
            weights += pow(kGrowth, g);
        // The weights 1, 1.33, 1.33² and so on up to the ninth power add up to about 49.5. For
        // 10000 persons, generation 0 gets about 202, of whom 130 are made as founders; the others
        // are expected to marry in.
        double perGeneration = target / weights; // persons of generation 0
        Founders(std::max(2, static_cast<int>(perGeneration / kPerChild)), 0, kFirstBirthYear);
        // Ends through Full() alone, so each round has to leave people in generation g + 1 unless
        // the family is full.
        for (BYTE g = 0; !Full(); g++) {
            // A snapshot taken before any marriage: partners created during this round share the
            // generation but are not visited themselves.
            std::vector<DWORD> cohort;
            for (DWORD i = 0; i < people.size(); i++)
                if (people[i].generation == g) cohort.push_back(i);
            // Marriages in a random order of the cohort.
            for (size_t i = cohort.size(); i > 1; i--)
                std::swap(cohort[i - 1], cohort[rng.Below(static_cast<uint32_t>(i))]);
            std::vector<Couple> couples;
            for (DWORD i : cohort) {
                if (Full()) break;
                const GenPerson& p = people[i];
                // Tested here and not while collecting, since an earlier turn of the loop may have
                // taken this person as a partner.
                if (!p.married && Adult(p, p.birthYear + 22) && rng.Chance(0.8))
                    Marry(i, cohort, &couples);
            }
            // Children wanted for the next generation. With 10000 persons that is about 202 × 1.33
            // / 1.55, or 173, for generation 1. Past the planned generations the persons still
            // missing are the measure; the subtraction cannot go below zero because people never
            // exceeds target.
            double wanted = g + 1 < kGenerations ? perGeneration * pow(kGrowth, g + 1) / kPerChild
                                                 : (target - people.size()) / kPerChild;
            // Also guards the division by the number of couples below.
            if (couples.empty() || wanted < 1) {
                // A lineage ran out: newcomers start the next generation.
                Founders(std::max(2, static_cast<int>(wanted)), static_cast<BYTE>(g + 1),
                         std::min(kThisYear - 30, kFirstBirthYear + 28 * (g + 1)));
                continue;
            }
            double mean = wanted / couples.size();
            for (const Couple& c : couples) {
                // The shifted draw has 53 bits and is scaled to 0 up to but not including 1, so a
                // couple gets an even spread from 0 to twice the mean, rounded by the 0.5. With a
                // mean of 1.5 and a draw of 0.9, 2.7 + 0.5 is cut to 3.
                int count = static_cast<int>(mean * 2 * (rng.Next() >> 11) * 0x1.0p-53 + 0.5);
                Children(c, count, static_cast<BYTE>(g + 1));
            }
            // Small counts may round to 0 for all couples, or Children may stop before the first
            // birth. Two founders then keep the next generation from being empty.
            bool any = false;
            for (DWORD i = 0; i < people.size() && !any; i++)
                any = people[i].generation == g + 1;
            if (!any)
                Founders(2, static_cast<BYTE>(g + 1),
                         std::min(kThisYear - 30, kFirstBirthYear + 28 * (g + 1)));
        }
    }
};

} // namespace

DWORD GenerateFamily(DWORD persons, uint64_t seed, FamilyGenStats* stats,
                     FamilyGenProgress progress, void* context) {
    // Lets the generator count without testing for null when the caller wants no figures.
    FamilyGenStats local;
    if (!stats) stats = &local;
    *stats = FamilyGenStats{};
    // Positional initialisation: the values must stay in the order of Generator's fields.
    Generator g{SplitMix64{seed}, persons, stats, progress, context, 0, {}, {}};
    g.people.reserve(persons);
    g.Run();
    return g.error;
}

DWORD GenerateFamilyFile(const wchar_t* baseName, DWORD persons, uint64_t seed,
                         FamilyGenStats* stats, FamilyGenProgress progress, void* context) {
    // Creating comes before opening, and generating needs the open file. When either step fails,
    // nothing is open that would need closing.
    if (DWORD e = CreateFamilyFile(baseName)) return e;
    if (DWORD e = OpenFamilyFile(baseName)) return e;
    DWORD e = GenerateFamily(persons, seed, stats, progress, context);
    // Closes after a failed generation as well; e still holds that error.
    CloseFamilyFile();
    return e;
}
