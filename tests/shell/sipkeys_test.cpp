// The input panel's layouts: every key in the panel, none overlapping, each character once.
#include "device/shell/shell.h"
#include "device/shell/sipkeys.h"
#include <gtest/gtest.h>
#include <map>

namespace {

// Checks the panel's key tables as plain data, without opening a window. SipLayout fills an array
// with the keys of the letter or digit layout for a given width, and SipKeyLabel then turns a key
// and the current mode and shift state into its caption. One test goes over the geometry and the
// character set of both layouts, the other over captions that depend on the state.
TEST(SipLayout, CoversItsCharactersOnceWithoutOverlaps) {
    struct Case {
        bool digits;
        const wchar_t* chars; // characters every layout must offer
    } cases[] = {{false, L"abcdefghijklmnopqrstuvwxyz,. "}, {true, L"0123456789-/:;()&@\"'?!,. "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits ? "digits" : "letters");
        SipKey keys[SIP_MAX_KEYS];
        int n = SipLayout(c.digits, 240, keys);
        ASSERT_GT(n, 0);
        ASSERT_LE(n, SIP_MAX_KEYS);
        std::map<wchar_t, int> chars;
        std::map<int, int> kinds;
        for (int i = 0; i < n; ++i) {
            // The right and bottom edges are exclusive, so 240 is allowed as a right edge and keys
            // that share an edge do not overlap.
            const RECT& r = keys[i].rc;
            EXPECT_GE(r.left, 0);
            EXPECT_LE(r.right, 240);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.bottom, SHELL_SIP_HEIGHT);
            EXPECT_GE(r.right - r.left, 20) << "key " << i << " too small for a pen";
            EXPECT_GE(r.bottom - r.top, 18);
            // Comparing with earlier keys only covers each pair once: three keys give (1,0), (2,0)
            // and (2,1).
            for (int j = 0; j < i; ++j) {
                RECT overlap;
                EXPECT_FALSE(IntersectRect(&overlap, &r, &keys[j].rc)) << i << " and " << j;
            }
            ++kinds[keys[i].kind];
            // The space bar has a kind of its own but counts by its character, which is how the
            // blank at the end of chars is found.
            if (keys[i].kind == SIPKEY_CHAR || keys[i].kind == SIPKEY_SPACE) ++chars[keys[i].ch];
        }
        // Looking up a character that no key offers yields 0, so missing and doubled characters
        // both fail here.
        for (const wchar_t* p = c.chars; *p; ++p)
            EXPECT_EQ(1, chars[*p]) << (char)*p;
        EXPECT_EQ(1, kinds[SIPKEY_BACK]);
        EXPECT_EQ(1, kinds[SIPKEY_ENTER]);
        EXPECT_EQ(1, kinds[SIPKEY_MODE]);
        EXPECT_EQ(c.digits ? 0 : 1, kinds[SIPKEY_SHIFT]);
    }
}

TEST(SipLayout, LabelsShowShiftAndMode) {
    SipKey keys[SIP_MAX_KEYS];
    int n = SipLayout(false, 240, keys);
    wchar_t label[8];
    for (int i = 0; i < n; ++i) {
        if (keys[i].kind == SIPKEY_CHAR && keys[i].ch == L'q') {
            SipKeyLabel(keys[i], false, false, label, 8);
            EXPECT_STREQ(L"q", label);
            SipKeyLabel(keys[i], false, true, label, 8);
            EXPECT_STREQ(L"Q", label);
        }
        // The mode key's caption names the layout it leads to: "123" while letters show, "abc"
        // while digits do. The mode is passed in separately, so one key serves for both checks.
        if (keys[i].kind == SIPKEY_MODE) {
            SipKeyLabel(keys[i], false, false, label, 8);
            EXPECT_STREQ(L"123", label);
            SipKeyLabel(keys[i], true, false, label, 8);
            EXPECT_STREQ(L"abc", label);
        }
    }
}

} // namespace
