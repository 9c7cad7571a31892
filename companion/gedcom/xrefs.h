// Cross-reference identifiers ("@I42@") to dense numbers in the order they are first seen.
// Where an identifier is kept depends on its text alone: letters and a number ("I42") in
// pages of 64 numbers (the numbers of a file are dense, so the pages are few and close), any
// other text in an open-addressed table; interning a million costs no allocation of its own.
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
        std::size_t end = id + 1 < starts_.size() ? starts_[id + 1] : texts_.size();
        return TextView(texts_).substr(starts_[id], end - starts_[id]);
    }
    // Room for about `count` identifiers.
    void Reserve(std::size_t count);
    // Frees the look-up table; names stay.
    void DropIndex() {
        std::vector<Slot>().swap(slots_);
        std::vector<Slot>().swap(pageSlots_);
        std::vector<std::uint32_t>().swap(pages_);
    }

  private:
    // A short identifier of ASCII characters is its own key (seven bits a character, so a
    // look-up reads one slot and no text); a longer one has a hash, with the top bit set,
    // and its text decides.
    struct Slot {
        std::uint64_t key;
        std::uint32_t id; // identifier + 1; 0 for an empty slot
    };
    static std::uint64_t KeyOf(TextView text);
    static std::size_t Home(std::uint64_t key, std::size_t mask);
    bool Matches(const Slot& slot, std::uint64_t key, TextView text) const;
    void Grow();
    static void Place(std::vector<Slot>* slots, const Slot& slot);
    // The page of a numbered identifier's key, or ~0; a new page.
    std::size_t PageAt(std::uint64_t key) const;
    std::size_t AddPage(std::uint64_t key);
    std::uint32_t NewId(TextView text);

    Text texts_;                        // every identifier's text, one after another
    std::vector<std::uint32_t> starts_; // where each identifier's text begins
    std::vector<Slot> slots_;           // a power of two of them, at most half in use
    // Numbered identifiers: the page of each (letters, number / 64) in pageSlots_ (its id the
    // page's number + 1), 64 entries a page in pages_ (identifier + 1, or 0).
    std::vector<Slot> pageSlots_;
    std::vector<std::uint32_t> pages_;
};

} // namespace gedcom
