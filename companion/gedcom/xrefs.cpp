// Interning cross-reference identifiers.
#include "companion/gedcom/xrefs.h"

namespace gedcom {

namespace {

// Marks a key as a hash rather than packed text. Nine characters of seven bits fill bits 0 to 62,
// so a packed key can never have this bit set.
constexpr std::uint64_t kHashed = std::uint64_t{1} << 63;

// Strips one pair of "@"s at most: a lone "@" is kept whole, and "@@" becomes the empty text.
TextView Bare(TextView xref) {
    if (xref.size() >= 2 && xref.front() == u'@' && xref.back() == u'@')
        xref = xref.substr(1, xref.size() - 2);
    return xref;
}

constexpr std::size_t kPage = 64;
constexpr std::size_t kNoPage = ~std::size_t{0};

// A page's key: the letters (28 bits) and the number's page (18 bits).
std::uint64_t PageKey(std::uint32_t letters, std::uint32_t number) {
    // The largest number, 9999999, is on page 156249, which fits in 18 bits, so the letters above
    // it never overlap the page.
    return std::uint64_t{letters} << 18 | number / kPage;
}

// Up to four letters (characters other than digits, below 128) and a number of up to seven
// digits without a leading zero: the letters' code in *letters, the number in *number.
bool Numbered(TextView text, std::uint32_t* letters, std::uint32_t* number) {
    std::size_t n = 0;
    std::uint32_t code = 0;
    while (n < text.size() && !(text[n] >= u'0' && text[n] <= u'9')) {
        if (n == 4 || text[n] == 0 || text[n] >= 0x80) return false;
        code |= std::uint32_t{text[n]} << (7 * n);
        ++n;
    }
    std::size_t digits = text.size() - n;
    // A leading zero is refused because "I042" and "I42" would otherwise share one entry; "I0" is
    // refused by the same test and goes to the hashed table.
    if (n == 0 || digits == 0 || digits > 7 || text[n] == u'0') return false;
    std::uint32_t value = 0;
    for (std::size_t i = n; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        value = value * 10 + (text[i] - u'0');
    }
    *letters = code;
    *number = value;
    return true;
}

} // namespace

// Packs up to nine ASCII characters, the first lowest: "AB" gives 65 + 66 * 128 = 8513. The empty
// text gives key 0, which is why an empty slot is told by its id and not by its key.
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

// Equal packed keys mean equal texts; only hashed keys can collide and need the stored text. The
// slot must be occupied, since id - 1 is used as an index.
bool XrefTable::Matches(const Slot& slot, std::uint64_t key, TextView text) const {
    return slot.key == key && (!(key & kHashed) || NameOf(slot.id - 1) == text);
}

std::size_t XrefTable::PageAt(std::uint64_t key) const {
    if (pageSlots_.empty()) return kNoPage;
    std::size_t mask = pageSlots_.size() - 1;
    for (std::size_t at = Home(key, mask); pageSlots_[at].id; at = (at + 1) & mask)
        if (pageSlots_[at].key == key) return pageSlots_[at].id - 1;
    return kNoPage;
}

// The key must not have a page yet, as nothing here looks for one. The slots double before more
// than half are used (the 33rd page turns 64 into 128), so a probe always meets an empty slot and
// ends.
std::size_t XrefTable::AddPage(std::uint64_t key) {
    std::size_t page = pages_.size() / kPage;
    pages_.resize(pages_.size() + kPage, 0);
    if ((page + 1) * 2 > pageSlots_.size()) {
        std::vector<Slot> old;
        old.swap(pageSlots_);
        pageSlots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, 0});
        for (const Slot& s : old)
            if (s.id) Place(&pageSlots_, s);
    }
    Place(&pageSlots_, {key, static_cast<std::uint32_t>(page + 1)});
    return page;
}

void XrefTable::Place(std::vector<Slot>* slots, const Slot& slot) {
    std::size_t mask = slots->size() - 1;
    std::size_t at = Home(slot.key, mask);
    while ((*slots)[at].id)
        at = (at + 1) & mask;
    (*slots)[at] = slot;
}

// The start is recorded before the text is appended, so it is the old length of texts_.
std::uint32_t XrefTable::NewId(TextView text) {
    std::uint32_t id = static_cast<std::uint32_t>(starts_.size());
    starts_.push_back(static_cast<std::uint32_t>(texts_.size()));
    texts_.append(text);
    return id;
}

void XrefTable::Reserve(std::size_t count) {
    // Most identifiers are numbered: their pages are dense, the other table grows as needed.
    starts_.reserve(count);
    texts_.reserve(count * 8);
    pages_.reserve(count + kPage);
}

void XrefTable::Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, 0});
    for (const Slot& s : old)
        if (s.id) Place(&slots_, s);
}

std::uint32_t XrefTable::Find(TextView xref) const {
    xref = Bare(xref);
    std::uint32_t letters, number;
    if (Numbered(xref, &letters, &number)) {
        std::size_t page = PageAt(PageKey(letters, number));
        std::uint32_t entry = page == kNoPage ? 0 : pages_[page * kPage + number % kPage];
        return entry ? entry - 1 : 0xFFFFFFFF;
    }
    if (slots_.empty()) return 0xFFFFFFFF;
    std::uint64_t key = KeyOf(xref);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = Home(key, mask); slots_[at].id; at = (at + 1) & mask)
        if (Matches(slots_[at], key, xref)) return slots_[at].id - 1;
    return 0xFFFFFFFF;
}

std::uint32_t XrefTable::Intern(TextView xref) {
    xref = Bare(xref);
    std::uint32_t letters, number;
    if (Numbered(xref, &letters, &number)) {
        std::uint64_t key = PageKey(letters, number);
        std::size_t page = PageAt(key);
        if (page == kNoPage) page = AddPage(key);
        // Taken only after AddPage, whose resize can move pages_; NewId leaves pages_ alone, so
        // the reference stays good.
        std::uint32_t& entry = pages_[page * kPage + number % kPage];
        if (!entry) entry = NewId(xref) + 1;
        return entry - 1;
    }
    // starts_ also counts numbered identifiers, so this is an upper bound on the slots used.
    // Growing comes before probing because it moves every slot.
    if ((starts_.size() + 1) * 2 > slots_.size()) Grow();
    std::uint64_t key = KeyOf(xref);
    std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(key, mask);
    for (; slots_[at].id; at = (at + 1) & mask)
        if (Matches(slots_[at], key, xref)) return slots_[at].id - 1;
    std::uint32_t id = NewId(xref);
    // The probe stopped at the first empty slot, where a later search for this key will arrive.
    slots_[at] = {key, id + 1};
    return id;
}

} // namespace gedcom
