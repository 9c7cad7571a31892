// Family files for the view tests, built through the record layer in the test process
// before the program runs and read back after it has ended; scripts name identifiers as
// $NAME placeholders.
#pragma once
#include "tests/screens/harness.h"

#include "app/settings.h"
#include "rsrc/resource.h"
#include "store/eventlists.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/filterstate.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/dates.h"
#include "values/eventtypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace views {

// Brings the test process to a known start before it opens "Family", since the store's globals
// outlive one open and close. ASSERT_EQ leaves only this function on failure, so a caller carries
// on even when the file did not open.
inline void OpenAgain() {
    FillStoreLetters();
    // The record heap is made once and kept for later opens; CloseAgain does not destroy it.
    if (!g_recordHeap) g_recordHeap = HeapCreate(0, 1024, 0);
    // The current person and the filter criteria are process-wide, so values left by an earlier
    // test would otherwise carry over into this file.
    g_currentPerson = kNoPerson;
    g_filterCriteriaCount = 0;
    ASSERT_EQ(0u, OpenFamilyFile(L"Family"));
}
// Pairs with OpenAgain after a script has run, once the test has read back what it needs.
inline void CloseAgain() {
    CloseFamilyFile();
}

// A fresh device holding one family file ("Family"), open in the test process.
inline std::wstring StartFamily(const char* name) {
    std::wstring dev = FreshDevice(name);
    // The file is created before OpenAgain makes its own call to this, so the store letters have
    // to be filled here as well.
    FillStoreLetters();
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(0u, CreateFamilyFile(L"Family"));
    OpenAgain();
    return dev;
}
// Leaves the last view for the program to reopen and gives the device up to it.
inline void EndFamily(CEOID first, CEOID second) {
    // Written while the file is still open. The pair decides the first screen of the next run:
    // (paul, 0) opens the individual view, (paul, wendy) the family view.
    WriteLastView(first, second);
    CloseFamilyFile();
}

// Takes the given name first, while NameSetOf takes the surname first; the swap is intended.
inline NameSet Names(const wchar_t* given, const wchar_t* surname) {
    return NameSetOf(surname, given);
}
inline DWORD Year(unsigned year) {
    // Year 0 stands for no date. Any other year is encoded with its two remaining parts zero, so
    // only the year is set.
    return year ? EncodeDate(year, 0, 0) : kNoDate;
}

// A person with a Birth event naming the parents (-1 none).
inline CEOID AddPerson(const wchar_t* given, const wchar_t* surname, WORD sex,
                       CEOID father = kNoPerson, CEOID mother = kNoPerson, unsigned year = 0) {
    // The year dates the birth; the second date is left as kNoDate.
    CEOID p = CreatePerson(Names(given, surname), sex, father, mother, Year(year), kNoDate, 0);
    // A failed creation is reported but does not stop the test, and the caller gets 0 back.
    EXPECT_NE(0u, p);
    return p;
}
// A person record without a Birth event, as another program may write one.
inline CEOID AddPersonWithoutBirth(const wchar_t* given, const wchar_t* surname, WORD sex) {
    // Writes the record directly instead of through CreatePerson, with no event in either
    // reference. The sex sits in the upper part of a flags word, hence the shift; the cast is
    // needed because shifting a WORD yields an int.
    CEOID p = WritePersonRecord(0, kNoEvent, kNoEvent, static_cast<WORD>(sex << kPersonSexShift),
                                Names(given, surname), L"");
    EXPECT_NE(0u, p);
    return p;
}
// The principal owns the event, and first and second are its other two links. A marriage names the
// spouse in first, as in AddEvent(paul, EVENT_MARRIAGE, 1955, wendy).
inline CEOID AddEvent(CEOID principal, WORD type, unsigned year, CEOID first = kNoPerson,
                      CEOID second = kNoPerson) {
    CEOID e = WriteEventRecord(0, principal, first, second, Year(year), kNoDate, type, 0, L"", L"",
                               false);
    EXPECT_NE(0u, e);
    return e;
}

