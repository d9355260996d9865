// The report's form body: the fields in order, the Uda letter, line ends and the code page.
#include "install/ReportBody.h"
#include "support/ReportSample.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace qel {
namespace {

using test::fSampleReport;
using test::kSampleOdoKey;
using test::kSampleScrambleKey;

// Both keys come from the sample, so the bytes depend on the inputs alone and can be compared with
// fixed text.
std::string fBody(const TReportInputs& inputs) {
    return fReportBody(inputs, kSampleOdoKey, kSampleScrambleKey);
}

TEST(ReportBody, FifteenFieldsInOrderScrambledWhereDueEndingWithCrLf) {
    EXPECT_EQ(fBody(fSampleReport()), test::kSampleBody);
}

// The refusal shows as an exception here, whereas fScramble answers an empty key with an empty
// optional.
TEST(ReportBody, EmptyScrambleKeyIsRefused) {
    EXPECT_THROW(fReportBodyText(fSampleReport(), kSampleOdoKey, ""), std::invalid_argument);
}

// One change to the sample and a piece of the body bytes it must produce.
struct TFragmentCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold just letters,
    // digits and underscores.
    const char* name;
    std::function<void(TReportInputs&)> change;
    // Most fragments run on into the name of the next field. That pins the end of the value too:
    // "&Uda=P&" would not match a longer value beginning with P.
    std::string fragment;
};

void PrintTo(const TFragmentCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportBodyFragment : public testing::TestWithParam<TFragmentCase> {};

// The search proves that the piece is present, not where it stands; the order of the fields rests
// on the comparison with kSampleBody above.
TEST_P(ReportBodyFragment, BodyHoldsTheFragment) {
    // A local copy of the sample, so a change made for one case cannot reach the next.
    TReportInputs inputs = fSampleReport();
    GetParam().change(inputs);
    EXPECT_NE(fBody(inputs).find(GetParam().fragment), std::string::npos) << fBody(inputs);
}

// The field that follows Nav, with the sample's value. Joined to an expected Nav value, it proves
// that nothing stands between the two, not even an added line end. Its 52 characters stay below
// the 76 at which a break would be put in.
const std::string kWin = "&Win=HF5NFB5OKVh6BwMgA1Z6Snl/EVBZey8RJ1MDQUgJbk1lAxFJQBA=";

// Uda is P for exactly "30"; a trailing blank or the letter O in place of the zero gives I. Within
// a value each CR LF, lone LF or lone CR counts as one break, so "e01\n\r\n" holds two. Question
// marks are counted by character, not by byte: the four UTF-8 bytes of the emoji give one. In the
// scrambled cases 57 bytes make 19 groups of four, which is 76 characters and a CR LF; the 58th
// byte adds "Tw==" on a second line, with no break after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportBodyFragment,
    testing::Values(
        TFragmentCase{"empty_organisation_name", [](auto& in) { in.OrgNam.clear(); }, "&Obc=&Com="},
        TFragmentCase{"verdict_30_is_reinstall", [](auto& in) { in.xExc = "30"; }, "&Uda=P&"},
        TFragmentCase{"verdict_29", [](auto& in) { in.xExc = "29"; }, "&Uda=I&"},
        TFragmentCase{"verdict_20", [](auto& in) { in.xExc = "20"; }, "&Uda=I&"},
        TFragmentCase{"verdict_not_a_number", [](auto& in) { in.xExc = "3O"; }, "&Uda=I&"},
        TFragmentCase{"verdict_30_with_blank", [](auto& in) { in.xExc = "30 "; }, "&Uda=I&"},
        TFragmentCase{"verdict_empty", [](auto& in) { in.xExc.clear(); }, "&Uda=I&"},
        TFragmentCase{"lf_cr_and_crlf_in_a_value_become_crlf",
                      [](auto& in) { in.Nav = "e01\nd01\ri01\r\ns01"; },
                      "&Nav=e01\r\nd01\r\ni01\r\ns01" + kWin},
        TFragmentCase{"empty_lines_in_a_value_stay", [](auto& in) { in.Nav = "e01\n\r\n"; },
                      "&Nav=e01\r\n\r\n" + kWin},
        TFragmentCase{"a_last_value_ending_with_a_break_gets_no_second_one", [](auto& in) { in.Raf = "X\n"; },
                      "&Raf=X\r\n"},
        TFragmentCase{"values_are_not_percent_encoded", [](auto& in) { in.Cpu = "A&B=C+D/E%20"; },
                      "&Cpu=A&B=C+D/E%20&Ram="},
        TFragmentCase{"slovak_letters_in_windows_1250", [](auto& in) { in.Nav = "ľšťžýáíéúäôň"; },
                      "&Nav=\xBE\x9A\x9D\x9E\xFD\xE1\xED\xE9\xFA\xE4\xF4\xF2&Win="},
        TFragmentCase{"characters_outside_the_code_page_become_question_marks",
                      [](auto& in) { in.Cpu = "CPU 中文 \xF0\x9F\x98\x80 €"; }, "&Cpu=CPU ?? ? \x80&Ram="},
        TFragmentCase{"bytes_that_are_not_utf8_become_question_marks",
                      [](auto& in) {
                          // The literal is split because a hex escape takes every hex digit that
                          // follows: "\xFFb" would be read as one number. 0xFF can never occur in
                          // UTF-8, and 0xC3 opens a two-byte character that is cut off here.
                          in.Res = "a\xFF"
                                   "b\xC3";
                      },
                      "&Res=a?b?&Cpu="},
        // 57 bytes fill one Base64 line exactly: its CR LF stays a single line end.
        TFragmentCase{"scrambled_value_of_one_full_line", [](auto& in) { in.Com = std::string(57, 'x'); },
                      "&Com=M09bCAlBIgAzT1sICUEiADNPWwgJQSIAM09bCAlBIgAzT1sICUEiADNPWwgJQSIAM09bCAlBIgAz"
                      "\r\n&Age="},
        TFragmentCase{"scrambled_value_past_one_line", [](auto& in) { in.Com = std::string(58, 'x'); },
                      "&Com=M09bCAlBIgAzT1sICUEiADNPWwgJQSIAM09bCAlBIgAzT1sICUEiADNPWwgJQSIAM09bCAlBIgAz"
                      "\r\nTw==&Age="}),
    [](const auto& param) { return std::string(param.param.name); });

