// Creating a person on a device that fills up: for every point at which the device can be
// full, the creation either makes the whole person (record, Birth, the Birth first in the
// person's list and in both parents' lists) or leaves the device exactly as it was.
#include "tests/store_records/records_fixture.h"

#include "device/system/profile.h"
#include "tests/system/device_view.h"

#include <algorithm>

namespace {
uint64_t FileBytes(const wchar_t* name) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExW(DeviceFile(name).c_str(), GetFileExInfoStandard, &a)) return 0;
    return uint64_t(a.nFileSizeHigh) << 32 | a.nFileSizeLow;
}

// What the object store's files take: the volume and the checkpoint beside it.
uint64_t VolumeBytes() {
    return FileBytes(L"objstore.vol") + FileBytes(L"objstore.vol-ckpt");
}

// The object store compacted (its file then ends with the space set aside for deletions
// alone, and a checkpoint is beside it) and mounted again on a device with room for `room`
// bytes more (none: no limit).
void LeaveRoom(const int64_t* room) {
    CloseFamilyFile();
    DevSetProfileValue(DEVPROFILE_OBJECTSTOREBYTES, nullptr);
    ObjStoreUnmount();
    ASSERT_TRUE(ObjStoreCompact());
    ObjStoreUnmount();
    if (room) {
        std::wstring limit = std::to_wstring(int64_t(VolumeBytes()) + *room);
        DevSetProfileValue(DEVPROFILE_OBJECTSTOREBYTES, limit.c_str());
    }
    ASSERT_EQ(0u, OpenFamilyFile(L"Test"));
}

class FullDevice : public RecordsTest {};

TEST_F(FullDevice, APersonIsCreatedWholeOrNotAtAll) {
    CEOID father = Person(L"Hill", L"Paul", 0);
    CEOID mother = Person(L"Stone", L"Ann", 1);
    // The parents' lists grow with every child; one long list makes its rewrite large.
    for (int i = 0; i < 30; i++)
        Person(L"Hill", L"Child", 0, father, mother, 1900 + i);
    // From no room at all to more than a person takes, a few bytes at a time.
    int made = 0, refused = 0;
    for (int64_t room = -300; room <= 1500; room += 37) {
        SCOPED_TRACE(room);
        LeaveRoom(&room);
        std::string view = DeviceView();
        CEOID p = CreatePerson(Names(L"Hill", L"New"), 0, father, mother, EncodeDate(1950, 0, 0),
                               kNoDate, 0);
        if (p == 0) {
            refused++;
            EXPECT_EQ(view, DeviceView());
            continue;
        }
        made++;
        CEOID birth = BirthOf(p);
        ASSERT_TRUE(Exists(STORE_EVENT, birth));
        std::vector<CEOID> own = ListOf(p);
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(birth, own[0]);
        for (CEOID parent : {father, mother}) {
            std::vector<CEOID> list = ListOf(parent);
            EXPECT_NE(list.end(), std::find(list.begin(), list.end(), birth));
        }
    }
    EXPECT_GT(refused, 5);
    EXPECT_GT(made, 5);
    LeaveRoom(nullptr);
}
} // namespace