// The person's Birth event reference, -1 when it cannot be read.
inline CEOID PersonBirth(CEOID person) {
    DWORD v = kNoEvent;
    ReadLongProperty(g_stores[STORE_PERSON], person, kPersonBirth, &v);
    return v;
}
// Property 0, 1 or 2 of an event; 0 when it cannot be read.
inline CEOID EventSlot(CEOID event, int slot) {
    EventLinks e{};
    if (!ReadEventLinksOf(event, &e)) return 0;
    return slot == 0 ? e.principal : slot == 1 ? e.first : e.second;
}
inline WORD StoredSex(CEOID person) {
    return GetPersonSex(person);
}
inline bool ListHolds(CEOID person, CEOID event) {
    EventList list;
    bool found = false;
    if (ReadEventList(person, &list))
        found =
            std::find(list.entries, list.entries + list.count, event) != list.entries + list.count;
    FreeEventList(&list);
    return found;
}
inline CEOID ListEntry(CEOID person, DWORD index) {
    EventList list;
    CEOID e = 0;
    if (ReadEventList(person, &list) && index < list.count) e = list.entries[index];
    FreeEventList(&list);
    return e;
}
inline std::vector<CEOID> ListOf(CEOID person) {
    std::vector<CEOID> entries;
    EventList list;
    if (ReadEventList(person, &list)) entries.assign(list.entries, list.entries + list.count);
    FreeEventList(&list);
    return entries;
}
// The person of the store with these surname and first given name, 0 when there is none.
inline CEOID FindPerson(const wchar_t* surname, const wchar_t* given) {
    HANDLE persons = g_stores[STORE_PERSON];
    DWORD n = GetRecordCount(persons);
    for (DWORD i = 0; i < n; ++i) {
        CEOID p = SeekToIndex(persons, i);
        NameSet names;
        if (ReadPersonNames(persons, p, &names, nullptr) == 0 &&
            wcscmp(names.part[NAME_SURNAME], surname) == 0 &&
            wcscmp(names.part[NAME_GIVEN1], given) == 0)
            return p;
    }
    return 0;
}
inline bool EventExists(CEOID event) {
    EventLinks e{};
    return ReadEventLinksOf(event, &e);
}
// A text property of an event ("?" when it cannot be read).
inline std::wstring EventText(CEOID event, CEPROPID prop) {
    wchar_t text[256] = L"?";
    ReadStringProperty(g_stores[STORE_EVENT], event, prop, text, 256);
    return text;
}
inline std::wstring PlaceOf(CEOID event) {
    return EventText(event, kEventPlace);
}
inline DWORD FirstDate(CEOID event) {
    DWORD d1 = 0, d2 = 0;
    WORD q = 0;
    int colour;
    ReadEventDates(event, &d1, &d2, &q, &colour);
    return d1;
}

// The last view stored for the family file.
inline void StoredLastView(CEOID* first, CEOID* second) {
    // The read lands in the global g_lastView and replaces what it held, so the pair is copied out
    // from there.
    ReadLastView(L"Family");
    *first = g_lastView[0];
    *second = g_lastView[1];
}

