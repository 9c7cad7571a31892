// Compaction: the live databases and records are written to a new file, which then replaces
// the volume file in one rename. The generation in the shared mapping changes before the
// rename, so that no process takes the old file's bytes for the new one's.
//
// Win32 refuses to rename over a file that any handle has open, this process's own included,
// so the volume's handle is closed first; if the rename still fails (another process has the
// file open), the old file is opened again and stays the volume.
#include "device/objstore/crc32c.h"
#include "device/objstore/errors.h"
#include "device/objstore/volstate.h"

#include <algorithm>

namespace {
// Rebuilds the volume file from the contents in memory. CompactLocked writes a header, the next
// OID, and each database followed by its records through Writer to a temporary file, then switches
// the volume over to it. CompactionPays tells whether that is worthwhile; a write must already be
// begun, as VolCompact does.
constexpr uint64_t kMinCompactSize = 1u << 20;

struct Writer {
    const VolOs* os = nullptr;
    VolFile* f = nullptr;
    uint32_t salt = 0;
    uint64_t off = kFileHeaderSize; // where buf starts
    std::string buf;
    std::string payload;
    int error = 0;
    uint64_t lastStart = 0; // the last entry written, and its header check
    uint32_t lastCheck = 0;

    void Entry() {
        size_t start = buf.size();
        BeginEntry(&buf);
        buf += payload;
        EndEntry(&buf, start, off + start, salt);
        lastStart = off + start;
        lastCheck = Load32(reinterpret_cast<const uint8_t*>(buf.data()) + start + 12);
        if (buf.size() >= (4u << 20)) Flush();
    }
    void Flush() {
        if (!error && !buf.empty()) error = os->write(f, off, buf.data(), buf.size());
        off += buf.size();
        buf.clear();
    }
};
} // namespace

bool CompactionAlone(const Volume* v) {
    return v->os->replaceWhileOpen || LoadShared32(&v->shared->attached) <= 1;
}

bool CompactionPays(const Volume* v, uint64_t fileSize) {
    // Both limits are strict: 3 MiB with 1 MiB live pays, exactly 2 MiB does not.
    return fileSize > kMinCompactSize && fileSize > 2 * v->c->liveBytes && CompactionAlone(v);
}

int WriteVolumeFile(Volume* v, const VolOs* os, const std::string& path, Contents& c, uint32_t salt,
                    uint32_t generation, uint64_t* end, VolumeWritten* written) {
    os->remove(path.c_str());
    VolFile* f = nullptr;
    if (int e = os->open(path.c_str(), true, &f)) return e;
    FileHeader h;
    h.salt = salt;
    h.generation = generation;
    uint8_t hb[kFileHeaderSize];
    EncodeFileHeader(h, hb);
    Writer w;
    w.os = os;
    w.f = f;
    w.salt = salt;
    w.error = os->write(f, 0, hb, kFileHeaderSize);
    w.payload.clear();
    EncodeNextOid(&w.payload, c.nextOid);
    w.Entry();
    if (written) {
        written->props.clear();
        written->props.reserve(c.recs.count);
    }
    TableReader table;
    table.c = &c;
    for (auto& [oid, db] : c.dbs) {
        w.payload.clear();
        EncodePutDb(&w.payload, *db, db->modified);
        w.Entry();
        Rec* batch[256];
        uint32_t n = 0;
        for (uint32_t pos = 0; !w.error && (n = IndexRun(&db->idx[0], pos, 256, batch)); pos += n)
            for (uint32_t k = 0; k < n && !w.error; k++) {
                const Rec* r = batch[k];
                uint32_t bytes, count;
                const uint8_t* props;
                if (c.Mapped(r)) {
                    // The checkpoint's block is read through its file, the properties through the
                    // volume view, which is mapped anew now and then.
                    const uint8_t* b = table.Block(r);
                    if (!b) {
                        w.error = table.error;
                        break;
                    }
                    bytes = Load32(b + 8);
                    count = Load16(b + 14);
                    const uint8_t* tail = b - kRecTail;
                    props = c.volMem + Load64(tail);
                    CountViewRead(&c, Load64(tail), bytes);
                    if (Crc32c(0, props, bytes) != Load32(tail + 8) ||
                        !ValidProps(props, bytes, count)) {
                        w.error = kErrFileCorrupt;
                        break;
                    }
                } else {
                    bytes = r->propBytes;
                    count = r->propCount;
                    props = RecProps(&c, r);
                }
                w.payload.clear();
                EncodePutRec(&w.payload, db->oid, r->oid, 0, count, props, bytes);
                if (written)
                    written->props.push_back(w.off + w.buf.size() + kEntryHeaderSize +
                                             kPutRecFixed);
                w.Entry();
                if (v) RefreshVolumeView(v);
            }
    }
    *end = w.off + w.buf.size();
    if (written) {
        written->lastEntry = w.lastStart;
        written->lastCheck = w.lastCheck;
    }
    w.buf.append(size_t(kReserveBytes), '\0'); // space for deletions, as every volume has
    w.Flush();
    if (!w.error) w.error = os->sync(f);
    os->close(f);
    if (w.error) os->remove(path.c_str());
    return w.error;
}

int CompactLocked(Volume* v, bool reload) {
    const VolOs* os = v->os;
    if (v->groupDepth > 0) return kErrSharingViolation; // memory holds what the file does not
    uint32_t salt = v->salt * 0x9E3779B1u + 0x7F4A7C15u;
    if (salt == v->salt || salt == 0) salt ^= 0x5A5A5A5Au;
    uint32_t generation = v->generation + 1;
    uint64_t end = 0;
    VolumeWritten written;
    if (int e = WriteVolumeFile(v, os, v->tmpPath, *v->c, salt, generation, &end, &written))
        return e;
    // Without its checkpoint the new file is read whole at its next mount; nothing is lost.
    bool checkpoint = WriteCheckpointFile(v, v->ckTmpPath, salt, generation, end, written.lastEntry,
                                          written.lastCheck, &written.props) == kOk;
    std::vector<uint64_t>().swap(written.props);
    StoreShared32(&v->shared->generation, generation);
    WaitForSync(v);
    DropContents(v);
    os->close(v->file);
    v->file = nullptr;
    int replaced = os->replace(v->tmpPath.c_str(), v->path.c_str());
    if (replaced) {
        StoreShared32(&v->shared->generation, v->generation);
        os->remove(v->tmpPath.c_str());
        os->remove(v->ckTmpPath.c_str());
        // The old file is the volume still, and its checkpoint too.
        if (int e = os->open(v->path.c_str(), false, &v->file)) return e;
        if (reload && LoadFile(v, false, nullptr) == kOk) v->broken = false;
        return replaced == kErrAccessDenied ? int(kErrSharingViolation) : replaced;
    }
    // The old checkpoint is of the old file: the new one replaces it, or it goes.
    if (checkpoint && os->replace(v->ckTmpPath.c_str(), v->ckPath.c_str()) != kOk) {
        os->remove(v->ckTmpPath.c_str());
        checkpoint = false;
    }
    if (!checkpoint) os->remove(v->ckPath.c_str());
    v->salt = salt;
    v->generation = generation;
    v->end = end;
    v->lastEntry = written.lastEntry;
    v->allocated = end + kReserveBytes;
    v->dirty = false;
    if (int e = os->open(v->path.c_str(), false, &v->file)) return e;
    StoreShared64(&v->shared->end, v->end);
    if (reload) {
        if (int e = LoadFile(v, false, nullptr)) return e;
        v->broken = false;
    }
    return kOk;
}
