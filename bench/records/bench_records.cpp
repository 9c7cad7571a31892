// Record-layer benchmarks on a generated family file: creating and deleting persons,
// the relationship search, reading a person-list row and every person's parents. A
// QueryPerformanceCounter harness; figures go to bench/records/README.md.
//   bench_records [--persons N] [--seed S] [--device DIR]
// The generated family file is kept in the device folder and reused by later runs.
#include "bench/common/benchclock.h"
#include "bench/common/benchsetup.h"
#include "companion/familygen/familygen.h"

#include "device/system/device.h"
#include "store/eventlists.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/dates.h"
#include "values/relationship.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Times record-layer and object-store calls one by one against the open family file in g_stores;
// each call's microseconds go into a vector that Report prints under a label. wmain generates the
// file when it is not there yet, opens it, prepares the relationship search and then runs the
// benchmarks in a fixed order. They draw from one random generator passed by reference, so an
// extra draw in one benchmark shifts the picks of those after it. Records added for a measurement
// are deleted again on the normal path, so that the next benchmark finds the generated persons.
constexpr ReportFormat kFormat{.labelWidth = 58, .countWidth = 6, .figureWidth = 9, .decimals = 2};

NameSet Names(const wchar_t* surname, const wchar_t* given) {
    return NameSetOf(surname, given);
}

CEOID PersonAt(DWORD position) {
    return SeekToIndex(g_stores[STORE_PERSON], position);
}

// Persons of one sex picked at random positions.
CEOID RandomOfSex(SplitMix64& rng, DWORD count, WORD sex) {
    // Draws again until a record of the wanted sex turns up, so the store must hold at least one
    // such person for the loop to end.
    for (;;) {
        CEOID p = PersonAt(rng.Below(count));
        if (p && GetPersonSex(p) == sex) return p;
    }
}

void BenchCreatePerson(SplitMix64& rng) {
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    const int n = 2000;
    // All parents are picked before the first person is made: the searching stays out of the
    // timings, and no new person can become a parent here.
    std::vector<std::pair<CEOID, CEOID>> parents;
    for (int i = 0; i < n; i++)
        parents.push_back({RandomOfSex(rng, count, 0), RandomOfSex(rng, count, 1)});
    std::vector<double> us;
    std::vector<CEOID> made;
    for (int i = 0; i < n; i++) {
        NameSet names = Names(L"Benchmark", i & 1 ? L"Åsa" : L"Björn");
        // Days stop at 28 so that the date exists in whichever month is drawn; the years run from
        // 1950 to 2009.
        DWORD date = EncodeDate(1950 + rng.Below(60), 1 + rng.Below(12), 1 + rng.Below(28));
        double t0 = Now();
        CEOID p = CreatePerson(names, static_cast<WORD>(i & 1), parents[i].first, parents[i].second,
                               date, kNoDate, 0);
        us.push_back(Now() - t0);
        if (!p) {
            printf("CreatePerson failed (%lu)\n", GetLastError());
            return;
        }
        made.push_back(p);
    }
    Report("CreatePerson with its Birth in both parents' lists", us, kFormat);
    us.clear();
    // Empties the both-parents case again: each new person is deleted under its own clock, in the
    // order of creation.
    for (CEOID p : made) {
        double t0 = Now();
        DeletePerson(p);
        us.push_back(Now() - t0);
    }
    Report("DeletePerson of such a person (1 event)", us, kFormat);
}

DWORD ListOfLength(CEOID person) {
    EventList list;
    // A list that cannot be read counts as 0, and the list is freed in both cases.
    DWORD n = ReadEventList(person, &list) ? list.count : 0;
    FreeEventList(&list);
    return n;
}

