// libFuzzer target: arbitrary bytes as a volume file. Mounting either fails cleanly or gives a
// volume whose invariants hold, whose every record can be read, sought and rewritten, and
// which mounts again after a write, and again from the checkpoint a write leaves. Checking the
// file changes nothing, and salvaging it always gives a volume that mounts, holding at least
// what the mount held. An input that begins with 'F' is a list of entry payloads (u16 length,
// bytes) that is framed with valid checks first, so that the contents of entries are fuzzed and
// not only their framing. One that begins with 'C' is such a list (after its u16 length) and
// the parts of a checkpoint of that volume file: u32 next CEOID, u32 record count, u16 length
// and bytes of the database part, u32 length and bytes of the record table, then the table by
// CEOID; the checkpoint gets the checks and the identity of the volume file (and each record the
// CRC of the bytes its properties point at), so that the checkpoint's contents are fuzzed.
#include "device/objstore/bytes.h"
#include "device/objstore/ckformat.h"
#include "device/objstore/errors.h"
#include "device/objstore/journal.h"
#include "device/objstore/os.h"
#include "device/objstore/volume.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
const char kPath[] = "/fuzz/objstore.vol";
const char kCheckpoint[] = "/fuzz/objstore.vol-ckpt";

int Keep(void* ctx, uint32_t, const uint8_t* p, uint32_t n, uint32_t count) {
    std::string* s = static_cast<std::string*>(ctx);
    s->assign(reinterpret_cast<const char*>(p), n);
    s->append(std::to_string(count));
    return kOk;
}

void Fail() {
    std::abort();
}

constexpr uint32_t kSalt = 0x5EED;

// *last receives where the last entry starts (0: none).
std::string Framed(const uint8_t* data, size_t size, size_t* last = nullptr) {
    FileHeader h;
    h.salt = kSalt;
    uint8_t hb[kFileHeaderSize];
    EncodeFileHeader(h, hb);
    std::string file(reinterpret_cast<const char*>(hb), sizeof hb);
    ByteReader r{data, data + size};
    if (last) *last = 0;
    while (r.Left() >= 2) {
        size_t n = r.U16();
        if (n > r.Left()) n = r.Left();
        size_t start = file.size();
        BeginEntry(&file);
        file.append(reinterpret_cast<const char*>(r.Bytes(n)), n);
        EndEntry(&file, start, start, h.salt);
        if (last) *last = start;
    }
    return file;
}

// A checkpoint of the volume file made of the parts in r, with its checks made.
std::string Checkpoint(ByteReader& r, const std::string& volume, size_t last) {
    ck::Header h;
    h.salt = kSalt;
    h.end = volume.size();
    h.lastEntry = last;
    if (last) h.lastCheck = Load32(reinterpret_cast<const uint8_t*>(volume.data()) + last + 12);
    h.nextOid = r.U32();
    h.records = r.U32();
    size_t n = r.U16();
    std::string dbs(reinterpret_cast<const char*>(r.Bytes(std::min(n, r.Left()))),
                    std::min(n, r.Left()));
    n = r.U32();
    n = std::min(n, r.Left());
    std::string table(reinterpret_cast<const char*>(r.Bytes(n)), n);
    n = r.Left() / 8 * 8;
    std::string slots(reinterpret_cast<const char*>(r.Bytes(n)), n);
    // Each record's tail: the CRC of what its properties point at, when that is in the file.
    auto v = reinterpret_cast<const uint8_t*>(volume.data());
    for (uint64_t at = 0;;) {
        uint64_t head = ck::BlockHeader(at);
        if (head + sizeof(Rec) > table.size()) break;
        auto b = reinterpret_cast<uint8_t*>(table.data()) + head;
        uint64_t end = ck::BlockEnd(head, Load16(b + 12));
        if (end > table.size()) break;
        uint8_t* tail = b - kRecTail;
        uint64_t off = Load64(tail), bytes = Load32(b + 8);
        if (off <= volume.size() && bytes <= volume.size() - off)
            Store32(tail + 8, Crc32c(0, v + off, size_t(bytes)));
        at = end;
    }
    h.dbLen = dbs.size();
    h.dbCrc = Crc32c(0, dbs.data(), dbs.size());
    h.tableLen = table.size();
    h.tableCrc = Crc32c(0, table.data(), table.size());
    h.slots = slots.size() / 8;
    h.slotsCrc = Crc32c(0, slots.data(), slots.size());
    uint8_t hb[ck::kHeaderSize];
    ck::EncodeHeader(h, hb);
    std::string file(reinterpret_cast<const char*>(hb), sizeof hb);
    file += dbs;
    file.resize(size_t(ck::TableStart(h.dbLen)), '\0');
    return file + table + slots;
}

// A checkpoint of the input (damaged: made by the fuzzer) may point at bytes of the volume file
// that are not what its records say: reading those fails with kErrFileCorrupt, and the check
// says kErrCrc. Nothing else may fail.
void Check(Volume* v, bool damaged) {
    int e = VolCheck(v);
    if (e != kOk && !(damaged && e == kErrCrc)) Fail();
}

