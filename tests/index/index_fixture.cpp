// The fixture of the row painter and find tests.
#include "tests/index/index_fixture.h"

#include "draw/drawlog.h"
#include "store/records.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

namespace {
// Loaded by the first test that needs it and kept for the rest of the run, as are the labels and
// event type texts filled from it.
HINSTANCE g_library = nullptr;
}

void IndexTest::SetUp() {
    if (!g_library) {
        std::wstring path = ExeFolder() + L"\\KinfolioRsrc.dll";
        // As a data file the library only supplies its resources; none of its code runs.
        g_library = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(g_library, nullptr) << "KinfolioRsrc.dll beside the test";
        LoadStartupLabels(g_library);
        LocaliseEventTypes(g_library);
    }
    // The old store is let go before the device under it is replaced; TearDown keeps the same
    // order.
    ObjStoreUnmount();
    device = std::make_unique<FreshDevice>();
    FillStoreLetters();
    g_recordHeap = HeapCreate(0, 1024, 0);
    ASSERT_EQ(0u, CreateFamilyFile(L"Test"));
    ASSERT_EQ(0u, OpenFamilyFile(L"Test"));
    // These are globals that tests change, so they are set again here and no test depends on what
    // ran before it.
    g_currentPerson = kNoPerson;
    g_viewTab = 0;
    g_showPlaces = false;
    g_dateOrder = DATE_ORDER_DMY;
    g_dateSeparator = L'/';
    dc = CreateCompatibleDC(nullptr);
    // A negative height asks for the character height without the leading: 8 points at 96 dots per
    // inch is 10.67, rounded to 11 pixels. The fit tests depend on this size.
    font = CreateFontW(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       L"Tahoma");
    oldFont = SelectObject(dc, font);
    EnableDrawLog(true);
}

void IndexTest::TearDown() {
    EnableDrawLog(false);
    // The font must be out of the device context before it is deleted. The record heap goes only
    // after the family file that was used with it is closed.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
    CloseFamilyFile();
    HeapDestroy(g_recordHeap);
    g_recordHeap = nullptr;
    ObjStoreUnmount();
    device.reset();
}

CEOID IndexTest::Person(const wchar_t* surname, const wchar_t* given, WORD sex, CEOID father,
                        CEOID mother, DWORD birth, WORD qualifier, const wchar_t* place) {
    CEOID p =
        CreatePerson(NameSetOf(surname, given), sex, father, mother, birth, kNoDate, qualifier);
    EXPECT_NE(0u, p);
    if (place[0]) {
        DWORD b = kNoEvent;
        // CreatePerson has already made the Birth event, so its id is read back from the person to
        // add the place to it.
        ReadLongProperty(g_stores[STORE_PERSON], p, kPersonBirth, &b);
        WriteLongProperty(g_stores[STORE_EVENT], b, kEventPlace, place);
    }
    return p;
}

CEOID IndexTest::Event(CEOID principal, WORD type, DWORD date, CEOID first, CEOID second,
                       const wchar_t* place, const wchar_t* value, WORD qualifier) {
    // The current person is put back afterwards, so a test may add events without changing whose
    // view it is painting.
    CEOID saved = g_currentPerson;
    g_currentPerson = principal; // a Died event becomes this person's death event
    CEOID e = WriteEventRecord(0, principal, first, second, date, kNoDate, type, qualifier, place,
                               value, false);
    g_currentPerson = saved;
    EXPECT_NE(0u, e);
    return e;
}

// The position shifts when other records are added or deleted, so it is looked up just before use
// and not kept.
DWORD IndexTest::EventPosition(CEOID event) {
    return IndexOfRecord(g_stores[STORE_EVENT], event);
}

DWORD IndexTest::PersonPosition(CEOID person) {
    return IndexOfRecord(g_stores[STORE_PERSON], person);
}
