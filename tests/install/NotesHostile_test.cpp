// Notes pages a hostile server sends: each ends in a page that did not load or in the error page,
// never in a crash, a parse of minutes or a page of hundreds of megabytes.
#include "install/HtmlSerialize.h"
#include "install/NotesDocument.h"
#include "install/NotesNesting.h"
#include "install/NotesPage.h"
#include "install/NotesSections.h"
#include "support/ParsedDepth.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <gumbo.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qel {
namespace {

const char* const kSectionStart = "<div id=\"v14015\" class=\"section mcb-section mcb-section\">";

std::string fRepeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string fPage(const std::string& body) {
    return "<!DOCTYPE html><html><body>" + body + "</body></html>";
}

struct TRefusedCase {
    const char* name;
    std::function<std::string()> page;
};

void PrintTo(const TRefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedPage : public ::testing::TestWithParam<TRefusedCase> {};

// Parsed, the first two would nest thousands of levels deep for the view and the tree's release;
// the last would take the parser minutes. None is parsed.
TEST_P(RefusedPage, IsNotParsedAndHasNoElements) {
    const std::string page = GetParam().page();
    const TNotesDocument document = TNotesDocument::fParse(page, "");
    EXPECT_TRUE(document.fRefused());
    EXPECT_EQ(document.fLength(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedPage,
    ::testing::Values(
        TRefusedCase{"NestedTables3000",
                     [] {
                         return fPage(kSectionStart + fRepeated("<table><tr><td>", 3000) + "deep" +
                                      fRepeated("</td></tr></table>", 3000) + "</div>");
                     }},
        TRefusedCase{"NestedSpans300000",
                     [] { return fPage(fRepeated("<span>", 300000) + "x" + fRepeated("</span>", 300000)); }},
        TRefusedCase{"UnclosedDivs200000", [] { return fPage(fRepeated("<div>", 200000)); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(HostileSection, NestingUnderTheParsersCapIsFlattenedForTheView) {
    const std::size_t levels = 120; // four elements a level: table, its body, row and cell
    const std::string page =
        fPage(kSectionStart + fRepeated("<table><tr><td>", levels) + "<script>x<b>y</b></script>deep" +
              fRepeated("</td></tr></table>", levels) + "</div>");
    const TNotesDocument document = TNotesDocument::fParse(page, "");
    ASSERT_FALSE(document.fRefused());
    ASSERT_EQ(document.fId(0), "v14015");
    const std::string inner = document.fInnerHtml(0);
    // The page's html and body hold the section's contents.
    EXPECT_EQ(test::fParsedDepth(inner, test::TDepthCount::WholeDocument), kInnerHtmlDepthCap + 2);
    // Past the cap a script's text is only text: without its tags it must not read as markup.
    EXPECT_NE(inner.find("x&lt;b&gt;y&lt;/b&gt;deep"), std::string::npos);
    EXPECT_EQ(inner.find("<script>"), std::string::npos);
}

TEST(HostileSection, NestedSectionsAroundABigParagraphAreTheFinalPagesError) {
    // 300 sections, each of a version the update brings, each holding all inner ones and the
    // paragraph: taken whole they would make a page of 600 MB.
    const std::size_t sections = 300;
    std::string body;
    for (std::size_t i = 0; i < sections; ++i)
        body += "<div id=\"v1" + std::to_string(4000 + i) + "\" class=\"section mcb-section mcb-section\">";
    body += "<p>" + std::string(2 << 20, 'x') + "</p>" + fRepeated("</div>", sections);
    const TNotesDocument document = TNotesDocument::fParse(fPage(body), "");
    ASSERT_FALSE(document.fRefused());

    TNotesValues values;
    values.xNam = "Robot";
    values.xIde = values.xRei = values.xpIde = "ROB10";
    values.xRev = values.xpVer = "10000";
    values.xVer = "19999";
    values.xExc = "20";
    std::vector<std::string> buffer;
    TSectionWalk walk(values, 0, buffer);
    walk.pDocumentWalk(document);
    EXPECT_GT(fPageBufferBytes(buffer), kNotesPageTextCap);
    EXPECT_LE(fPageBufferBytes(buffer), kNotesPageTextCap + 8);

    test::TTempDir dir;
    dir.write("qel_ver.html", "<p>notes of an earlier update</p>");
    std::string errors, nav;
    const TFinalPage shown =
        fFinalPageShow(values, dir.folder(), buffer, walk.fLastShownVersion(), errors, nav);
    EXPECT_FALSE(shown.notesShown);
    EXPECT_EQ(nav, "e03");
    EXPECT_EQ(errors, "Chyba pri načítaní finálnej stránky " + dir.folder() + "qel_ver.html ...");
    EXPECT_EQ(shown.page.path, dir.folder() + "qel_ver_err.html");
    EXPECT_FALSE(std::filesystem::exists(dir.folder() + "qel_ver.html"));
}

TEST(HostileSection, ASectionAtTheCapIsKeptAndOneByteMoreIsNot) {
    TNotesValues values;
    values.xRev = values.xpVer = "14010";
    values.xVer = "14015";
    values.xExc = "20";
    for (const std::size_t size : {kNotesPageTextCap - 2, kNotesPageTextCap - 1}) {
        std::vector<std::string> buffer;
        TSectionWalk walk(values, 0, buffer);
        std::size_t asked = 0;
        walk.pSectionTake("v14015", "section mcb-section mcb-section", [&](std::size_t byteLimit) {
            asked = byteLimit;
            return std::string(size, 'x');
        });
        EXPECT_EQ(asked, kNotesPageTextCap);
        ASSERT_EQ(buffer.size(), 1u);
        EXPECT_EQ(fPageBufferBytes(buffer) > kNotesPageTextCap, size == kNotesPageTextCap - 1) << size;
        // Past the cap the buffer takes nothing more.
        walk.pSectionTake("v14014", "section mcb-section mcb-section",
                          [](std::size_t byteLimit) { return std::string(byteLimit + 1, 'y'); });
        EXPECT_LE(fPageBufferBytes(buffer), kNotesPageTextCap + 8) << size;
    }
}

} // namespace
} // namespace qel
