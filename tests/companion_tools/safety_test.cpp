// The companion keeps what is on the device: unfinished family files are told from family
// files by their store types (a family called "~import ..." is never taken for one), an
// open family file is not replaced, a full device leaves everything as it was with a true
// message, a damaged object store is named and changes nothing, check finds the damage and
// salvage copies what can be read; database names with tabs stay on one line.
#include "tests/store_familyfile/fixture.h"

#include "device/system/profile.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "tests/system/device_view.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

namespace {
// A GEDCOM file of n persons in couples with children, each with a note long enough that
// the family file takes some room.
std::string Gedcom(int n) {
    std::string g = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
    for (int i = 1; i <= n; i++) {
        g += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Person" + std::to_string(i) + " /Kin/\n";
        g += std::string("1 SEX ") + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE " +
             std::to_string(1800 + i) + "\n1 NOTE " + std::string(120, char('a' + i % 26)) + "\n";
    }
    for (int i = 1; i + 2 <= n; i += 3)
        g += "0 @F" + std::to_string(i) + "@ FAM\n1 HUSB @I" + std::to_string(i) + "@\n1 WIFE @I" +
             std::to_string(i + 1) + "@\n1 CHIL @I" + std::to_string(i + 2) + "@\n";
    return g + "0 TRLR\n";
}

std::string ReadBytes(const std::wstring& path) {
    std::string data;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return data;
    DWORD size = GetFileSize(f, nullptr), got = 0;
    data.resize(size);
    if (size) ReadFile(f, data.data(), size, &got, nullptr);
    data.resize(got);
    CloseHandle(f);
    return data;
}

void WriteBytes(const std::wstring& path, const std::string& data) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD wrote = 0;
    if (!data.empty()) WriteFile(f, data.data(), DWORD(data.size()), &wrote, nullptr);
    CloseHandle(f);
}

std::vector<std::wstring> FamilyNames() {
    std::vector<std::wstring> names;
    for (const FamilyFileEntry& e : ListFamilyFiles())
        names.push_back(e.baseName);
    std::sort(names.begin(), names.end());
    return names;
}

DWORD Persons(const wchar_t* base) {
    for (const FamilyFileEntry& e : ListFamilyFiles())
        if (std::wstring(e.baseName) == base) return e.personCount;
    return 0xFFFFFFFF;
}

// Stores of the unfinished types (a family file's store types + 1) on the device.
int UnfinishedStores() {
    int n = 0;
    for (const auto& [oid, d] : ListedDatabases(0))
        for (DWORD type : kStoreTypes)
            n += d.dwDbaseType == type + 1;
    return n;
}

class Safety : public FamilyFileTest {
  protected:
    long Run(const std::wstring& args) {
        ObjStoreUnmount(); // the command has the device to itself unless a test holds it
        out.clear();
        err.clear();
        return RunCaptured(L"kinfolio-companion.exe", args, &out, &err);
    }
    std::wstring GedcomFile(int persons) {
        std::wstring path = device.folder + L"-" + std::to_wstring(persons) + L".ged";
        WriteBytes(path, Gedcom(persons));
        made.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const std::wstring& p : made)
            DeleteFileW(p.c_str());
        FamilyFileTest::TearDown();
    }
    void AddPersons(const wchar_t* base, int n) {
        ASSERT_EQ(0u, OpenFamilyFile(base));
        for (int i = 0; i < n; i++)
            ASSERT_NE(0u, CreatePerson(NameSetOf(base, L"P"), 0, kNoPerson, kNoPerson, 0x80000000,
                                       0x80000000, 0));
        CloseFamilyFile();
    }
    std::string out, err;
    std::vector<std::wstring> made;
};

TEST_F(Safety, DatabasesKeepsANameWithTabsOrLineBreaksInItsField) {
    MakeDatabase(L"Tab\there", 5);
    MakeDatabase(L"Line\nbreak\r\\end", 6);
    ASSERT_EQ(0, Run(L"databases")) << err;
    std::istringstream lines(out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(4, std::count(line.begin(), line.end(), '\t')) << line;
        names.push_back(line.substr(line.rfind('\t') + 1));
    }
    EXPECT_EQ((std::vector<std::string>{"Tab\\there", "Line\\nbreak\\r\\\\end"}), names);
}

