/*
 * Checks the inner HTML written back from a parsed page and the list of body elements that
 * TNotesDocument offers by index. Most markup cases parse a small page, find the element with id
 * "s" and compare its inner HTML with the expected text, so parser and serializer are tested
 * together. The deep nesting case instead calls Gumbo itself with an arena as its allocator and
 * hands the node straight to fInnerHtml. The last cases check which elements are listed, and in
 * what order.
 */
#include "install/HtmlSerialize.h"
#include "install/NotesArena.h"
#include "install/NotesDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace qel {
namespace {

// The inner HTML of the element with id "s" in the page.
std::optional<std::string> fInnerOf(const std::string& html) {
    const TNotesDocument document = TNotesDocument::fParse(html, "utf-8");
    for (std::size_t i = 0; i < document.fLength(); ++i)
        if (document.fId(i) == "s") return document.fInnerHtml(i);
    // Kept apart from an empty string, so an element that was not found cannot pass for one
    // without content.
    return std::nullopt;
}

struct TSerializeCase {
    // Used in the test's name, so only letters and digits, and no name twice.
    const char* name;
    const char* html;
    const char* expected; // as browsers serialize the same markup
};

void PrintTo(const TSerializeCase& c, std::ostream* os) {
    *os << c.name;
}

class InnerHtml : public ::testing::TestWithParam<TSerializeCase> {};

TEST_P(InnerHtml, SerializesTheParsedTree) {
    EXPECT_EQ(fInnerOf(GetParam().html), GetParam().expected);
}

// The expected text shows the tree, not the source. In "<b>1<i>2</b>3</i>" the end of b also
// closes i, which is opened again for the 3, giving "<b>1<i>2</i></b><i>3</i>". Text is escaped
// anew, with a no-break space written as &nbsp; and quotes left alone, while in attributes the
// quotes become &quot;. Script and style content is written as it stands, since a parser reads no
// entities there; a textarea's content is escaped.
INSTANTIATE_TEST_SUITE_P(
    Markup, InnerHtml,
    ::testing::Values(
        TSerializeCase{"ImplicitlyClosedParagraphs", "<div id=s><p>one<p>two</div>", "<p>one</p><p>two</p>"},
        TSerializeCase{"ImplicitlyClosedListItems", "<ul id=s><li>a<li>b</ul>", "<li>a</li><li>b</li>"},
        TSerializeCase{"ParagraphClosedByABlock", "<div id=s><p>text<div>block</div></div>",
                       "<p>text</p><div>block</div>"},
        TSerializeCase{"UnclosedAtTheEnd", "<div id=s><span>open", "<span>open</span>"},
        TSerializeCase{"MisnestedInline", "<div id=s><b>1<i>2</b>3</i></div>", "<b>1<i>2</i></b><i>3</i>"},
        TSerializeCase{"MisnestedBlockInInline", "<div id=s><b>x<p>y</b>z</p></div>",
                       "<b>x</b><p><b>y</b>z</p>"},
        TSerializeCase{"StrayEndTagOfParagraph", "<div id=s>a</p>b</div>", "a<p></p>b"},
        TSerializeCase{"TableRowsGetTheirBody", "<div id=s><table><tr><td>1<td>2</table></div>",
                       "<table><tbody><tr><td>1</td><td>2</td></tr></tbody></table>"},
        TSerializeCase{"VoidElementsHaveNoEndTag", "<div id=s>a<br>b<img src=x.png><hr/></div>",
                       "a<br>b<img src=\"x.png\"><hr>"},
        TSerializeCase{"TextEscaped", "<div id=s>a &lt; b &amp; c&nbsp;d &gt; \"q\"</div>",
                       "a &lt; b &amp; c&nbsp;d &gt; \"q\""},
        TSerializeCase{"AttributeEscaped", "<div id=s><a title='x \"<y>\" &amp; &nbsp;'>t</a></div>",
                       "<a title=\"x &quot;&lt;y&gt;&quot; &amp; &nbsp;\">t</a>"},
        TSerializeCase{"RawTextKept",
                       "<div id=s><script>if (a < b && c) x = '&amp;';</script><style>p>a{}</style></div>",
                       "<script>if (a < b && c) x = '&amp;';</script><style>p>a{}</style>"},
        TSerializeCase{"EscapableRawTextEscaped", "<div id=s><textarea>a<b &amp;</textarea></div>",
                       "<textarea>a&lt;b &amp;</textarea>"},
        TSerializeCase{"Comment", "<div id=s>a<!-- note -->b</div>", "a<!-- note -->b"},
        TSerializeCase{"NamesInLowerCase", "<DIV ID=s><A HREF=\"#x\" Target=_blank>t</A></DIV>",
                       "<a href=\"#x\" target=\"_blank\">t</a>"},
        TSerializeCase{"UnknownElement", "<div id=s><My-Tag Foo=1>t</My-Tag></div>",
                       "<my-tag foo=\"1\">t</my-tag>"},
        TSerializeCase{"TemplateContents", "<div id=s><template><p>t</template></div>",
                       "<template><p>t</p></template>"},
        TSerializeCase{
            "SvgNamesInTheirCase",
            "<div id=s><svg viewBox=\"0 0 1 1\"><foreignObject><p>x</p></foreignObject><path/></svg></div>",
            "<svg viewBox=\"0 0 1 1\"><foreignObject><p>x</p></foreignObject><path></path></svg>"},
        TSerializeCase{"NamespacedAttribute", "<div id=s><svg><a xlink:href=\"#a\"></a></svg></div>",
                       "<svg><a xlink:href=\"#a\"></a></svg>"},
        TSerializeCase{"NonAsciiText", "<div id=s>Čakajte ⦁ ok</div>", "Čakajte ⦁ ok"}),
    [](const auto& param) { return std::string(param.param.name); });

// A tree far deeper than a page may reach: parsed into an arena it is released without a walk, and
// serialized without recursion, nested no deeper than the cap.
TEST(InnerHtml, DeepNestingNeedsNoStackAndIsFlattenedPastTheCap) {
    // Deep enough that one call frame for each level would be likely to overflow a usual stack.
    constexpr std::size_t kDepth = 300000;
    std::string html = "<div id=s>";
    for (std::size_t i = 0; i < kDepth; ++i)
        html += "<span>";
    html += "x</div>";
    // Holds the memory of the whole parse, so it must outlive the output and every node used
    // below.
    TNotesArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &TNotesArena::fAllocateFor;
    options.deallocator = &TNotesArena::pDeallocateFor;
    options.userdata = &arena;
    // No parse errors are kept; the spans are left open on purpose.
    options.max_errors = 0;
    const GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    // The parser supplies html, head and body even when the markup has none, so the root's child 0
    // is the head and child 1 the body. The div comes first in the input and is therefore the
    // body's first child.
    const GumboNode* body = static_cast<const GumboNode*>(output->root->v.element.children.data[1]);
    const GumboNode& section = *static_cast<const GumboNode*>(body->v.element.children.data[0]);
    std::string expected;
    // Spans past the cap lose their tags but not their content, so the x still appears once,
    // inside the innermost span that is written.
    for (std::size_t i = 0; i < kInnerHtmlDepthCap; ++i)
        expected += "<span>";
    expected += "x";
    for (std::size_t i = 0; i < kInnerHtmlDepthCap; ++i)
        expected += "</span>";
    EXPECT_EQ(fInnerHtml(section), expected);
}

TEST(InnerHtml, StopsOnceLongerThanItsLimit) {
    const TNotesDocument document =
        TNotesDocument::fParse("<div id=s><p>" + std::string(1000, 'a') + "</p><p>b</p><p>c</p></div>", "");
    const std::string whole = document.fInnerHtml(0);
    // The whole is 1023 characters: 1007 for the first paragraph and 8 for each of the others. A
    // limit of exactly that length cuts nothing.
    EXPECT_EQ(document.fInnerHtml(0, whole.size()), whole);
    const std::string cut = document.fInnerHtml(0, 500);
    // The limit is checked between pieces and not within them, so the result passes 500 before it
    // stops. A result longer than the limit thus tells the caller that the markup did not fit.
    EXPECT_GT(cut.size(), 500u);
    EXPECT_LT(cut.size(), whole.size());
    EXPECT_TRUE(whole.starts_with(cut));
}

TEST(BodyAll, ElementsOfTheBodyInDocumentOrder) {
    // The head's elements must not be listed. The paragraph after the body's end tag must be,
    // since the parser still puts it into the body.
    const TNotesDocument document = TNotesDocument::fParse(
        "<!DOCTYPE html><html><head><title>t</title><script>var a;</script><meta id=h></head>"
        "<body><div id=a><span id=b></span></div><p id=c class='k l'><template><i id=hidden></i></template>"
        "</body><p id=late>",
        "");
    std::string ids;
    // The comma after each id makes an element without one visible as an empty place.
    for (std::size_t i = 0; i < document.fLength(); ++i)
        ids += std::string(document.fId(i)) + ",";
    EXPECT_EQ(ids, "a,b,c,,late,"); // the template itself, without id, but not its contents
    EXPECT_EQ(document.fClassName(2), "k l");
    EXPECT_EQ(document.fClassName(0), "");
}

TEST(BodyAll, EmptyForAFailedFetchAndForAPageWithoutElements) {
    EXPECT_EQ(TNotesDocument().fLength(), 0u);
    EXPECT_EQ(TNotesDocument::fParse("", "").fLength(), 0u);
    // The body exists here but holds only a text node, and text is not counted.
    EXPECT_EQ(TNotesDocument::fParse("just text", "").fLength(), 0u);
}

TEST(BodyAll, FramesetStandsInForTheBody) {
    const TNotesDocument document =
        TNotesDocument::fParse("<html><frameset><frame id=f src=a.html></frameset></html>", "");
    // The frameset itself is not listed, just as the body is not; index 0 is the frame inside it.
    ASSERT_EQ(document.fLength(), 1u);
    EXPECT_EQ(document.fId(0), "f");
}

} // namespace
} // namespace qel
