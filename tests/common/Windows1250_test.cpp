/*
 * Compares the two Windows-1250 converters with iconv as the reference, over the 256 bytes one way
 * and the whole Unicode range without surrogates the other way. Both go through fConvert, which
 * calls them in the manner of libxml2: lengths go in as room and supply and come back as bytes
 * written and bytes read. Further tests cover input cut inside a character, output that is too
 * small, registration with libxml2 and the decoding of a whole string.
 */
#include "common/Windows1250.h"

#include "common/Text.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <libxml/encoding.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace qel {
namespace {

// The reference converter: what iconv makes of the bytes; nullopt when it rejects them.
class TIconv {
  public:
    TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // Throwing here means the destructor never runs, so iconv_close is not called on the
        // invalid descriptor.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv lacks the conversion");
    }
    ~TIconv() { iconv_close(cd_); }
    // A copy would close the same descriptor a second time.
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    std::optional<std::string> operator()(const std::string& bytes) {
        // Puts the descriptor back into its initial state, so an input rejected in one call cannot
        // affect the next.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Four bytes out for each byte in is more than either direction needs, so a failure below
        // means rejected input and not lack of room.
        std::string out(bytes.size() * 4 + 4, '\0');
        char* in = const_cast<char*>(bytes.data());
        char* outPtr = out.data();
        std::size_t inLeft = bytes.size(), outLeft = out.size();
        if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        // iconv lowers outLeft by what it wrote, so the difference is the length of the result.
        out.resize(out.size() - outLeft);
        return out;
    }

  private:
    iconv_t cd_;
};

// What one converter call left behind: its return value, the number of input bytes consumed and
// the bytes written.
struct TConverted {
    int result;
    int read;
    std::string bytes;
};

// Calls a converter once with an output of exactly room bytes. It does not loop, so the tests see
// where a single call stops.
TConverted fConvert(int (*convert)(unsigned char*, int*, const unsigned char*, int*), const std::string& in,
                    int room) {
    std::string out(static_cast<std::size_t>(room), '\0');
    int outlen = room;
    int inlen = static_cast<int>(in.size());
    const int result = convert(reinterpret_cast<unsigned char*>(out.data()), &outlen,
                               reinterpret_cast<const unsigned char*>(in.data()), &inlen);
    // On return outlen holds the bytes written and inlen the bytes consumed, also when the call
    // reports an error.
    out.resize(static_cast<std::size_t>(outlen));
    return {result, inlen, out};
}

TEST(Windows1250, EveryByteDecodesAsIconvDecodesIt) {
    TIconv iconvDecode("UTF-8", "WINDOWS-1250");
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::optional<std::string> expected = iconvDecode(byte);
        const TConverted got = fConvert(&fWindows1250ToUtf8, byte, 8);
        if (expected) {
            EXPECT_EQ(got.bytes, *expected) << "byte " << b;
            EXPECT_EQ(got.read, 1) << "byte " << b;
        } else {
            // -2 marks input that cannot be converted, and the offending byte stays unread.
            EXPECT_EQ(got.result, -2) << "byte " << b;
            EXPECT_EQ(got.read, 0) << "byte " << b;
        }
    }
}

TEST(Windows1250, EveryCharacterEncodesAsIconvEncodesIt) {
    TIconv iconvEncode("WINDOWS-1250", "UTF-8");
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string utf8 = fU32ToUtf8(std::u32string(1, c));
        const std::optional<std::string> expected = iconvEncode(utf8);
        // The leading "a" shows that what comes before a character without a Windows-1250 byte is
        // still converted and counted: one byte read, one written.
        const TConverted got = fConvert(&fUtf8ToWindows1250, "a" + utf8, 8);
        if (expected) {
            ASSERT_EQ(got.bytes, "a" + *expected) << "U+" << std::hex << static_cast<unsigned>(c);
        } else {
            ASSERT_EQ(got.result, -2) << "U+" << std::hex << static_cast<unsigned>(c);
            ASSERT_EQ(got.read, 1) << "U+" << std::hex << static_cast<unsigned>(c); // stops at it
            ASSERT_EQ(got.bytes, "a");
        }
    }
}

TEST(Windows1250, ACharacterCutByTheEndOfAChunkIsLeftForTheNextCall) {
    // Characters of two, three and four bytes, cut at each inner position. The last has no
    // Windows-1250 byte, yet while it is cut the answer is still -3 and not -2.
    for (const std::string whole : {"\xC5\xA0", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"})
        for (std::size_t cut = 1; cut < whole.size(); ++cut) {
            const TConverted got = fConvert(&fUtf8ToWindows1250, "ab" + whole.substr(0, cut), 8);
            EXPECT_EQ(got.result, -3);
            EXPECT_EQ(got.read, 2);
            EXPECT_EQ(got.bytes, "ab");
        }
    // Not UTF-8 at all: no later byte can complete it.
    EXPECT_EQ(fConvert(&fUtf8ToWindows1250, "a\xE2z", 8).result, -2);
    // A continuation byte cannot begin a character.
    EXPECT_EQ(fConvert(&fUtf8ToWindows1250, "a\x80", 8).result, -2);
    EXPECT_EQ(fConvert(&fUtf8ToWindows1250, "a\xE0\x81\x81", 8).result, -2); // overlong
}

TEST(Windows1250, AFullOutputStopsBeforeTheCharacterThatDoesNotFit) {
    // "a€" needs 1 + 3 bytes; with 3 the euro sign waits for the next call.
    const TConverted got = fConvert(&fWindows1250ToUtf8, "a\x80z", 3);
    // Running out of room is no error: the result is not negative, and the count of bytes read
    // tells the caller where to go on.
    EXPECT_GE(got.result, 0);
    EXPECT_EQ(got.read, 1);
    EXPECT_EQ(got.bytes, "a");
}

TEST(Windows1250, RegisteredForLibxml2InAnyLetterCase) {
    // Registering twice must leave the lookup working.
    pWindows1250Register();
    pWindows1250Register();
    for (const char* name : {"windows-1250", "WINDOWS-1250", "Windows-1250"}) {
        xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(name);
        ASSERT_NE(handler, nullptr) << name;
        // Equal function pointers prove that libxml2 found these converters and not a handler of
        // its own, such as one built on iconv.
        EXPECT_EQ(handler->input, &fWindows1250ToUtf8) << name;
        EXPECT_EQ(handler->output, &fUtf8ToWindows1250) << name;
        xmlCharEncCloseFunc(handler);
    }
}

} // namespace
} // namespace qel

namespace qel {
namespace {

// 0x81 is unassigned: kept as its C1 control where the bytes must survive, U+FFFD where text is shown.
TEST(Windows1250, DecodesUnassignedBytesAsAsked) {
    // 0x9A is š, C5 A1 in UTF-8, whichever way is asked for; only 0x81 differs, C2 81 or EF BF BD.
    const std::string bytes = "\x9A\x81z";
    EXPECT_EQ(fWindows1250Decode(bytes), "\xC5\xA1\xC2\x81z");
    EXPECT_EQ(fWindows1250Decode(bytes, TUnassignedByte::Replacement), "\xC5\xA1\xEF\xBF\xBDz");
    EXPECT_EQ(fWindows1250Decode(""), "");
}

} // namespace
} // namespace qel
