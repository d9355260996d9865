/*
 * Checks the Base64 encoder and the XOR scrambling built on it against fixed answers and against a
 * slow second implementation written here. The known answers test that reference along with the
 * product, which is what lets it judge the many lengths that have no written answer. Scrambled
 * text is compared in the same way: XOR with the repeated key, then Base64 with a CR LF after
 * every 76 characters.
 */
#include "install/SimpleCrypt.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace qel {
namespace {

// Takes int because values above 0x7F would not fit a signed char inside braces.
std::string fBytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Base64 by another route than the product's: the input as a string of bits, cut into sixes.
std::string fReferenceBase64(const std::string& bytes) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bits;
    for (unsigned char c : bytes)
        bits += std::bitset<8>(c).to_string();
    // Zero bits fill the last group of six: "f" has 8 bits, becomes 12 and gives the two
    // characters "Zg".
    while (bits.size() % 6 != 0)
        bits += '0';
    std::string chars;
    for (std::size_t i = 0; i < bits.size(); i += 6)
        chars += alphabet[std::bitset<6>(bits.substr(i, 6)).to_ulong()];
    // Padding brings the length to a multiple of four, so "Zg" becomes "Zg==". It has to come
    // before the line breaks, which count the padding too.
    while (chars.size() % 4 != 0)
        chars += '=';
    std::string lines;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        lines += chars[i];
        // Also true for the very last character, so a full final line ends with CR LF while a
        // shorter one does not.
        if ((i + 1) % 76 == 0) lines += "\r\n";
    }
    return lines;
}

// Bytes that wrap at 256: start 200 and step 4 run 200, 204 and so on to 252, then go on from 0.
// Start and step are expected not to be negative.
std::string fSequence(std::size_t size, int start, int step) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i)
        out.push_back(static_cast<char>((start + step * int(i)) % 256));
    return out;
}

struct TBase64Case {
    const char* name;
    std::string bytes;
    std::string expected; // known answers from RFC 4648 and another implementation
};

void PrintTo(const TBase64Case& c, std::ostream* os) {
    *os << c.name << " (" << c.bytes.size() << " bytes)";
}

class Base64KnownAnswer : public ::testing::TestWithParam<TBase64Case> {};

// Checks both encoders, so an error in the reference shows here and not as a puzzling mismatch
// further down.
TEST_P(Base64KnownAnswer, EncodesWithPaddingAndLineBreaks) {
    const auto& c = GetParam();
    EXPECT_EQ(fEncodeBase64(c.bytes), c.expected);
    EXPECT_EQ(fReferenceBase64(c.bytes), c.expected);
}

// The high bytes FF FE 80 split into the sixes 63, 63, 58 and 0, hence "//6A"; they also cover
// bytes that are negative in a signed char.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Base64KnownAnswer,
    ::testing::Values(
        TBase64Case{"Empty", "", ""}, TBase64Case{"OneByte", "f", "Zg=="},
        TBase64Case{"TwoBytes", "fo", "Zm8="}, TBase64Case{"ThreeBytes", "foo", "Zm9v"},
        TBase64Case{"HighBytes", fBytes({0xFF, 0xFE, 0x80}), "//6A"},
        // 57 bytes fill one line exactly: it ends with CR LF.
        TBase64Case{"FiftySevenBytes", fSequence(57, 0, 4),
                    "AAQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyAhIiMkJSYnKCkqKywtLi8wMTIzNDU2Nzg\r\n"},
        TBase64Case{"FiftyEightBytes", fSequence(58, 200, 4),
                    "yMzQ1Njc4OTo7PD0+PwABAgMEBQYHCAkKCwwNDg8QERITFBUWFxgZGhscHR4fICEiIyQlJicoKSo\r\nrA=="}),
    [](const ::testing::TestParamInfo<TBase64Case>& param) { return std::string(param.param.name); });

