/*
 * Checks how the bytes of a page become UTF-8 text: which encoding is chosen, and what the decoder
 * makes of the bytes then. The page cases go through TNotesDocument::fParse, which takes the bytes
 * and the charset of the response and reports the encoding it settled on. The helpers for the
 * Content-Type value, for the encoding labels and for plain decoding are then tried directly, so a
 * failing page case can be traced to its step.
 */
#include "install/HtmlDecode.h"
#include "install/NotesDocument.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace qel {
namespace {

struct TDecodeCase {
    // Becomes part of the test's name, so it has to be unique in the list and hold only letters
    // and digits.
    const char* name;
    std::string bytes; // the page's body holds <p id=s>...</p>
    // Empty when the response named no charset, which leaves the choice to the page.
    const char* responseCharset;
    // The canonical spelling, not the label as written: cp1250 is reported as windows-1250.
    const char* encoding;
    const char* text; // inner HTML of the element, UTF-8
};

void PrintTo(const TDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class PageDecoding : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(PageDecoding, ReadsThePageInTheRightEncoding) {
    const TNotesDocument document = TNotesDocument::fParse(GetParam().bytes, GetParam().responseCharset);
    EXPECT_EQ(document.fEncoding(), GetParam().encoding);
    // Stops the test here when no element was found, as the lines below read element 0.
    ASSERT_GE(document.fLength(), 1u);
    EXPECT_EQ(document.fId(0), "s");
    EXPECT_EQ(document.fInnerHtml(0), GetParam().text);
}

const std::string kHead1250 = "<html><head><meta charset=windows-1250></head><body>";
const std::string kHeadUtf8 = "<html><head><meta charset=\"utf-8\"></head><body>";
// "Čakajte ľ" in windows-1250 and in UTF-8
const std::string kText1250 = "\xC8"
                              "akajte \xBE";
const std::string kTextUtf8 = "Čakajte ľ";

// The response's charset wins over the meta element, the meta element over a look at the bytes,
// and bytes that are not valid UTF-8 are taken as windows-1250. For example, C5 BE is valid UTF-8
// for one letter, yet with a windows-1250 meta it gives the two letters Ĺľ. In the template case
// B5 must come out as µ; obeying the ignored meta would give ľ. In damaged UTF-8, C4 lacks its
// second byte: it alone becomes U+FFFD, and the b after it is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageDecoding,
    ::testing::Values(
        TDecodeCase{"ResponseCharsetFirst", kHeadUtf8 + "<p id=s>" + kText1250, "windows-1250",
                    "windows-1250", "Čakajte ľ"},
        TDecodeCase{"ResponseCharsetQuotedLabelInAnyCase", "<p id=s>" + kTextUtf8, " UTF-8 ", "UTF-8",
                    "Čakajte ľ"},
        TDecodeCase{"MetaCharsetWithoutResponseCharset", kHead1250 + "<p id=s>" + kText1250, "",
                    "windows-1250", "Čakajte ľ"},
        TDecodeCase{"MetaHttpEquiv",
                    "<meta http-equiv=Content-Type content='text/html; charset=cp1250'><p id=s>" + kText1250,
                    "", "windows-1250", "Čakajte ľ"},
        TDecodeCase{"MetaAgainstValidUtf8",
                    kHead1250 + "<p id=s>"
                                "\xC5\xBE",
                    "", "windows-1250", "Ĺľ"},
        TDecodeCase{"UnknownResponseCharsetFallsToMeta", kHead1250 + "<p id=s>" + kText1250, "x-nonsense",
                    "windows-1250", "Čakajte ľ"},
        TDecodeCase{"NeitherValidUtf8", "<p id=s>" + kTextUtf8, "", "UTF-8", "Čakajte ľ"},
        TDecodeCase{"NeitherOtherBytes", "<p id=s>" + kText1250, "", "windows-1250", "Čakajte ľ"},
        TDecodeCase{"MetaOfUtf16MeansUtf8", "<meta charset=utf-16le><p id=s>" + kTextUtf8, "", "UTF-8",
                    "Čakajte ľ"},
        TDecodeCase{"MetaInsideTemplateIgnored",
                    "<head><template><meta charset=iso-8859-2></template></head><p id=s>\xB5", "",
                    "windows-1250", "µ"},
        // ISO-8859-2 holds ľ at 0xB5 where windows-1250 has µ.
        TDecodeCase{"OtherEncodingThroughTheSystemConverter", "<p id=s>\xB5", "iso-8859-2", "ISO-8859-2",
                    "ľ"},
        TDecodeCase{"DamagedUtf8Replaced",
                    "<p id=s>a\xC4"
                    "b",
                    "utf-8", "UTF-8",
                    "a\xEF\xBF\xBD"
                    "b"},
        TDecodeCase{"ByteOrderMarkDropped", "\xEF\xBB\xBF<p id=s>" + kTextUtf8, "", "UTF-8", "Čakajte ľ"}),
    [](const auto& param) { return std::string(param.param.name); });

// An empty charset is the expected result both for a value without one and for a malformed one.
struct TContentTypeCase {
    const char* value;
    const char* charset;
};

class ContentTypeCharset : public ::testing::TestWithParam<TContentTypeCase> {};

TEST_P(ContentTypeCharset, NamesTheCharset) {
    EXPECT_EQ(fCharsetInContentType(GetParam().value), GetParam().charset);
}

// The charset keeps its letter case and loses its quotes and the spaces around it. A parameter
// that merely begins with the word, such as charsetx, is passed over and the search goes on to the
// next; a quote that never closes gives nothing.
INSTANTIATE_TEST_SUITE_P(Values, ContentTypeCharset,
                         ::testing::Values(TContentTypeCase{"text/html; charset=UTF-8", "UTF-8"},
                                           TContentTypeCase{"text/html;Charset=\"windows-1250\";x=y",
                                                            "windows-1250"},
                                           TContentTypeCase{"text/html; charset = 'cp1250' ", "cp1250"},
                                           TContentTypeCase{"text/html; charset=utf-8; q=1", "utf-8"},
                                           TContentTypeCase{"text/html; charsetx; charset=a", "a"},
                                           TContentTypeCase{"text/html", ""},
                                           TContentTypeCase{"text/html; charset=\"unterminated", ""},
                                           TContentTypeCase{"text/html; charset=", ""}));

TEST(DecodeAs, UnassignedBytesOfWindows1250AreTheirControlCharacters) {
    // Byte 81 becomes U+0081, which is C2 81 in UTF-8, so no byte is lost or replaced. The
    // literals are split because a hex escape takes in every hex digit after it, and the b would
    // be read as part of the number.
    EXPECT_EQ(fDecodeAs("a\x81"
                        "b\x98",
                        "windows-1250"),
              "a\xC2\x81"
              "b\xC2\x98");
}

TEST(EncodingOfLabel, KnownLabelsAndUnknownOnes) {
    EXPECT_EQ(fEncodingOfLabel("utf8"), "UTF-8");
    EXPECT_EQ(fEncodingOfLabel("Windows-1250"), "windows-1250");
    EXPECT_EQ(fEncodingOfLabel("x-cp1250"), "windows-1250");
    EXPECT_EQ(fEncodingOfLabel("iso-8859-2"), "ISO-8859-2");
    // No value, rather than a default encoding, so the caller can go on to its next source, as the
    // page with an unknown response charset does.
    EXPECT_EQ(fEncodingOfLabel(""), std::nullopt);
    EXPECT_EQ(fEncodingOfLabel("no-such-charset"), std::nullopt);
}

} // namespace
} // namespace qel
