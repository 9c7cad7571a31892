// kinfolio-companion's inspection commands, run as a separate process on a fresh device.
#include "tests/store_familyfile/fixture.h"

namespace {
// Tests the companion tool from the outside: the fixture prepares databases on the device, Run
// starts the executable, and the exit code, standard output and error text are compared with what
// the same device holds. Expected output is built from the object store where ids and sizes vary
// from run to run, and written out literally where the format itself is being tested. Handles and
// family files opened for preparation are closed before the tool is started on them.
class Companion : public FamilyFileTest {
  protected:
    long Run(const std::wstring& args) {
        // Emptied for each run, so a test that starts the tool several times never sees text from
        // an earlier one.
        out.clear();
        err.clear();
        return RunCaptured(L"kinfolio-companion.exe", args, &out, &err);
    }
    std::string out, err;
};

TEST_F(Companion, DatabasesListsEachOneInEnumerationOrder) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Smith")});
    AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Jones")});
    CloseFamilyFile();
    std::string expected;
    // Taken from the store's own enumeration, which gives the expected lines both their order and
    // their ids and sizes.
    for (const auto& [oid, d] : ListedDatabases(0)) {
        char line[128];
        snprintf(line, sizeof line, "%lu\t%lu\t%lu\t%lu\t%ls\n", (unsigned long)oid,
                 (unsigned long)d.dwDbaseType, (unsigned long)d.dwNumRecords,
                 (unsigned long)d.dwSize, d.szDbaseName);
        expected += line;
    }
    ASSERT_EQ(0, Run(L"databases"));
    EXPECT_EQ(expected, out);
    // Guards against an empty or meaningless list matching itself: one line must show type 1000
    // with the 2 persons just added.
    EXPECT_NE(std::string::npos, out.find("\t1000\t2\t"));
    EXPECT_EQ("", err);
}

TEST_F(Companion, RecordsPrintsEveryTypeAsJsonInSortOrder) {
    CEOID oid = MakeDatabase(L"Sample", 7, {0x10013});
    ASSERT_NE(0u, oid);
    HANDLE db = OpenDatabase(oid);
    ASSERT_NE(INVALID_HANDLE_VALUE, db);
    const BYTE blob[] = {0x00, 0x7F, 0xAB, 0xFF};
    // The low word of a property id is its type and the high word its number, so 0x40002 is
    // property 4 of type 2, a signed 16-bit integer. The union member filled in below has to agree
    // with that low word.
    CEPROPVAL i2 = {}, i4 = {}, r8 = {}, flag = {}, ft = {};
    i2.propid = 0x40002;
    i2.val.iVal = -2;
    i4.propid = 0x50003;
    i4.val.lVal = -70000;
    r8.propid = 0x60005;
    r8.val.dblVal = 0.5;
    flag.propid = 0x7000B;
    flag.val.boolVal = TRUE;
    ft.propid = 0x80040;
    ft.val.filetime.dwHighDateTime = 0x01D2A3B4;
    // The leading zeros matter: the time is printed as 16 hex digits, high half first, and
    // 0000FFFF must keep its padding.
    ft.val.filetime.dwLowDateTime = 0x0000FFFF;
    // Written out of order: 20 first, then 10.
    CEOID second =
        AddRecord(db, {LongValue(0x10013, 20), TextValue(0x2001F, L"Quote \" back\\ new\nline"),
                       Blob(0x30041, blob, sizeof blob)});
    // 65535 beside -2 shows that unsigned and signed 16-bit values are told apart. The text mixes
    // a two-byte UTF-8 letter, a character outside the basic plane that must become one four-byte
    // sequence, and a control character that must be escaped.
    CEOID first = AddRecord(db, {LongValue(0x10013, 10), WordValue(0x12, 65535), i2, i4, r8, flag,
                                 ft, TextValue(0x9001F, L"M\u00fcller \U0001F333 \x01")});
    CeCloseHandle(db);

    ASSERT_EQ(0, Run(L"records Sample"));
    std::string lines[2];
    size_t nl = out.find('\n');
    ASSERT_NE(std::string::npos, nl);
    lines[0] = out.substr(0, nl);
    lines[1] = out.substr(nl + 1);
    ASSERT_FALSE(lines[1].empty());
    EXPECT_EQ('\n', lines[1].back());
    lines[1].pop_back();
    // The line feed inside the text value must appear as an escape, otherwise a record would
    // spread over two lines.
    EXPECT_EQ(std::string::npos, lines[1].find('\n'));

    const std::string ceoid1 = "{\"ceoid\":" + std::to_string(first) + ",\"props\":[";
    const std::string ceoid2 = "{\"ceoid\":" + std::to_string(second) + ",\"props\":[";
    // Sorting on 0x10013 puts the record with 10 first, although it was added second.
    EXPECT_EQ(0u, lines[0].find(ceoid1)) << lines[0];
    EXPECT_EQ(0u, lines[1].find(ceoid2)) << lines[1];
    // Each property: id in hex, type, value.
    const char* inFirst[] = {
        "{\"id\":\"0x00010013\",\"type\":\"UI4\",\"value\":10}",
        "{\"id\":\"0x00000012\",\"type\":\"UI2\",\"value\":65535}",
        "{\"id\":\"0x00040002\",\"type\":\"I2\",\"value\":-2}",
        "{\"id\":\"0x00050003\",\"type\":\"I4\",\"value\":-70000}",
        "{\"id\":\"0x00060005\",\"type\":\"R8\",\"value\":0.5}",
        "{\"id\":\"0x0007000B\",\"type\":\"BOOL\",\"value\":true}",
        "{\"id\":\"0x00080040\",\"type\":\"FILETIME\",\"value\":\"0x01D2A3B40000FFFF\"}",
        "{\"id\":\"0x0009001F\",\"type\":\"LPWSTR\",\"value\":\"M\xC3\xBCller \xF0\x9F\x8C\xB3 "
        "\\u0001\"}",
    };
    // Looked up one at a time, so the order of properties within a record is left open.
    for (const char* p : inFirst)
        EXPECT_NE(std::string::npos, lines[0].find(p)) << p;
    const char* inSecond[] = {
        "{\"id\":\"0x0002001F\",\"type\":\"LPWSTR\",\"value\":\"Quote \\\" back\\\\ new\\nline\"}",
        "{\"id\":\"0x00030041\",\"type\":\"BLOB\",\"value\":\"007fabff\"}",
    };
    for (const char* p : inSecond)
        EXPECT_NE(std::string::npos, lines[1].find(p)) << p;
    EXPECT_EQ("]}", lines[0].substr(lines[0].size() - 2));
}