struct TLinesCase {
    const char* name;
    std::string text;
    std::string lines;
};

void PrintTo(const TLinesCase& c, std::ostream* os) {
    *os << c.name;
}

class CrLfLines : public testing::TestWithParam<TLinesCase> {};

// Calls fCrLfLines by itself, so these rules hold without a report around the text.
TEST_P(CrLfLines, EveryLineEndsWithCrLf) {
    EXPECT_EQ(fCrLfLines(GetParam().text), GetParam().lines);
}

// A last line without a break receives one, unlike a field value in the middle of the body, while
// empty text stays empty. Only CR directly followed by LF is a single break: "a\n\rb" therefore
// has an empty line between a and b, and in "a\r\r\nb" the first CR counts alone and the second
// pairs with the LF.
INSTANTIATE_TEST_SUITE_P(Cases, CrLfLines,
                         testing::Values(TLinesCase{"empty", "", ""}, TLinesCase{"one_line", "a", "a\r\n"},
                                         TLinesCase{"ended_by_crlf", "a\r\n", "a\r\n"},
                                         TLinesCase{"ended_by_cr", "a\r", "a\r\n"},
                                         TLinesCase{"lf_cr_is_two_breaks", "a\n\rb", "a\r\n\r\nb\r\n"},
                                         TLinesCase{"cr_cr_lf_is_two_breaks", "a\r\r\nb", "a\r\n\r\nb\r\n"},
                                         TLinesCase{"only_a_break", "\n", "\r\n"}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace qel