TEST_F(Safety, FamiliesNamedLikeUnfinishedOnesSurviveAndLeftoversGoWhole) {
    for (const wchar_t* base : {L"~import my tree", L"~replaced 1", L"~import 00000004"})
        AddPersons(base, 2);
    // What a killed import left: an unfinished set of a process that is gone, its person
    // store already removed by a clean-up that was itself cut short.
    for (int i = 1; i < STORE_COUNT; ++i)
        ASSERT_NE(0u, MakeDatabase(StoreName(L"~import 7FFFFFF0", i).c_str(), kStoreTypes[i] + 1));
    ASSERT_EQ(0, Run(L"import \"" + GedcomFile(6) + L"\" Fresh")) << err;
    EXPECT_EQ((std::vector<std::wstring>{L"Fresh", L"~import 00000004", L"~import my tree",
                                         L"~replaced 1"}),
              FamilyNames());
    for (const wchar_t* base : {L"~import my tree", L"~replaced 1", L"~import 00000004"}) {
        EXPECT_EQ(2u, Persons(base)) << base;
        EXPECT_EQ(6, StoresPresent(base)) << base;
    }
    EXPECT_EQ(6u, Persons(L"Fresh"));
    EXPECT_EQ(0, UnfinishedStores());
    // Generate and import --replace leave none either, and pass the look-alikes by.
    ASSERT_EQ(0, Run(L"generate --persons 20 Fresh")) << err;
    ASSERT_EQ(0, Run(L"import --replace \"" + GedcomFile(9) + L"\" Fresh")) << err;
    EXPECT_EQ(9u, Persons(L"Fresh"));
    EXPECT_EQ(0, UnfinishedStores());
    EXPECT_EQ(4u, FamilyNames().size());
}

TEST_F(Safety, AFamilyFileOpenElsewhereIsNeitherReplacedNorRegenerated) {
    AddPersons(L"Kin", 3);
    WriteLastView(L"Kin", 11, 22);
    ASSERT_EQ(0u, OpenFamilyFile(L"Kin")); // held open here, as the program holds it
    ASSERT_NE(0u, CreatePerson(NameSetOf(L"Kin", L"Before"), 0, kNoPerson, kNoPerson, 0x80000000,
                               0x80000000, 0));
    std::wstring ged = GedcomFile(6);
    for (const std::wstring& args :
         {L"import --replace \"" + ged + L"\" Kin", std::wstring(L"generate --persons 5 Kin")}) {
        SCOPED_TRACE(args);
        out.clear();
        err.clear();
        EXPECT_EQ(1, RunCaptured(L"kinfolio-companion.exe", args, &out, &err));
        EXPECT_NE(std::string::npos, err.find("\"Kin\" is open")) << err;
        EXPECT_NE(std::string::npos, err.find("and \"Kin\" is unchanged")) << err;
        EXPECT_EQ(0, UnfinishedStores());
    }
    // What this process writes afterwards lands in the family file, which kept its name.
    ASSERT_NE(0u, CreatePerson(NameSetOf(L"Kin", L"After"), 0, kNoPerson, kNoPerson, 0x80000000,
                               0x80000000, 0));
    EXPECT_EQ(5u, GetRecordCount(g_stores[STORE_PERSON]));
    CloseFamilyFile();
    EXPECT_EQ(5u, Persons(L"Kin"));
    EXPECT_EQ(std::vector<std::wstring>{L"Kin"}, FamilyNames());
    DWORD a = 0, b = 0;
    EXPECT_TRUE(ReadLastView(L"Kin", &a, &b));
    EXPECT_EQ(11u, a);
    // Closed, it is replaced; its last view named records that are gone.
    ASSERT_EQ(0, Run(L"import --replace \"" + ged + L"\" Kin")) << err;
    EXPECT_EQ(6u, Persons(L"Kin"));
    EXPECT_FALSE(ReadLastView(L"Kin", &a, &b));
}

// The device's files as they are, to be put back before each attempt.
struct Saved {
    std::string volume, registry;
};

