// Settings in the device registry: defaults on a fresh device, what is written and read back,
// values that cannot be read, and each family file's last view.
#include "app/settings.h"
#include "store/filterstate.h"
#include "store/storestate.h"
#include "tests/app_settings/regtest.h"
#include "tests/system/fresh_device.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {
// Checks how the program's settings travel between its globals and the device registry.
// ReadSettings and WriteSettings carry the category, the option flags and the last family file
// name, while ReadLastView and WriteLastView carry a pair of object ids under a subkey named after
// the family file. The tests plant or inspect registry values directly and compare them with the
// globals. As those globals outlive a test, SetUp fills them with junk before each one.
class Settings : public ::testing::Test {
  protected:
    FreshDevice device;
    void SetUp() override {
        // Leftovers of an earlier test, so that a read that does nothing shows.
        g_categoryChoice = 0xBAD;
        g_optionFlags = 0xBAD;
        wcscpy(g_lastDbName, L"leftover");
        // Left empty, unlike the others, because it stands for no open family file; tests that
        // need one set it themselves.
        wcscpy(g_openBaseName, L"");
        g_lastView[0] = g_lastView[1] = 0xBAD;
    }
};

TEST_F(Settings, FirstStartCreatesKeysAndShutDownWritesDefaults) {
    ASSERT_FALSE(KeyExists(AppPath()));
    ReadSettings();
    EXPECT_EQ(g_categoryChoice, 0u);
    EXPECT_EQ(g_optionFlags, 0u);
    EXPECT_STREQ(g_lastDbName, L"");
    EXPECT_TRUE(KeyExists(AppPath()));
    EXPECT_TRUE(KeyExists(AppPath(KF_DATABASES_KEY)));

    WriteSettings();
    for (const wchar_t* name : {KF_VALUE_ECATEGORY, KF_VALUE_FLAGS}) {
        StoredValue v = GetValue(AppPath(), name);
        ASSERT_TRUE(v.found) << name;
        EXPECT_EQ(v.type, (DWORD)REG_DWORD) << name;
        EXPECT_EQ(v.Dword(), 0u) << name;
    }
    StoredValue name = GetValue(AppPath(), KF_VALUE_LASTDBNAME);
    ASSERT_TRUE(name.found);
    EXPECT_EQ(name.type, (DWORD)REG_SZ);
    // An empty name is stored as its terminator alone, one 2-byte character, and Text() therefore
    // returns a string of length 1.
    EXPECT_EQ(name.data.size(), 2u);
    EXPECT_EQ(name.Text(), std::wstring(1, L'\0'));
}

TEST_F(Settings, ReadsStoredValuesAndKeepsUnknownFlagBits) {
    ASSERT_TRUE(PutDword(AppPath(), KF_VALUE_ECATEGORY, 5));
    // 0x80 | 0x2 | 0x1 is 0x83. It must be read whole, as a bit dropped on reading would be lost
    // from the registry at the next write.
    ASSERT_TRUE(PutDword(AppPath(), KF_VALUE_FLAGS, 0x80 | 0x2 | 0x1));
    // Sizes are in bytes and include the terminator: 5 letters and a null make 6 characters, 12
    // bytes.
    ASSERT_TRUE(PutValue(AppPath(), KF_VALUE_LASTDBNAME, REG_SZ, L"Smith", 12));
    ReadSettings();
    EXPECT_EQ(g_categoryChoice, 5u);
    EXPECT_EQ(g_optionFlags, 0x83u);
    EXPECT_STREQ(g_lastDbName, L"Smith");

    // Opening a family file clears the living-only bit; the rest goes back as it came.
    g_optionFlags &= ~kOptionLivingOnly;
    g_categoryChoice = 3;
    WriteSettings();
    // Clearing the living-only bit takes 0x83 to 0x82, so 0x80 and 0x2 have survived the round
    // trip.
    EXPECT_EQ(GetValue(AppPath(), KF_VALUE_FLAGS).Dword(), 0x82u);
    EXPECT_EQ(GetValue(AppPath(), KF_VALUE_ECATEGORY).Dword(), 3u);
}