// Builds a person with exactly 30 events, times the deletion alone and repeats this 200 times. The
// events add up as 1 Birth made by CreatePerson from the birth date, 2 marriages, 1 Died and 26
// from the loop. Changing one of these groups means changing the check and the label too.
void BenchDeletePerson(SplitMix64& rng) {
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    const int n = 200;
    std::vector<double> us;
    for (int i = 0; i < n; i++) {
        CEOID father = RandomOfSex(rng, count, 0), mother = RandomOfSex(rng, count, 1);
        CEOID wife = CreatePerson(Names(L"Benchmark", L"Wife"), 1, kNoPerson, kNoPerson,
                                  EncodeDate(1902, 1, 1), kNoDate, 0);
        CEOID p = CreatePerson(Names(L"Benchmark", L"Thirty"), 0, father, mother,
                               EncodeDate(1900, 5, 5), kNoDate, 0);
        // Thirty events: the Birth, two marriages, a Died, attributes and other events.
        WriteEventRecord(0, p, wife, kNoPerson, EncodeDate(1925, 6, 1), kNoDate, 6, 0,
                         L"Ystad, Malmöhus, Skåne, Sweden", L"", false);
        WriteEventRecord(0, p, wife, kNoPerson, EncodeDate(1935, 6, 1), kNoDate, 3, 0, L"", L"",
                         false);
        // The global names p just while the type 2 event is written and is reset before the writes
        // that follow.
        g_currentPerson = p;
        WriteEventRecord(0, p, kNoPerson, kNoPerson, EncodeDate(1980, 2, 2), kNoDate, 2, 0, L"",
                         L"", false);
        g_currentPerson = kNoPerson;
        for (int k = 0; k < 26; k++) {
            // k = 0, 3, ... 24 gives nine events of type 45, and the other seventeen get type 37.
            // The years run from 1901 to 1976, before the Died of 1980.
            WORD type = k % 3 == 0 ? 45 : 37;
            WriteEventRecord(0, p, kNoPerson, kNoPerson, EncodeDate(1901 + 3 * k, 1, 1), kNoDate,
                             type, 0, L"Bergen, Hordaland, Vestland, Norway",
                             type == 45 ? L"Farmer" : L"", false);
        }
        // A wrong count is printed but does not stop the run, so check the output for this line
        // before using the figure.
        if (ListOfLength(p) != 30) printf("not 30 events: %lu\n", ListOfLength(p));
        double t0 = Now();
        DeletePerson(p);
        us.push_back(Now() - t0);
        // The wife is deleted after p, outside the timing, because the two marriages name her
        // while p is being deleted.
        DeletePerson(wife);
    }
    Report("DeletePerson of a person with 30 events", us, kFormat);
}

// A complete pedigree of `generations` generations above a new person: every ancestor
// known and distinct. Returns the person at the bottom; ancestors go into made.
CEOID Pedigree(int generations, std::vector<CEOID>* made, const wchar_t* surname) {
    std::vector<CEOID> level;
    for (int i = 0; i < (1 << generations); i++) {
        level.push_back(CreatePerson(Names(surname, L"Top"), static_cast<WORD>(i & 1), kNoPerson,
                                     kNoPerson, EncodeDate(1700, 1, 1), kNoDate, 0));
        made->push_back(level.back());
    }
    for (int g = generations - 1; g >= 0; g--) {
        std::vector<CEOID> next;
        for (size_t i = 0; i + 1 < level.size(); i += 2) {
            // next.size() is still the index of the person being made, so the sexes alternate and
            // the next round again finds a man at i and a woman at i + 1. Births are 28 years
            // apart: g = 0 gives 2000, g = 1 gives 1972.
            next.push_back(CreatePerson(Names(surname, L"Line"), static_cast<WORD>(next.size() & 1),
                                        level[i], level[i + 1], EncodeDate(2000 - 28 * g, 1, 1),
                                        kNoDate, 0));
            made->push_back(next.back());
        }
        level = next;
    }
    return level[0];
}

