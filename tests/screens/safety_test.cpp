// Nothing is lost around the running program: the companion's import --replace of the
// family file the program shows is refused while the program goes on writing; a damaged
// object store is named before the chooser; a person is not added to a full device, and
// the message says so.
#include "tests/screens/views_fixture.h"

#include "device/system/profile.h"

#include <atomic>
#include <thread>

using namespace views;

namespace {
std::string SafetyIds(const std::string& script) {
    return Ids(script, {
                           {"NEWP", std::to_string(IDD_NEW_PERSON)},
                           {"CREATE", std::to_string(IDM_PERSON_NEW)},
                           {"CANCEL", std::to_string(IDM_CANCEL)},
                           {"SURNAME", std::to_string(IDC_SURNAME)},
                           {"COUNT", std::to_string(IDC_PERSON_COUNT)},
                           {"DAMAGED_C", std::to_string(IDS_MSG_STORE_DAMAGED_CAPTION)},
                           {"DAMAGED_T", std::to_string(IDS_MSG_STORE_DAMAGED)},
                           {"NOTSAVED_C", std::to_string(IDS_MSG_NOT_SAVED_CAPTION)},
                           {"NOTCREATED", std::to_string(IDS_MSG_PERSON_NOT_CREATED)},
                       });
}

// A new person of that surname through the new-person dialog of the person index.
std::string NewPersonSteps(const char* surname) {
    return std::string("command $CREATE\nexpect dialog $NEWP\ntype $SURNAME \"") + surname +
           "\"\nok\nexpect dialog $INDEX\n";
}

void PutBytes(const std::wstring& path, const std::string& data) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return;
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

std::wstring Gedcom(const std::wstring& dev) {
    std::wstring path = dev + L"-import.ged";
    PutBytes(path, "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Gedcom/\n0 @I2@ INDI\n"
                   "1 NAME Bob /Gedcom/\n0 @I3@ INDI\n1 NAME Cid /Gedcom/\n0 @I4@ INDI\n"
                   "1 NAME Dee /Gedcom/\n0 TRLR\n");
    return path;
}

std::vector<std::wstring> Surnames() {
    std::vector<std::wstring> names;
    HANDLE persons = g_stores[STORE_PERSON];
    for (DWORD i = 0; i < GetRecordCount(persons); ++i) {
        NameSet n;
        ReadPersonNames(persons, SeekToIndex(persons, i), &n, nullptr);
        names.push_back(n.part[NAME_SURNAME]);
    }
    return names;
}
} // namespace

TEST(Safety, AReplaceOfTheFamilyShownIsRefusedAndNothingTheProgramWritesIsLost) {
    std::wstring dev = StartFamily("safety-replace");
    AddPerson(L"Paul", L"Hill", SEX_MALE);
    EndFamily(0, 0);
    std::wstring ged = Gedcom(dev);
    std::string shown = ShotPath(dev, "shown.png");
    std::wstring signal(shown.begin(), shown.end());
    DeleteFileW(signal.c_str());
    // The program writes a person, shows the index (the screenshot tells the test it is
    // there), waits while the companion tries, and writes another.
    std::string script = "expect dialog $INDEX\nexpect text $COUNT \"1\"\n" +
                         NewPersonSteps("Before") + "expect text $COUNT \"2\"\nscreenshot " +
                         shown + "\nwait 15000\n" + NewPersonSteps("After") +
                         "expect text $COUNT \"3\"\n";
    std::atomic<bool> ended{false};
    ProgramRun run{};
    std::thread program([&] {
        run = RunScript(dev, SafetyIds(script), 120000);
        ended = true;
    });
    for (int i = 0;
         i < 600 && GetFileAttributesW(signal.c_str()) == INVALID_FILE_ATTRIBUTES && !ended; ++i)
        Sleep(100);
    std::string output;
    DWORD code = RunCompanion(L"import --replace \"" + ged + L"\" Family", &output);
    bool programWasRunning = !ended;
    program.join();
    Expect(run);
    ASSERT_TRUE(programWasRunning) << "the companion ran after the program had ended";
    EXPECT_EQ(1u, code) << output;
    EXPECT_NE(std::string::npos, output.find("\"Family\" is open")) << output;
    EXPECT_NE(std::string::npos, output.find("Nothing was imported")) << output;
    // Everything the program wrote, before and after the attempt, is in the family file.
    ReleaseDevice();
    OpenAgain();
    EXPECT_EQ((std::vector<std::wstring>{L"After", L"Before", L"Hill"}), Surnames());
    CloseAgain();
    std::vector<FamilyFileEntry> files = ListFamilyFiles();
    ASSERT_EQ(1u, files.size());
    EXPECT_STREQ(L"Family", files[0].baseName);
    // With the program gone, the replace goes through.
    ReleaseDevice();
    EXPECT_EQ(0u, RunCompanion(L"import --replace \"" + ged + L"\" Family", &output)) << output;
    OpenAgain();
    EXPECT_EQ(4u, GetRecordCount(g_stores[STORE_PERSON]));
    CloseAgain();
}

