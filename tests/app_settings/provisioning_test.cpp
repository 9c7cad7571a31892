// Relaxing and restoring the remote-access policy (SETRAPI, RESETRAPI) on devices of
// several platform versions, with the policy put in a given state through the device.
#include "app/provisioning.h"
#include "device/config/policies.h"
#include "device/system/profile.h"
#include "tests/app_settings/regtest.h"
#include "tests/system/fresh_device.h"

#include <gtest/gtest.h>

namespace {
// Runs the policy switch end to end against a device made for the test: SetRapiPolicy moves the
// remote-access policy to 1 and stores the former value in the application's registry key, and
// ResetRapiPolicy puts that stored value back. Policy() and Saved() look at the two places this
// state lives, the device's policy store and the registry, without going through the code under
// test. The platform version has to be set before either call, because below 5 both leave the
// policy as it is.
DWORD Policy() {
    // A value outside the policy's range of 0 to 2, so a failed read cannot pass for a real
    // setting.
    DWORD value = 0xDEAD;
    EXPECT_TRUE(DevGetSecurityPolicy(kPolicyRapi, &value));
    return value;
}

StoredValue Saved() {
    return GetValue(AppPath(), KF_VALUE_RAPISECURITY);
}

class Provisioning : public ::testing::Test {
  protected:
    FreshDevice device;
    // Version 5 is the lowest on which the policy is switched, so tests that don't choose a
    // version still exercise the real path.
    void SetUp() override { SetMajorVersion(L"5"); }
    static void SetMajorVersion(const wchar_t* version) {
        ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_MAJORVERSION, version));
    }
};

TEST_F(Provisioning, SetThenResetRestoresTheRestrictedDefault) {
    ASSERT_EQ(Policy(), 2u);
    SetRapiPolicy();
    EXPECT_EQ(Policy(), 1u);
    StoredValue saved = Saved();
    ASSERT_TRUE(saved.found);
    EXPECT_EQ(saved.type, (DWORD)REG_DWORD);
    EXPECT_EQ(saved.Dword(), 2u);
    ResetRapiPolicy();
    EXPECT_EQ(Policy(), 2u);
}

// A second SETRAPI finds the policy at 1 and keeps the value saved by the first.
TEST_F(Provisioning, SetTwiceThenResetStillRestoresTheFirstValue) {
    SetRapiPolicy();
    SetRapiPolicy();
    EXPECT_EQ(Policy(), 1u);
    EXPECT_EQ(Saved().Dword(), 2u);
    ResetRapiPolicy();
    EXPECT_EQ(Policy(), 2u);
}

TEST_F(Provisioning, EachStartingPolicyComesBack) {
    // A start of 1 is the telling case: with nothing saved yet, the first set must store 1 even
    // though the policy already has that value. Compare the second set in the test above, which
    // must not replace the saved 2 with 1.
    for (DWORD start : {0u, 1u, 2u}) {
        FreshDevice fresh;
        SetMajorVersion(L"5");
        ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, start));
        EXPECT_EQ(ReadRapiPolicy(), (int)start);
        SetRapiPolicy();
        EXPECT_EQ(Policy(), 1u) << start;
        EXPECT_EQ(Saved().Dword(), start);
        ResetRapiPolicy();
        EXPECT_EQ(Policy(), start);
    }
}

// Both restore the saved value, whatever the policy became in between.
TEST_F(Provisioning, ResetTwiceRestoresTheSameValue) {
    SetRapiPolicy();
    ResetRapiPolicy();
    EXPECT_EQ(Policy(), 2u);
    ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 0));
    ResetRapiPolicy();
    EXPECT_EQ(Policy(), 2u);
    EXPECT_EQ(Saved().Dword(), 2u);
}

// RESETRAPI marks the saved value as put back; a SETRAPI in a new cycle saves afresh and
// takes the mark away, within a cycle it keeps both.
TEST_F(Provisioning, ResetEndsTheCycleOfTheSavedValue) {
    SetRapiPolicy();
    EXPECT_FALSE(GetValue(AppPath(), KF_VALUE_RAPIRESTORED).found);
    ResetRapiPolicy();
    StoredValue restored = GetValue(AppPath(), KF_VALUE_RAPIRESTORED);
    ASSERT_TRUE(restored.found);
    EXPECT_EQ(restored.Dword(), 1u);
    ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 1));
    SetRapiPolicy();
    EXPECT_EQ(Saved().Dword(), 1u);
    EXPECT_FALSE(GetValue(AppPath(), KF_VALUE_RAPIRESTORED).found);
    SetRapiPolicy();
    EXPECT_EQ(Saved().Dword(), 1u);
    ResetRapiPolicy();
    EXPECT_EQ(Policy(), 1u);

    // A mark of another form, or 0, does not end the cycle.
    for (DWORD type : {(DWORD)REG_SZ, (DWORD)REG_DWORD}) {
        ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 0));
        SetRapiPolicy();
        ASSERT_TRUE(PutValue(AppPath(), KF_VALUE_RAPIRESTORED, type,
                             type == REG_SZ ? (const void*)L"1" : "\0\0\0", 4));
        SetRapiPolicy();
        EXPECT_EQ(Saved().Dword(), 0u) << type;
    }
}

