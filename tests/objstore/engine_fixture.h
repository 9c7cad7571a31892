// Helpers for tests of the portable engine: volumes on in-memory files (or the platform's
// files), and values and records built from short lists.
#pragma once
#include "device/objstore/bytes.h"
#include "device/objstore/errors.h"
#include "device/objstore/os.h"
#include "device/objstore/volume.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Builds property values and sort orders from short arguments, writes them through a cursor, and
// reads records back into a map that is easy to compare. A test mounts a volume, makes a database,
// opens a cursor and then puts records. The helpers that create, open and write report an error as
// a test failure but carry on, so later results may be meaningless. MemVolume also copies the
// whole file out and in, which lets a test alter it between mounts.
inline VolValue NumProp(uint16_t id, uint16_t type, uint64_t bits) {
    VolValue v;
    v.propid = uint32_t(id) << 16 | type;
    v.bits = bits;
    return v;
}
inline VolValue U4Prop(uint16_t id, uint32_t x) {
    return NumProp(id, kVtUi4, x);
}
// The text must outlive the write.
inline VolValue TextProp(uint16_t id, const std::u16string& s) {
    VolValue v;
    v.propid = uint32_t(id) << 16 | kVtLpwstr;
    v.data = reinterpret_cast<const uint8_t*>(s.data());
    // Counts UTF-16 units, not bytes, so u"ab" has length 2; CollectRecord doubles it to copy the
    // bytes.
    v.len = uint32_t(s.size());
    return v;
}

inline VolSortSpec SortOn(uint32_t propid, uint32_t flags = 0) {
    VolSortSpec s;
    s.count = 1;
    s.prop[0] = propid;
    s.flags[0] = flags;
    return s;
}

// A record as read back: property id -> value bits or bytes.
struct ReadBack {
    uint32_t oid = 0;
    // Numbers are kept as decimal text, so 42 becomes "42"; text and blobs are kept as raw bytes.
    std::map<uint32_t, std::string> props;
};

// Callback for VolRead, with a ReadBack as its context. It clears earlier contents, so one object
// can serve several reads. A value that does not decode stops it with an error, leaving the map
// partly filled.
inline int CollectRecord(void* ctx, uint32_t oid, const uint8_t* p, uint32_t bytes,
                         uint32_t count) {
    ReadBack* out = static_cast<ReadBack*>(ctx);
    out->oid = oid;
    out->props.clear();
    ByteReader r{p, p + bytes};
    for (uint32_t i = 0; i < count; i++) {
        VolValue v;
        if (!DecodeValue(r, &v)) return kErrFileCorrupt;
        std::string val;
        if (v.data)
            val.assign(reinterpret_cast<const char*>(v.data),
                       PropType(v.propid) == kVtLpwstr ? v.len * 2 : v.len);
        else
            val = std::to_string(v.bits);
        out->props[v.propid] = val;
    }
    return kOk;
}

// The value of a UI4 property of the record at a position, or -1.
inline int64_t U4At(Volume* v, int cursor, uint32_t pos, uint32_t propid) {
    uint32_t oid = 0, index = 0;
    if (VolSeek(v, cursor, kSeekBeginning, pos, nullptr, 0, &oid, &index)) return -1;
    ReadBack rb;
    if (VolRead(v, cursor, CollectRecord, &rb, &oid)) return -1;
    auto it = rb.props.find(propid);
    return it == rb.props.end() ? -1 : int64_t(std::stoull(it->second));
}

inline uint32_t MakeDb(Volume* v, const char16_t* name, std::vector<VolSortSpec> sorts,
                       uint32_t type = 1) {
    VolDbInfo info;
    info.name = name;
    info.type = type;
    info.sorts = sorts;
    uint32_t oid = 0;
    EXPECT_EQ(kOk, VolCreateDb(v, info, kInfoName | kInfoType | kInfoSorts, &oid));
    return oid;
}

inline int OpenCursor(Volume* v, uint32_t db, bool autoInc = false) {
    int c = -1;
    EXPECT_EQ(kOk, VolOpenCursor(v, db, nullptr, autoInc, &c));
    return c;
}

// An oid of 0 creates a record; the returned id is the one to pass for later changes.
inline uint32_t Put(Volume* v, int cursor, uint32_t oid, std::vector<VolValue> vals) {
    uint32_t out = 0;
    EXPECT_EQ(kOk, VolWrite(v, cursor, oid, vals.data(), vals.size(), &out));
    return out;
}

// Tests that mount volumes on in-memory files start from none.
class MemVolume : public ::testing::Test {
  public:
    const char* path = "/mem/objstore.vol";
    const VolOs* os = VolOsMemory(); // a test may put another layer over the files
    void SetUp() override { VolMemReset(); }
    Volume* Mount(int* error = nullptr) {
        Volume* v = nullptr;
        int e = VolMount(os, CollationBasic(), path, &v);
        if (error) *error = e;
        return v;
    }
    std::string FileBytes() {
        const uint8_t* d = nullptr;
        size_t n = 0;
        if (!VolMemGet(path, &d, &n)) return {};
        return std::string(reinterpret_cast<const char*>(d), n);
    }
    void SetFileBytes(const std::string& s) {
        VolMemPut(path, reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    bool FileExists(const std::string& name) {
        const uint8_t* d = nullptr;
        size_t n = 0;
        return VolMemGet(name.c_str(), &d, &n);
    }
};

// The records of a database in its first sort order: CEOID -> value of property 0 (UI4).
inline std::map<uint32_t, uint32_t> Values(Volume* v, uint32_t db) {
    std::map<uint32_t, uint32_t> out;
    VolDbInfo info;
    if (VolGetDbInfo(v, db, &info)) return out;
    int c = -1;
    if (VolOpenCursor(v, db, nullptr, true, &c)) return out;
    uint32_t oid = 0, index = 0;
    if (info.count) VolSeek(v, c, kSeekBeginning, 0, nullptr, 0, &oid, &index);
    for (uint32_t i = 0; i < info.count; i++) {
        ReadBack rb;
        if (VolRead(v, c, CollectRecord, &rb, &oid)) break;
        out[oid] = uint32_t(std::stoul(rb.props[0x13]));
    }
    VolCloseCursor(v, c);
    return out;
}
