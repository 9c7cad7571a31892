// A fresh device with one open family file, the resource library's labels and event type
// texts, and a Tahoma 8 memory device context whose painted cells are recorded.
#pragma once
#include "store/events.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/storestate.h"
#include "tests/system/fresh_device.h"
#include "values/dates.h"
#include "values/eventtypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class IndexTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A person with a Birth event (dated or not) naming the parents.
    CEOID Person(const wchar_t* surname, const wchar_t* given, WORD sex, CEOID father = kNoPerson,
                 CEOID mother = kNoPerson, DWORD birth = kNoDate, WORD qualifier = 0,
                 const wchar_t* place = L"");
    CEOID Event(CEOID principal, WORD type, DWORD date, CEOID first = kNoPerson,
                CEOID second = kNoPerson, const wchar_t* place = L"", const wchar_t* value = L"",
                WORD qualifier = 0);
    DWORD EventPosition(CEOID event);
    DWORD PersonPosition(CEOID person);

    std::unique_ptr<FreshDevice> device;
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
};

// What one cell drew: its text and the colour index (0-3) it was drawn in, -1 for another
// colour; drawn is false when the painter drew nothing there.
struct Cell {
    bool drawn;
    std::wstring text;
    int colour;
};
