// Reading the open family file into a family file's contents, store by store in order.
#include "companion/gedcom/store_io.h"

#include "store/citations.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/notes.h"
#include "store/persons.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/sources.h"
#include "store/storestate.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace gedcom;

namespace {

// Copies the open family file's stores into a FamilyData, turning the CEOIDs by which records
// refer to each other into indices of its vectors. ReadFamilyData makes one EachRecord pass per
// store: persons, events, sources, notes, citations. The order matters, since each pass fills an
// OidIndex that later passes search, and it must be sealed in between. Only the persons' Birth and
// Died references point forward, so they wait in a side list until the events are read. The first
// failing pass ends the whole read.
const char* const kOrphanPages = "note and citation pages of records that no longer exist";
const char* const kMissingSource = "citations of sources that no longer exist (no source)";

// Counts records over all passes together and calls the sink at each 512th and at the last: with a
// total of 1000, at 512 and at 1000.
struct Progress {
    const StoreProgress* sink;
    std::uint64_t done = 0, total = 0;
    void Step() {
        ++done;
        if (sink && (done % 512 == 0 || done == total)) sink->step(sink->context, done, total);
    }
};

// Fetches the error code before touching the string, as an allocation there could change it. A
// code of 0 becomes ERROR_READ_FAULT, because callers take 0 for success.
DWORD Failed(std::wstring* what, const wchar_t* step) {
    DWORD code = GetLastError();
    if (what) *what = step;
    return code ? code : ERROR_READ_FAULT;
}

// Calls take(props) for every record of a store in sort order.
template <typename Take>
DWORD EachRecord(int store, Progress* progress, std::wstring* what, const wchar_t* step,
                 Take take) {
    HANDLE h = g_stores[store];
    DWORD count = GetRecordCount(h);
    // 0xFFFFFFFF means the count itself failed. An empty store is a success and must return before
    // the seek, which would find no first record.
    if (count == 0xFFFFFFFF) return Failed(what, step);
    if (count == 0) return 0;
    // The person, event and source stores move on by themselves after a read.
    bool autoIncrement = store == STORE_PERSON || store == STORE_EVENT || store == STORE_SOURCE;
    if (!SeekToFirst(h)) return Failed(what, step);
    for (DWORD i = 0; i < count; ++i) {
        RecordProps props;
        // The properties last only until FreeRecordProps below, so take must copy whatever it
        // keeps, as PropTextOf does for texts.
        CEOID oid = ReadRecordProps(h, 0, 0, nullptr, g_recordHeap, &props);
        if (!oid) return Failed(what, step);
        take(oid, props);
        FreeRecordProps(&props);
        progress->Step();
        // Stores that move on by themselves must not be moved again, or every second record would
        // be skipped. After the last record there is nothing to seek to, and trying would turn a
        // complete pass into an error.
        if (!autoIncrement && i + 1 < count && !SeekToNext(h)) return Failed(what, step);
    }
    return 0;
}

// A text property the record lacks comes out as an empty Text, since TextOf accepts null.
Text PropTextOf(const RecordProps& props, CEPROPID id) {
    return TextOf(PropText(props, id));
}

// CEOIDs of a store's records to their indices in the contents: sorted pairs, smaller than
// a hash map of half a million entries.
class OidIndex {
  public:
    // Entries may come in any order, but Find relies on sorted pairs, so Seal must run after the
    // last Add.
    void Add(CEOID oid, std::uint32_t index) { pairs_.emplace_back(oid, index); }
    void Seal() { std::sort(pairs_.begin(), pairs_.end()); }
    // Index 0 is the lowest possible, so the search lands on the first pair with this CEOID if
    // there is one. With (5, 2) and (9, 0) stored, Find(9) gives 0, while Find(7) also lands on
    // (9, 0), sees another CEOID and gives kNone.
    std::uint32_t Find(CEOID oid) const {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(oid, 0u));
        return it != pairs_.end() && it->first == oid ? it->second : kNone;
    }

  private:
    std::vector<std::pair<CEOID, std::uint32_t>> pairs_;
};

} // namespace