// Line breaks are counted over the whole output, across every group and block boundary.
TEST(Base64, AgreesWithTheReferenceForEveryLengthUpToSeveralLines) {
    // 1100 bytes make 19 full lines and a rest of 17 bytes. The start changes with the size, so
    // each length brings other content, and the odd step 37 visits all 256 byte values before it
    // repeats.
    for (std::size_t size = 0; size <= 1100; ++size) {
        const std::string bytes = fSequence(size, int(size), 37);
        ASSERT_EQ(fEncodeBase64(bytes), fReferenceBase64(bytes)) << size;
    }
    const std::string encoded = fEncodeBase64(fSequence(114, 0, 1));
    // 114 bytes are two full lines of 76 characters, each with its own CR LF.
    EXPECT_EQ(encoded.size(), 2u * 78);
    EXPECT_EQ(encoded.substr(encoded.size() - 2), "\r\n");
}

constexpr std::string_view kKey = "Qel#2014";

// "Účtovná spoločnosť, s.r.o. – Žilina" spelt out as UTF-8 bytes.
const std::string kSlovakUtf8 =
    fBytes({0xC3, 0x9A, 0xC4, 0x8D, 't',  'o', 'v',  'n',  0xC3, 0xA1, ' ', 's', 'p', 'o', 'l',
            'o',  0xC4, 0x8D, 'n',  'o',  's', 0xC5, 0xA5, ',',  ' ',  's', '.', 'r', '.', 'o',
            '.',  ' ',  0xE2, 0x80, 0x93, ' ', 0xC5, 0xBD, 'i',  'l',  'i', 'n', 'a'});

// The key must not be empty, since its length is the divisor of the index.
std::string fReferenceScramble(const std::string& bytes, std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out.push_back(static_cast<char>(bytes[i] ^ key[i % key.size()]));
    return fReferenceBase64(out);
}

TEST(Scramble, XorsTheUtf8BytesWithTheKeyAndEncodesThem) {
    const std::string text = "Účtovná spoločnosť, s.r.o. – Žilina";
    // Proves that the compiler kept the literal as UTF-8; otherwise the answers below would
    // compare other bytes.
    ASSERT_EQ(text, kSlovakUtf8);
    const auto scrambled = fScramble(text, kKey);
    ASSERT_TRUE(scrambled);
    EXPECT_EQ(*scrambled, fReferenceScramble(kSlovakUtf8, kKey));
    // Start of the trace: C3 9A C4 XOR "Qel" (51 65 6C) gives 92 FF A8, which encodes to "kv+o".
    EXPECT_EQ(*scrambled, "kv+orkZfR1qSxExQQl9dW5XoAkxB9ZQYcRZCURxfHxSz5f8D941YWDgLDQ==");
}

TEST(Scramble, KeyRestartsForEveryValueAndLongValuesBreakLines) {
    const std::vector<std::string> values = {"a", "Šimon Ďurček",
                                             "Microsoft Windows 10 Pro (22H2) · Ľubovoľná",
                                             std::string(57, 'x'), std::string(58, 'y') + "ô"};
    for (const auto& value : values) {
        const auto once = fScramble(value, kKey);
        ASSERT_TRUE(once) << value;
        EXPECT_EQ(*once, fReferenceScramble(value, kKey)) << value;
        // A second call gives the same text, so no key position is carried over from the call
        // before.
        EXPECT_EQ(fScramble(value, kKey), once) << value;
    }
    EXPECT_EQ(fScramble(std::string(57, 'x'), kKey)->size(), 76u + 2);
    EXPECT_EQ(fScramble(std::string(58, 'x'), kKey)->substr(76, 2), "\r\n");
}

// An empty result and no result are different answers: empty text is valid, but an empty key is
// refused even when there is nothing to scramble. With the one-byte key 01 every byte has its
// lowest bit flipped, so "abc" becomes "`cb".
TEST(Scramble, EmptyTextGivesEmptyAndEmptyKeyGivesNothing) {
    EXPECT_EQ(fScramble("", kKey), std::optional<std::string>(""));
    EXPECT_EQ(fScramble("Obec", ""), std::nullopt);
    EXPECT_EQ(fScramble("", ""), std::nullopt);
    // A key of another length than 8 still cycles byte by byte.
    EXPECT_EQ(fScramble("abc", "\x01"), fReferenceBase64("`cb"));
}

} // namespace
} // namespace qel