class FullDevice : public Safety {
  protected:
    Saved saved;
    std::string view;
    // A family file "Keep", compacted, so that the file ends with the space set aside.
    void Prepare() {
        AddPersons(L"Keep", 5);
        WriteLastView(L"Keep", 1, 2);
        ObjStoreUnmount();
        ASSERT_TRUE(ObjStoreCompact());
        view = DeviceView();
        ObjStoreUnmount();
        saved = {ReadBytes(DeviceFile(L"objstore.vol")), ReadBytes(DeviceFile(L"registry.dat"))};
    }
    void Restore(const std::wstring& limit) {
        ObjStoreUnmount();
        WriteBytes(DeviceFile(L"objstore.vol"), saved.volume);
        WriteBytes(DeviceFile(L"registry.dat"), saved.registry);
        DevSetProfileValue(DEVPROFILE_OBJECTSTOREBYTES, limit.empty() ? nullptr : limit.c_str());
    }
    // One run of the command with that much room: it succeeds whole or leaves the device as
    // it was, saying "nothing was ...". Whether it succeeded.
    bool Attempt(const std::wstring& args, int64_t room, const char* refusal,
                 const std::function<void()>& done) {
        SCOPED_TRACE(std::to_string(room) + " bytes of room");
        Restore(std::to_wstring(int64_t(saved.volume.size()) + room));
        long code = Run(args);
        EXPECT_LE(int64_t(ReadBytes(DeviceFile(L"objstore.vol")).size()),
                  int64_t(saved.volume.size()) + std::max<int64_t>(room, 0));
        if (code == 0) {
            done();
            EXPECT_EQ(0, UnfinishedStores());
            return true;
        }
        EXPECT_EQ(1, code);
        EXPECT_NE(std::string::npos, err.find(refusal)) << err;
        EXPECT_EQ(std::string::npos, err.find("could not be removed")) << err;
        EXPECT_EQ(view, DeviceView());
        ObjStoreUnmount();
        EXPECT_EQ(saved.registry, ReadBytes(DeviceFile(L"registry.dat")));
        return false;
    }
    // From no room to more than the command writes, in steps, then closing in on the least
    // room that is enough, where the last of its writes (naming the family file) is the one
    // that finds the device full.
    void Sweep(const std::wstring& args, const char* refusal, const std::function<void()>& done) {
        Restore(L"");
        ASSERT_EQ(0, Run(args)) << err;
        int64_t need = int64_t(ReadBytes(DeviceFile(L"objstore.vol")).size() - saved.volume.size());
        int64_t failed = -1000, enough = -1;
        int refused = 0;
        for (int step = -1; step <= 12 && enough < 0; step++) {
            int64_t room = step < 0 ? -1000 : need * step / 12;
            if (Attempt(args, room, refusal, done))
                enough = room;
            else
                failed = room, refused++;
        }
        ASSERT_GE(enough, 0);
        EXPECT_GT(refused, 3);
        while (enough - failed > 1) {
            int64_t mid = (failed + enough) / 2;
            (Attempt(args, mid, refusal, done) ? enough : failed) = mid;
        }
        Restore(L"");
    }
};

TEST_F(FullDevice, ImportsAndGeneratesFailWholeWithATrueMessage) {
    Prepare();
    std::wstring ged = GedcomFile(150);
    Sweep(L"import \"" + ged + L"\" New", "nothing was imported", [&] {
        EXPECT_EQ(150u, Persons(L"New"));
        EXPECT_EQ(5u, Persons(L"Keep"));
    });
    Sweep(L"import --replace \"" + ged + L"\" Keep", "nothing was imported", [&] {
        EXPECT_EQ(150u, Persons(L"Keep"));
        EXPECT_EQ(std::vector<std::wstring>{L"Keep"}, FamilyNames());
    });
    Sweep(L"generate --persons 300 Gen", "nothing was added", [&] {
        EXPECT_EQ(300u, Persons(L"Gen"));
        EXPECT_EQ(5u, Persons(L"Keep"));
    });
}