TEST_F(Companion, RecordsOfAnEmptyDatabasePrintsNothing) {
    ASSERT_EQ(0u, CreateFamilyFile(L"Smith"));
    ASSERT_EQ(0, Run(L"records SmithN"));
    EXPECT_EQ("", out);
    // Names compare as the object store compares them, without regard to case.
    EXPECT_EQ(0, Run(L"records smithn"));
    EXPECT_EQ("", err);
}

TEST_F(Companion, GenerateWritesAFamilyFileOfThatManyPersons) {
    ASSERT_EQ(0, Run(L"generate --persons 40 --seed 5 Gen"));
    EXPECT_EQ(0u, out.find("Gen\t40 persons\t")) << out;
    // A family file is a set of six databases, and the tool must have created them all.
    EXPECT_EQ(6, StoresPresent(L"Gen"));
    ASSERT_EQ(0u, OpenFamilyFile(L"Gen"));
    EXPECT_EQ(40u, GetRecordCount(g_stores[STORE_PERSON]));
}

TEST_F(Companion, BadUsageAndMissingDatabasesFailWithAMessage) {
    struct Case {
        const wchar_t* args;
        long code;
        const char* message;
    } cases[] = {
        {L"", 2, "usage"},
        {L"records", 2, "usage: records"},
        {L"records a b", 2, "usage: records"},
        {L"databases extra", 2, "usage: databases"},
        {L"frobnicate", 2, "unknown command"},
        {L"records NoSuchP", 1, "no database named \"NoSuchP\""},
        {L"generate Gen", 2, "usage: generate"},
        {L"generate --persons x Gen", 2, "not a number: \"x\""},
        {L"generate --persons 5 1234567890123456789012345678901", 2, "1 to 30 characters"},
        {L"generate --persons 5 Smith\\", 2, "no backslash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(c.code, Run(c.args));
        EXPECT_NE(std::string::npos, err.find(c.message)) << err;
        EXPECT_EQ("", out);
    }
    EXPECT_EQ(0, Run(L"help"));
    EXPECT_NE(std::string::npos, out.find("records <database name>"));
}
} // namespace
