// Display names read from a person store on a fresh device.
#include "draw/personname.h"
#include "store/familyfile.h"
#include "store/persons.h"
#include "store/storestate.h"
#include "tahoma_dc.h"
#include "tests/system/fresh_device.h"
#include "values/dates.h"

#include <cwchar>
#include <memory>

namespace {

// Each test starts with one family file, "Names", holding one person, Mary, whose id stays in
// mary. An ASSERT that fails in SetUp skips the test body, but TearDown still runs. Teardown
// mirrors the set-up: the family file closes before the record heap goes, and the object store is
// unmounted before the device behind it is reset.
class PersonName : public TahomaDc {
  protected:
    void SetUp() override {
        TahomaDc::SetUp();
        ObjStoreUnmount();
        device = std::make_unique<FreshDevice>();
        FillStoreLetters();
        g_recordHeap = HeapCreate(0, 1024, 0); // as start-up makes it
        ASSERT_EQ(CreateFamilyFile(L"Names"), 0u);
        ASSERT_EQ(OpenFamilyFile(L"Names"), 0u);
        NameSet names;
        ClearNameSet(&names);
        wcscpy(names.part[NAME_SURNAME], L"Smith");
        wcscpy(names.part[NAME_GIVEN1], L"Mary");
        wcscpy(names.part[NAME_GIVEN2], L"Ann");
        // The 1 is the value the tests expect back through the sex argument.
        mary = CreatePerson(names, 1, static_cast<CEOID>(-1), static_cast<CEOID>(-1), kNoDate,
                            kNoDate, 0);
        ASSERT_NE(mary, 0u);
    }
    void TearDown() override {
        CloseFamilyFile();
        HeapDestroy(g_recordHeap);
        g_recordHeap = nullptr;
        ObjStoreUnmount();
        device.reset();
        TahomaDc::TearDown();
    }
    std::unique_ptr<FreshDevice> device;
    CEOID mary = 0;
};

TEST_F(PersonName, ComposedFromTheRecord) {
    NameSet names;
    wchar_t out[kDisplayNameChars];
    // 77 is a value the record does not hold, so the 1 found below must have been written by the
    // call.
    WORD sex = 77;
    ASSERT_TRUE(DisplayNameOfPerson(g_stores[STORE_PERSON], mary, dc, &names,
                                    NAME_STYLE_SURNAME_FIRST, out, MARGIN_1PX, 240, &sex));
    EXPECT_STREQ(out, L"Smith, Mary Ann");
    EXPECT_EQ(sex, 1);
    EXPECT_STREQ(names.part[NAME_GIVEN1], L"Mary");
    // Too narrow for "Ann": its initial.
    int width = W(L"Smith") + W(L",") + W(L"Mary") + 2 * W(L" ") + W(L"A.") + 1;
    // The width is that of "Smith, Mary A." added up piece by piece, plus one pixel for the
    // margin. The sex argument is left out here, so it is optional.
    ASSERT_TRUE(DisplayNameOfPerson(g_stores[STORE_PERSON], mary, dc, &names,
                                    NAME_STYLE_SURNAME_FIRST, out, MARGIN_1PX, width));
    EXPECT_STREQ(out, L"Smith, Mary A.");
}

TEST_F(PersonName, AFailedReadLeavesTheOutputsAlone) {
    NameSet names;
    wchar_t out[kDisplayNameChars] = L"unchanged";
    WORD sex = 77;
    // No record has this id. The values put into out and sex beforehand show whether a failed read
    // writes to either.
    EXPECT_FALSE(DisplayNameOfPerson(g_stores[STORE_PERSON], mary + 1000, dc, &names,
                                     NAME_STYLE_GIVEN_FIRST, out, MARGIN_1PX, 240, &sex));
    EXPECT_STREQ(out, L"unchanged");
    EXPECT_EQ(sex, 77);
}

TEST_F(PersonName, IntoAControl) {
    HWND dialog = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND field = CreateWindowExW(0, L"STATIC", L"old", WS_CHILD, 10, 10, 200, 16, dialog,
                                 reinterpret_cast<HMENU>(1050), nullptr, nullptr);
    NameSet names;
    wchar_t out[kDisplayNameChars];
    WORD sex = 77;
    EXPECT_TRUE(DisplayNameIntoControl(dialog, g_stores[STORE_PERSON], mary, dc, &names,
                                       NAME_STYLE_GIVEN_FIRST, out, 1050, &sex));
    wchar_t text[64];
    GetWindowTextW(field, text, 64);
    EXPECT_STREQ(text, L"Mary Ann Smith");
    EXPECT_EQ(sex, 1);

    // A field narrower than the whole name (margin mode 1 keeps 5 pixels).
    MoveWindow(field, 10, 10, W(L"Mary Ann Smith") + 3, 16, FALSE);
    // The name has 3 - 5 = -2 pixels to spare, so it cannot stay whole. The check asks only that
    // the text changed, not which shorter form was chosen.
    DisplayNameIntoControl(dialog, g_stores[STORE_PERSON], mary, dc, &names, NAME_STYLE_GIVEN_FIRST,
                           out, 1050);
    GetWindowTextW(field, text, 64);
    EXPECT_STRNE(text, L"Mary Ann Smith");

    // Unlike DisplayNameOfPerson, a failed read here empties both the control and out, so the
    // field cannot go on showing the previous person.
    EXPECT_FALSE(DisplayNameIntoControl(dialog, g_stores[STORE_PERSON], mary + 1000, dc, &names,
                                        NAME_STYLE_GIVEN_FIRST, out, 1050, &sex));
    GetWindowTextW(field, text, 64);
    EXPECT_STREQ(text, L"");
    EXPECT_STREQ(out, L"");
    // Destroying the parent destroys the child field with it.
    DestroyWindow(dialog);
}

} // namespace
