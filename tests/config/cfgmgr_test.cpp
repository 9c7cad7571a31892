// The configuration manager on a fresh device: answers to queries, setting the remote API
// policy, and documents that fail without changing anything.
#include "device/config/cfgmgr.h"
#include "device/config/policies.h"
#include "device/config/xmlreader.h"
#include "tests/system/fresh_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Feeds provisioning documents to the configuration manager and checks three things for each: the
// result code, the answer document, and the policy left in the store. Frame wraps settings or
// queries in the one characteristic the manager handles, and because answers have the same shape,
// SetDoc serves both as a request and as the expected answer. StoredPolicy reads the store
// directly, so a wrong answer and a wrong stored value can be told apart. A document is applied as
// a whole or not at all, which the refusal tests verify.
std::wstring Frame(const std::wstring& parms) {
    return L"<wap-provisioningdoc><characteristic type=\"SecurityPolicy\">" + parms +
           L"</characteristic></wap-provisioningdoc>";
}
std::wstring SetDoc(const wchar_t* value) {
    return Frame(L"<parm name=\"4097\" value=\"" + std::wstring(value) + L"\"/>");
}
const std::wstring kQuery = Frame(L"<parm-query name=\"4097\"/>");

// Processes a document; the answer is copied out and released as callers must release it.
HRESULT Process(const std::wstring& document, std::wstring* answer = nullptr,
                bool* answerWasNull = nullptr) {
    // Starts as a pointer that is not null, so a null afterwards proves that the manager wrote it.
    LPWSTR out = (LPWSTR)L"not touched";
    HRESULT hr = DMProcessConfigXML(document.c_str(), CFGFLAG_PROCESS, &out);
    if (answer) *answer = out ? out : L"";
    if (answerWasNull) *answerWasNull = out == nullptr;
    // The answer belongs to the caller. After a failure the pointer is null and the delete does
    // nothing.
    delete[] out;
    return hr;
}

DWORD StoredPolicy() {
    // Not a value the tests store, so a failed read stands out.
    DWORD value = 0xDEAD;
    EXPECT_TRUE(DevGetSecurityPolicy(kPolicyRapi, &value));
    return value;
}

class ConfigManager : public ::testing::Test {
  protected:
    FreshDevice device;
};

