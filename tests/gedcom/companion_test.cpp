// The companion's import and export commands, run as their own process on a fresh device:
// replacing only when asked, leaving nothing behind on a bad file, the progress bar, and
// a round trip through files.
#include "tests/gedcom/canonical.h"
#include "tests/gedcom/store_fixture.h"

#include "store/familyfile.h"

#include <algorithm>

namespace {

// Fixture that runs the companion as a separate process and then judges it from two sides: its
// exit code and captured output, and the family files it leaves, which are read in the test's own
// process. The tests expect 0 for success, 1 for a command that could not be carried out and 2 for
// a wrong command line.
class GedcomCommands : public GedcomStoreTest {
  protected:
    // Clears both captures first, so that they hold the text of the latest run alone; a test must
    // check out and err before it calls this again.
    long Run(const std::wstring& args) {
        out.clear();
        err.clear();
        return RunCaptured(L"kinfolio-companion.exe", args, &out, &err);
    }
    // Widens char by char without decoding, which is right for ASCII paths only.
    static std::wstring Path(const char* file) {
        std::string p = TestFilePath(file);
        return std::wstring(p.begin(), p.end());
    }
    // The process id in the name keeps test processes running at the same time off each other's
    // files. The path is noted for deletion here, before anything exists there.
    std::wstring TempPath(const wchar_t* name) {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        std::wstring path = std::wstring(tmp) + L"kf-gedcom-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" + name;
        made.push_back(path);
        return path;
    }
    void TearDown() override {
        // A path that was never written makes DeleteFileW fail, which does no harm: the result is
        // ignored.
        for (const std::wstring& p : made)
            DeleteFileW(p.c_str());
        GedcomStoreTest::TearDown();
    }
    // Base names of the device's family files, sorted.
    static std::vector<std::wstring> FamilyFiles() {
        std::vector<std::wstring> names;
        for (const FamilyFileEntry& e : ListFamilyFiles())
            names.push_back(e.baseName);
        // Sorted so that comparisons do not depend on the order of the listing.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A family file's contents as comparable text.
    std::vector<std::string> CanonicalOf(const wchar_t* base) {
        // EXPECT, because gtest's ASSERT macros return without a value and so cannot stand in a
        // function that returns one; after a failed open the reading below still runs.
        EXPECT_EQ(0u, OpenFamilyFile(base));
        gedcom::FamilyData d = Contents();
        CloseFamilyFile();
        return Canonical(d);
    }
    static DWORD Persons(const wchar_t* base) {
        for (const FamilyFileEntry& e : ListFamilyFiles())
            if (std::wstring(e.baseName) == base) return e.personCount;
        // No test expects this count, so a missing family file fails the comparison instead of
        // passing for an empty one.
        return 0xFFFFFFFF;
    }
    std::string out, err;
    std::vector<std::wstring> made;
};

TEST_F(GedcomCommands, ImportExportAndImportAgain) {
    ASSERT_EQ(0, Run(L"import \"" + Path("families.ged") + L"\" Families")) << err;
    EXPECT_NE(std::string::npos, out.find("into \"Families\": 12 persons, 21 events")) << out;
    EXPECT_NE(std::string::npos, out.find("couples without events or children")) << out;
    EXPECT_EQ("", err);
    EXPECT_EQ(std::vector<std::wstring>{L"Families"}, FamilyFiles());
    std::wstring ged = TempPath(L"families.ged");
    ASSERT_EQ(0, Run(L"export Families \"" + ged + L"\"")) << err;
    // The two families of one couple become one.
    EXPECT_NE(std::string::npos, out.find("12 individuals, 4 families")) << out;
    // Imported under a second name, so that both family files exist side by side for the
    // comparison below.
    ASSERT_EQ(0, Run(L"import \"" + ged + L"\" Again")) << err;
    EXPECT_NE(std::string::npos, out.find("12 persons, 21 events")) << out;
    EXPECT_EQ(CanonicalOf(L"Families"), CanonicalOf(L"Again"));
}

TEST_F(GedcomCommands, AnExistingFamilyFileIsReplacedOnlyWhenAsked) {
    ASSERT_EQ(0, Run(L"import \"" + Path("names.ged") + L"\" Kin")) << err;
    // The two sources differ in size, 9 persons against 12, so the count tells which one Kin
    // holds.
    EXPECT_EQ(9u, Persons(L"Kin"));
    EXPECT_EQ(1, Run(L"import \"" + Path("families.ged") + L"\" Kin"));
    EXPECT_NE(std::string::npos, err.find("\"Kin\" exists already; give --replace")) << err;
    // Still 9: the refused import left the old contents alone.
    EXPECT_EQ(9u, Persons(L"Kin"));
    ASSERT_EQ(0, Run(L"import --replace \"" + Path("families.ged") + L"\" Kin")) << err;
    EXPECT_EQ(12u, Persons(L"Kin"));
    EXPECT_EQ(std::vector<std::wstring>{L"Kin"}, FamilyFiles());
}

TEST_F(GedcomCommands, AFileThatIsNotGedcomLeavesNothingBehind) {
    ASSERT_EQ(0, Run(L"import \"" + Path("names.ged") + L"\" Kin")) << err;
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"malformed/no_head.ged", "no_head.ged: line 1: this is not a GEDCOM file"},
        {"malformed/binary.ged", "line 1: this is not a GEDCOM file"},
        {"malformed/unknown_charset.ged", "line 2: the character set \"KLINGON\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each bad file is tried twice: as New it must not create a family file, and over Kin it
        // must leave the 9 persons there even though replacing was allowed. The option is given
        // after the name here, so it is accepted in that place too.
        for (const wchar_t* target : {L"New", L"Kin --replace"}) {
            EXPECT_EQ(1, Run(L"import \"" + Path(c.file) + L"\" " + target));
            EXPECT_NE(std::string::npos, err.find(c.message)) << err;
            EXPECT_NE(std::string::npos, err.find("nothing was imported")) << err;
            EXPECT_EQ(std::vector<std::wstring>{L"Kin"}, FamilyFiles());
            EXPECT_EQ(9u, Persons(L"Kin"));
        }
    }
    // TempPath only makes up the name; no file is created, so opening it fails.
    EXPECT_EQ(1, Run(L"import \"" + TempPath(L"missing.ged") + L"\" New"));
    EXPECT_NE(std::string::npos, err.find("cannot open it")) << err;
    EXPECT_EQ(std::vector<std::wstring>{L"Kin"}, FamilyFiles());
}

TEST_F(GedcomCommands, AFileWithFaultsIsImportedWithThemReported) {
    ASSERT_EQ(0, Run(L"import \"" + Path("faults/pointers.ged") + L"\" Kin")) << err;
    EXPECT_NE(std::string::npos, out.find("into \"Kin\": 3 persons")) << out;
    EXPECT_NE(std::string::npos, out.find("Faults in the file, passed over as said:\n"
                                          "  line 9: @F404@ names no record of the file; the "
                                          "family link (FAMS) was left out\n"))
        << out;
    EXPECT_NE(std::string::npos, out.find("  line 23: @I1@ names an individual (INDI)")) << out;
    EXPECT_NE(std::string::npos, out.find("Left out (not kept on the device):\n"
                                          "       1  _MILITARY (custom tag)\n"))
        << out;
    // Faults that are passed over belong to the report on standard output; the exit code stays 0
    // and the error output empty.
    EXPECT_EQ("", err);
    EXPECT_EQ(3u, Persons(L"Kin"));
}

TEST_F(GedcomCommands, ExportAsGedcom7AndImportAgain) {
    ASSERT_EQ(0, Run(L"import \"" + Path("families.ged") + L"\" Families")) << err;
    std::wstring ged = TempPath(L"families7.ged");
    ASSERT_EQ(0, Run(L"export --gedcom 7 Families \"" + ged + L"\"")) << err;
    EXPECT_NE(std::string::npos, out.find("as GEDCOM 7.0 to")) << out;
    ASSERT_EQ(0, Run(L"import \"" + ged + L"\" Again")) << err;
    EXPECT_NE(std::string::npos, out.find("(UTF-8, GEDCOM 7.0, ")) << out;
    // The companion's own GEDCOM 7 export must read back without a fault report.
    EXPECT_EQ(std::string::npos, out.find("Faults")) << out;
    EXPECT_EQ(CanonicalOf(L"Families"), CanonicalOf(L"Again"));
    // An unknown version, a missing output file and an option without its value each end in the
    // usage text.
    for (const wchar_t* args :
         {L"export --gedcom 6 Families x.ged", L"export --gedcom 7 Families", L"export --gedcom"}) {
        EXPECT_EQ(2, Run(args));
        EXPECT_NE(std::string::npos, err.find("usage: export [--gedcom 5|7]")) << err;
    }
}

TEST_F(GedcomCommands, ALongFileShowsAProgressBarAShortOneNone) {
    ASSERT_EQ(0, Run(L"import \"" + Path("families.ged") + L"\" Short")) << err;
    // The bar goes to the error output, so an empty one means that 12 persons brought up no bar.
    EXPECT_EQ("", err);
    // 2,600 persons of 4 lines each.
    std::string text = "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR UTF-8\r\n";
    // Makes 10,400 lines, 10,405 with the header and trailer. The years run from 1700 to 1999 and
    // start over, person 300 getting 1700 again, so they keep four digits.
    for (int i = 1; i <= 2600; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\r\n1 NAME Person" + std::to_string(i) +
                " /Many/\r\n1 BIRT\r\n2 DATE " + std::to_string(1700 + i % 300) + "\r\n";
    text += "0 TRLR\r\n";
    std::wstring path = TempPath(L"long.ged");
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // Opened without sharing, the file must be closed before the companion, another process, can
    // read it.
    CloseHandle(f);
    ASSERT_EQ(0, Run(L"import \"" + path + L"\" Long")) << err;
    // The captured error output keeps the whole course of the bar, so the earlier reading stage
    // can still be found after the final one.
    EXPECT_NE(std::string::npos, err.find("] 100% writing the family file")) << err;
    EXPECT_NE(std::string::npos, err.find("reading the GEDCOM file")) << err;
    EXPECT_EQ(2600u, Persons(L"Long"));
}

TEST_F(GedcomCommands, BadUsageAndMissingFamilyFiles) {
    // Code 2 is for a command line that is wrong in itself, such as the name of 31 characters, one
    // over the limit; code 1 is for a well-formed export whose family file does not exist.
    struct Case {
        const wchar_t* args;
        long code;
        const char* message;
    } cases[] = {
        {L"import", 2, "usage: import"},
        {L"import a.ged", 2, "usage: import"},
        {L"import a.ged b c", 2, "usage: import"},
        {L"import a.ged 1234567890123456789012345678901", 2, "1 to 30 characters"},
        {L"export", 2, "usage: export"},
        {L"export Nobody out.ged", 1, "no family file named \"Nobody\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(c.code, Run(c.args));
        EXPECT_NE(std::string::npos, err.find(c.message)) << err;
    }
    // None of the failed commands may have created a family file.
    EXPECT_TRUE(FamilyFiles().empty());
}

} // namespace
