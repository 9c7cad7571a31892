// The benchmark records: the event layout of nine properties (five UI4 with the sort on
// property 3, two UI2, two short texts), generated from an index so that runs repeat.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kEventProps = 9;
constexpr uint32_t kEventSortProp = 0x30013;

struct EventValues {
    uint32_t u4[5];
    uint16_t u2[2];
    wchar_t place[12];
    wchar_t note[12];
};

inline uint32_t Mix(uint64_t x) {
    x = (x ^ (x >> 33)) * 0xFF51AFD7ED558CCDull;
    x = (x ^ (x >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return uint32_t(x ^ (x >> 33));
}

inline size_t TextLen(const wchar_t* s) {
    size_t n = 0;
    while (s[n])
        n++;
    return n;
}

inline void MakeEvent(uint64_t i, EventValues* e) {
    for (int k = 0; k < 5; k++)
        e->u4[k] = Mix(i * 8 + uint64_t(k));
    e->u2[0] = uint16_t(Mix(i * 8 + 5) % 50);
    e->u2[1] = uint16_t(Mix(i * 8 + 6) % 7);
    // Texts of 4 to 10 letters.
    uint32_t r = Mix(i * 8 + 7);
    size_t a = 4 + r % 7, b = 4 + (r >> 8) % 7;
    for (size_t k = 0; k < a; k++)
        e->place[k] = wchar_t('a' + (r >> (k % 24)) % 26);
    e->place[a] = 0;
    for (size_t k = 0; k < b; k++)
        e->note[k] = wchar_t('A' + (r >> ((k + 3) % 24)) % 26);
    e->note[b] = 0;
}

// The records' payload: the bytes of their values (texts with their terminators).
inline size_t PayloadBytes(const EventValues& e) {
    return 5 * 4 + 2 * 2 + (TextLen(e.place) + 1) * 2 + (TextLen(e.note) + 1) * 2;
}