// A string of the resource library beside the test executable.
inline std::string ResourceText(UINT id) {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dll(path, n);
    // Cuts the executable's path at its last separator, of either kind, and adds the library name:
    // C:\out\tests.exe becomes C:\out\KinfolioRsrc.dll.
    dll = dll.substr(0, dll.find_last_of(L"\\/")) + L"\\KinfolioRsrc.dll";
    // Loaded as a data file, the library runs no code of its own; its string resources are all
    // that is needed.
    HMODULE lib = LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Stays empty when the library or the string is missing, so the function then returns an empty
    // text instead of failing.
    wchar_t text[256] = L"";
    if (lib) {
        LoadStringW(lib, id, text, 256);
        FreeLibrary(lib);
    }
    char utf8[512];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

// Replaces $NAME placeholders by resource identifiers and `extra` values, longest names
// first so that $WIFE_UP is not read as $WIFE.
inline std::string Ids(std::string script, const std::map<std::string, std::string>& extra = {}) {
    std::map<std::string, std::string> ids = {
        {"INDEX", std::to_string(IDD_PERSON_INDEX)},
        {"VIEW", std::to_string(IDD_INDIVIDUAL_VIEW)},
        {"FAMILY", std::to_string(IDD_FAMILY_VIEW)},
        {"CHOOSER", std::to_string(IDD_PERSON_CHOOSER)},
        {"PEOPLE", std::to_string(IDC_PERSON_LIST)},
        {"CHOICES", std::to_string(IDC_CHOOSER_LIST)},
        {"NAME", std::to_string(IDC_PERSON_NAME)},
        {"MALE", std::to_string(IDC_SEX_MALE)},
        {"FEMALE", std::to_string(IDC_SEX_FEMALE)},
        {"UNKNOWN", std::to_string(IDC_SEX_UNKNOWN)},
        {"FATHER", std::to_string(IDC_FATHER_NAME)},
        {"MOTHER", std::to_string(IDC_MOTHER_NAME)},
        {"CHOOSE_FATHER", std::to_string(IDC_FATHER_CHOOSE)},
        {"CHOOSE_MOTHER", std::to_string(IDC_MOTHER_CHOOSE)},
        {"LIST", std::to_string(IDC_EVENT_LIST)},
        {"TABS", std::to_string(IDC_VIEW_TABS)},
        {"SIBLINGS", std::to_string(IDC_SIBLING_COUNT)},
        {"REMOVE", std::to_string(IDM_PARENT_REMOVE)},
        {"CHANGE", std::to_string(IDM_PARENT_CHANGE)},
        {"NEW", std::to_string(IDM_VIEW_NEW)},
        {"TO_FAMILY", std::to_string(IDM_FAMILY_VIEW)},
        {"DELETE", std::to_string(IDM_DELETE_PERSON)},
        {"CONFIRM", std::to_string(IDS_MSG_CONFIRM_CAPTION)},
        {"DELETE_Q", std::to_string(IDS_MSG_DELETE_PERSON)},
        {"SEX_C", std::to_string(IDS_MSG_SEX_CHANGE_CAPTION)},
        {"SEX_T", std::to_string(IDS_MSG_SEX_CHANGE)},
        {"NOPARENTS_C", std::to_string(IDS_MSG_NO_PARENTS_CAPTION)},
        {"NOPARENTS_T", std::to_string(IDS_MSG_NO_PARENTS)},
        {"HUSBAND", std::to_string(IDC_HUSBAND_NAME)},
        {"WIFE", std::to_string(IDC_WIFE_NAME)},
        {"H_BORN", std::to_string(IDC_HUSBAND_BORN)},
        {"H_DIED", std::to_string(IDC_HUSBAND_DIED)},
        {"W_BORN", std::to_string(IDC_WIFE_BORN)},
        {"W_DIED", std::to_string(IDC_WIFE_DIED)},
        {"H_DASH", std::to_string(IDC_HUSBAND_LIFESPAN)},
        {"W_DASH", std::to_string(IDC_WIFE_LIFESPAN)},
        {"WIVES", std::to_string(IDC_WIFE_CANDIDATES)},
        {"HUSBANDS", std::to_string(IDC_HUSBAND_CANDIDATES)},
        {"WIFE_UP", std::to_string(IDC_WIFE_PARENTS)},
        {"HUSBAND_UP", std::to_string(IDC_HUSBAND_PARENTS)},
        {"EVENTS", std::to_string(IDC_COUPLE_EVENTS)},
        {"CHILDREN", std::to_string(IDC_CHILDREN)},
        {"NEW_CHILD", std::to_string(IDM_NEW_CHILD)},
        {"NEW_COUPLE", std::to_string(IDM_NEW_COUPLE_EVENT)},
        {"COUPLE_C", std::to_string(IDS_MSG_COUPLE_SEX_CAPTION)},
        {"NOSEX_EVENT", std::to_string(IDS_MSG_COUPLE_EVENT_NO_SEX)},
        {"NOSEX_CHILD", std::to_string(IDS_MSG_CHILD_NO_SEX)},
        {"EXIT", std::to_string(IDM_EXIT)},
        {"EDITOR", std::to_string(IDD_EVENT_EDITOR)},
        {"QUAL", std::to_string(IDC_DATE_QUALIFIER)},
        {"DATE1", std::to_string(IDC_DATE1_FIELD1)},
        {"PLACE", std::to_string(IDC_PLACE)},
        {"TYPES_DLG", std::to_string(IDD_EVENT_TYPE_CHOOSER)},
        {"TYPES", std::to_string(IDC_TYPE_LIST)},
        {"COUPLE_T", std::to_string(IDS_MSG_COUPLE_EVENT_SEX)},
        {"NOTE_IND", std::to_string(IDC_NOTE_INDICATOR)},
        {"CIT_IND", std::to_string(IDC_CITATION_INDICATOR)},
    };
    for (const auto& [k, v] : extra)
        ids[k] = v;
    std::vector<std::pair<std::string, std::string>> order(ids.begin(), ids.end());
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [name, value] : order) {
        std::string key = "$" + name;
        for (size_t at; (at = script.find(key)) != std::string::npos;)
            script.replace(at, key.size(), value);
    }
    return script;
}

// A file beside the device folder, as the driver's screenshot step takes it.
inline std::string ShotPath(const std::wstring& device, const char* file) {
    // Each wide character is narrowed on its own, so the device path has to be plain ASCII.
    std::string path(device.begin(), device.end());
    std::replace(path.begin(), path.end(), '\\', '/');
    // The file name is joined with a dash, not a slash: C:\dev\types-events and type-chooser.png
    // give C:/dev/types-events-type-chooser.png, next to the folder and not in it.
    return path + "-" + file;
}

// Prints the run's errors when the exit code is not 0. The test goes on after a failure, so the
// checks on the stored records still run.
inline void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}

} // namespace views
