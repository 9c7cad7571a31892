// Object-store engine figures of the native build (Google Benchmark): a volume of 1,000,000
// event records in a real file; seek to a position or by CEOID and read one record; seeks by
// CEOID and by value; write a new record; mount the volume; memory per payload byte.
#include "bench/objstore/event_layout.h"
#include "device/objstore/bytes.h"
#include "device/objstore/errors.h"
#include "device/objstore/os.h"
#include "device/objstore/volume.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uint64_t kRecords = 1000000;

struct Bench {
    std::string path;
    Volume* v = nullptr;
    uint32_t db = 0;
    int cursor = -1;
    int autoCursor = -1; // auto-increments, as the event store's handle does
    uint32_t first = 0;  // CEOID of the first record
    size_t payload = 0;
    uint64_t next = kRecords;
};

void Fill(const EventValues& e, std::u16string* place, std::u16string* note, VolValue* v) {
    for (int k = 0; k < 5; k++) {
        v[k] = VolValue{};
        v[k].propid = uint32_t(k + 1) << 16 | kVtUi4;
        v[k].bits = e.u4[k];
    }
    for (int k = 0; k < 2; k++) {
        v[5 + k] = VolValue{};
        v[5 + k].propid = uint32_t(6 + k) << 16 | kVtUi2;
        v[5 + k].bits = e.u2[k];
    }
    place->assign(e.place, e.place + TextLen(e.place));
    note->assign(e.note, e.note + TextLen(e.note));
    v[7] = VolValue{};
    v[7].propid = 8u << 16 | kVtLpwstr;
    v[7].data = reinterpret_cast<const uint8_t*>(place->data());
    v[7].len = uint32_t(place->size());
    v[8] = VolValue{};
    v[8].propid = 9u << 16 | kVtLpwstr;
    v[8].data = reinterpret_cast<const uint8_t*>(note->data());
    v[8].len = uint32_t(note->size());
}

// Built once per run, in a folder of /tmp removed at exit.
Bench& Shared() {
    static Bench* b = [] {
        auto* b = new Bench;
        std::string dir = "/tmp/kf-bench-objstore-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0755);
        b->path = dir + "/objstore.vol";
        VolMount(VolOsPosix(), CollationBasic(), b->path, &b->v);
        VolDbInfo info;
        info.name = u"BenchE";
        VolSortSpec s;
        s.count = 1;
        s.prop[0] = kEventSortProp;
        info.sorts = {s};
        VolCreateDb(b->v, info, kInfoName | kInfoSorts, &b->db);
        VolOpenCursor(b->v, b->db, nullptr, false, &b->cursor);
        VolValue vals[kEventProps];
        std::u16string place, note;
        for (uint64_t i = 0; i < kRecords; i++) {
            EventValues e;
            MakeEvent(i, &e);
            b->payload += PayloadBytes(e);
            Fill(e, &place, &note, vals);
            uint32_t oid = 0;
            VolWrite(b->v, b->cursor, 0, vals, kEventProps, &oid);
            if (i == 0) b->first = oid;
        }
        VolOpenCursor(b->v, b->db, nullptr, true, &b->autoCursor);
        VolFlushNow(b->v);
        std::atexit([] {
            Bench& b = Shared();
            VolUnmount(b.v);
            std::string dir = b.path.substr(0, b.path.rfind('/'));
            for (const char* f : {"", "-lock", "-shm"})
                unlink((b.path + f).c_str());
            rmdir(dir.c_str());
        });
        return b;
    }();
    return *b;
}

// Decodes the record as the Win32 layer does when it fills a read buffer.
int Decode(void* ctx, uint32_t, const uint8_t* p, uint32_t n, uint32_t count) {
    ByteReader r{p, p + n};
    VolValue v;
    for (uint32_t i = 0; i < count; i++)
        DecodeValue(r, &v);
    *static_cast<uint32_t*>(ctx) += uint32_t(v.bits);
    return kOk;
}

// Seek to a random position (argument 0), or by CEOID to a random record on the
// auto-incrementing cursor, as the event store is read (1); then read the record.
void BM_SeekAndRead(benchmark::State& state) {
    Bench& b = Shared();
    bool byOid = state.range(0) != 0;
    int cursor = byOid ? b.autoCursor : b.cursor;
    uint64_t i = 0;
    uint32_t sum = 0;
    for (auto _ : state) {
        uint32_t oid = 0, index = 0, at = Mix(++i) % kRecords;
        if (byOid)
            VolSeek(b.v, cursor, kSeekOid, b.first + at, nullptr, 0, &oid, nullptr);
        else
            VolSeek(b.v, cursor, kSeekBeginning, at, nullptr, 0, &oid, &index);
        VolRead(b.v, cursor, Decode, &sum, &oid);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SeekAndRead)->Arg(0)->Arg(1);

// Seek by CEOID to a random record, with its position asked (1) or not (0).
void BM_SeekOid(benchmark::State& state) {
    Bench& b = Shared();
    uint64_t i = 0;
    bool withIndex = state.range(0) != 0;
    for (auto _ : state) {
        uint32_t oid = 0, index = 0;
        uint32_t want = b.first + Mix(++i) % kRecords;
        VolSeek(b.v, b.cursor, kSeekOid, want, nullptr, 0, &oid, withIndex ? &index : nullptr);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_SeekOid)->Arg(1)->Arg(0);

// Seek to the first record of a sort value that is there.
void BM_SeekFirstEqual(benchmark::State& state) {
    Bench& b = Shared();
    uint64_t i = 0;
    for (auto _ : state) {
        VolValue key{};
        key.propid = kEventSortProp;
        key.bits = Mix((Mix(++i) % kRecords) * 8 + 2);
        uint32_t oid = 0, index = 0;
        VolSeek(b.v, b.cursor, kSeekValueFirstEqual, 0, &key, 1, &oid, &index);
        benchmark::DoNotOptimize(oid);
    }
}
BENCHMARK(BM_SeekFirstEqual);

void BM_WriteNewRecord(benchmark::State& state) {
    Bench& b = Shared();
    VolValue vals[kEventProps];
    std::u16string place, note;
    for (auto _ : state) {
        EventValues e;
        MakeEvent(b.next++, &e);
        b.payload += PayloadBytes(e);
        Fill(e, &place, &note, vals);
        uint32_t oid = 0;
        VolWrite(b.v, b.cursor, 0, vals, kEventProps, &oid);
    }
    VolFlushNow(b.v);
}
BENCHMARK(BM_WriteNewRecord)->Iterations(100000);

void BM_MountVolume(benchmark::State& state) {
    Bench& b = Shared();
    VolFlushNow(b.v);
    for (auto _ : state) {
        Volume* w = nullptr;
        VolMount(VolOsPosix(), CollationBasic(), b.path, &w);
        state.PauseTiming();
        state.counters["memory_per_payload"] = double(VolMemoryUse(w)) / double(b.payload);
        VolUnmount(w);
        state.ResumeTiming();
    }
    state.counters["payload_MB"] = double(b.payload) / 1e6;
    state.counters["file_MB"] = double(VolFileSize(b.v)) / 1e6;
}
BENCHMARK(BM_MountVolume)->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
