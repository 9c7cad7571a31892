// Counted B+tree: leaves hold record pointers in order, each with a 32-bit head of its key;
// inner nodes hold, per child, the child's first record with its key head (the separator) and
// the number of records below it. The heads decide most comparisons without reading records.
#include "device/objstore/btree.h"

#include "device/objstore/record.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>

namespace {
constexpr int kFan = 64;
constexpr int kBuildFill = 56; // leaves and inner nodes of a bulk build, room left to grow

} // namespace

struct BNode {
    uint16_t n;
    bool leaf;
};

namespace {
struct Leaf : BNode {
    Rec* rec[kFan];
    uint32_t head[kFan]; // LeafHead of each record
};
// A child's first record, with its key's first 8 bytes as a number, its key length and CEOID:
// for keys of at most 8 bytes these decide every comparison on the way down.
struct Sep {
    uint64_t head;
    Rec* rec;
    uint32_t oid;
    uint32_t len;
};
struct Inner : BNode {
    BNode* kid[kFan];
    Sep sep[kFan];
    uint32_t cnt[kFan];
};

Leaf* AsLeaf(BNode* n) {
    return static_cast<Leaf*>(n);
}
Inner* AsInner(BNode* n) {
    return static_cast<Inner*>(n);
}
const Leaf* AsLeaf(const BNode* n) {
    return static_cast<const Leaf*>(n);
}
const Inner* AsInner(const BNode* n) {
    return static_cast<const Inner*>(n);
}

// Nodes of one kind, carved from chunks of a megabyte and kept on a free list, not taken from
// the heap one by one: after an import had filled the process heap with small blocks, the
// heap's search for a block of a node's size grew with them (most of a million-person
// import's writing time). One pool per kind for the process, behind a lock, since volumes may
// be used from several threads; the chunks go back when no node is in use.
template <typename Node> class NodePool {
  public:
    static NodePool& Get() {
        static NodePool* pool = new NodePool; // never destroyed: nodes may outlive statics
        return *pool;
    }
    Node* Take() {
        std::lock_guard<std::mutex> lk(mu_);
        if (!free_) {
            if (left_ == 0) {
                chunks_.reserve(chunks_.size() + 1);
                next_ = static_cast<char*>(::operator new(kChunkBytes));
                chunks_.push_back(next_);
                left_ = kChunkBytes / sizeof(Node);
            }
            free_ = reinterpret_cast<Slot*>(next_);
            free_->next = nullptr;
            next_ += sizeof(Node);
            --left_;
        }
        Slot* s = free_;
        free_ = s->next;
        ++live_;
        return new (s) Node;
    }
    void Give(Node* n) {
        n->~Node();
        std::lock_guard<std::mutex> lk(mu_);
        Slot* s = reinterpret_cast<Slot*>(n);
        s->next = free_;
        free_ = s;
        if (--live_ == 0) {
            for (char* c : chunks_)
                ::operator delete(c);
            chunks_.clear();
            free_ = nullptr;
            left_ = 0;
        }
    }

  private:
    struct Slot {
        Slot* next;
    };
    static_assert(sizeof(Node) >= sizeof(Slot) && alignof(Node) <= alignof(std::max_align_t));
    static constexpr size_t kChunkBytes = size_t(1) << 20;
    std::mutex mu_;
    std::vector<char*> chunks_;
    char* next_ = nullptr; // the newest chunk's unused part, left_ nodes long
    size_t left_ = 0;
    Slot* free_ = nullptr;
    size_t live_ = 0;
};

Leaf* NewLeaf() {
    Leaf* l = NodePool<Leaf>::Get().Take();
    l->n = 0;
    l->leaf = true;
    return l;
}
Inner* NewInner() {
    Inner* in = NodePool<Inner>::Get().Take();
    in->n = 0;
    in->leaf = false;
    return in;
}
void FreeNode(BNode* n) {
    if (n->leaf)
        NodePool<Leaf>::Get().Give(AsLeaf(n));
    else
        NodePool<Inner>::Get().Give(AsInner(n));
}

// Nodes set aside before an insert descends, so that a split there cannot fail halfway: one
// leaf and one inner node per level. They stay for the next insert, so only real splits
// allocate. The thread's own: an index is only changed under its volume's lock.
struct Reserve {
    std::vector<Leaf*> leaves;
    std::vector<Inner*> inners;
    ~Reserve() {
        for (Leaf* l : leaves)
            FreeNode(l);
        for (Inner* in : inners)
            FreeNode(in);
    }
};
thread_local Reserve t_reserve;

// Fills the reserve for an insert into a tree of the given height (bad_alloc: nothing changed).
void ReserveFor(int height) {
    Reserve& r = t_reserve;
    r.leaves.reserve(1);
    r.inners.reserve(size_t(height) + 1);
    if (r.leaves.empty()) r.leaves.push_back(NewLeaf());
    while (r.inners.size() < size_t(height) + 1)
        r.inners.push_back(NewInner());
}
Leaf* TakeLeaf() {
    Leaf* l = t_reserve.leaves.back();
    t_reserve.leaves.pop_back();
    l->n = 0;
    return l;
}
Inner* TakeInner() {
    Inner* in = t_reserve.inners.back();
    t_reserve.inners.pop_back();
    in->n = 0;
    return in;
}
int Height(const BNode* n) {
    int h = 0;
    for (; n && !n->leaf; n = AsInner(n)->kid[0])
        h++;
    return h;
}
void FreeTree(BNode* n) {
    if (!n) return;
    if (!n->leaf)
        for (int i = 0; i < n->n; i++)
            FreeTree(AsInner(n)->kid[i]);
    FreeNode(n);
}

// Frees the inner nodes of a tree, leaving its leaves (a failed build keeps them).
void FreeInnerLevels(BNode* n) {
    if (n->leaf) return;
    for (int i = 0; i < n->n; i++)
        FreeInnerLevels(AsInner(n)->kid[i]);
    FreeNode(n);
}

Rec* First(const BNode* n) {
    return n->leaf ? AsLeaf(n)->rec[0] : AsInner(n)->sep[0].rec;
}

uint64_t Head8(const uint8_t* k, uint32_t n) {
    uint64_t h = 0;
    for (uint32_t i = 0; i < 8; i++)
        h = h << 8 | (i < n ? k[i] : 0);
    return h;
}

// A key's leaf head: it begins with a marker byte of 0, 1 or 2 (sortkey.cpp), which takes two
// bits, then the next 30 bits of the key. The order of heads never contradicts key order.
uint32_t LeafHeadOfHead8(uint64_t h) {
    uint32_t first = uint32_t(h >> 56);
    if (first > 2) return ~uint32_t(0);
    return first << 30 | uint32_t(h >> 24) >> 2;
}
uint32_t LeafHeadOf(const uint8_t* k, uint32_t n) {
    return LeafHeadOfHead8(Head8(k, n));
}

// A record with the heads of its key, looked for or placed in a tree.
struct Probe {
    const Rec* r;
    uint64_t head;
    uint32_t len;
    uint32_t leafHead;
};
Probe ProbeOf(const Rec* r, int slot) {
    const uint8_t* k;
    uint32_t n;
    r->Key(slot, &k, &n);
    return Probe{r, Head8(k, n), n, LeafHeadOf(k, n)};
}

Sep SepOf(Rec* r, int slot) {
    Probe p = ProbeOf(r, slot);
    return Sep{p.head, r, r->oid, p.len};
}

// A separator against a probe. Keys of at most 8 bytes are whole in their heads (zero-padded,
// so of two equal heads the shorter key is the other's beginning).
int CompareSep(const Sep& s, const Probe& p, int slot) {
    if (s.head != p.head) return s.head < p.head ? -1 : 1;
    if (s.len <= 8 && p.len <= 8) {
        if (s.len != p.len) return s.len < p.len ? -1 : 1;
        return s.oid < p.r->oid ? -1 : s.oid > p.r->oid ? 1 : 0;
    }
    return CompareRecs(s.rec, p.r, slot);
}

// The record at i of a leaf against a probe.
int CompareAt(const Leaf* l, int i, const Probe& p, int slot) {
    if (l->head[i] != p.leafHead) return l->head[i] < p.leafHead ? -1 : 1;
    return CompareRecs(l->rec[i], p.r, slot);
}

// Where p goes in a leaf: the first entry not below it.
int LeafFind(const Leaf* l, const Probe& p, int slot) {
    int lo = 0, hi = l->n;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (CompareAt(l, mid, p, slot) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void LeafMove(Leaf* to, int at, const Leaf* from, int start, int n) {
    std::memmove(&to->rec[at], &from->rec[start], sizeof(Rec*) * size_t(n));
    std::memmove(&to->head[at], &from->head[start], sizeof(uint32_t) * size_t(n));
}
uint32_t Count(const BNode* n) {
    if (n->leaf) return n->n;
    uint32_t c = 0;
    for (int i = 0; i < n->n; i++)
        c += AsInner(n)->cnt[i];
    return c;
}

// The child of an inner node whose range holds p: the last whose first record is <= p.
int ChildFor(const Inner* in, const Probe& p, int slot) {
    int lo = 1, hi = in->n; // find first k >= 1 whose separator is > p
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (CompareSep(in->sep[mid], p, slot) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo - 1;
}

// Inserts p's record below node; returns the new right sibling when node split. Splits take
// their nodes from the reserve, so nothing here allocates.
BNode* Insert(BNode* node, const Probe& p, int slot) {
    Rec* r = const_cast<Rec*>(p.r);
    if (node->leaf) {
        Leaf* l = AsLeaf(node);
        int lo = LeafFind(l, p, slot);
        Leaf* right = nullptr;
        Leaf* into = l;
        int at = lo;
        if (l->n == kFan) {
            right = TakeLeaf();
            // Records that come in order (an import, new records of a growing key) go after
            // the last: the left node then stays nearly full.
            int half = lo == kFan ? kBuildFill : kFan / 2;
            LeafMove(right, 0, l, half, kFan - half);
            right->n = uint16_t(kFan - half);
            l->n = uint16_t(half);
            if (lo > half) {
                into = right;
                at = lo - half;
            }
        }
        LeafMove(into, at + 1, into, at, into->n - at);
        into->rec[at] = r;
        into->head[at] = p.leafHead;
        into->n++;
        return right;
    }
    Inner* in = AsInner(node);
    int k = ChildFor(in, p, slot);
    BNode* sib = Insert(in->kid[k], p, slot);
    if (k == 0 && CompareSep(in->sep[0], p, slot) > 0) in->sep[0] = Sep{p.head, r, r->oid, p.len};
    if (!sib) {
        in->cnt[k]++;
        return nullptr;
    }
    in->cnt[k] = Count(in->kid[k]);
    Inner* into = in;
    Inner* right = nullptr;
    int at = k + 1;
    if (in->n == kFan) {
        int half = at == kFan ? kBuildFill : kFan / 2;
        right = TakeInner();
        std::memcpy(right->kid, &in->kid[half], sizeof(BNode*) * (kFan - half));
        std::memcpy(right->sep, &in->sep[half], sizeof(Sep) * (kFan - half));
        std::memcpy(right->cnt, &in->cnt[half], sizeof(uint32_t) * (kFan - half));
        right->n = uint16_t(kFan - half);
        in->n = uint16_t(half);
        if (at > half) {
            into = right;
            at -= half;
        }
    }
    std::memmove(&into->kid[at + 1], &into->kid[at], sizeof(BNode*) * (into->n - at));
    std::memmove(&into->sep[at + 1], &into->sep[at], sizeof(Sep) * (into->n - at));
    std::memmove(&into->cnt[at + 1], &into->cnt[at], sizeof(uint32_t) * (into->n - at));
    into->kid[at] = sib;
    into->sep[at] = SepOf(First(sib), slot);
    into->cnt[at] = Count(sib);
    into->n++;
    return right; // the new right half, or null when this node did not split
}

// Moves all of b's entries to the end of a (same kind, room checked by the caller).
void Append(BNode* a, BNode* b) {
    if (a->leaf) {
        LeafMove(AsLeaf(a), a->n, AsLeaf(b), 0, b->n);
    } else {
        Inner* x = AsInner(a);
        const Inner* y = AsInner(b);
        std::memcpy(&x->kid[a->n], y->kid, sizeof(BNode*) * b->n);
        std::memcpy(&x->sep[a->n], y->sep, sizeof(Sep) * b->n);
        std::memcpy(&x->cnt[a->n], y->cnt, sizeof(uint32_t) * b->n);
    }
    a->n = uint16_t(a->n + b->n);
}

void RemoveChild(Inner* in, int k) {
    int tail = in->n - k - 1;
    std::memmove(&in->kid[k], &in->kid[k + 1], sizeof(BNode*) * tail);
    std::memmove(&in->sep[k], &in->sep[k + 1], sizeof(Sep) * tail);
    std::memmove(&in->cnt[k], &in->cnt[k + 1], sizeof(uint32_t) * tail);
    in->n--;
}

bool Erase(BNode* node, const Probe& p, int slot) {
    if (node->leaf) {
        Leaf* l = AsLeaf(node);
        int lo = LeafFind(l, p, slot);
        if (lo >= l->n || l->rec[lo] != p.r) return false;
        LeafMove(l, lo, l, lo + 1, l->n - lo - 1);
        l->n--;
        return true;
    }
    Inner* in = AsInner(node);
    int k = ChildFor(in, p, slot);
    BNode* kid = in->kid[k];
    if (!Erase(kid, p, slot)) return false;
    in->cnt[k]--;
    if (kid->n == 0) {
        FreeNode(kid);
        RemoveChild(in, k);
        return true;
    }
    if (in->sep[k].rec != First(kid)) in->sep[k] = SepOf(First(kid), slot);
    // Merge a thin child into a neighbour when both fit in one node.
    if (kid->n < kFan / 4) {
        int left = k > 0 && in->kid[k - 1]->n + kid->n <= kFan ? k - 1 : -1;
        int right = k + 1 < in->n && in->kid[k + 1]->n + kid->n <= kFan ? k + 1 : -1;
        int a = left >= 0 ? left : right >= 0 ? k : -1;
        if (a >= 0) {
            Append(in->kid[a], in->kid[a + 1]);
            in->cnt[a] += in->cnt[a + 1];
            FreeNode(in->kid[a + 1]);
            RemoveChild(in, a + 1);
        }
    }
    return true;
}

bool CheckNode(const BNode* n, int slot, int depth, int* leafDepth, const Rec** prev,
               uint32_t* count) {
    if (n->n == 0) return false;
    if (n->leaf) {
        if (*leafDepth < 0) *leafDepth = depth;
        if (*leafDepth != depth) return false;
        const Leaf* l = AsLeaf(n);
        for (int i = 0; i < l->n; i++) {
            if (*prev && CompareRecs(*prev, l->rec[i], slot) >= 0) return false;
            if (l->head[i] != ProbeOf(l->rec[i], slot).leafHead) return false;
            *prev = l->rec[i];
        }
        *count = l->n;
        return true;
    }
    const Inner* in = AsInner(n);
    uint32_t total = 0;
    for (int i = 0; i < in->n; i++) {
        uint32_t c = 0;
        const Sep& s = in->sep[i];
        Sep want = SepOf(s.rec, slot);
        if (s.rec != First(in->kid[i]) || s.head != want.head || s.len != want.len ||
            s.oid != want.oid)
            return false;
        if (!CheckNode(in->kid[i], slot, depth + 1, leafDepth, prev, &c)) return false;
        if (c != in->cnt[i]) return false;
        total += c;
    }
    *count = total;
    return true;
}

size_t NodeMemory(const BNode* n) {
    if (n->leaf) return sizeof(Leaf);
    size_t s = sizeof(Inner);
    for (int i = 0; i < n->n; i++)
        s += NodeMemory(AsInner(n)->kid[i]);
    return s;
}
} // namespace

void IndexClear(Index* ix) {
    FreeTree(ix->root);
    ix->root = nullptr;
    ix->count = 0;
}

void IndexInsert(Index* ix, Rec* r) {
    if (!ix->root) {
        Leaf* l = NewLeaf();
        l->rec[0] = r;
        l->head[0] = ProbeOf(r, ix->slot).leafHead;
        l->n = 1;
        ix->root = l;
        ix->count = 1;
        return;
    }
    ReserveFor(Height(ix->root));
    BNode* sib = Insert(ix->root, ProbeOf(r, ix->slot), ix->slot);
    if (sib) {
        Inner* top = TakeInner(); // a root split
        top->kid[0] = ix->root;
        top->sep[0] = SepOf(First(ix->root), ix->slot);
        top->cnt[0] = Count(ix->root);
        top->kid[1] = sib;
        top->sep[1] = SepOf(First(sib), ix->slot);
        top->cnt[1] = Count(sib);
        top->n = 2;
        ix->root = top;
    }
    ix->count++;
}

bool IndexErase(Index* ix, const Rec* r) {
    if (!ix->root || !Erase(ix->root, ProbeOf(r, ix->slot), ix->slot)) return false;
    ix->count--;
    while (ix->root && !ix->root->leaf && ix->root->n == 1) {
        BNode* kid = AsInner(ix->root)->kid[0];
        FreeNode(ix->root);
        ix->root = kid;
    }
    if (ix->root && ix->root->n == 0) {
        FreeNode(ix->root);
        ix->root = nullptr;
    }
    return true;
}

namespace {
// The leaf holding position pos (below the count), with *pos made the offset in it.
const Leaf* LeafAt(const Index* ix, uint32_t* pos) {
    const BNode* n = ix->root;
    while (!n->leaf) {
        const Inner* in = AsInner(n);
        int k = 0;
        while (*pos >= in->cnt[k])
            *pos -= in->cnt[k++];
        n = in->kid[k];
    }
    return AsLeaf(n);
}
} // namespace

Rec* IndexAt(const Index* ix, uint32_t pos) {
    if (pos >= ix->count) return nullptr;
    const Leaf* l = LeafAt(ix, &pos);
    return l->rec[pos];
}

uint32_t IndexRun(const Index* ix, uint32_t pos, uint32_t n, Rec** out) {
    uint32_t got = 0;
    while (got < n && pos < ix->count) {
        uint32_t at = pos;
        const Leaf* l = LeafAt(ix, &at);
        uint32_t take = std::min<uint32_t>(l->n - at, n - got);
        std::memcpy(out + got, l->rec + at, take * sizeof(Rec*));
        got += take;
        pos += take;
    }
    return got;
}

int64_t IndexRank(const Index* ix, const Rec* r) {
    const BNode* n = ix->root;
    if (!n) return -1;
    int64_t pos = 0;
    Probe p = ProbeOf(r, ix->slot);
    while (!n->leaf) {
        const Inner* in = AsInner(n);
        int k = ChildFor(in, p, ix->slot);
        for (int i = 0; i < k; i++)
            pos += in->cnt[i];
        n = in->kid[k];
    }
    // In the leaf the pointer itself is looked for: comparing keys would read the records.
    const Leaf* l = AsLeaf(n);
    for (int i = 0; i < l->n; i++)
        if (l->rec[i] == r) return pos + i;
    return -1;
}

uint32_t IndexBound(const Index* ix, const uint8_t* key, uint32_t len, bool after, Rec** at) {
    if (at) *at = nullptr;
    const BNode* n = ix->root;
    if (!n) return 0;
    // "Before" holds for records that come before the wanted position. On the way down the
    // separators' heads decide wherever the key's first bytes differ.
    auto before = [&](const Rec* r) {
        int c = CompareToPrefix(r, ix->slot, key, len);
        return after ? c <= 0 : c < 0;
    };
    uint32_t m = len < 8 ? len : 8;
    uint64_t mask = m == 8 ? ~uint64_t(0) : m == 0 ? 0 : ~uint64_t(0) << (8 * (8 - m));
    uint64_t want = 0;
    for (uint32_t i = 0; i < 8; i++)
        want = want << 8 | (i < len ? key[i] : 0);
    want &= mask;
    // Equal heads of keys of at most 8 bytes: the record's key begins with the prefix, or is
    // its shorter beginning.
    auto sepBefore = [&](const Sep& s) {
        uint64_t h = s.head & mask;
        if (h != want) return h < want;
        if (s.len <= 8 && len <= 8) return s.len < len || after;
        return before(s.rec);
    };
    // The leaf heads hold two bits of the first byte and 8 of each next one.
    uint32_t bits = len == 0 ? 0 : len >= 5 ? 32 : 2 + 8 * (len - 1);
    uint32_t leafMask = bits == 0 ? 0 : ~uint32_t(0) << (32 - bits);
    uint32_t leafWant = LeafHeadOf(key, len) & leafMask;
    uint32_t pos = 0;
    while (!n->leaf) {
        const Inner* in = AsInner(n);
        int lo = 1, hi = in->n; // first k >= 1 whose first record is not before
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (sepBefore(in->sep[mid]))
                lo = mid + 1;
            else
                hi = mid;
        }
        int k = lo - 1;
        for (int i = 0; i < k; i++)
            pos += in->cnt[i];
        n = in->kid[k];
    }
    const Leaf* l = AsLeaf(n);
    int lo = 0, hi = l->n;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        uint32_t h = l->head[mid] & leafMask;
        if (h != leafWant ? h < leafWant : before(l->rec[mid]))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (at) *at = lo < l->n ? l->rec[lo] : IndexAt(ix, pos + uint32_t(lo));
    return pos + uint32_t(lo);
}

IndexBuilder::~IndexBuilder() {
    for (BNode* n : leaves)
        FreeNode(n);
}

void IndexBuildStart(IndexBuilder* b, Index* ix) {
    for (BNode* n : b->leaves)
        FreeNode(n);
    b->leaves.clear();
    b->firsts.clear();
    b->count = 0;
    b->ix = ix;
}

void IndexBuildAdd(IndexBuilder* b, Rec* r, uint32_t oid, uint64_t head8, uint32_t keyLen) {
    if (b->leaves.empty() || b->leaves.back()->n == kBuildFill) {
        // Room first, so that a failed allocation leaves the builder as it was.
        size_t n = b->leaves.size();
        if (n == b->leaves.capacity()) b->leaves.reserve(2 * n + 16);
        if (n == b->firsts.capacity()) b->firsts.reserve(2 * n + 16);
        b->leaves.push_back(NewLeaf());
        b->firsts.push_back(IndexSep{head8, r, oid, keyLen});
    }
    Leaf* l = AsLeaf(b->leaves.back());
    l->rec[l->n] = r;
    l->head[l->n] = LeafHeadOfHead8(head8);
    l->n++;
    b->count++;
}

void IndexBuildFinish(IndexBuilder* b) {
    Index* ix = b->ix;
    IndexClear(ix);
    if (b->leaves.empty()) return;
    std::vector<BNode*> level = b->leaves, up;
    std::vector<Sep> firsts(b->firsts.size()), upFirsts;
    for (size_t i = 0; i < firsts.size(); i++)
        firsts[i] = Sep{b->firsts[i].head, b->firsts[i].rec, b->firsts[i].oid, b->firsts[i].len};
    try {
        while (level.size() > 1) {
            up.clear();
            upFirsts.clear();
            up.reserve(level.size() / kBuildFill + 1);
            upFirsts.reserve(level.size() / kBuildFill + 1);
            for (size_t i = 0; i < level.size(); i += kBuildFill) {
                size_t n = level.size() - i < size_t(kBuildFill) ? level.size() - i : kBuildFill;
                Inner* in = NewInner();
                for (size_t j = 0; j < n; j++) {
                    in->kid[j] = level[i + j];
                    in->sep[j] = firsts[i + j];
                    in->cnt[j] = Count(level[i + j]);
                }
                in->n = uint16_t(n);
                up.push_back(in);
                upFirsts.push_back(firsts[i]);
            }
            level.swap(up);
            firsts.swap(upFirsts);
        }
    } catch (...) {
        // The leaves stay the builder's; the inner nodes made so far are freed alone.
        auto inner = [&](BNode* n) { return !n->leaf; };
        for (BNode* n : level)
            if (inner(n)) FreeInnerLevels(n);
        for (BNode* n : up)
            if (std::find(level.begin(), level.end(), n) == level.end()) FreeNode(n);
        throw;
    }
    ix->root = level[0];
    ix->count = b->count;
    b->leaves.clear();
    b->firsts.clear();
}

void IndexBuild(Index* ix, const std::vector<Rec*>& sorted, const std::vector<uint64_t>* heads) {
    IndexBuilder b;
    IndexBuildStart(&b, ix);
    for (size_t i = 0; i < sorted.size(); i++) {
        const uint8_t* k;
        uint32_t n;
        sorted[i]->Key(ix->slot, &k, &n);
        IndexBuildAdd(&b, sorted[i], sorted[i]->oid, heads ? (*heads)[i] : Head8(k, n), n);
    }
    IndexBuildFinish(&b);
}

bool IndexCheck(const Index* ix) {
    if (!ix->root) return ix->count == 0;
    int leafDepth = -1;
    const Rec* prev = nullptr;
    uint32_t count = 0;
    return CheckNode(ix->root, ix->slot, 0, &leafDepth, &prev, &count) && count == ix->count;
}

size_t IndexMemory(const Index* ix) {
    return ix->root ? NodeMemory(ix->root) : 0;
}