// Measures three cases: two separate pedigrees with no common ancestor, one pedigree searched for
// its last ancestor, and random pairs from the file. The first two use persons made here, which
// are deleted before the third begins.
void BenchRelate(SplitMix64& rng) {
    std::vector<CEOID> made;
    CEOID a = Pedigree(kRelationDepth, &made, L"Pedigree");
    CEOID b = Pedigree(kRelationDepth, &made, L"Other");
    const int n = 200;
    std::vector<double> us;
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        Relate(a, b, kRelationDepth);
        us.push_back(Now() - t0);
    }
    Report("Relate depth 10, two complete pedigrees, not related", us, kFormat);
    // The mother's mother's ... line is walked last: B is A's last ancestor found.
    CEOID top = a;
    // The mother sits at the odd index of each pair, so the walk ends on the last person of the
    // top row. With 2 generations it goes from index 0 to 1 of 2, then to 3 of 4.
    for (int g = 0; g < kRelationDepth; g++) {
        CEOID f, m;
        GetParents(top, &f, &m);
        top = m;
    }
    us.clear();
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        Relate(a, top, kRelationDepth);
        us.push_back(Now() - t0);
    }
    Report("Relate depth 10, complete pedigree, last ancestor found", us, kFormat);
    // The phrase is what the last Relate call left in g_relation, so this must be printed before
    // the random pairs overwrite it.
    printf("    (%ls)\n", g_relation.phrase);
    for (CEOID p : made)
        DeletePerson(p);

    // Counted after the pedigrees are gone, so the positions drawn below cover the persons of the
    // file and not the added ones.
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    us.clear();
    int related = 0;
    for (int i = 0; i < 2000; i++) {
        CEOID x = PersonAt(rng.Below(count)), y = PersonAt(rng.Below(count));
        // A person drawn twice is skipped without a timing, so us can hold fewer than 2000
        // entries; the summary therefore prints us.size() as the number of pairs.
        if (x == y) continue;
        double t0 = Now();
        Relate(x, y, kRelationDepth);
        us.push_back(Now() - t0);
        if (g_relation.first.count > 1 || g_relation.second.count > 1) related++;
    }
    Report("Relate depth 10, random pairs of the generated file", us, kFormat);
    printf("    (%d of %zu pairs related)\n", related, us.size());
}

void BenchRows(SplitMix64& rng) {
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    std::vector<double> us;
    // One row is reused for all reads, and the position is drawn before the clock starts, so
    // neither adds to the figure.
    PersonRow row;
    for (int i = 0; i < 20000; i++) {
        DWORD position = rng.Below(count);
        double t0 = Now();
        ReadPersonRow(position, &row);
        us.push_back(Now() - t0);
    }
    Report("Person-list row: names, sex, birth and death dates", us, kFormat);
}

// Every person's parents, in person-store order: each GetParents timed alone (the call the
// descendant chart once made for every person).
void BenchParents() {
    DWORD count = GetRecordCount(g_stores[STORE_PERSON]);
    std::vector<CEOID> persons;
    // The CEOIDs are collected first, which keeps the seeks by position out of both the single
    // timings and the total.
    for (DWORD i = 0; i < count; i++)
        persons.push_back(PersonAt(i));
    std::vector<double> us;
    double t0 = Now();
    for (CEOID p : persons) {
        CEOID father, mother;
        double s0 = Now();
        GetParents(p, &father, &mother);
        us.push_back(Now() - s0);
    }
    // The total spans the whole loop, so it also includes the clock readings and the growth of us,
    // and comes out somewhat above the sum of the single calls.
    double all = Now() - t0;
    Report("GetParents of every person, in person-store order", us, kFormat);
    printf("    (%.0f ms for all %lu)\n", all / 1000, static_cast<unsigned long>(count));
}

