// Memory for records: blocks carved from large chunks in 8-byte size classes, each class with
// its free list, so a record costs its size rounded up to 8 and no allocator header.
#pragma once
#include <cstddef>
#include <vector>

struct Arena {
    static constexpr size_t kGrain = 8;
    static constexpr size_t kMaxSmall = 2048;
    static constexpr size_t kChunk = 1 << 20;

    std::vector<char*> chunks;
    char* next = nullptr; // unused tail of the newest chunk
    size_t left = 0;
    void* freeList[kMaxSmall / kGrain + 1] = {};
    size_t reserved = 0; // bytes taken from the system

    ~Arena();
};

// Throws bad_alloc when memory runs out.
void* ArenaAlloc(Arena* a, size_t n);
void ArenaFree(Arena* a, void* p, size_t n);
// Returns every block at once.
void ArenaReset(Arena* a);