TEST_F(ConfigManager, FreshDeviceAnswersRestrictedDefault) {
    std::wstring answer;
    ASSERT_EQ(Process(kQuery, &answer), S_OK);
    EXPECT_EQ(answer, Frame(L"<parm name=\"4097\" value=\"2\"/>"));
    // A query stores nothing.
    EXPECT_EQ(GetFileAttributesW(DeviceFile(L"policies.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ConfigManager, SetsEachValueAndAnswersIt) {
    // Ending with 1 after 2 shows that the policy can be lowered again, and that setting a value
    // seen earlier works.
    for (const wchar_t* value : {L"0", L"1", L"2", L"1"}) {
        std::wstring answer;
        ASSERT_EQ(Process(SetDoc(value), &answer), S_OK) << value;
        // Setting a value is answered with the value set, in the same form a query would give.
        EXPECT_EQ(answer, SetDoc(value));
        ASSERT_EQ(Process(kQuery, &answer), S_OK);
        EXPECT_EQ(answer, SetDoc(value));
        // Turns the single digit into its number, for example '2' - '0' = 2.
        EXPECT_EQ(StoredPolicy(), (DWORD)(*value - L'0'));
    }
}

TEST_F(ConfigManager, ProcessesElementsInDocumentOrder) {
    std::wstring answer;
    // The same query gives 2 before the set and 0 after it, so the answers follow the running
    // state within one document. Single quotes are accepted, while answers use double quotes.
    ASSERT_EQ(Process(Frame(L"<parm-query name='4097'/><parm name='4097' value='0'/>"
                            L"<parm-query name='4097'/>"),
                      &answer),
              S_OK);
    EXPECT_EQ(answer, Frame(L"<parm name=\"4097\" value=\"2\"/><parm name=\"4097\" value=\"0\"/>"
                            L"<parm name=\"4097\" value=\"0\"/>"));
    EXPECT_EQ(StoredPolicy(), 0u);
}

TEST_F(ConfigManager, AcceptsDeclarationCommentsAndVersion) {
    std::wstring answer;
    ASSERT_EQ(Process(L"<?xml version='1.0'?>\r\n<!-- query -->\r\n"
                      L"<wap-provisioningdoc version='1.0'>\r\n"
                      L"  <characteristic type='SecurityPolicy'>\r\n"
                      L"    <parm-query name='4097'/>\r\n"
                      L"  </characteristic>\r\n"
                      L"</wap-provisioningdoc>\r\n",
                      &answer),
              S_OK);
    // Looks for the setting alone, so the rest of the answer is not pinned down for this input.
    EXPECT_NE(answer.find(L"<parm name=\"4097\" value=\"2\"/>"), std::wstring::npos);
}

// Each document starts by setting the policy to 1, then holds what the manager refuses, so
// a manager that applied part of a document would leave the policy at 1.
TEST_F(ConfigManager, RefusedDocumentsChangeNothing) {
    const std::wstring ok = L"<parm name=\"4097\" value=\"1\"/>";
    // Grouped by the code expected. Input that is not well formed, including stray text or a
    // second root, is malformed; well-formed input with an element, attribute or name the manager
    // does not know is unhandled; a known setting with an unacceptable value is a bad value.
    // 4294967296 is 2^32 and would wrap to a valid 0 in 32 bits, and "!" lies below '0', so
    // subtracting '0' from it gives a negative number.
    const struct {
        std::wstring document;
        HRESULT expected;
    } kCases[] = {
        {Frame(ok + L"<parm name=\"4097\" value=\"1\">"), CFG_E_MALFORMED},
        {Frame(ok) + L"<extra/>", CFG_E_MALFORMED},
        {Frame(ok + L"text"), CFG_E_MALFORMED},
        {L"<provisioningdoc><characteristic type=\"SecurityPolicy\">" + ok +
             L"</characteristic></provisioningdoc>",
         CFG_E_UNHANDLED},
        {L"<wap-provisioningdoc other='1'><characteristic type=\"SecurityPolicy\">" + ok +
             L"</characteristic></wap-provisioningdoc>",
         CFG_E_UNHANDLED},
        {L"<wap-provisioningdoc><characteristic type=\"SecurityPolicy\">" + ok +
             L"</characteristic><characteristic type=\"Registry\"/></wap-provisioningdoc>",
         CFG_E_UNHANDLED},
        {L"<wap-provisioningdoc><characteristic type=\"SecurityPolicy\">" + ok +
             L"</characteristic><characteristic/></wap-provisioningdoc>",
         CFG_E_UNHANDLED},
        {L"<wap-provisioningdoc><characteristic type=\"SecurityPolicy\">" + ok +
             L"</characteristic><other/></wap-provisioningdoc>",
         CFG_E_UNHANDLED},
        {Frame(ok + L"<nocharacteristic name=\"4097\"/>"), CFG_E_UNHANDLED},
        {Frame(ok + L"<parm name=\"4098\" value=\"1\"/>"), CFG_E_UNHANDLED},
        {Frame(ok + L"<parm-query name=\"4098\"/>"), CFG_E_UNHANDLED},
        {Frame(ok + L"<parm-query name=\"0x1001\"/>"), CFG_E_UNHANDLED},
        {Frame(ok + L"<parm-query name=\"\"/>"), CFG_E_UNHANDLED},
        {Frame(ok + L"<parm-query/>"), CFG_E_UNHANDLED},
        {Frame(ok + L"<parm-query name=\"4097\" value=\"0\"/>"), CFG_E_UNHANDLED},
        {Frame(ok + L"<parm name=\"4097\"/>"), CFG_E_UNHANDLED},
        {Frame(ok + L"<parm name=\"4097\" value=\"0\" datatype=\"x\"/>"), CFG_E_UNHANDLED},
        {Frame(ok + L"<parm name=\"4097\" value=\"0\"><parm/></parm>"), CFG_E_UNHANDLED},
        {Frame(ok + L"<parm name=\"4097\" value=\"3\"/>"), CFG_E_BADVALUE},
        {Frame(ok + L"<parm name=\"4097\" value=\"-1\"/>"), CFG_E_BADVALUE},
        {Frame(ok + L"<parm name=\"4097\" value=\" 0\"/>"), CFG_E_BADVALUE},
        {Frame(ok + L"<parm name=\"4097\" value=\"\"/>"), CFG_E_BADVALUE},
        {Frame(ok + L"<parm name=\"4097\" value=\"4294967296\"/>"), CFG_E_BADVALUE},
        {Frame(ok + L"<parm name=\"4097\" value=\"!\"/>"), CFG_E_BADVALUE},
    };
    // 0 differs both from the 1 that each document tries to set first and from the default of 2,
    // so neither a partial change nor a reset can go unnoticed.
    ASSERT_EQ(Process(SetDoc(L"0")), S_OK);
    for (const auto& c : kCases) {
        bool answerWasNull = false;
        EXPECT_EQ(Process(c.document, nullptr, &answerWasNull), c.expected) << c.document;
        EXPECT_TRUE(answerWasNull) << c.document;
        EXPECT_EQ(StoredPolicy(), 0u) << c.document;
    }
}

TEST_F(ConfigManager, RefusesBadArguments) {
    LPWSTR out = (LPWSTR)L"x";
    EXPECT_EQ(DMProcessConfigXML(nullptr, CFGFLAG_PROCESS, &out), E_INVALIDARG);
    // The output is cleared even when the arguments are refused, so a caller can release it
    // without looking at the result.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DMProcessConfigXML(SetDoc(L"0").c_str(), CFGFLAG_PROCESS, nullptr), E_INVALIDARG);
    for (DWORD flags : {0u, 2u, 3u}) {
        // Set again on each turn, since the previous call has already made it null.
        out = (LPWSTR)L"x";
        EXPECT_EQ(DMProcessConfigXML(SetDoc(L"0").c_str(), flags, &out), E_INVALIDARG) << flags;
        EXPECT_EQ(out, nullptr);
    }
    // The documents above asked for 0, so the default of 2 shows that none of them was processed.
    EXPECT_EQ(StoredPolicy(), 2u);
}

TEST_F(ConfigManager, BoundsTheDocumentLength) {
    std::wstring document = SetDoc(L"0");
    // Trailing spaces are allowed after the root element and bring the document to exactly the
    // limit, which is still accepted.
    document += std::wstring(kXmlMaxChars - document.size(), L' ');
    EXPECT_EQ(Process(document), S_OK);
    EXPECT_EQ(StoredPolicy(), 0u);
    // One character over the limit. It asks for 1 so that a manager that processed it anyway would
    // change the stored 0.
    document = SetDoc(L"1") + std::wstring(kXmlMaxChars + 1 - SetDoc(L"1").size(), L' ');
    EXPECT_EQ(Process(document), CFG_E_MALFORMED);
    EXPECT_EQ(StoredPolicy(), 0u);
}

TEST_F(ConfigManager, AnswersAStoredValueAsItIs) {
    // The store takes a 7 that the manager would refuse to set. A query reports it unchanged
    // instead of replacing it with a default or failing.
    ASSERT_TRUE(DevSetSecurityPolicy(kPolicyRapi, 7));
    std::wstring answer;
    ASSERT_EQ(Process(kQuery, &answer), S_OK);
    EXPECT_EQ(answer, SetDoc(L"7"));
    ASSERT_TRUE(DevResetSecurityPolicies());
    EXPECT_EQ(StoredPolicy(), 2u);
}

TEST_F(ConfigManager, DamagedPolicyStoreFailsAndStaysAsItIs) {
    // The first line is a valid policy on its own, so a reader that kept what it understood would
    // answer 1 instead of failing.
    const char kDamaged[] = "4097=1\r\nnot a policy\r\n";
    HANDLE file = CreateFileW(DeviceFile(L"policies.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // One byte less than the array, to leave the string's terminator out of the file.
    WriteFile(file, kDamaged, sizeof kDamaged - 1, &written, nullptr);
    CloseHandle(file);

    bool answerWasNull = false;
    EXPECT_EQ(Process(kQuery, nullptr, &answerWasNull), CFG_E_STORE);
    EXPECT_TRUE(answerWasNull);
    // Setting must fail too: writing a new store would destroy the damaged contents, which are
    // compared byte for byte at the end.
    EXPECT_EQ(Process(SetDoc(L"0")), CFG_E_STORE);
    DWORD value;
    EXPECT_FALSE(DevGetSecurityPolicy(kPolicyRapi, &value));

    // Zeroed and read to one byte less than its size, so what comes back is a terminated string.
    char back[64] = {};
    file = CreateFileW(DeviceFile(L"policies.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD got = 0;
    ReadFile(file, back, sizeof back - 1, &got, nullptr);
    CloseHandle(file);
    EXPECT_STREQ(back, kDamaged);
}

TEST_F(ConfigManager, EachDeviceKeepsItsOwnPolicies) {
    ASSERT_EQ(Process(SetDoc(L"0")), S_OK);
    {
        FreshDevice other;
        // The second device starts from the default and does not see the 0 set on the first.
        EXPECT_EQ(StoredPolicy(), 2u);
        ASSERT_EQ(Process(SetDoc(L"1")), S_OK);
    }
    // Points the process back at the first device's folder, then resets the device layer before
    // reading. The 0 found there shows that the 1 set meanwhile went to the other device.
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", device.folder.c_str());
    DeviceReset();
    EXPECT_EQ(StoredPolicy(), 0u);
}
} // namespace
