// Test data for the screens of the person list: a family file with given people, written
// through the record layer in the test process before the program runs, and the $NAME
// placeholders of the scripts.
#pragma once
#include "app/settings.h"
#include "device/shell/shell.h"
#include "device/system/registry.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "values/dates.h"
#include "values/eventtypes.h"
#include "draw/listfit.h"
#include "tests/screens/harness.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

// The whole rows the person index (and the person chooser and the family-file chooser) show at
// once on the screen the tests run on: rows of 15 pixels below the 20-pixel title strip, down
// to 32 above the screen's bottom (96-DPI values, scaled); 16 on the 240 x 320 screen.
inline int ListPageRows() {
    const DevScreen s = TestScreen();
    return FittedRows(s.height - SHELL_MENUBAR_HEIGHT, SCALEY(20), SCALEY(32), SCALEY(2),
                      SCALEY(15));
}

struct TestPerson {
    const wchar_t* surname;
    const wchar_t* given;
    WORD sex = SEX_MALE;
    DWORD birth = kNoDate; // first date of the Birth event
    WORD birthQualifier = 0;
    bool birthEvent = true; // false: a person record without a Birth event
    bool deathEvent = false;
    DWORD death = kNoDate;
    WORD deathQualifier = 0;
};

inline void OpenTestStores() {
    FillStoreLetters();
    if (!g_recordHeap) g_recordHeap = HeapCreate(0, 0, 0);
}

// Adds the people to the open family file; their CEOIDs in the order given.
inline std::vector<CEOID> AddPeople(const std::vector<TestPerson>& people) {
    std::vector<CEOID> ids;
    for (const TestPerson& p : people) {
        NameSet names = NameSetOf(p.surname, p.given);
        CEOID id;
        if (p.birthEvent) {
            id = CreatePerson(names, p.sex, kNoPerson, kNoPerson, p.birth, kNoDate,
                              p.birthQualifier);
        } else {
            id = WritePersonRecord(0, kNoEvent, kNoEvent,
                                   static_cast<WORD>(p.sex << kPersonSexShift), names, L"");
        }
        if (id && p.deathEvent) {
            g_currentPerson = id; // a Died event becomes the current person's death event
            WriteEventRecord(0, id, kNoPerson, kNoPerson, p.death, kNoDate, EVENT_DIED,
                             p.deathQualifier, L"", L"", false);
            g_currentPerson = kNoPerson;
        }
        ids.push_back(id);
    }
    return ids;
}

// Creates the family file with the people and closes it again.
inline std::vector<CEOID> MakeFamilyFile(const wchar_t* baseName,
                                         const std::vector<TestPerson>& people) {
    OpenTestStores();
    std::vector<CEOID> ids;
    if (CreateFamilyFile(baseName) != 0 || OpenFamilyFile(baseName) != 0) return ids;
    ids = AddPeople(people);
    CloseFamilyFile();
    return ids;
}

// The person's CEOID at each store position of the family file, in sort order.
inline std::vector<CEOID> PersonsInOrder(const wchar_t* baseName) {
    OpenTestStores();
    std::vector<CEOID> order;
    if (OpenFamilyFile(baseName) != 0) return order;
    DWORD n = GetRecordCount(g_stores[STORE_PERSON]);
    for (DWORD i = 0; i < n; ++i)
        order.push_back(SeekToIndex(g_stores[STORE_PERSON], i));
    CloseFamilyFile();
    return order;
}

// Replaces $NAME by the identifier's number, longer names first.
inline std::string WithIds(std::string script, std::vector<std::pair<std::string, int>> ids) {
    std::sort(ids.begin(), ids.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [name, value] : ids) {
        std::string key = "$" + name;
        for (size_t at; (at = script.find(key)) != std::string::npos;)
            script.replace(at, key.size(), std::to_string(value));
    }
    return script;
}

// Where a script keeps a screenshot: beside the device folder, as a narrow path.
inline std::string Shot(const std::wstring& device, const char* name) {
    std::string path;
    for (wchar_t c : device)
        path += static_cast<char>(c);
    return path + "-" + name + ".png";
}

inline DWORD RegistryFlags() {
    HKEY key;
    DWORD value = 0xFFFFFFFF, size = sizeof value, type = 0;
    if (DevRegOpenKeyExW(HKEY_LOCAL_MACHINE, KF_APP_KEY, 0, 0, &key) == ERROR_SUCCESS) {
        if (DevRegQueryValueExW(key, KF_VALUE_FLAGS, nullptr, &type,
                                reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
            value = 0xFFFFFFFF;
        DevRegCloseKey(key);
    }
    return value;
}