// The object-store calls the record layer is made of, one at a time.
void BenchPrimitives(SplitMix64& rng) {
    HANDLE persons = g_stores[STORE_PERSON], events = g_stores[STORE_EVENT],
           lists = g_stores[STORE_EVENTLIST];
    DWORD count = GetRecordCount(persons), eventCount = GetRecordCount(events);
    const int n = 20000;
    // Both id lists are drawn up front and shared by the loops below, so the variants of a seek
    // are compared on the same records.
    std::vector<CEOID> ids, eventIds;
    for (int i = 0; i < n; i++) {
        ids.push_back(PersonAt(rng.Below(count)));
        eventIds.push_back(SeekToIndex(events, rng.Below(eventCount)));
    }
    std::vector<double> us;
    for (int i = 0; i < n; i++) {
        DWORD position = rng.Below(count);
        double t0 = Now();
        SeekToIndex(persons, position);
        us.push_back(Now() - t0);
    }
    Report("  CeSeekDatabaseEx, by position (person store)", us, kFormat);
    us.clear();
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        DWORD index;
        CeSeekDatabaseEx(events, CEDB_SEEK_CEOID, eventIds[i], 0, &index);
        us.push_back(Now() - t0);
    }
    Report("  CeSeekDatabaseEx, by CEOID (event store)", us, kFormat);
    us.clear();
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        CeSeekDatabaseEx(events, CEDB_SEEK_CEOID, eventIds[i], 0, nullptr);
        us.push_back(Now() - t0);
    }
    Report("  CeSeekDatabaseEx, by CEOID, no index asked (event store)", us, kFormat);
    us.clear();
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        CeSeekDatabaseEx(persons, CEDB_SEEK_CEOID, ids[i], 0, nullptr);
        us.push_back(Now() - t0);
    }
    Report("  CeSeekDatabaseEx, by CEOID (person store)", us, kFormat);
    us.clear();
    for (int i = 0; i < n; i++) {
        // CeReadRecordPropsEx reads the record the handle is positioned on, so this seek must come
        // first; it stays outside the timing.
        CeSeekDatabaseEx(persons, CEDB_SEEK_CEOID, ids[i], 0, nullptr);
        CEPROPID props[8] = {kPersonBirth,  kPersonDeath,  kPersonFlags,  kPersonSurname,
                             kPersonGiven1, kPersonGiven2, kPersonGiven3, kPersonSuffix};
        WORD np = 8;
        // Starting from a null buffer with CEDB_ALLOWREALLOC makes each call allocate anew from
        // g_recordHeap, so the allocation is part of the figure. The HeapFree comes after the
        // clock is read and is not.
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        double t0 = Now();
        CeReadRecordPropsEx(persons, CEDB_ALLOWREALLOC, &np, props, &buffer, &size, g_recordHeap);
        us.push_back(Now() - t0);
        HeapFree(g_recordHeap, 0, buffer);
    }
    Report("  CeReadRecordPropsEx, 8 properties into the record heap", us, kFormat);
    us.clear();
    for (int i = 0; i < n; i++) {
        CeSeekDatabaseEx(events, CEDB_SEEK_CEOID, eventIds[i], 0, nullptr);
        CEPROPID prop = kEventDate1;
        WORD np = 1;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        double t0 = Now();
        // With a null heap the buffer comes from the local heap, hence LocalFree; unlike in the
        // loop above, freeing is timed here.
        CeReadRecordPropsEx(events, CEDB_ALLOWREALLOC, &np, &prop, &buffer, &size, nullptr);
        LocalFree(buffer);
        us.push_back(Now() - t0);
    }
    Report("  CeReadRecordPropsEx, 1 property, platform buffer + free", us, kFormat);
    us.clear();
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        SeekFirstOwned(lists, ids[i]);
        us.push_back(Now() - t0);
    }
    Report("  CeSeekDatabaseEx, first equal value (event list store)", us, kFormat);
    us.clear();
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        IndexOfRecord(events, eventIds[i]);
        us.push_back(Now() - t0);
    }
    Report("  IndexOfRecord (event store)", us, kFormat);
    us.clear();
    for (int i = 0; i < 5000; i++) {
        WORD flags;
        // The present flags are read first and written back unchanged, so the write is real but
        // the person keeps its data.
        ReadWordProperty(persons, ids[i], kPersonFlags, &flags);
        CEPROPVAL v = {};
        v.propid = kPersonFlags;
        v.val.uiVal = flags;
        double t0 = Now();
        CeWriteRecordProps(persons, ids[i], 1, &v);
        us.push_back(Now() - t0);
    }
    Report("  CeWriteRecordProps, one UI2 of a person (same value)", us, kFormat);
    us.clear();
    std::vector<double> del;
    for (int i = 0; i < 5000; i++) {
        CEPROPVAL v[2] = {};
        v[0].propid = kPersonBirth;
        v[0].val.ulVal = 0xFFFFFFFF;
        v[1].propid = kPersonSurname;
        v[1].val.lpwstr = const_cast<LPWSTR>(L"Primitive");
        double t0 = Now();
        CEOID r = CeWriteRecordProps(persons, 0, 2, v);
        // One clock reading ends the write and starts the delete. Both results are stored after
        // the delete, so that storing the first does not count towards the second.
        double t1 = Now();
        CeDeleteRecord(persons, r);
        del.push_back(Now() - t1);
        us.push_back(t1 - t0);
    }
    Report("  CeWriteRecordProps, a new person record (2 properties)", us, kFormat);
    Report("  CeDeleteRecord of it", del, kFormat);
    us.clear();
    del.clear();
    for (int i = 0; i < 5000; i++) {
        CEPROPVAL v[9] = {};
        const CEPROPID idsOf[9] = {kEventPrincipal, kEventFirst, kEventSecond,
                                   kEventDate1,     kEventDate2, kEventType,
                                   kEventQualifier, kEventPlace, kEventValue};
        // Must run before the assignments below, since val is a union and this would overwrite
        // them. Entries 0 to 2 keep this value; 3 to 8 are replaced.
        for (int k = 0; k < 9; k++) {
            v[k].propid = idsOf[k];
            v[k].val.ulVal = 0xFFFFFFFF;
        }
        v[3].val.ulVal = EncodeDate(1800 + rng.Below(200), 1, 1);
        v[4].val.ulVal = kNoDate;
        v[5].val.uiVal = 37;
        v[6].val.uiVal = 0;
        v[7].val.lpwstr = const_cast<LPWSTR>(L"Bergen, Hordaland, Vestland, Norway");
        v[8].val.lpwstr = const_cast<LPWSTR>(L"");
        double t0 = Now();
        CEOID r = CeWriteRecordProps(events, 0, 9, v);
        double t1 = Now();
        CeDeleteRecord(events, r);
        del.push_back(Now() - t1);
        us.push_back(t1 - t0);
    }
    Report("  CeWriteRecordProps, a new event record (9 properties)", us, kFormat);
    Report("  CeDeleteRecord of it", del, kFormat);
}

