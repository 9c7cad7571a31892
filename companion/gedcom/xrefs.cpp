// Interning cross-reference identifiers.
#include "companion/gedcom/xrefs.h"

namespace gedcom {

TextView XrefTable::Bare(TextView xref) {
    if (xref.size() >= 2 && xref.front() == u'@' && xref.back() == u'@')
        xref = xref.substr(1, xref.size() - 2);
    return xref;
}

std::uint32_t XrefTable::Hash(TextView text) {
    // FNV-1a over the UTF-16 units, then mixed so that numbered identifiers spread.
    std::uint32_t h = 2166136261u;
    for (char16_t c : text)
        h = (h ^ c) * 16777619u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

void XrefTable::Reserve(std::size_t count) {
    starts_.reserve(count);
    hashes_.reserve(count);
    texts_.reserve(count * 8);
    std::size_t want = 64;
    while (want < count * 2)
        want *= 2;
    if (want > slots_.size()) {
        slots_.assign(want, 0);
        std::size_t mask = want - 1;
        for (std::uint32_t id = 0; id < starts_.size(); ++id) {
            std::size_t at = hashes_[id] & mask;
            while (slots_[at])
                at = (at + 1) & mask;
            slots_[at] = id + 1;
        }
    }
}

void XrefTable::Grow() {
    Reserve(slots_.empty() ? 32 : slots_.size());
}

std::uint32_t XrefTable::Find(TextView xref) const {
    if (slots_.empty()) return 0xFFFFFFFF;
    xref = Bare(xref);
    std::uint32_t h = Hash(xref);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = h & mask; slots_[at]; at = (at + 1) & mask) {
        std::uint32_t id = slots_[at] - 1;
        if (hashes_[id] == h && NameOf(id) == xref) return id;
    }
    return 0xFFFFFFFF;
}

std::uint32_t XrefTable::Intern(TextView xref) {
    xref = Bare(xref);
    if ((starts_.size() + 1) * 2 > slots_.size()) Grow();
    std::uint32_t h = Hash(xref);
    std::size_t mask = slots_.size() - 1;
    std::size_t at = h & mask;
    for (; slots_[at]; at = (at + 1) & mask) {
        std::uint32_t id = slots_[at] - 1;
        if (hashes_[id] == h && NameOf(id) == xref) return id;
    }
    std::uint32_t id = static_cast<std::uint32_t>(starts_.size());
    starts_.push_back(static_cast<std::uint32_t>(texts_.size()));
    hashes_.push_back(h);
    texts_.append(xref);
    slots_[at] = id + 1;
    return id;
}

} // namespace gedcom