// Empties *out first but adds to the counts already in *report. The sink and what may be null; out
// and report may not. After an error *out holds whatever was read up to then, so its contents are
// complete only when 0 comes back.
DWORD ReadFamilyData(FamilyData* out, Report* report, const StoreProgress* sink,
                     std::wstring* what) {
    *out = FamilyData();
    Progress progress{sink};
    for (int s : {STORE_PERSON, STORE_EVENT, STORE_SOURCE, STORE_NOTE, STORE_CITATION}) {
        DWORD c = GetRecordCount(g_stores[s]);
        // A store that cannot be counted is left out of the total here; its own pass counts again
        // and reports the error.
        if (c != 0xFFFFFFFF) progress.total += c;
    }
    OidIndex persons, events, sources;
    std::vector<std::pair<CEOID, CEOID>> births; // person index order: Birth and Died refs
    DWORD r = EachRecord(STORE_PERSON, &progress, what, L"reading a person",
                         [&](CEOID oid, const RecordProps& props) {
                             Person p;
                             for (int k = 0; k < PART_COUNT; ++k)
                                 p.name[k] = PropTextOf(props, PersonNameProp(k));
                             WORD flags = PropWord(props, kPersonFlags, 0x200);
                             WORD sex = (flags & kPersonSexMask) >> kPersonSexShift;
                             // Masked values above 2 are stored as SEX_U.
                             p.sex = static_cast<std::uint8_t>(sex <= 2 ? sex : WORD{SEX_U});
                             // The size before push_back is the index this person is about to get.
                             // The entry in births is added in the same step, so both vectors
                             // share their indices.
                             persons.Add(oid, static_cast<std::uint32_t>(out->persons.size()));
                             births.emplace_back(PropLong(props, kPersonBirth, kNoEvent),
                                                 PropLong(props, kPersonDeath, kNoEvent));
                             out->persons.push_back(std::move(p));
                         });
    if (r) return r;
    persons.Seal();
    auto person = [&](DWORD oid) { return persons.Find(oid); };
    PlaceIndex places(&out->places);
    r = EachRecord(STORE_EVENT, &progress, what, L"reading an event",
                   [&](CEOID oid, const RecordProps& props) {
                       Event e;
                       // The principal and the two other persons are stored as indices; a CEOID
                       // that no person record has becomes kNone.
                       e.principal = person(PropLong(props, kEventPrincipal, kNoPerson));
                       e.first = person(PropLong(props, kEventFirst, kNoPerson));
                       e.second = person(PropLong(props, kEventSecond, kNoPerson));
                       e.date.date1 = PropLong(props, kEventDate1, 0x80000000u);
                       e.date.date2 = PropLong(props, kEventDate2, 0x80000000u);
                       e.date.qualifier =
                           static_cast<std::uint8_t>(PropWord(props, kEventQualifier, 0) & 7);
                       e.type = PropWord(props, kEventType, 0xFFFF);
                       const wchar_t* place = PropText(props, kEventPlace);
                       // An absent place is passed as an empty view, because building a view from
                       // a null pointer would read through it to find the length.
                       e.place = places.Add(
                           place ? TextView(reinterpret_cast<const char16_t*>(place)) : TextView());
                       e.value = PropTextOf(props, kEventValue);
                       events.Add(oid, static_cast<std::uint32_t>(out->events.size()));
                       out->events.push_back(std::move(e));
                   });
    if (r) return r;
    events.Seal();
    auto event = [&](DWORD oid) { return events.Find(oid); };
    // Now that the events have indices, the references set aside can be resolved. One is taken
    // over only if the event exists and names this same person as principal; Birth must also be of
    // type 1. If person 3 refers to an event whose principal is person 5, the field keeps its
    // initial value.
    for (std::uint32_t p = 0; p < out->persons.size(); ++p) {
        std::uint32_t b = event(births[p].first), d = event(births[p].second);
        if (b != kNone && out->events[b].principal == p && out->events[b].type == 1)
            out->persons[p].birth = b;
        if (d != kNone && out->events[d].principal == p) out->persons[p].death = d;
    }
    r = EachRecord(STORE_SOURCE, &progress, what, L"reading a source",
                   [&](CEOID oid, const RecordProps& props) {
                       Source s;
                       for (int k = 0; k < kSourceTextCount; ++k)
                           s.text[k] = PropTextOf(props, SourceTextProp(k));
                       sources.Add(oid, static_cast<std::uint32_t>(out->sources.size()));
                       out->sources.push_back(std::move(s));
                   });
    if (r) return r;
    sources.Seal();
    // Pages stand in owner order, then page order: each owner's pages arrive in turn.
    auto owner = [&](const RecordProps& props, CEPROPID ownerProp, CEPROPID kindProp) -> Pages* {
        // Kind 0 looks the owner up among the persons and kind 1 among the events. Other kinds, a
        // missing kind property (0xFFFF) and an unknown CEOID all count as one dropped page.
        DWORD oid = PropLong(props, ownerProp, 0);
        WORD kind = PropWord(props, kindProp, 0xFFFF);
        std::uint32_t index = kind == 0 ? person(oid) : kind == 1 ? event(oid) : kNone;
        if (index == kNone) {
            report->Dropped(kOrphanPages);
            return nullptr;
        }
        // The pointer goes into a vector element, which stays put because persons and events no
        // longer grow during the page passes.
        return kind == 0 ? static_cast<Pages*>(&out->persons[index])
                         : static_cast<Pages*>(&out->events[index]);
    };
    r = EachRecord(STORE_NOTE, &progress, what, L"reading a note page",
                   [&](CEOID, const RecordProps& props) {
                       if (Pages* to = owner(props, kNoteOwner, kNoteOwnerKind))
                           to->notes.push_back(PropTextOf(props, kNoteText));
                   });
    if (r) return r;
    r = EachRecord(STORE_CITATION, &progress, what, L"reading a citation page",
                   [&](CEOID, const RecordProps& props) {
                       Pages* to = owner(props, kCitationOwner, kCitationOwnerKind);
                       if (!to) return;
                       CitationPage c;
                       DWORD src = PropLong(props, kCitationSource, static_cast<DWORD>(-1));
                       // A value of -1 means the citation names no source, which is no loss and is
                       // not counted. A source that is named but not found is counted, yet the
                       // page is still kept, with kNone as its source.
                       if (src != static_cast<DWORD>(-1)) {
                           c.source = sources.Find(src);
                           if (c.source == kNone) report->Dropped(kMissingSource);
                       }
                       WORD quality = PropWord(props, kCitationQuality, 0);
                       c.quality = static_cast<std::uint8_t>(CitationQualityOf(quality));
                       // Qualities run from 0 to 4; a higher one is stored as 0.
                       if (c.quality > 4) c.quality = 0;
                       c.date.qualifier = static_cast<std::uint8_t>(CitationQualifierOf(quality));
                       c.date.date1 = PropLong(props, kCitationDate1, 0x80000000u);
                       c.date.date2 = PropLong(props, kCitationDate2, 0x80000000u);
                       c.text = PropTextOf(props, kCitationText);
                       c.detail = PropTextOf(props, kCitationDetail);
                       to->citations.push_back(std::move(c));
                   });
    return r;
}