TEST(Safety, ADamagedObjectStoreIsNamedBeforeTheChooser) {
    std::wstring dev = StartFamily("safety-damaged");
    for (int i = 0; i < 30; i++)
        AddPerson(L"Child", L"Hill", SEX_MALE);
    EndFamily(0, 0);
    ReleaseDevice();
    std::wstring volume = dev + L"\\objstore.vol";
    std::string bytes = FileBytes(volume);
    bytes[bytes.find_last_not_of('\0') / 2] ^= 0x04;
    PutBytes(volume, bytes);
    std::string registry = FileBytes(dev + L"\\registry.dat");
    std::string script = "expect message $DAMAGED_C $DAMAGED_T\nscreenshot " +
                         ShotPath(dev, "damaged.png") + "\nanswer ok\n";
    ProgramRun run = RunScript(dev, SafetyIds(script));
    EXPECT_EQ(1u, run.exitCode) << run.errors;               // the program closes after the message
    EXPECT_EQ(bytes, FileBytes(volume));                     // and has changed nothing,
    EXPECT_EQ(registry, FileBytes(dev + L"\\registry.dat")); // not even its settings
}

TEST(Safety, APersonIsNotAddedToAFullDeviceAndTheMessageSaysSo) {
    std::wstring dev = StartFamily("safety-full");
    AddPerson(L"Paul", L"Hill", SEX_MALE);
    AddPerson(L"Mary", L"Hill", SEX_FEMALE);
    EndFamily(0, 0);
    ReleaseDevice();
    ASSERT_TRUE(ObjStoreCompact()); // the file ends with the space set aside for deletions
    ReleaseDevice();
    std::wstring volume = dev + L"\\objstore.vol";
    std::string before = FileBytes(volume);
    DevSetProfileValue(DEVPROFILE_OBJECTSTOREBYTES, std::to_wstring(before.size() + 40).c_str());
    std::string script = "expect dialog $INDEX\nexpect text $COUNT \"2\"\n"
                         "command $CREATE\nexpect dialog $NEWP\ntype $SURNAME \"Full\"\nok\n"
                         "expect message $NOTSAVED_C $NOTCREATED\nscreenshot " +
                         ShotPath(dev, "full.png") +
                         "\nanswer ok\nexpect dialog $NEWP\ncommand $CANCEL\n"
                         "expect dialog $INDEX\nexpect text $COUNT \"2\"\n";
    Expect(RunScript(dev, SafetyIds(script)));
    DevSetProfileValue(DEVPROFILE_OBJECTSTOREBYTES, nullptr);
    EXPECT_EQ(before, FileBytes(volume)); // not a byte written
    OpenAgain();
    EXPECT_EQ((std::vector<std::wstring>{L"Hill", L"Hill"}), Surnames());
    CloseAgain();
}
