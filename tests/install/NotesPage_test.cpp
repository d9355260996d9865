/*
 * Checks the last step of showing the notes: the caption, the bytes of the page and the choice of
 * the page that reaches the view. The show tests go down a chain: the notes page if it can be
 * written, else an error page, else the error's HTML with no file behind it. The texts in memory
 * are UTF-8 while the files are compared as windows-1250 bytes, so some tests state one text in
 * both forms. The errors and nav strings are passed in and changed by the calls, which is why some
 * tests fill them with an earlier failure first.
 */
#include "install/NotesPage.h"
#include "install/NotesSections.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace qel {
namespace {

using test::TTempDir;

// Pure ASCII, so the same literal matches both the windows-1250 file and UTF-8 text. It stops just
// before the h4 line that carries the errors.
const std::string kErrorPage1250Head = "<html>\r\n  <head><meta charset=\"Win-1250\"></head>\r\n  <body>\r\n";

TNotesValues fValues() {
    TNotesValues v;
    v.xNam = "Robot";
    v.xVer = "14015";
    return v;
}

struct TCaptionCase {
    const char* lastShown;
    const char* caption;
};

class FinalCaption : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(FinalCaption, ShowsTheRangeOnlyWhenOlderVersionsWereShown) {
    EXPECT_EQ(fFinalCaption(fValues(), GetParam().lastShown), GetParam().caption);
}

// The range appears only when the last shown version is neither empty nor the offered one: "14015"
// equals xVer and gives a single version, "14011" gives "v14015 .. v14011".
INSTANTIATE_TEST_SUITE_P(Cases, FinalCaption,
                         ::testing::Values(TCaptionCase{"", "Popis - Robot v14015"},
                                           TCaptionCase{"14015", "Popis - Robot v14015"},
                                           TCaptionCase{"14011", "Popis - Robot v14015 .. v14011"}));

TEST(NotesPageBytes, OneSectionALineInWindows1250WithReferencesForTheRest) {
    // The three entries cover the conversions. The sign ⦁ followed by a blank becomes the bullet
    // byte 95, but before "x" it stays a numeric reference, as does the arrow. The lone line feed
    // inside the pre element becomes CR LF, like the end of each entry.
    const std::vector<std::string> buffer{"<p>⦁ Čakajte</p>", "<pre>a\nb</pre>", "⦁x → ok"};
    // The literal is split after \xC8 because a hex escape takes in every hex digit that follows,
    // and the "a" of "akajte" is one.
    EXPECT_EQ(fNotesPageBytes(buffer), "<p>\x95 \xC8"
                                       "akajte</p>\r\n"
                                       "<pre>a\r\nb</pre>\r\n"
                                       "&#10625;x &#8594; ok\r\n");
}

TEST(FinalPageShow, WritesTheSectionsOverAnEarlierPage) {
    TTempDir dir;
    dir.write("qel_ver.html", "<p>notes of another agenda</p>");
    std::string errors, nav;
    const TFinalPage shown = fFinalPageShow(fValues(), dir.folder(), {"<h2>14.0.1.5</h2>", "<h2>Úprava</h2>"},
                                            "14014", errors, nav);
    EXPECT_EQ(shown.caption, "Popis - Robot v14015 .. v14014");
    EXPECT_TRUE(shown.notesShown);
    EXPECT_EQ(shown.page.path, dir.folder() + "qel_ver.html");
    // The returned HTML stays UTF-8, while the file read below holds Ú as the single byte DA.
    EXPECT_EQ(shown.page.html, "<h2>14.0.1.5</h2>\r\n<h2>Úprava</h2>\r\n");
    EXPECT_EQ(dir.read("qel_ver.html"), "<h2>14.0.1.5</h2>\r\n<h2>\xDAprava</h2>\r\n");
    EXPECT_EQ(errors, "");
    EXPECT_EQ(nav, "");
}

// With no sections there is nothing to show, so the earlier page must go as well: left in place,
// it would still hold the notes of another agenda.
TEST(FinalPageShow, EmptyBufferShowsTheErrorPageAndRemovesTheEarlierPage) {
    TTempDir dir;
    dir.write("qel_ver.html", "<p>notes of another agenda</p>");
    std::string errors, nav;
    const TFinalPage shown = fFinalPageShow(fValues(), dir.folder(), {}, "", errors, nav);
    EXPECT_FALSE(shown.notesShown);
    EXPECT_FALSE(dir.exists("qel_ver.html"));
    EXPECT_EQ(shown.page.path, dir.folder() + "qel_ver_err.html");
    EXPECT_EQ(errors, "Požadovanú stránku sa nepodarilo zobraziť ...");
    EXPECT_EQ(dir.read("qel_ver_err.html"), kErrorPage1250Head +
                                                "    <h4>Po\x9E"
                                                "adovan\xFA str\xE1nku sa nepodarilo zobrazi\x9D ...</h4>\r\n"
                                                "  </body>\r\n</html>\r\n");
    EXPECT_NE(shown.page.html.find("<h4>Požadovanú stránku sa nepodarilo zobraziť ...</h4>"),
              std::string::npos);
}

TEST(FinalPageShow, UnwritableNotesPageIsTheFinalPagesNavigateError) {
    TTempDir dir;
    // A folder with content in place of the page file can be neither removed nor replaced.
    dir.write("qel_ver.html/keep", "x");
    // Both strings come in with an older failure recorded. The new message is joined to the old
    // one with a br tag and the new mark follows the old one directly, giving "e02e03".
    std::string errors = "Chyba pri načítaní stránky starších verzií https://qel.test/rob/old ...";
    std::string nav = "e02";
    const TFinalPage shown = fFinalPageShow(fValues(), dir.folder(), {"<h2>14.0.1.5</h2>"}, "", errors, nav);
    const std::string path = dir.folder() + "qel_ver.html";
    EXPECT_FALSE(shown.notesShown);
    EXPECT_EQ(nav, "e02e03");
    EXPECT_EQ(errors, "Chyba pri načítaní stránky starších verzií https://qel.test/rob/old ...<br>"
                      "Chyba pri načítaní finálnej stránky " +
                          path + " ...");
    EXPECT_EQ(shown.page.path, dir.folder() + "qel_ver_err.html");
    // The error page shows the whole joined text, the older failure included.
    EXPECT_NE(shown.page.html.find(errors), std::string::npos);
}

TEST(FinalPageShow, NeitherPageWritableShowsTheErrorStraightInTheView) {
    TTempDir dir;
    // The folder is never created, so neither the notes page nor the error page can be written
    // into it.
    const std::string folder = dir.folder() + "missing/";
    std::string errors, nav;
    const TFinalPage shown = fFinalPageShow(fValues(), folder, {"<h2>14.0.1.5</h2>"}, "", errors, nav);
    EXPECT_FALSE(shown.notesShown);
    EXPECT_EQ(nav, "e03");
    // An empty path tells the caller that no file stands behind the page and the HTML itself has
    // to be shown. The failed error page adds no mark of its own, so nav holds just "e03".
    EXPECT_EQ(shown.page.path, "");
    EXPECT_EQ(shown.page.html, "<html>\r\n  <head><meta charset=\"Win-1250\"></head>\r\n  <body>\r\n"
                               "    <h4>Chyba pri načítaní finálnej stránky " +
                                   folder +
                                   "qel_ver.html ...</h4>\r\n"
                                   "  </body>\r\n</html>\r\n");
}

TEST(ErrorPageShow, KeepsTheErrorsAndWritesWhatTheCodePageLacksAsReferences) {
    TTempDir dir;
    std::string errors = "Chyba pri načítaní stránky aktuálnych verzií https://qel.test/→ ...";
    const TLocalPage page = fErrorPageShow(dir.folder(), errors);
    // Slovak letters become single bytes, but the arrow has no place in windows-1250 and is
    // written as a reference. The returned HTML carries the same reference.
    EXPECT_EQ(dir.read("qel_ver_err.html"),
              kErrorPage1250Head + "    <h4>Chyba pri na\xE8\xEDtan\xED str\xE1nky aktu\xE1lnych verzi\xED "
                                   "https://qel.test/&#8594; ...</h4>\r\n  </body>\r\n</html>\r\n");
    EXPECT_NE(page.html.find("https://qel.test/&#8594; ..."), std::string::npos);
}

struct TNavigateCase {
    const char* name;
    TNotesBrowser browser;
    bool koniecStartu;
    const char* errors;
    const char* newErrors;
    // The mark expected to be added to nav, not the whole of nav after the call.
    const char* nav;
    bool errorPage;
};

void PrintTo(const TNavigateCase& c, std::ostream* os) {
    *os << c.name;
}

class NavigateError : public ::testing::TestWithParam<TNavigateCase> {};

TEST_P(NavigateError, RecordsTheFailureOfItsBrowser) {
    std::string errors = GetParam().errors;
    // The starting "p" proves that the mark is appended and does not replace what was there.
    std::string nav = "p";
    EXPECT_EQ(fNavigateError(GetParam().browser, "U", GetParam().koniecStartu, errors, nav),
              GetParam().errorPage);
    EXPECT_EQ(errors, GetParam().newErrors);
    EXPECT_EQ(nav, std::string("p") + GetParam().nav);
}

// The first failure gets no br tag because errors is still empty, and the next two are joined to
// "A". Once koniecStartu is set, a failure in the Final browser drops "A", records "e04" and
// returns true, which asks for the error page.
INSTANTIATE_TEST_SUITE_P(
    Table, NavigateError,
    ::testing::Values(TNavigateCase{"CurrentPage", TNotesBrowser::Akt, false, "",
                                    "Chyba pri načítaní stránky aktuálnych verzií U ...", "e01", false},
                      TNavigateCase{"OlderPageAfterCurrent", TNotesBrowser::Old, false, "A",
                                    "A<br>Chyba pri načítaní stránky starších verzií U ...", "e02", false},
                      TNavigateCase{"FinalPageAtStart", TNotesBrowser::Final, false, "A",
                                    "A<br>Chyba pri načítaní finálnej stránky U ...", "e03", false},
                      TNavigateCase{"LinkAfterStart", TNotesBrowser::Final, true, "A",
                                    "Chyba pri načítaní odkazu U ...", "e04", true}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace qel
