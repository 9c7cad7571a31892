// Cross-reference identifiers ("@I42@") to dense numbers in the order they are first seen,
// in one open-addressed table over one buffer of their texts: what an identifier gets
// depends on its text alone, and interning a million costs no allocation of its own.
// Plain C++.
#pragma once
#include "companion/gedcom/text.h"

#include <cstdint>
#include <vector>

namespace gedcom {

class XrefTable {
  public:
    // The identifier's number, a new one for a text not seen before. The "@"s around it,
    // if any, are not part of the text.
    std::uint32_t Intern(TextView xref);
    // The number of an identifier seen before, or 0xFFFFFFFF.
    std::uint32_t Find(TextView xref) const;
    std::uint32_t Count() const { return static_cast<std::uint32_t>(starts_.size()); }
    // The identifier's text without its "@"s.
    TextView NameOf(std::uint32_t id) const {
        return TextView(texts_).substr(starts_[id], End(id) - starts_[id]);
    }
    void Reserve(std::size_t count);
    // Frees the look-up table; names stay.
    void DropIndex() { std::vector<std::uint32_t>().swap(slots_); }

  private:
    static TextView Bare(TextView xref);
    static std::uint32_t Hash(TextView text);
    std::size_t End(std::uint32_t id) const {
        return id + 1 < starts_.size() ? starts_[id + 1] : texts_.size();
    }
    void Grow();

    Text texts_;                        // every identifier's text, one after another
    std::vector<std::uint32_t> starts_; // where each identifier's text begins
    std::vector<std::uint32_t> hashes_; // each identifier's hash, for growing the table
    std::vector<std::uint32_t> slots_;  // identifier + 1, or 0 for an empty slot
};

} // namespace gedcom
