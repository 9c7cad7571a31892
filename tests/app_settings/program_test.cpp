// The service commands as the desktop companion runs them, each kinfolio.exe in a process of
// its own, and what kinfolio-companion shows of the registry and the policy afterwards.
#include "app/provisioning.h"
#include "device/config/policies.h"
#include "device/system/profile.h"
#include "tests/app_settings/regtest.h"
#include "tests/system/fresh_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Runs each service command in its own kinfolio.exe process, then compares the exact text
// kinfolio-companion prints for the registry and the policy. The processes share no memory, so a
// command's effect shows only through what it stored on the device. Program returns the command's
// exit code for the test to check, while Companion checks the exit code itself and returns the
// output. The fixture gives every test its own FreshDevice, so expected listings contain only what
// that test caused.
std::string Companion(const std::wstring& args, long expectedCode = 0) {
    std::string out, err;
    // EXPECT lets the function go on and return the output; an ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_EQ(RunCaptured(L"kinfolio-companion.exe", args, &out, &err), expectedCode)
        << std::string(args.begin(), args.end()) << ": " << err;
    return out;
}

long Program(const std::wstring& args) {
    return RunHelper(L"kinfolio.exe", args);
}

class ServiceCommands : public ::testing::Test {
  protected:
    FreshDevice device;
};

TEST_F(ServiceCommands, SetRapiAndResetRapiAsTheCompanionSeesThem) {
    // The third column, "default", marks a policy nobody has set. It is gone after RESETRAPI
    // below, although the value is 2 again, because the policy has then been written.
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t2\tdefault\n");
    EXPECT_EQ(Program(L"SETRAPI"), 0);
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t1\n");
    EXPECT_EQ(Companion(L"registry"),
              "Software\\Brindlecot\\Kinfolio\tRAPISECURITY\tREG_DWORD\t2 (0x00000002)\n");
    // A second SETRAPI must keep the saved 2. If it saved the current 1 instead, RESETRAPI would
    // restore 1 and the last check would fail.
    EXPECT_EQ(Program(L"SETRAPI"), 0);
    EXPECT_EQ(Program(L"RESETRAPI"), 0);
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t2\n");
}

// A RESETRAPI ends the cycle: a later SETRAPI that finds the policy at 1 (set so in
// between) saves that 1, not the value the ended cycle restored, and the next RESETRAPI
// leaves the policy at 1.
TEST_F(ServiceCommands, EachCycleRestoresWhatItsOwnSetRapiFound) {
    EXPECT_EQ(Program(L"SETRAPI"), 0);
    EXPECT_EQ(Program(L"RESETRAPI"), 0);
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t2\n");
    EXPECT_EQ(Companion(L"registry"),
              "Software\\Brindlecot\\Kinfolio\tRAPISECURITY\tREG_DWORD\t2 (0x00000002)\n"
              "Software\\Brindlecot\\Kinfolio\tRAPIRESTORED\tREG_DWORD\t1 (0x00000001)\n");
    ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 1));
    EXPECT_EQ(Program(L"SETRAPI"), 0);
    EXPECT_EQ(Companion(L"registry"),
              "Software\\Brindlecot\\Kinfolio\tRAPISECURITY\tREG_DWORD\t1 (0x00000001)\n");
    EXPECT_EQ(Program(L"RESETRAPI"), 0);
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t1\n");

    // A stale 0 would switch remote access off.
    ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 0));
    EXPECT_EQ(Program(L"SETRAPI"), 0);
    EXPECT_EQ(Program(L"RESETRAPI"), 0);
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t0\n");
    ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 1));
    EXPECT_EQ(Program(L"SETRAPI"), 0);
    EXPECT_EQ(Program(L"SETRAPI"), 0);
    EXPECT_EQ(Program(L"RESETRAPI"), 0);
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t1\n");
}

TEST_F(ServiceCommands, CreateDbSetForgetsTheNameAndRelaxesThePolicy) {
    // The size is in bytes: five letters and the terminator, two bytes each, make 12.
    ASSERT_TRUE(PutValue(AppPath(), KF_VALUE_LASTDBNAME, REG_SZ, L"Smith", 12));
    EXPECT_EQ(Program(L"CREATEDBSET,Jones"), 0);
    // The remembered name stays as an empty string rather than being deleted, and it does not
    // become Jones.
    EXPECT_EQ(Companion(L"registry"),
              "Software\\Brindlecot\\Kinfolio\tLASTDBNAME\tREG_SZ\t\"\"\n"
              "Software\\Brindlecot\\Kinfolio\tRAPISECURITY\tREG_DWORD\t2 (0x00000002)\n");
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t1\n");
}

