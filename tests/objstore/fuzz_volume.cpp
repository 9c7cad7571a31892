// libFuzzer target: arbitrary bytes as a volume file. Mounting either fails cleanly or gives a
// volume whose invariants hold, whose every record can be read, sought and rewritten, and
// which mounts again after a write. Checking the file changes nothing, and salvaging it
// always gives a volume that mounts, holding at least what the mount held. An input that begins
// with 'F' is a list of entry payloads (u16 length, bytes) that is framed with valid checks first,
// so that the contents of entries are fuzzed and not only their framing.
#include "device/objstore/bytes.h"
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

int Keep(void* ctx, uint32_t, const uint8_t* p, uint32_t n, uint32_t count) {
    std::string* s = static_cast<std::string*>(ctx);
    s->assign(reinterpret_cast<const char*>(p), n);
    s->append(std::to_string(count));
    return kOk;
}

void Fail() {
    std::abort();
}

std::string Framed(const uint8_t* data, size_t size) {
    FileHeader h;
    h.salt = 0x5EED;
    uint8_t hb[kFileHeaderSize];
    EncodeFileHeader(h, hb);
    std::string file(reinterpret_cast<const char*>(hb), sizeof hb);
    ByteReader r{data, data + size};
    while (r.Left() >= 2) {
        size_t n = r.U16();
        if (n > r.Left()) n = r.Left();
        size_t start = file.size();
        BeginEntry(&file);
        file.append(reinterpret_cast<const char*>(r.Bytes(n)), n);
        EndEntry(&file, start, start, h.salt);
    }
    return file;
}

void Exercise(Volume* v, bool write) {
    if (VolCheck(v) != kOk) Fail();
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
        while (VolRead(v, c, Keep, &props, &read) == kOk) {
            if (++n > info.count) Fail();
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
    if (VolCheck(v) != kOk) Fail();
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
    if (size > 0 && data[0] == 'F') {
        std::string file = Framed(data + 1, size - 1);
        VolMemPut(kPath, reinterpret_cast<const uint8_t*>(file.data()), file.size());
    } else {
        VolMemPut(kPath, data, size);
    }
    Salvage();
    Volume* v = nullptr;
    if (VolMount(VolOsMemory(), CollationBasic(), kPath, &v) != kOk) return 0;
    bool write = size > 0 && (data[size - 1] & 1);
    Exercise(v, write);
    VolUnmount(v);
    if (write) {
        // What was written reads back.
        if (VolMount(VolOsMemory(), CollationBasic(), kPath, &v) != kOk) Fail();
        Exercise(v, false);
        VolUnmount(v);
    }
    return 0;
}
