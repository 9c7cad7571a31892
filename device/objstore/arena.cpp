// Size-class allocation of record blocks.
#include "device/objstore/arena.h"

#include <new>

namespace {
// Adding 7 and clearing the low three bits takes 13 to 16 and leaves 16 alone; the mask works only
// while kGrain is a power of two.
size_t Round(size_t n) {
    return (n + Arena::kGrain - 1) & ~(Arena::kGrain - 1);
}
} // namespace

Arena::~Arena() {
    ArenaReset(this);
}

void* ArenaAlloc(Arena* a, size_t n) {
    n = Round(n ? n : 1);
    if (n > Arena::kMaxSmall) {
        void* p = ::operator new(n);
        a->reserved += n;
        return p;
    }
    size_t cls = n / Arena::kGrain;
    if (void* p = a->freeList[cls]) {
        // A free block keeps the address of the next one in its own first bytes, so the lists need
        // no memory of their own.
        a->freeList[cls] = *static_cast<void**>(p);
        return p;
    }
    if (a->left < n) {
        // The old tail goes to the free list of its size, so nothing is lost.
        if (a->left >= Arena::kGrain) {
            // The tail is a multiple of 8 and shorter than n, so its class fits the table: 40
            // bytes left go to class 5.
            size_t c = a->left / Arena::kGrain;
            *reinterpret_cast<void**>(a->next) = a->freeList[c];
            a->freeList[c] = a->next;
        }
        char* chunk = static_cast<char*>(::operator new(Arena::kChunk));
        try {
            a->chunks.push_back(chunk);
        } catch (...) {
            ::operator delete(chunk);
            throw;
        }
        a->reserved += Arena::kChunk;
        a->next = chunk;
        a->left = Arena::kChunk;
    }
    void* p = a->next;
    a->next += n;
    a->left -= n;
    return p;
}

void ArenaFree(Arena* a, void* p, size_t n) {
    if (!p) return;
    // The caller has to pass the size it asked for, since only that leads back to the same class.
    n = Round(n ? n : 1);
    if (n > Arena::kMaxSmall) {
        ::operator delete(p);
        a->reserved -= n;
        return;
    }
    size_t cls = n / Arena::kGrain;
    *static_cast<void**>(p) = a->freeList[cls];
    a->freeList[cls] = p;
}

void ArenaReset(Arena* a) {
    for (char* c : a->chunks)
        ::operator delete(c);
    a->chunks.clear();
    a->next = nullptr;
    a->left = 0;
    // These lists point into the chunks just freed.
    for (auto& f : a->freeList)
        f = nullptr;
    a->reserved = 0;
}
