// Interning cross-reference identifiers.
#include "companion/gedcom/xrefs.h"

namespace gedcom {

namespace {

constexpr std::uint64_t kHashed = std::uint64_t{1} << 63;

TextView Bare(TextView xref) {
    if (xref.size() >= 2 && xref.front() == u'@' && xref.back() == u'@')
        xref = xref.substr(1, xref.size() - 2);
    return xref;
}

} // namespace

std::uint64_t XrefTable::KeyOf(TextView text) {
    if (text.size() <= 9) {
        std::uint64_t key = 0;
        bool ascii = true;
        for (std::size_t i = 0; i < text.size() && ascii; ++i) {
            ascii = text[i] > 0 && text[i] < 0x80;
            key |= std::uint64_t{text[i]} << (7 * i);
        }
        if (ascii) return key; // characters are never 0: the length is in the key
    }
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (char16_t c : text)
        h = (h ^ c) * 1099511628211ull;
    return h | kHashed;
}

std::size_t XrefTable::Home(std::uint64_t key, std::size_t mask) {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    key ^= key >> 29;
    return static_cast<std::size_t>(key) & mask;
}

bool XrefTable::Matches(const Slot& slot, std::uint64_t key, TextView text) const {
    return slot.key == key && (!(key & kHashed) || NameOf(slot.id - 1) == text);
}

void XrefTable::Reserve(std::size_t count) {
    starts_.reserve(count);
    texts_.reserve(count * 8);
    std::size_t want = 64;
    while (want < count * 2)
        want *= 2;
    if (want <= slots_.size()) return;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(want, Slot{0, 0});
    std::size_t mask = want - 1;
    for (const Slot& s : old) {
        if (!s.id) continue;
        std::size_t at = Home(s.key, mask);
        while (slots_[at].id)
            at = (at + 1) & mask;
        slots_[at] = s;
    }
}

void XrefTable::Grow() {
    Reserve(slots_.empty() ? 32 : slots_.size());
}

std::uint32_t XrefTable::Find(TextView xref) const {
    if (slots_.empty()) return 0xFFFFFFFF;
    xref = Bare(xref);
    std::uint64_t key = KeyOf(xref);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = Home(key, mask); slots_[at].id; at = (at + 1) & mask)
        if (Matches(slots_[at], key, xref)) return slots_[at].id - 1;
    return 0xFFFFFFFF;
}

std::uint32_t XrefTable::Intern(TextView xref) {
    xref = Bare(xref);
    if ((starts_.size() + 1) * 2 > slots_.size()) Grow();
    std::uint64_t key = KeyOf(xref);
    std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(key, mask);
    for (; slots_[at].id; at = (at + 1) & mask)
        if (Matches(slots_[at], key, xref)) return slots_[at].id - 1;
    std::uint32_t id = static_cast<std::uint32_t>(starts_.size());
    starts_.push_back(static_cast<std::uint32_t>(texts_.size()));
    texts_.append(xref);
    slots_[at] = {key, id + 1};
    return id;
}

} // namespace gedcom
