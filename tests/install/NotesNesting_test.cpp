// The nesting a page will reach, estimated from its tags, against the depth the parser really
// builds: never below it (a page must not pass and then take the parser long), and close to it
// for the markup real pages use (such a page must not be refused).
#include "install/NotesNesting.h"
#include "support/ParsedDepth.h"

#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qel {
namespace {

std::string fRepeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct TNestingCase {
    const char* name;
    std::string html;
    bool real; // markup of real pages: the estimate must stay close
};

void PrintTo(const TNestingCase& c, std::ostream* os) {
    *os << c.name;
}

class NestingDepth : public ::testing::TestWithParam<TNestingCase> {};

TEST_P(NestingDepth, NeverBelowTheParsersDepthAndCloseToItForRealMarkup) {
    const std::string html = "<!DOCTYPE html><html><body>" + GetParam().html + "</body></html>";
    const std::size_t parsed = test::fParsedDepth(html, test::TDepthCount::BelowBody);
    const std::size_t estimated = fNestingDepth(html, std::numeric_limits<std::size_t>::max());
    // The parsed depth counts a void element, a leaf never kept open, as one more.
    EXPECT_GE(estimated + 1, parsed);
    if (GetParam().real) {
        EXPECT_LE(estimated, parsed + 2);
    } else {
        EXPECT_GT(parsed, 400u); // the case is as deep as meant
        EXPECT_GT(fNestingDepth(html, 100), 100u);
    }
}

const std::size_t kMany = 600;

// Rounds of distinct bold elements closed by their div, each reopened by the text after it.
std::string fFormattingRounds(std::size_t rounds, std::size_t perRound) {
    std::string html;
    for (std::size_t r = 0; r < rounds; ++r) {
        html += "<div>";
        for (std::size_t i = 0; i < perRound; ++i)
            html += "<b class=c" + std::to_string(r * perRound + i) + ">";
        html += "</div>x";
    }
    return html;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, NestingDepth,
    ::testing::Values(
        TNestingCase{"UnclosedListItems", "<ul>" + fRepeated("<li>item <b>bold</b>", kMany) + "</ul>", true},
        TNestingCase{"UnclosedParagraphs", "<div>" + fRepeated("<p>text", kMany) + "</div>", true},
        TNestingCase{"UnclosedCells", "<table>" + fRepeated("<tr><td>a<td>b", kMany) + "</table>", true},
        TNestingCase{"UnclosedDefinitions", "<dl>" + fRepeated("<dt>a<dd>b", kMany) + "</dl>", true},
        TNestingCase{"UnclosedOptions", "<select>" + fRepeated("<option>a", kMany) + "</select>", true},
        TNestingCase{"UnclosedAnchors", fRepeated("<a href=\"/x\">x", kMany), true},
        TNestingCase{"HeadingsClosingEachOther", fRepeated("<h1>a<h2>b", kMany), true},
        TNestingCase{"MisnestedFormatting", fRepeated("<p><b>x<i>y</b>z</i></p>", kMany), true},
        TNestingCase{"FormattingAcrossListItems", "<ul>" + fRepeated("<li><b>x<li>y</b>", kMany) + "</ul>",
                     true},
        TNestingCase{"SvgShapes", "<svg>" + fRepeated("<path d=\"M0 0\"/><g><rect/></g>", kMany) + "</svg>",
                     true},
        TNestingCase{"TagsInCommentsScriptsAndAttributes",
                     fRepeated("<!-- <div> --><script>if (a<b) x = '<div>';</script>"
                               "<textarea><div></textarea><span title=\"<div>\">s</span>",
                               kMany),
                     true},
        TNestingCase{"SectionsOfTheMakersPages",
                     fRepeated("<div id=v14015 class=\"section mcb-section mcb-section\"><div class=wrap>"
                               "<h2>Verzia</h2><ul><li>⦁ Úprava<li>Oprava &amp; tlač</ul><p>Viac<p>"
                               "<img src=/i.png></div></div>",
                               kMany),
                     true},
        TNestingCase{"UnclosedDivs", fRepeated("<div>", kMany), false},
        TNestingCase{"NestedSpans", fRepeated("<span>", kMany) + fRepeated("</span>", kMany), false},
        TNestingCase{"NestedTablesWithoutBodies", fRepeated("<table><tr><td>", kMany / 4), false},
        TNestingCase{"EndTagsStoppedBySpecialElements", fRepeated("<span><div></span>", kMany / 2), false},
        TNestingCase{"SelfClosingDivs", fRepeated("<div/>", kMany), false},
        TNestingCase{"SelfClosingLeavesSvg", fRepeated("<svg><div/>", kMany), false},
        TNestingCase{"FormattingReopenedAfterItsParentCloses", fFormattingRounds(10, 60), false},
        TNestingCase{"UnknownElements", fRepeated("<x-note>", kMany), false},
        TNestingCase{"TitleIgnoredInASelect", "<select><title></select>" + fRepeated("<div>", kMany), false},
        TNestingCase{"EndTagOfAnIntegrationPointBehindADiv",
                     "<svg><foreignObject>" + fRepeated("<div></foreignObject>", kMany), false},
        TNestingCase{"SvgTitleUnderAnSvgElementNamedLikeMath", "<svg><mi><title>" + fRepeated("<div>", kMany),
                     false}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace qel
