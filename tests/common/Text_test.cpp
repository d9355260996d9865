/*
 * Checks the text helpers on literal bytes: trimming at both ends, conversion between UTF-8 and
 * UTF-32, and the strict test for valid UTF-8.
 */
#include "common/Text.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(Text, TrimRemovesBlanksAndControlCharactersOnly) {
    EXPECT_EQ(fTrim(" \t\r\n14015 \x01"), "14015");
    EXPECT_EQ(fTrim("  a b  "), "a b");
    EXPECT_EQ(fTrim("   "), "");
    EXPECT_EQ(fTrim(" \xC2\xA0x"), "\xC2\xA0x"); // a no-break space is not a blank
}

TEST(Text, Utf8RoundTripAndInvalidBytes) {
    const std::string slovak = "áäčďéíĺľňóôŕšťúýž€";
    EXPECT_EQ(fU32ToUtf8(fUtf8ToU32(slovak)), slovak);
    // 18 characters in 37 bytes: 17 letters of two bytes each and the euro sign of three.
    EXPECT_EQ(fCharCount(slovak), 18u);
    EXPECT_EQ(fUtf8ToU32("a\xFF"
                         "b"),
              (std::u32string{U'a', 0xFFFD, U'b'}));
    EXPECT_EQ(fUtf8ToU32("\xC3"), std::u32string{0xFFFD});                           // truncated sequence
    EXPECT_EQ(fUtf8ToU32("\xE0\x80\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD})); // overlong
    EXPECT_TRUE(fIsUtf8(slovak));
    // In turn: a lead byte without its continuation, a cut sequence, an overlong form, a
    // surrogate, a value above U+10FFFF.
    for (const char* bad : {"\xDA"
                            "ct",
                            "a\xC3", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(fIsUtf8(bad)) << bad;
}

} // namespace
} // namespace qel