// The device profile reaches the command's process: older platforms are left alone.
TEST_F(ServiceCommands, OlderPlatformsKeepTheirPolicy) {
    ASSERT_TRUE(DevSetProfileValue(DEVPROFILE_MAJORVERSION, L"4"));
    EXPECT_EQ(Program(L"CREATEDBSET,Jones"), 0);
    EXPECT_EQ(Program(L"SETRAPI"), 0);
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t2\tdefault\n");
    // No RAPISECURITY line: the policy was not touched, so no earlier value was saved. The name is
    // still cleared.
    EXPECT_EQ(Companion(L"registry"), "Software\\Brindlecot\\Kinfolio\tLASTDBNAME\tREG_SZ\t\"\"\n");
}

// RESETRAPI started first waits for the value a SETRAPI in another process saves.
TEST_F(ServiceCommands, ResetRapiWaitsForSetRapiOfAnotherProcess) {
    PROCESS_INFORMATION reset;
    ULONGLONG start = GetTickCount64();
    // Given a PROCESS_INFORMATION, RunHelper only starts the process, so 0 here means it started;
    // WaitHelper below returns the exit code.
    ASSERT_EQ(RunHelper(L"kinfolio.exe", L"RESETRAPI", &reset), 0);
    // Gives RESETRAPI time to start and find no saved value before SETRAPI runs.
    Sleep(2500);
    EXPECT_EQ(Program(L"SETRAPI"), 0);
    // RESETRAPI must still be waiting when the companion reads this, or the policy would already
    // be back at 2.
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t1\n");
    EXPECT_EQ(WaitHelper(reset), 0);
    ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_GE(elapsed, 2500u);
    // The sleep takes 2500 ms of this, which leaves under 6500 ms for SETRAPI, the companion's
    // read and the end of the wait.
    EXPECT_LT(elapsed, 9000u);
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t2\n");
}

TEST_F(ServiceCommands, RegistryListsEveryValueUnderTheApplicationKey) {
    EXPECT_EQ(Companion(L"registry"), "");
    // The trailing zero byte must appear in the output, which shows that the blob is printed by
    // its stored length.
    const BYTE blob[] = {0x01, 0xAB, 0x00};
    ASSERT_TRUE(PutDword(AppPath(), KF_VALUE_FLAGS, 0x80));
    // Six characters and the terminator make 14 bytes. The quote inside the name is printed with a
    // backslash before it.
    ASSERT_TRUE(PutValue(AppPath(), KF_VALUE_LASTDBNAME, REG_SZ, L"Sm\"ith", 14));
    // Smith is written before Jones but listed after it, so the expected order is not the order of
    // writing.
    ASSERT_TRUE(PutDword(AppPath(L"Databases\\Smith"), KF_VALUE_LASTOID0, 0xFFFFFFFF));
    ASSERT_TRUE(PutDword(AppPath(L"Databases\\Smith"), KF_VALUE_LASTOID1, 12));
    ASSERT_TRUE(PutDword(AppPath(L"Databases\\Jones"), KF_VALUE_LASTOID0, 0));
    ASSERT_TRUE(PutValue(AppPath(L"Other"), L"Blob", REG_BINARY, blob, sizeof blob));
    // Lies outside the application's key and must not be listed.
    ASSERT_TRUE(PutDword(L"Software\\Elsewhere", L"Hidden", 1));
    EXPECT_EQ(Companion(L"registry"),
              "Software\\Brindlecot\\Kinfolio\tFLAGS\tREG_DWORD\t128 (0x00000080)\n"
              "Software\\Brindlecot\\Kinfolio\tLASTDBNAME\tREG_SZ\t\"Sm\\\"ith\"\n"
              "Software\\Brindlecot\\Kinfolio\\Databases\\Jones\tLASTOID0\tREG_DWORD\t0 "
              "(0x00000000)\n"
              "Software\\Brindlecot\\Kinfolio\\Databases\\Smith\tLASTOID0\tREG_DWORD\t4294967295 "
              "(0xFFFFFFFF)\n"
              "Software\\Brindlecot\\Kinfolio\\Databases\\Smith\tLASTOID1\tREG_DWORD\t12 "
              "(0x0000000C)\n"
              "Software\\Brindlecot\\Kinfolio\\Other\tBlob\tREG_BINARY\t01ab00\n");
    EXPECT_EQ(Companion(L"registry extra", 2), "");
}

TEST_F(ServiceCommands, PolicyCommandRefusesWhatItCannotShow) {
    ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 7));
    EXPECT_EQ(Companion(L"policy 4097"), "4097\t7\n");
    // Exit code 2 covers a missing, non-numeric, negative or surplus argument, a number beyond 32
    // bits (99999999999) and trailing letters.
    for (const wchar_t* args : {L"policy", L"policy abc", L"policy -1", L"policy 4097 2",
                                L"policy 99999999999", L"policy 4097x"})
        EXPECT_EQ(Companion(args, 2), "");
    // A well-formed number whose policy has no value gives exit code 1; once set to 3, the same
    // query succeeds.
    EXPECT_EQ(Companion(L"policy 4098", 1), "");
    ASSERT_TRUE(DevSetSecurityPolicy(4098, 3));
    EXPECT_EQ(Companion(L"policy 4098"), "4098\t3\n");
}
} // namespace
