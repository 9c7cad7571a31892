// Writes the seed volumes of the fuzz corpus (tests/objstore/corpus) into a folder, each as a
// volume file and as the list of its entry payloads (the fuzz target's 'F' form), and those
// with a checkpoint also in the target's 'C' form:
//   objstore_fuzz_seeds <folder>
#include "device/objstore/bytes.h"
#include "device/objstore/ckformat.h"
#include "device/objstore/errors.h"
#include "device/objstore/journal.h"
#include "device/objstore/os.h"
#include "device/objstore/volume.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
// The value goes in as a raw 64-bit pattern whatever the property, so callers cast negative
// numbers and pass others as hex patterns.
VolValue Num(uint32_t propid, uint64_t bits) {
    VolValue v;
    v.propid = propid;
    v.bits = bits;
    return v;
}

// Binary mode keeps the bytes untranslated on Windows. The folder has to exist, since fopen
// creates none.
void Write(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The volume file without the zeros set aside after its entries (a volume without them is
// valid too, and the fuzzer's inputs stay short), and the list of its entry payloads.
void Save(const std::string& folder, const char* name) {
    const uint8_t* d = nullptr;
    size_t n = 0;
    VolMemGet("/seed/objstore.vol", &d, &n);
    std::string file(reinterpret_cast<const char*>(d), n);
    std::string payloads = "F";
    size_t at = kFileHeaderSize;
    // The zeros set aside after the entries do not carry the magic, so the walk ends there and at
    // then marks the end of the last entry.
    while (at + kEntryHeaderSize <= n && Load32(d + at) == kEntryMagic) {
        uint32_t len = Load32(d + at + 4);
        // Each payload follows its length in 16 bits, so a seed's entries must stay below 65536
        // bytes: a payload of 9 bytes adds 11 to the list.
        Put16(payloads, uint16_t(len));
        payloads.append(file, at + kEntryHeaderSize, len);
        at += kEntryHeaderSize + len;
    }
    Write(folder + "/" + name, file.substr(0, std::min(at, n)));
    Write(folder + "/" + name + "-entries", payloads);
}

// The volume with its checkpoint in the 'C' form: the entry payloads, then the checkpoint's
// parts (its checks and identity the target makes anew).
void SaveWithCheckpoint(const std::string& folder, const char* name) {
    const uint8_t *d = nullptr, *k = nullptr;
    size_t n = 0, kn = 0;
    VolMemGet("/seed/objstore.vol", &d, &n);
    // A volume without a checkpoint file gets no seed of this form.
    if (!VolMemGet("/seed/objstore.vol-ckpt", &k, &kn)) return;
    std::string entries;
    for (size_t at = kFileHeaderSize;
         at + kEntryHeaderSize <= n && Load32(d + at) == kEntryMagic;) {
        uint32_t len = Load32(d + at + 4);
        Put16(entries, uint16_t(len));
        entries.append(reinterpret_cast<const char*>(d) + at + kEntryHeaderSize, len);
        at += kEntryHeaderSize + len;
    }
    ck::Header h;
    ck::DecodeHeader(k, &h);
    const char* c = reinterpret_cast<const char*>(k);
    std::string out = "C";
    // Unlike the 'F' form, the list needs its total length in front, because the checkpoint's
    // parts come after it.
    Put16(out, uint16_t(entries.size()));
    out += entries;
    Put32(out, h.nextOid);
    Put32(out, h.records);
    Put16(out, uint16_t(h.dbLen));
    out.append(c + ck::kHeaderSize, size_t(h.dbLen));
    Put32(out, uint32_t(h.tableLen));
    // The table and its slots, eight bytes each, lie next to each other and are copied in one
    // piece; the length written before them covers the table alone.
    out.append(c + ck::TableStart(h.dbLen), size_t(h.tableLen + h.slots * 8));
    Write(folder + "/" + name + "-checkpoint", out);
}

// The flags tell VolCreateDb which fields of info to take. The CEOID returned stays 0 if the call
// does not set it.
uint32_t Db(Volume* v, const char16_t* name, std::vector<VolSortSpec> sorts) {
    VolDbInfo info;
    info.name = name;
    info.type = 1000;
    info.sorts = sorts;
    uint32_t oid = 0;
    VolCreateDb(v, info, kInfoName | kInfoType | kInfoSorts, &oid);
    return oid;
}
} // namespace

// All stages work on one in-memory volume, each mounting what the one before left, so their order
// decides what every seed holds. Each save comes after an unmount.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::string folder = argv[1];
    Volume* v = nullptr;
    VolMemReset();
    VolMount(VolOsMemory(), CollationBasic(), "/seed/objstore.vol", &v);
    VolUnmount(v);
    Save(folder, "empty");

    VolMount(VolOsMemory(), CollationBasic(), "/seed/objstore.vol", &v);
    VolSortSpec text;
    text.count = 2;
    text.prop[0] = 0x3001F;
    text.flags[0] = VOL_SORT_CASEINSENSITIVE | VOL_SORT_IGNORENONSPACE;
    text.prop[1] = 0x10012;
    text.flags[1] = VOL_SORT_DESCENDING | VOL_SORT_UNKNOWNFIRST;
    VolSortSpec number;
    number.count = 1;
    number.prop[0] = 0x13;
    uint32_t people = Db(v, u"PeopleP", {text, number});
    uint32_t events = Db(v, u"PeopleE", {number});
    int c = -1;
    VolOpenCursor(v, people, nullptr, false, &c);
    std::u16string names[] = {u"M\u00fcller", u"adams", u"Zo\u00eb", u""};
    const uint8_t blob[] = {0, 1, 2, 3};
    uint32_t first = 0;
    for (int i = 0; i < 4; i++) {
        VolValue vals[6] = {Num(0x13, uint64_t(i)),
                            Num(0x10012, uint64_t(i * 7)),
                            Num(0x20003, uint64_t(-i)),
                            Num(0x40005, 0x400921FB54442D18ull),
                            Num(0x50040, 0x01D0000000000000ull),
                            Num(0x6000B, 1)};
        VolValue name;
        name.propid = 0x3001F;
        name.data = reinterpret_cast<const uint8_t*>(names[i].data());
        // The length counts UTF-16 units, not bytes: 5 for "adams". The data points into names,
        // which outlives the write.
        name.len = uint32_t(names[i].size());
        VolValue data;
        data.propid = 0x70041;
        data.data = blob;
        data.len = sizeof blob;
        VolValue all[8] = {vals[0], vals[1], vals[2], vals[3], vals[4], vals[5], name, data};
        uint32_t oid = 0;
        // The fourth record gets its first two values alone, 3 and 21, so the seeds also hold a
        // record without the text property that the first sort order starts with.
        VolWrite(v, c, 0, all, i == 3 ? 2 : 8, &oid);
        // Kept for the next stage, which changes and deletes this record after a remount; CEOIDs
        // stay the same across mounts.
        if (i == 0) first = oid;
    }
    VolCloseCursor(v, c);
    VolOpenCursor(v, events, nullptr, false, &c);
    for (uint32_t i = 0; i < 5; i++) {
        VolValue val = Num(0x13, i * 3);
        uint32_t oid = 0;
        VolWrite(v, c, 0, &val, 1, &oid);
    }
    VolCloseCursor(v, c);
    // Writes the checkpoint file that SaveWithCheckpoint looks for below.
    VolCheckpoint(v);
    VolUnmount(v);
    Save(folder, "records");
    SaveWithCheckpoint(folder, "records");

    VolMount(VolOsMemory(), CollationBasic(), "/seed/objstore.vol", &v);
    VolOpenCursor(v, people, nullptr, false, &c);
    VolValue drop;
    drop.propid = 0x10012;
    drop.remove = true;
    uint32_t oid = 0;
    // Removes one property and then deletes the same record, so that the journal holds both kinds
    // of change. The property is also a key of the first sort order.
    VolWrite(v, c, first, &drop, 1, &oid);
    VolDeleteRecord(v, c, first);
    VolCloseCursor(v, c);
    VolDbInfo rename;
    rename.name = u"OthersP";
    VolSetDbInfo(v, people, rename, kInfoName);
    VolDeleteDb(v, events);
    VolUnmount(v);
    Save(folder, "changes");

    VolMount(VolOsMemory(), CollationBasic(), "/seed/objstore.vol", &v);
    // Has to come after the "changes" seed is saved, since compacting drops the history that seed
    // is there to show.
    VolCompact(v);
    VolUnmount(v);
    Save(folder, "compacted");
    SaveWithCheckpoint(folder, "compacted");

    // A group of changes in one entry.
    VolMount(VolOsMemory(), CollationBasic(), "/seed/objstore.vol", &v);
    VolBeginGroup(v);
    VolOpenCursor(v, people, nullptr, false, &c);
    VolValue val = Num(0x13, 42);
    VolWrite(v, c, 0, &val, 1, &oid);
    // Deletes the record made just before in the same group, so one entry both creates and deletes
    // a CEOID; the next write passes 0 and makes a new record.
    VolDeleteRecord(v, c, oid);
    VolWrite(v, c, 0, &val, 1, &oid);
    VolCloseCursor(v, c);
    rename.name = u"GroupP";
    VolSetDbInfo(v, people, rename, kInfoName);
    VolEndGroup(v, true);
    VolUnmount(v);
    Save(folder, "group");
    return 0;
}