void PrintProgress(void*, DWORD done, DWORD total) {
    // The carriage return rewrites the same line, and stderr keeps the progress out of the figures
    // on stdout; wmain prints the closing newline.
    fwprintf(stderr, L"\r%lu / %lu persons", static_cast<unsigned long>(done),
             static_cast<unsigned long>(total));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    BenchArgs args = ParseBenchArgs(argc, argv);
    UseDevice(args.device.empty() ? BesideProgram(L"bench-records-device") : args.device);
    StartStore();
    const wchar_t* baseName = args.baseName;
    if (!HaveFamilyFile(baseName, args.persons)) {
        FamilyGenStats stats;
        double t0 = Now();
        DWORD e = GenerateFamilyFile(baseName, args.persons, args.seed, &stats, PrintProgress);
        // Now counts microseconds, so dividing by 1e6 gives seconds.
        double s = (Now() - t0) / 1e6;
        fwprintf(stderr, L"\n");
        if (e) {
            printf("generating failed: %lu\n", e);
            return 1;
        }
        printf("generated %lu persons, %lu events, %lu note pages, %lu citation pages, "
               "%lu sources, %lu generations in %.1f s\n",
               stats.persons, stats.events, stats.notePages, stats.citationPages, stats.sources,
               stats.generations, s);
    }
    if (!OpenBenchFile(baseName)) return 1;
    printf("family file %ls: %lu persons, %lu events, %lu bytes\n", baseName,
           GetRecordCount(g_stores[STORE_PERSON]), GetRecordCount(g_stores[STORE_EVENT]),
           GetFamilyFileSize(baseName));
    // Derived from the seed argument, so the same seed on the same file repeats the same picks.
    SplitMix64 rng{args.seed ^ 0x5EED};
    HMODULE resources = LoadLibraryW(MapDevicePath(L"\\Windows\\KinfolioRsrc.dll").c_str());
    // Has to succeed before BenchRelate runs, and is paired with FreeRelationship below.
    if (!PrepareRelationship(resources, kRelationDepth, kRecordRelationLookup)) return 1;
    BenchPrimitives(rng);
    BenchRows(rng);
    // Runs ahead of the person-creating benchmarks, while the store still has the record order it
    // was opened with apart from the records BenchPrimitives added and removed.
    BenchParents();
    BenchCreatePerson(rng);
    BenchDeletePerson(rng);
    BenchRelate(rng);
    FreeRelationship();
    CloseFamilyFile();
    return 0;
}
