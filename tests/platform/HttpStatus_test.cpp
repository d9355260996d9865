// Status messages of a download, the announced size of a header line, and the path encoding of
// catalogue addresses.
#include "platform/HttpStatus.h"
#include "platform/UrlPath.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qel {
namespace {

// These checks need no network: text or numbers go in and a value comes out. fContentLength reads
// one line and has three outcomes: a size, -1 for a line that announces none, and
// TContentLengthError for a value that is no whole number. fContentLengthOfHeaders applies the
// same reading line after line until a size or an error turns up. The status messages and the path
// encoding stand apart from that.
TEST(StatusText, EachRangeHasItsMessageWithTheCode) {
    EXPECT_EQ(fStatusText(100), "");
    EXPECT_EQ(fStatusText(200), "");
    EXPECT_EQ(fStatusText(299), "");
    EXPECT_EQ(fStatusText(300), "Súbor nenájdený (300)!");
    EXPECT_EQ(fStatusText(302), "Súbor nenájdený (302)!");
    EXPECT_EQ(fStatusText(399), "Súbor nenájdený (399)!");
    EXPECT_EQ(fStatusText(400), "Stiahnutie neúspešné (400)!");
    EXPECT_EQ(fStatusText(404), "Stiahnutie neúspešné (404)!");
    EXPECT_EQ(fStatusText(499), "Stiahnutie neúspešné (499)!");
    EXPECT_EQ(fStatusText(500), "Server nenájdený (500)!");
    EXPECT_EQ(fStatusText(599), "Server nenájdený (599)!");
    // Codes below 100 and above 599 share one message, so zero and negative numbers get a text
    // too.
    EXPECT_EQ(fStatusText(99), "Neznáma chyba (99)!");
    EXPECT_EQ(fStatusText(0), "Neznáma chyba (0)!");
    EXPECT_EQ(fStatusText(-1), "Neznáma chyba (-1)!");
    EXPECT_EQ(fStatusText(600), "Neznáma chyba (600)!");
}

TEST(UnaskedContentEncoding, NamesACodingOtherThanIdentity) {
    // The header name matches in any case and only as a whole, blanks around name and value are
    // dropped, and an identity or empty value counts as no coding. The walk goes on past identity,
    // so the third case still finds deflate.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"HTTP/1.1 200 OK", "Content-Encoding: gzip"}, "gzip"},
        {{"HTTP/1.1 200 OK", "content-encoding :  br "}, "br"},
        {{"HTTP/1.1 200 OK", "Content-Encoding: identity", "Content-Encoding: deflate"}, "deflate"},
        {{"HTTP/1.1 200 OK", "Content-Encoding: IDENTITY"}, ""},
        {{"HTTP/1.1 200 OK", "Content-Encoding:"}, ""},
        {{"HTTP/1.1 200 OK", "X-Content-Encoding: gzip", "Transfer-Encoding: chunked"}, ""},
        {{"HTTP/1.1 200 OK"}, ""},
    };
    for (const auto& [lines, coding] : cases)
        EXPECT_EQ(fUnaskedContentEncoding(lines), coding) << lines.back();
}

struct TLengthCase {
    const char* name;
    std::string line;
    // The size, or -1 when the line announces none.
    std::int64_t expected;
};

// GoogleTest finds this by the argument's type and shows the name in messages instead of the bytes
// of the struct.
void PrintTo(const TLengthCase& c, std::ostream* os) {
    *os << c.name;
}

class ContentLengthOfLine : public ::testing::TestWithParam<TLengthCase> {};

TEST_P(ContentLengthOfLine, ReadsTheAnnouncedSize) {
    EXPECT_EQ(fContentLength(GetParam().line), GetParam().expected);
}

