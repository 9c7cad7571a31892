// One sort order of a database: a counted B+tree of records, so that the record at a position
// and the position of a record are found in O(log n).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rec;
struct BNode;

struct Index {
    int slot = 0; // which of the records' keys orders this index
    BNode* root = nullptr;
    uint32_t count = 0;
};

void IndexClear(Index* ix);
// Inserting allocates; bad_alloc leaves the tree unchanged.
void IndexInsert(Index* ix, Rec* r);
bool IndexErase(Index* ix, const Rec* r);
Rec* IndexAt(const Index* ix, uint32_t pos);
// Copies the records at positions pos, pos + 1, ... (at most n) into out, one descent per leaf.
// The number copied: fewer than n at the end of the index.
uint32_t IndexRun(const Index* ix, uint32_t pos, uint32_t n, Rec** out);
// The position of r, or -1 when it is not in the index.
int64_t IndexRank(const Index* ix, const Rec* r);
// The first position whose record's key is not below the key prefix (after: is above it);
// *at (when asked) receives the record there, null at the end.
uint32_t IndexBound(const Index* ix, const uint8_t* key, uint32_t n, bool after,
                    Rec** at = nullptr);
// Builds the tree from records already in index order (replacing what it held). heads, when
// given, holds each record's first 8 key bytes as a number (big-endian, zero-padded), which
// spares reading the records again.
void IndexBuild(Index* ix, const std::vector<Rec*>& sorted,
                const std::vector<uint64_t>* heads = nullptr);
// Builds a tree from records that arrive in index order without reading them (a checkpoint's
// records lie in a file view, paged in only when used): each comes with its CEOID, its key's
// first 8 bytes as a number (big-endian, zero-padded) and its key's length. Nothing is in the
// index until IndexBuildFinish; a builder dropped before that frees what it made.
struct IndexSep {
    uint64_t head;
    Rec* rec;
    uint32_t oid;
    uint32_t len;
};
struct IndexBuilder {
    Index* ix = nullptr;
    std::vector<BNode*> leaves;
    std::vector<IndexSep> firsts; // each leaf's first record
    uint32_t count = 0;
    IndexBuilder() = default;
    IndexBuilder(const IndexBuilder&) = delete;
    IndexBuilder& operator=(const IndexBuilder&) = delete;
    ~IndexBuilder();
};
void IndexBuildStart(IndexBuilder* b, Index* ix);
// Throws bad_alloc when memory runs out.
void IndexBuildAdd(IndexBuilder* b, Rec* r, uint32_t oid, uint64_t head8, uint32_t keyLen);
void IndexBuildFinish(IndexBuilder* b);
// Checks order, counts and separators; for tests.
bool IndexCheck(const Index* ix);
// Bytes held by the tree's nodes.
size_t IndexMemory(const Index* ix);