// The damage: one bit flipped (0), or 300 bytes zeroed over two or three entries (1).
class Damaged : public Safety, public ::testing::WithParamInterface<int> {
  protected:
    std::string original, view, registry;
    // A family file of 40 persons whose volume is then damaged halfway through its entries;
    // where the damage begins is in *at.
    std::string Damage(uint64_t* at) {
        AddPersons(L"Kin", 40);
        WriteLastView(L"Kin", 3, 4);
        view = DeviceView();
        ObjStoreUnmount();
        original = ReadBytes(DeviceFile(L"objstore.vol"));
        registry = ReadBytes(DeviceFile(L"registry.dat"));
        std::string bad = original;
        size_t from = original.find_last_not_of('\0') / 2;
        if (GetParam() == 0)
            bad[from] ^= 0x10;
        else
            bad.replace(from, 300, 300, '\0');
        WriteBytes(DeviceFile(L"objstore.vol"), bad);
        *at = from;
        return bad;
    }
    // Records of the entries the damage touched (a person's creation is three).
    size_t MostLost() const { return GetParam() == 0 ? 3 : 9; }
};
INSTANTIATE_TEST_SUITE_P(FlippedOrZeroed, Damaged, ::testing::Values(0, 1));

TEST_P(Damaged, EveryStoreCommandNamesTheDamageAndChangesNothing) {
    uint64_t flip = 0;
    std::string bad = Damage(&flip);
    std::wstring ged = GedcomFile(3);
    std::string offset;
    for (const std::wstring& args :
         {std::wstring(L"databases"), std::wstring(L"records KinP"), L"import \"" + ged + L"\" New",
          std::wstring(L"generate --persons 3 New"), L"export Kin \"" + ged + L".out\""}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(1, Run(args));
        EXPECT_EQ("", out);
        const std::string lead = "the device's object store is damaged at offset ";
        size_t p = err.find(lead);
        ASSERT_NE(std::string::npos, p) << err;
        std::string rest = err.substr(p + lead.size());
        EXPECT_EQ(0u, rest.find(std::to_string(std::stoull(rest)) +
                                " (checksum mismatch); nothing was changed"))
            << err;
        uint64_t named = std::stoull(rest);
        EXPECT_LE(named, flip);
        EXPECT_GT(named + 1000, flip);
        if (offset.empty()) offset = std::to_string(named);
        EXPECT_EQ(offset, std::to_string(named)); // every command names the same place
        EXPECT_EQ(bad, ReadBytes(DeviceFile(L"objstore.vol")));
    }
    // check finds it at the same place, and changes nothing either.
    EXPECT_EQ(1, Run(L"check"));
    EXPECT_NE(std::string::npos, out.find("damaged at offset " + offset + ", ")) << out;
    EXPECT_NE(std::string::npos, out.find("checksum mismatch")) << out;
    EXPECT_NE(std::string::npos, out.find("every index agrees with the records")) << out;
    EXPECT_EQ(bad, ReadBytes(DeviceFile(L"objstore.vol")));
}

TEST_P(Damaged, SalvageCopiesWhatCanBeReadToANewDevice) {
    uint64_t flip = 0;
    std::string bad = Damage(&flip);
    std::wstring target = device.folder + L"-salvaged";
    ASSERT_EQ(0, Run(L"salvage \"" + target + L"\"")) << err;
    EXPECT_NE(std::string::npos, out.find("salvaged 6 databases and ")) << out;
    EXPECT_NE(std::string::npos, out.find("checksum mismatch")) << out;
    EXPECT_EQ(1, Run(L"salvage \"" + target + L"\"")); // never over a device
    EXPECT_NE(std::string::npos, err.find("holds an object store already")) << err;
    EXPECT_EQ(bad, ReadBytes(DeviceFile(L"objstore.vol")));
    // On the new device every record but those of the damaged entries reads as it was.
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", target.c_str());
    DeviceReset();
    ObjStoreUnmount();
    std::string salvaged = DeviceView();
    ObjStoreUnmount();
    EXPECT_EQ(0, Run(L"check")) << out;
    EXPECT_EQ(registry, ReadBytes(target + L"\\registry.dat"));
    EXPECT_FALSE(registry.empty());
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", device.folder.c_str());
    DeviceReset();
    RemoveTree(target);
    auto records = [](const std::string& v) {
        std::set<std::string> lines;
        std::istringstream in(v);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("  rec ", 0) == 0) lines.insert(line);
        return lines;
    };
    std::set<std::string> before = records(view), after = records(salvaged);
    size_t lost = 0;
    for (const std::string& line : before)
        lost += !after.count(line);
    for (const std::string& line : after)
        EXPECT_TRUE(before.count(line)) << "not in the original: " << line;
    EXPECT_LE(lost, MostLost());
    EXPECT_EQ(before.size() - lost, after.size());
}
} // namespace