void Exercise(Volume* v, bool write, bool damaged) {
    Check(v, damaged);
    std::vector<uint32_t> dbs;
    VolListDbs(v, 0, &dbs);
    for (uint32_t db : dbs) {
        VolDbInfo info;
        if (VolGetDbInfo(v, db, &info) != kOk) Fail();
        uint32_t found = 0;
        if (!info.name.empty() && (VolFindDb(v, info.name, &found) != kOk || found != db)) Fail();
        int c = -1;
        if (VolOpenCursor(v, db, nullptr, true, &c) != kOk) Fail();
        uint32_t oid = 0, index = 0, read = 0;
        std::string props;
        uint32_t n = 0;
        if (info.count && VolSeek(v, c, kSeekBeginning, 0, nullptr, 0, &oid, &index) != kOk) Fail();
        for (int e; (e = VolRead(v, c, Keep, &props, &read)) != kErrNoMoreItems;) {
            if (++n > info.count) Fail();
            if (e == kErrFileCorrupt && damaged) {
                VolSeek(v, c, kSeekBeginning, n, nullptr, 0, &oid, &index);
                continue;
            }
            if (e != kOk) Fail();
            if (VolSeek(v, c, kSeekOid, read, nullptr, 0, &oid, &index) != kOk) Fail();
            VolSeek(v, c, kSeekCurrent, 1, nullptr, 0, &oid, &index);
        }
        if (n != info.count) Fail();
        if (write) {
            VolValue val;
            val.propid = info.sorts.empty() ? 0x13 : info.sorts[0].prop[0];
            std::u16string text = u"fuzz";
            if ((val.propid & 0xFFFF) == 31) {
                val.data = reinterpret_cast<const uint8_t*>(text.data());
                val.len = uint32_t(text.size());
            }
            uint32_t out = 0;
            VolWrite(v, c, 0, &val, 1, &out);
            if (info.count) {
                VolSeek(v, c, kSeekBeginning, 0, nullptr, 0, &oid, &index);
                VolDeleteRecord(v, c, oid);
            }
            VolSeek(v, c, kSeekValueFirstEqual, 0, &val, 1, &oid, &index);
        }
        VolCloseCursor(v, c);
    }
    Check(v, damaged);
}
uint64_t Records(Volume* v) {
    std::vector<uint32_t> dbs;
    VolListDbs(v, 0, &dbs);
    uint64_t n = 0;
    for (uint32_t db : dbs) {
        VolDbInfo info;
        VolGetDbInfo(v, db, &info);
        n += info.count;
    }
    return n;
}

void Salvage() {
    const uint8_t* d = nullptr;
    size_t n = 0;
    if (!VolMemGet(kPath, &d, &n)) Fail();
    std::string before(reinterpret_cast<const char*>(d), n);
    VolFileReport report;
    if (VolCheckFile(VolOsMemory(), CollationBasic(), kPath, &report) != kOk) Fail();
    if (report.indexError) Fail();
    const char salvaged[] = "/fuzz/salvaged.vol";
    if (VolSalvage(VolOsMemory(), CollationBasic(), kPath, salvaged, &report) != kOk) Fail();
    VolMemGet(kPath, &d, &n);
    if (std::string(reinterpret_cast<const char*>(d), n) != before) Fail();
    Volume* s = nullptr;
    if (VolMount(VolOsMemory(), CollationBasic(), salvaged, &s) != kOk) Fail();
    if (VolCheck(s) != kOk || Records(s) != report.records) Fail();
    Volume* v = nullptr;
    if (VolMount(VolOsMemory(), CollationBasic(), kPath, &v) == kOk) {
        if (report.problems.size() || Records(v) != Records(s)) Fail();
        VolUnmount(v);
        VolMemPut(kPath, reinterpret_cast<const uint8_t*>(before.data()), before.size());
    }
    VolUnmount(s);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VolMemReset();
    std::string checkpoint;
    if (size > 0 && data[0] == 'F') {
        std::string file = Framed(data + 1, size - 1);
        VolMemPut(kPath, reinterpret_cast<const uint8_t*>(file.data()), file.size());
    } else if (size > 0 && data[0] == 'C') {
        ByteReader r{data + 1, data + size};
        size_t n = r.U16();
        n = std::min(n, r.Left());
        size_t last = 0;
        std::string file = Framed(r.Bytes(n), n, &last);
        VolMemPut(kPath, reinterpret_cast<const uint8_t*>(file.data()), file.size());
        checkpoint = Checkpoint(r, file, last);
    } else {
        VolMemPut(kPath, data, size);
    }
    // What the file itself holds, checked and salvaged before any checkpoint is beside it.
    Salvage();
    if (!checkpoint.empty())
        VolMemPut(kCheckpoint, reinterpret_cast<const uint8_t*>(checkpoint.data()),
                  checkpoint.size());
    Volume* v = nullptr;
    if (VolMount(VolOsMemory(), CollationBasic(), kPath, &v) != kOk) return 0;
    bool write = size > 0 && (data[size - 1] & 1);
    bool damaged = VolGetStats(v).checkpointLoads > 0; // the fuzzer's checkpoint was taken
    Exercise(v, write, damaged);
    uint64_t records = Records(v);
    if (write && VolCheckpoint(v) != kOk) Fail();
    if (write) Check(v, damaged);
    if (Records(v) != records) Fail();
    VolUnmount(v);
    if (write) {
        // What was written reads back, from the checkpoint the write left.
        if (VolMount(VolOsMemory(), CollationBasic(), kPath, &v) != kOk) Fail();
        bool entries = VolEntriesEnd(v) > kFileHeaderSize; // else there is nothing to hold
        if (VolGetStats(v).checkpointLoads != (entries ? 1u : 0u) || Records(v) != records) Fail();
        Exercise(v, false, damaged);
        VolUnmount(v);
    }
    return 0;
}
