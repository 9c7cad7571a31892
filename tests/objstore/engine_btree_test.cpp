// The counted B+tree of a sort order against a sorted vector, through random inserts and
// erases that split, merge and collapse nodes; walks, bounds, and builds from sorted records.
#include "device/objstore/btree.h"
#include "device/objstore/bytes.h"
#include "device/objstore/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {
// A record with a one-key block holding a 2-byte big-endian key.
struct TestRec {
    alignas(Rec) uint8_t block[sizeof(Rec) + 4];
    Rec* rec() { return reinterpret_cast<Rec*>(block); }
};

std::unique_ptr<TestRec> MakeTestRec(uint32_t oid, uint16_t key) {
    auto t = std::make_unique<TestRec>();
    Rec* r = t->rec();
    r->oid = oid;
    r->db = 1;
    r->propBytes = 0;
    r->keyBytes = 4;
    r->propCount = 0;
    r->KeyBlock()[0] = 2; // u16 length
    r->KeyBlock()[1] = 0;
    r->KeyBlock()[2] = uint8_t(key >> 8);
    r->KeyBlock()[3] = uint8_t(key);
    return t;
}

bool Less(const Rec* a, const Rec* b) {
    return CompareRecs(a, b, 0) < 0;
}

TEST(IndexTree, MatchesASortedVectorThroughInsertsAndErases) {
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<TestRec>> store;
    std::vector<Rec*> model;
    Index ix;
    uint32_t nextOid = 1;
    // Grow to many nodes (few distinct keys, so ties by CEOID matter), then shrink to nothing.
    for (int round = 0; round < 2; round++) {
        int steps = round == 0 ? 20000 : 40000;
        for (int step = 0; step < steps; step++) {
            bool insert = round == 0 ? rng() % 4 != 0 : rng() % 4 == 0;
            if (insert || model.empty()) {
                if (round == 1 && model.empty()) break;
                store.push_back(MakeTestRec(nextOid++, uint16_t(rng() % 300)));
                Rec* r = store.back()->rec();
                IndexInsert(&ix, r);
                model.insert(std::upper_bound(model.begin(), model.end(), r, Less), r);
            } else {
                size_t at = rng() % model.size();
                ASSERT_TRUE(IndexErase(&ix, model[at]));
                ASSERT_FALSE(IndexErase(&ix, model[at]));
                model.erase(model.begin() + long(at));
            }
            if (step % 997 == 0) {
                ASSERT_TRUE(IndexCheck(&ix));
                ASSERT_EQ(model.size(), ix.count);
                for (size_t i = 0; i < model.size(); i += 37) {
                    ASSERT_EQ(model[i], IndexAt(&ix, uint32_t(i)));
                    ASSERT_EQ(int64_t(i), IndexRank(&ix, model[i]));
                }
                // A run of positions across leaves, cut at the end of the index.
                Rec* run[300];
                uint32_t from = uint32_t(rng() % (model.size() + 1)), n = uint32_t(rng() % 300);
                uint32_t got = IndexRun(&ix, from, n, run);
                ASSERT_EQ(got, std::min<uint32_t>(n, uint32_t(model.size()) - from));
                for (uint32_t k = 0; k < got; k++)
                    ASSERT_EQ(model[from + k], run[k]) << from << "+" << k;
            }
        }
        ASSERT_TRUE(IndexCheck(&ix));
    }
    EXPECT_EQ(0u, ix.count);
    EXPECT_EQ(nullptr, IndexAt(&ix, 0));
    IndexClear(&ix);
}

TEST(IndexTree, BoundsFindKeyRangesAndBuildMatchesInserts) {
    std::vector<std::unique_ptr<TestRec>> store;
    std::vector<Rec*> sorted;
    for (uint32_t i = 0; i < 5000; i++) {
        store.push_back(MakeTestRec(i + 1, uint16_t(i / 10 * 2))); // keys 0, 2, 4, ... ten each
        sorted.push_back(store.back()->rec());
    }
    Index built;
    IndexBuild(&built, sorted);
    ASSERT_TRUE(IndexCheck(&built));
    struct Case {
        uint16_t key;
        uint32_t lower, upper;
    } cases[] = {{0, 0, 10}, {1, 10, 10}, {2, 10, 20}, {998, 4990, 5000}, {999, 5000, 5000}};
    for (const Case& c : cases) {
        uint8_t key[2] = {uint8_t(c.key >> 8), uint8_t(c.key)};
        EXPECT_EQ(c.lower, IndexBound(&built, key, 2, false)) << c.key;
        EXPECT_EQ(c.upper, IndexBound(&built, key, 2, true)) << c.key;
    }
    // A prefix of one byte matches every key that begins with it.
    uint8_t high[1] = {0x01};
    EXPECT_EQ(1280u, IndexBound(&built, high, 1, false)); // key 256 is record 1280
    EXPECT_EQ(2560u, IndexBound(&built, high, 1, true));
    for (uint32_t i = 0; i < 5000; i += 101)
        EXPECT_EQ(int64_t(i), IndexRank(&built, sorted[i]));
    IndexClear(&built);
}

// Records that arrive in key order (an import) leave nearly full nodes behind, not half-full
// ones: the tree takes little more memory than one built in bulk, and stays correct.
TEST(IndexTree, InsertsInKeyOrderFillTheirNodes) {
    std::vector<std::unique_ptr<TestRec>> store;
    std::vector<Rec*> sorted;
    Index grown, built;
    for (uint32_t i = 0; i < 20000; i++) {
        store.push_back(MakeTestRec(i + 1, uint16_t(i / 4)));
        sorted.push_back(store.back()->rec());
        IndexInsert(&grown, sorted.back());
    }
    IndexBuild(&built, sorted);
    ASSERT_TRUE(IndexCheck(&grown));
    for (uint32_t i = 0; i < 20000; i += 373)
        ASSERT_EQ(sorted[i], IndexAt(&grown, i));
    EXPECT_LE(IndexMemory(&grown), IndexMemory(&built) * 11 / 10);
    IndexClear(&grown);
    IndexClear(&built);
}
} // namespace