// The name has to match in case and stand right before the colon, but may be the end of a longer
// name, so X-Content-Length gives 5. A second colon anywhere turns the line into one without a
// size.
INSTANTIATE_TEST_SUITE_P(
    Lines, ContentLengthOfLine,
    ::testing::Values(TLengthCase{"plain", "Content-Length: 1234", 1234},
                      TLengthCase{"no blank", "Content-Length:7", 7},
                      TLengthCase{"blanks and tabs around", "Content-Length: \t 42 \t", 42},
                      TLengthCase{"zero", "Content-Length: 0", 0},
                      TLengthCase{"past 2 GiB", "Content-Length: 5000000000", 5000000000LL},
                      TLengthCase{"largest 64-bit", "Content-Length: 9223372036854775807", INT64_MAX},
                      TLengthCase{"leading zeros", "Content-Length: 0012", 12},
                      TLengthCase{"plus sign", "Content-Length: +12", 12},
                      TLengthCase{"name inside a longer name", "X-Content-Length: 5", 5},
                      TLengthCase{"lower case name", "content-length: 5", -1},
                      TLengthCase{"upper case name", "CONTENT-LENGTH: 5", -1},
                      TLengthCase{"blank before the colon", "Content-Length : 5", -1},
                      TLengthCase{"value with a colon", "Content-Length: 5:6", -1},
                      TLengthCase{"empty piece from a trailing colon", "Content-Length: 5:", -1},
                      TLengthCase{"another header", "Content-Type: text/html", -1},
                      TLengthCase{"status line", "HTTP/1.1 200 OK", -1}, TLengthCase{"empty line", "", -1}),
    [](const auto& param) {
        // Test names may hold only letters, digits and underscores, so "past 2 GiB" becomes
        // "past_2_GiB". The cast is needed because isalnum is undefined for negative char values.
        std::string name = param.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(ContentLength, AValueThatIsNotAWholeNumberIsAnError) {
    // Here the name matches, so the value has to be a number. Missing digits, trailing text, and
    // twenty nines, which do not fit 64 bits, are errors and not -1.
    for (const char* line :
         {"Content-Length: abc", "Content-Length:", "Content-Length:   ", "Content-Length: 12abc",
          "Content-Length: 1 2", "Content-Length: 0x10", "Content-Length: --5", "Content-Length: +",
          "Content-Length: 99999999999999999999", "Content-Length: 1.5"})
        EXPECT_THROW(fContentLength(line), TContentLengthError) << line;
    try {
        fContentLength("Content-Length: abc");
    } catch (const TContentLengthError& error) {
        // The message quotes the value as it stood in the line.
        EXPECT_NE(std::string(error.what()).find("\"abc\""), std::string::npos) << error.what();
    }
}

TEST(ContentLength, HeaderWalkTakesTheFirstLineThatAnnouncesASize) {
    EXPECT_EQ(fContentLengthOfHeaders({}), -1);
    EXPECT_EQ(fContentLengthOfHeaders({"HTTP/1.1 200 OK", "content-length: 9", "Server: x"}), -1);
    // "1:2" has a second colon and is passed over, 30 is taken, and 40 is not looked at.
    EXPECT_EQ(fContentLengthOfHeaders(
                  {"HTTP/1.1 200 OK", "Content-Length: 1:2", "Content-Length: 30", "Content-Length: 40"}),
              30);
    // A bad value ends the walk with the error even when a good line follows.
    EXPECT_THROW(fContentLengthOfHeaders({"Content-Length: x", "Content-Length: 5"}), TContentLengthError);
    // Only "-1" itself reads as "no size", so the walk goes on past it.
    EXPECT_EQ(fContentLengthOfHeaders({"Content-Length: -1", "Content-Length: 8"}), 8);
}

TEST(UrlPathEncoded, BlanksAndNonAsciiOfThePathOnly) {
    // The é is two bytes in UTF-8, C3 and A9, and each is encoded by itself.
    EXPECT_EQ(fUrlPathEncoded("https://example.test/QELWIN/Nové verzie/rob 14.zip"),
              "https://example.test/QELWIN/Nov%C3%A9%20verzie/rob%2014.zip");
    // Already encoded bytes, reserved characters, the port, the query and the fragment stay.
    EXPECT_EQ(fUrlPathEncoded("https://example.test:8443/a%20b/c;d=e/f+g?x=a b&y=é#k l"),
              "https://example.test:8443/a%20b/c;d=e/f+g?x=a b&y=é#k l");
    // The path ends at the "#", so the blank after it stays.
    EXPECT_EQ(fUrlPathEncoded("https://example.test/a b#frag/x y"), "https://example.test/a%20b#frag/x y");
    // This address has no path: the first slash after the host belongs to the query, and the blank
    // behind it must not be encoded.
    EXPECT_EQ(fUrlPathEncoded("https://example.test?q=/a b"), "https://example.test?q=/a b");
    EXPECT_EQ(fUrlPathEncoded("https://example.test"), "https://example.test");
    EXPECT_EQ(fUrlPathEncoded("https://example.test/"), "https://example.test/");
}

} // namespace
} // namespace qel