TEST_F(Settings, LongestNameIsWrittenAs62BytesAndReadBackWhole) {
    const wchar_t kName[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
    ASSERT_EQ(wcslen(kName), 30u);
    ReadSettings();
    wcscpy(g_lastDbName, kName);
    WriteSettings();
    StoredValue v = GetValue(AppPath(), KF_VALUE_LASTDBNAME);
    EXPECT_EQ(v.type, (DWORD)REG_SZ);
    // 30 characters and the terminator, at 2 bytes each.
    EXPECT_EQ(v.data.size(), 62u);
    // Overwrites the terminator as well, so the comparison below holds only if the read puts one
    // back.
    wmemset(g_lastDbName, L'x', kMaxBaseName + 1);
    ReadSettings();
    EXPECT_STREQ(g_lastDbName, kName);
}

// Values of the wrong type or size, or too long, take their defaults.
TEST_F(Settings, UnreadableValuesTakeTheirDefaults) {
    const std::wstring name31(31, L'n');
    const std::wstring name30(30, L'm');
    const DWORD eight[2] = {7, 7};
    // The sizes are what matter in the name cases. 31 letters take 64 bytes with their terminator
    // and 62 without, and both are too long; 30 letters with a terminator also take 62 and are
    // accepted. "Jones" in 10 bytes has no terminator, and the read has to supply it. For the
    // numbers, both the type and a size of exactly 4 are required.
    const struct {
        const wchar_t* value;
        DWORD type;
        const void* data;
        DWORD size;
        DWORD expectedNumber;        // for ECATEGORY and FLAGS
        const wchar_t* expectedName; // for LASTDBNAME
    } kCases[] = {
        {KF_VALUE_ECATEGORY, REG_SZ, L"5", 4, 0, nullptr},
        {KF_VALUE_ECATEGORY, REG_BINARY, eight, 4, 0, nullptr},
        {KF_VALUE_FLAGS, REG_DWORD, eight, 8, 0, nullptr},
        {KF_VALUE_FLAGS, REG_DWORD, eight, 2, 0, nullptr},
        {KF_VALUE_LASTDBNAME, REG_SZ, name31.c_str(), 64, 0, L""},
        {KF_VALUE_LASTDBNAME, REG_SZ, name31.c_str(), 62, 0, L""}, // fits only unterminated
        {KF_VALUE_LASTDBNAME, REG_DWORD, eight, 4, 0, L""},
        {KF_VALUE_LASTDBNAME, REG_SZ, L"Jones", 10, 0, L"Jones"}, // stored without terminator
        {KF_VALUE_LASTDBNAME, REG_SZ, name30.c_str(), 62, 0, name30.c_str()},
    };
    for (const auto& c : kCases) {
        // A device for each case keeps a value planted by one row from reaching the next.
        FreshDevice fresh;
        ASSERT_TRUE(PutValue(AppPath(), c.value, c.type, c.data, c.size)) << c.value;
        g_categoryChoice = g_optionFlags = 0xBAD;
        wcscpy(g_lastDbName, L"leftover");
        ReadSettings();
        if (c.expectedName) {
            EXPECT_STREQ(g_lastDbName, c.expectedName) << c.size;
        } else {
            // Comparing through std::wstring compares the text of the value names, not their
            // addresses.
            EXPECT_EQ(c.value == std::wstring(KF_VALUE_FLAGS) ? g_optionFlags : g_categoryChoice,
                      c.expectedNumber)
                << c.value << " " << c.type << " " << c.size;
        }
    }
}

TEST_F(Settings, DamagedRegistryIsSilentAndGivesDefaults) {
    // CREATE_ALWAYS replaces the registry file with bytes that are not a registry, before the
    // settings are first read.
    HANDLE file = CreateFileW(DeviceFile(L"registry.dat").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written;
    WriteFile(file, "not a registry", 14, &written, nullptr);
    CloseHandle(file);

    ReadSettings();
    EXPECT_EQ(g_categoryChoice, 0u);
    EXPECT_EQ(g_optionFlags, 0u);
    EXPECT_STREQ(g_lastDbName, L"");
    // Writing to the damaged registry must simply return; the defaults checked next for the last
    // view show that reading still works quietly afterwards.
    WriteSettings();
    ReadLastView(L"Smith");
    EXPECT_EQ(g_lastView[0], 0u);
    EXPECT_EQ(g_lastView[1], 0u);
    wcscpy(g_lastDbName, L"Smith");
    // The name is dropped from memory only if the change could be stored, so a failure leaves
    // "Smith" in place.
    EXPECT_FALSE(ForgetLastDbName());
    EXPECT_STREQ(g_lastDbName, L"Smith");
}

TEST_F(Settings, LastViewIsKeptPerFamilyFile) {
    ReadSettings();
    wcscpy(g_openBaseName, L"Smith");
    // The pairs cover zero in either or both slots and ids with the top bit set: -1 is stored as
    // 0xFFFFFFFF and must come back unchanged through a REG_DWORD.
    const CEOID kViews[][2] = {{0, 0}, {12, 0}, {12, 34}, {(CEOID)-1, 34}, {12, (CEOID)-2}};
    for (const auto& view : kViews) {
        // The key comes from g_openBaseName here, whereas ReadLastView is given the name as an
        // argument.
        WriteLastView(view[0], view[1]);
        EXPECT_EQ(g_lastView[0], view[0]);
        EXPECT_EQ(g_lastView[1], view[1]);
        StoredValue first = GetValue(AppPath(L"Databases\\Smith"), KF_VALUE_LASTOID0);
        StoredValue second = GetValue(AppPath(L"Databases\\Smith"), KF_VALUE_LASTOID1);
        EXPECT_EQ(first.type, (DWORD)REG_DWORD);
        EXPECT_EQ(first.Dword(), view[0]);
        EXPECT_EQ(second.type, (DWORD)REG_DWORD);
        EXPECT_EQ(second.Dword(), view[1]);
        // Junk again, so that the values checked next must have come from the registry and not
        // from the write.
        g_lastView[0] = g_lastView[1] = 0xBAD;
        ReadLastView(L"Smith");
        EXPECT_EQ(g_lastView[0], view[0]);
        EXPECT_EQ(g_lastView[1], view[1]);
    }
    // Another family file has its own key, created when first read.
    ReadLastView(L"Jones");
    EXPECT_EQ(g_lastView[0], 0u);
    EXPECT_EQ(g_lastView[1], 0u);
    // Jones comes first although its key was created after Smith's, as the list follows the
    // registry's own order.
    EXPECT_EQ(Subkeys(AppPath(KF_DATABASES_KEY)), (std::vector<std::wstring>{L"Jones", L"Smith"}));
}

// The two slots are read independently: text in the second gives 0 there and does not cost the
// first its 12.
TEST_F(Settings, LastViewValuesThatCannotBeReadAreZero) {
    ASSERT_TRUE(PutDword(AppPath(L"Databases\\Smith"), KF_VALUE_LASTOID0, 12));
    ASSERT_TRUE(PutValue(AppPath(L"Databases\\Smith"), KF_VALUE_LASTOID1, REG_SZ, L"34", 6));
    ReadLastView(L"Smith");
    EXPECT_EQ(g_lastView[0], 12u);
    EXPECT_EQ(g_lastView[1], 0u);
}

// SetUp leaves g_openBaseName empty, so the view changes in memory and no subkey is made for it.
TEST_F(Settings, LastViewWithoutOpenFamilyFileStaysInMemory) {
    ReadSettings();
    WriteLastView(12, 34);
    EXPECT_EQ(g_lastView[0], 12u);
    EXPECT_EQ(g_lastView[1], 34u);
    EXPECT_TRUE(Subkeys(AppPath(KF_DATABASES_KEY)).empty());
}

// A name that is not one key name never reaches another key.
TEST_F(Settings, BaseNamesThatAreNotOneKeyNameHaveNoKey) {
    ReadSettings();
    // Planted in the parent key itself. An empty name joined to the path could resolve to this
    // key, and 99 would then turn up in the view or be overwritten by the 5 below.
    ASSERT_TRUE(PutDword(AppPath(KF_DATABASES_KEY), KF_VALUE_LASTOID0, 99));
    const std::wstring kNames[] = {L"", L"Smith\\Jones", L"..\\..\\Other", std::wstring(31, L'n')};
    for (const std::wstring& name : kNames) {
        ReadLastView(name.c_str());
        EXPECT_EQ(g_lastView[0], 0u) << name;
        wcsncpy(g_openBaseName, name.c_str(), kMaxBaseName);
        // wcsncpy writes no terminator when the name fills the count, as the 31-letter one does.
        g_openBaseName[kMaxBaseName] = 0;
        // Cut to 30 letters, the last name would be a valid key name and the write would rightly
        // create a key, so it is tested for reading only.
        if (name.size() <= (size_t)kMaxBaseName) WriteLastView(5, 6);
    }
    EXPECT_TRUE(Subkeys(AppPath(KF_DATABASES_KEY)).empty());
    EXPECT_EQ(GetValue(AppPath(KF_DATABASES_KEY), KF_VALUE_LASTOID0).Dword(), 99u);
    EXPECT_EQ(Subkeys(AppPath()), (std::vector<std::wstring>{KF_DATABASES_KEY}));
}

TEST_F(Settings, ForgettingTheNameWritesItAtOnce) {
    ASSERT_TRUE(PutValue(AppPath(), KF_VALUE_LASTDBNAME, REG_SZ, L"Smith", 12));
    wcscpy(g_lastDbName, L"Smith");
    // Stored without a call to WriteSettings, and as an empty string of 2 bytes rather than by
    // deleting the value.
    EXPECT_TRUE(ForgetLastDbName());
    EXPECT_STREQ(g_lastDbName, L"");
    StoredValue v = GetValue(AppPath(), KF_VALUE_LASTDBNAME);
    EXPECT_EQ(v.type, (DWORD)REG_SZ);
    EXPECT_EQ(v.data.size(), 2u);
}
} // namespace
