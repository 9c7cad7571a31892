// A fresh device with one open, empty family file for each test, and small helpers that
// make persons and events and read back what the stores hold.
#pragma once
#include "store/eventlists.h"
#include "store/events.h"
#include "store/familyfile.h"
#include "store/filterstate.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/records.h"
#include "store/storestate.h"
#include "tests/system/fresh_device.h"
#include "values/dates.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class RecordsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<FreshDevice> device;
};

NameSet Names(const wchar_t* surname, const wchar_t* given1 = L"", const wchar_t* given2 = L"");
// A person born in that year (0: no date) with a Birth naming the parents.
CEOID Person(const wchar_t* surname, const wchar_t* given, WORD sex = 0, CEOID father = kNoPerson,
             CEOID mother = kNoPerson, unsigned birthYear = 0);
// A new event of the type dated in that year (0: no date).
CEOID Event(CEOID principal, WORD type, unsigned year, CEOID first = kNoPerson,
            CEOID second = kNoPerson);
// The person's event list, empty when the person has none.
std::vector<CEOID> ListOf(CEOID person);
bool HasList(CEOID person);
// Every record of a store, in sort order.
std::vector<CEOID> AllRecords(int store);
DWORD LongOf(int store, CEOID record, CEPROPID prop);
// The person's Birth event reference.
CEOID BirthOf(CEOID person);
WORD WordOf(int store, CEOID record, CEPROPID prop);
bool Exists(int store, CEOID record);