TEST_F(Provisioning, PlatformsBeforeVersion5AreLeftAlone) {
    for (const wchar_t* version : {L"3", L"4"}) {
        FreshDevice fresh;
        SetMajorVersion(version);
        SetRapiPolicy();
        // The untouched default is 2, so a set that went ahead would show here as 1.
        EXPECT_EQ(Policy(), 2u) << version;
        EXPECT_FALSE(Saved().found);
        // RESETRAPI does not even wait for a saved value.
        ASSERT_TRUE(PutDword(AppPath(), KF_VALUE_RAPISECURITY, 0));
        ULONGLONG start = GetTickCount64();
        ResetRapiPolicy();
        EXPECT_LT(GetTickCount64() - start, 900u);
        EXPECT_EQ(Policy(), 2u) << version;
    }
    // Version 6 is switched like 5, so the condition is a lower bound and not an exact match.
    SetMajorVersion(L"6");
    SetRapiPolicy();
    EXPECT_EQ(Policy(), 1u);
}

TEST_F(Provisioning, UndeterminedPolicyChangesNothing) {
    // Written straight to the policy store, since the configuration manager would refuse a 7.
    // ReadRapiPolicy maps it to -1, and a set that cannot tell the old value must neither save nor
    // change anything.
    ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 7));
    EXPECT_EQ(ReadRapiPolicy(), -1);
    SetRapiPolicy();
    EXPECT_EQ(Policy(), 7u);
    EXPECT_FALSE(Saved().found);

    // A policy store the manager cannot read gives the same.
    ASSERT_TRUE(DevResetSecurityPolicies());
    HANDLE file = CreateFileW(DeviceFile(L"policies.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written;
    WriteFile(file, "damaged", 7, &written, nullptr);
    CloseHandle(file);
    EXPECT_EQ(ReadRapiPolicy(), -1);
    SetRapiPolicy();
    EXPECT_FALSE(Saved().found);
}

TEST_F(Provisioning, WritesOnlyValuesThePolicyTakes) {
    for (DWORD v : {0u, 1u, 2u}) {
        WriteRapiPolicy(v);
        EXPECT_EQ(Policy(), v);
    }
    // 3 to 9 are refused by the manager; 10 and more are never sent, so 12 cannot
    // become the 1 of its first digit.
    for (DWORD v : {3u, 9u, 10u, 12u, 0xFFFFFFFFu}) {
        // The loop above ended on 2, so that is what each refused write must leave in place.
        WriteRapiPolicy(v);
        EXPECT_EQ(Policy(), 2u) << v;
    }
}

TEST_F(Provisioning, SavedValuesOfAnotherFormAreNotRestored) {
    // Starting from 1 makes a wrongly restored 0 visible.
    ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 1));
    const DWORD twelve = 12;
    // Each case fails one check. 12 has the right type and size but is out of range; the text "0"
    // takes 4 bytes with its terminator, the size of a DWORD, so just its type gives it away; the
    // eight zero bytes would read as policy 0 if type and size were ignored.
    const struct {
        DWORD type;
        const void* data;
        DWORD size;
    } kCases[] = {
        {REG_DWORD, &twelve, 4},
        {REG_SZ, L"0", 4},
        {REG_BINARY, "\0\0\0\0\0\0\0", 8},
    };
    for (const auto& c : kCases) {
        ASSERT_TRUE(PutValue(AppPath(), KF_VALUE_RAPISECURITY, c.type, c.data, c.size));
        ULONGLONG start = GetTickCount64();
        ResetRapiPolicy();
        // A value of the wrong form still ends the wait, so the ten seconds spent on a missing
        // value must not pass here.
        EXPECT_LT(GetTickCount64() - start, 900u) << c.type;
        EXPECT_EQ(Policy(), 1u) << c.type;
    }
}

TEST_F(Provisioning, ResetWithoutSavedValueWaitsTenSecondsAndChangesNothing) {
    ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 1));
    ULONGLONG start = GetTickCount64();
    ResetRapiPolicy();
    ULONGLONG elapsed = GetTickCount64() - start;
    // The bounds leave room around ten seconds for the coarse tick count and a busy machine.
    EXPECT_GE(elapsed, 9500u);
    EXPECT_LT(elapsed, 13000u);
    EXPECT_EQ(Policy(), 1u);
}
} // namespace
