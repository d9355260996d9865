/*
 * Checks which sections of the notes pages an update shows and whether the older page is needed at
 * all. A TSectionWalk is built for one page, with 0 for the current and 1 for the older, and
 * appends the sections it takes to a buffer that both walks can share. It also remembers the last
 * version shown and the last one seen, and fNextAfterCurrentPage decides from these and the
 * buffer's size what to load next. Most tests hand ids and classes to pSectionTake directly, while
 * the last one walks parsed fixture pages. The cases start from the values of fValues and change
 * what they need.
 */
#include "install/NotesDocument.h"
#include "install/NotesSections.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qel {
namespace {

// The class text that marks a section. The cases below show that it may stand among other classes
// but must match in letter case.
const char* const kSection = "section mcb-section mcb-section";

// An update of program ROB10 from 14.0.1.0 to 14.0.1.5; 14.0.1.2 is installed.
TNotesValues fValues() {
    // With these values the wanted versions are 14013 to 14015: later than the base xRev and the
    // installed xpVer, and not later than the offered xVer. 14011 is newer than the base but is
    // left out because 14012 is already installed.
    TNotesValues v;
    v.webBase = "https://qel.test/";
    v.xNam = "Robot";
    v.xWeb = "rob/akt";
    v.xWeo = "rob/old";
    v.xIde = "ROB10";
    v.xVer = "14015";
    v.xRei = "ROB10";
    v.xRev = "14010";
    v.xExc = "20";
    v.xpIde = "ROB10";
    v.xpVer = "14012";
    return v;
}

struct TTakeCase {
    const char* name;
    std::function<void(TNotesValues&)> change;
    const char* id;
    const char* className;
    bool taken;
    // Expected even when the section is not taken, because a walk notes each valid section it
    // meets. It is empty when the element does not count as a section at all.
    const char* lastSeenVersion;
    // Filled from long ids only; a short id carries no program, so this stays empty.
    const char* lastSeenIdentifier;
};

void PrintTo(const TTakeCase& c, std::ostream* os) {
    *os << c.name << " (id " << c.id << ")";
}

void pSame(TNotesValues&) {}

class SectionTake : public ::testing::TestWithParam<TTakeCase> {};

TEST_P(SectionTake, TakesTheSectionsOfTheVersionsTheUpdateBrings) {
    TNotesValues values = fValues();
    GetParam().change(values);
    // The entry already present shows that a walk appends to the buffer and does not clear it.
    std::vector<std::string> buffer{"earlier"};
    TSectionWalk walk(values, 0, buffer);
    int asked = 0;
    // The inner HTML is handed over as a function, so that a refused section costs no serialising.
    // The counter checks that it is called once for a taken section and not at all otherwise.
    walk.pSectionTake(GetParam().id, GetParam().className, [&](std::size_t) {
        ++asked;
        return std::string("<a href=\"#x\">notes</a>");
    });
    if (GetParam().taken) {
        ASSERT_EQ(buffer.size(), 2u);
        // The links are rewritten while the section is taken, so the buffer holds finished HTML.
        EXPECT_EQ(buffer[1], "<a href=\"https://qel.test/rob/akt/#x\">notes</a>");
        EXPECT_EQ(walk.fLastShownVersion(), GetParam().lastSeenVersion);
    } else {
        EXPECT_EQ(buffer.size(), 1u);
        EXPECT_EQ(walk.fLastShownVersion(), "");
    }
    EXPECT_EQ(asked, GetParam().taken ? 1 : 0); // the inner HTML is read only for a taken section
    EXPECT_EQ(walk.fLastSeenVersion(), GetParam().lastSeenVersion);
    EXPECT_EQ(walk.fLastSeenIdentifier(), GetParam().lastSeenIdentifier);
}

auto fVerdict(const char* code) {
    // Only the pointer is captured, which is enough because the callers pass string literals that
    // live as long as the program.
    return [code](TNotesValues& v) { v.xExc = code; };
}

auto fVerdictInstalled(const char* code, const char* installed) {
    return [code, installed](TNotesValues& v) {
        v.xExc = code;
        v.xpVer = installed;
    };
}

// Verdict 30 takes sections from the installed version on, so 14015 is taken when 14015 is
// installed and refused when 14016 is. Verdict 20 wants a version later than the installed one,
// and 31 takes nothing. Short ids have 5 or 6 characters and long ones 12 to 20, and the cases
// with 4, 7, 11 and 21 stand just outside. Length counts characters: "vČ4015" is seven bytes in
// UTF-8 but six characters, so its version is still seen.
INSTANTIATE_TEST_SUITE_P(
    Rules, SectionTake,
    ::testing::Values(
        // Short ids: V is the id without its first character.
        TTakeCase{"SixCharactersVerdict20", pSame, "v14015", kSection, true, "14015", ""},
        TTakeCase{"Verdict30AtTheInstalledVersion", fVerdictInstalled("30", "14015"), "v14015", kSection,
                  true, "14015", ""},
        TTakeCase{"Verdict30BeforeTheInstalledVersion", fVerdictInstalled("30", "14016"), "v14015", kSection,
                  false, "14015", ""},
        TTakeCase{"Verdict20AtTheInstalledVersion", fVerdictInstalled("20", "14015"), "v14015", kSection,
                  false, "14015", ""},
        TTakeCase{"Verdict31TakesNothing", fVerdict("31"), "v14015", kSection, false, "14015", ""},
        TTakeCase{"VerdictNotANumberIsZero", fVerdict("2x"), "v14013", kSection, true, "14013", ""},
        TTakeCase{"VersionOfTheBaseIsSeenNotTaken", pSame, "v14010", kSection, false, "14010", ""},
        TTakeCase{"VersionAfterTheOffer", pSame, "v14016", kSection, false, "14016", ""},
        TTakeCase{"FiveCharacters",
                  [](TNotesValues& v) {
                      // Four-character versions need limits of the same length: 1401 lies after
                      // the base 1300 and before the offer 1402, with nothing installed.
                      v.xRev = "1300";
                      v.xVer = "1402";
                      v.xpVer = "";
                  },
                  "v1401", kSection, true, "1401", ""},
        TTakeCase{"LengthInCharactersNotBytes", pSame, "vČ4015", kSection, false, "Č4015", ""},
        // The marks that make an element a section.
        TTakeCase{"vNewNeverTaken", pSame, "vNew", kSection, false, "", ""},
        TTakeCase{"ClassInOtherLetterCase", pSame, "v14015", "Section mcb-section mcb-section", false, "",
                  ""},
        TTakeCase{"ClassAmongOthers", pSame, "v14015", "wrap section mcb-section mcb-section full", true,
                  "14015", ""},
        TTakeCase{"NoId", pSame, "", kSection, false, "", ""},
        TTakeCase{"FourCharacters", pSame, "v140", kSection, false, "", ""},
        TTakeCase{"SevenCharacters", pSame, "v140150", kSection, false, "", ""},
        TTakeCase{"ElevenCharacters", pSame, "secROB1_140", kSection, false, "", ""},
        TTakeCase{"TwentyOneCharacters", pSame, "secROB1_1401500000000", kSection, false, "", ""},
        // Long ids: P from characters 4 to 7 and "0", V from the ninth character.
        TTakeCase{"LongId", pSame, "secROB1_14015", kSection, true, "14015", "ROB10"},
        TTakeCase{"LongIdOfTheBase", pSame, "secROB1_14010", kSection, false, "14010", "ROB10"},
        TTakeCase{"LongIdTwelveCharacters",
                  [](TNotesValues& v) {
                      // As text "1401" sorts before both "14010" and "14012", so the usual base
                      // and installed version would shut this section out. Both are lowered to
                      // 1400 to let it through.
                      v.xRev = "1400";
                      v.xpVer = "1400";
                  },
                  "secROB1_1401", kSection, true, "1401", "ROB10"},
        TTakeCase{"LongIdTwentyCharacters", pSame, "secROB1_140120000000", kSection, true, "140120000000",
                  "ROB10"},
        TTakeCase{"LongIdOfAnotherProgram", pSame, "secROB2_14001", kSection, false, "14001", "ROB20"},
        TTakeCase{"LongIdOfTheNewProgram",
                  [](TNotesValues& v) {
                      // The program changes from ROB10 to ROB20 while the version number falls
                      // from 14015 to 14001. The section is still taken, since the identifier is
                      // compared before the version.
                      v.xIde = "ROB20";
                      v.xVer = "14001";
                      v.xRev = "14015";
                      v.xpVer = "14015";
                  },
                  "secROB2_14001", kSection, true, "14001", "ROB20"},
        TTakeCase{"LongIdVerdict30AtTheInstalledKey", fVerdictInstalled("30", "14015"), "secROB1_14015",
                  kSection, true, "14015", "ROB10"},
        TTakeCase{"LongIdVerdict31", fVerdict("31"), "secROB1_14015", kSection, false, "14015", "ROB10"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SectionTake, OlderPageLinksLeadToTheOlderPage) {
    const TNotesValues values = fValues();
    std::vector<std::string> buffer;
    // Page index 1 makes the links lead to xWeo instead of xWeb.
    TSectionWalk walk(values, 1, buffer);
    walk.pSectionTake("v14013", kSection,
                      [](std::size_t) { return std::string("<a HREF=\"#v14013\">x</a>"); });
    ASSERT_EQ(buffer.size(), 1u);
    EXPECT_EQ(buffer[0], "<a href=\"https://qel.test/rob/old/#v14013\">x</a>");
}

TEST(SectionTake, LastShownAndLastSeenFollowTheWalk) {
    const TNotesValues values = fValues();
    std::vector<std::string> buffer;
    TSectionWalk walk(values, 0, buffer);
    // The ids run from newest to oldest, as on a page. 14016 is later than the offer and is only
    // seen, the next three are taken, and 14012 and 14011 are again only seen. That leaves 14013
    // as the last shown and 14011 as the last seen.
    for (const char* id : {"v14016", "v14015", "v14014", "v14013", "v14012", "v14011"})
        walk.pSectionTake(id, kSection, [id](std::size_t) { return std::string(id); });
    EXPECT_EQ(buffer, (std::vector<std::string>{"v14015", "v14014", "v14013"}));
    EXPECT_EQ(walk.fLastShownVersion(), "14013");
    EXPECT_EQ(walk.fLastSeenVersion(), "14011");
}

struct TRewriteCase {
    const char* name;
    const char* html;
    const char* expected;
};

void PrintTo(const TRewriteCase& c, std::ostream* os) {
    *os << c.name;
}

class LinksRewrite : public ::testing::TestWithParam<TRewriteCase> {};

TEST_P(LinksRewrite, AnchorsLeadToTheMakersPage) {
    EXPECT_EQ(fLinksRewrite(GetParam().html, "https://qel.test/", "rob/akt"), GetParam().expected);
}

// The replacement works on text and not on parsed tags: in TextKept the href is rewritten with no
// anchor around it. It matches href with a double quote and # in any letter case and writes it
// back in lower case, so single quotes and full addresses stay as they are. A _blank target inside
// a tag goes together with the blank before it, while _self is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinksRewrite,
    ::testing::Values(
        TRewriteCase{"UpperCaseHref", "<A HREF=\"#v14015\">x</A>",
                     "<A href=\"https://qel.test/rob/akt/#v14015\">x</A>"},
        TRewriteCase{
            "EveryAnchor", "<a href=\"#a\">1</a><a hRef=\"#b\">2</a>",
            "<a href=\"https://qel.test/rob/akt/#a\">1</a><a href=\"https://qel.test/rob/akt/#b\">2</a>"},
        TRewriteCase{"TargetUnquotedAnyCase", "<a href=\"x.pdf\" TARGET=_Blank>", "<a href=\"x.pdf\">"},
        TRewriteCase{"TargetQuoted", "<a target=\"_blank\" href=\"#a\">",
                     "<a href=\"https://qel.test/rob/akt/#a\">"},
        TRewriteCase{"OtherLinksKept", "<a href=\"https://x.test/#a\" target=_self>",
                     "<a href=\"https://x.test/#a\" target=_self>"},
        TRewriteCase{"SingleQuotesKept", "<a href='#a'>", "<a href='#a'>"},
        TRewriteCase{"TextKept", "target=_blank href=\"#",
                     "target=_blank href=\"https://qel.test/rob/akt/#"}),
    [](const auto& param) { return std::string(param.param.name); });

struct TNextCase {
    const char* name;
    std::function<void(TNotesValues&)> change;
    std::vector<const char*> ids; // sections of the current page, in order
    TNotesNext next;
};

void PrintTo(const TNextCase& c, std::ostream* os) {
    *os << c.name;
}

class NextAfterCurrentPage : public ::testing::TestWithParam<TNextCase> {};

TEST_P(NextAfterCurrentPage, LoadsTheOlderPageOnlyWhenItCanHoldWantedVersions) {
    TNotesValues values = fValues();
    GetParam().change(values);
    std::vector<std::string> buffer;
    // The sections go through a real walk, so the decision is tested on the state that
    // pSectionTake leaves and not on values set by hand.
    TSectionWalk walk(values, 0, buffer);
    for (const char* id : GetParam().ids)
        walk.pSectionTake(id, kSection, [](std::size_t) { return std::string("s"); });
    // The buffer started empty, so its size is the number of sections taken from the current page.
    EXPECT_EQ(fNextAfterCurrentPage(values, walk, buffer.size()), GetParam().next);
}

// The older page is loaded while the last version seen is still newer than the installed one:
// after 14013 older wanted versions may follow, after 14012 none can. Under verdict 30 one taken
// section is enough to finish, and without one the older page is tried. An empty xWeo, or a page
// with no section seen when nothing is installed, leads straight to the final page. In the last
// case ROA90 sorts before ROB10, so its higher number 14019 does not count as newer.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextAfterCurrentPage,
    ::testing::Values(
        TNextCase{"LastSeenNewerThanInstalled", pSame, {"v14015", "v14014", "v14013"}, TNotesNext::OlderPage},
        TNextCase{"LastSeenIsTheInstalled", pSame, {"v14015", "v14014", "v14012"}, TNotesNext::FinalPage},
        TNextCase{"NoOlderPage", [](TNotesValues& v) { v.xWeo = ""; }, {"v14015"}, TNotesNext::FinalPage},
        TNextCase{"Verdict30WithASection",
                  fVerdictInstalled("30", "14013"),
                  {"v14015", "v14014"},
                  TNotesNext::FinalPage},
        TNextCase{
            "Verdict30WithoutASection", fVerdictInstalled("30", "14013"), {"v14016"}, TNotesNext::OlderPage},
        TNextCase{
            "NothingSeenNothingInstalled", [](TNotesValues& v) { v.xpVer = ""; }, {}, TNotesNext::FinalPage},
        TNextCase{
            "NothingInstalled", [](TNotesValues& v) { v.xpVer = ""; }, {"v14011"}, TNotesNext::OlderPage},
        TNextCase{
            "LongIdsNewerThanInstalled", pSame, {"secROB1_14015", "secROB1_14013"}, TNotesNext::OlderPage},
        TNextCase{"LongIdsAtTheInstalled", pSame, {"secROB1_14015", "secROB1_14012"}, TNotesNext::FinalPage},
        TNextCase{
            "LongIdOfAnOlderProgram", pSame, {"secROB1_14015", "secROA9_14019"}, TNotesNext::FinalPage}),
    [](const auto& param) { return std::string(param.param.name); });

// The whole text must be one decimal number with at most one sign. A leading blank, the letter O
// in "3O", a second sign or a value too large for the result gives 0, not a partly read number.
TEST(VerdictNumber, DecimalOrZero) {
    EXPECT_EQ(fVerdictNumber("20"), 20);
    EXPECT_EQ(fVerdictNumber("+30"), 30);
    EXPECT_EQ(fVerdictNumber("-1"), -1);
    EXPECT_EQ(fVerdictNumber(""), 0);
    EXPECT_EQ(fVerdictNumber("3O"), 0);
    EXPECT_EQ(fVerdictNumber(" 20"), 0);
    EXPECT_EQ(fVerdictNumber("+-2"), 0);
    EXPECT_EQ(fVerdictNumber("99999999999"), 0);
}

// Two pages in the maker's markup: sections among navigation, scripts and nested wrappers; the
// older page in windows-1250.
TEST(DocumentWalk, TakesTheSectionsOfBothPagesInDocumentOrder) {
    const TNotesValues values = fValues();
    std::vector<std::string> buffer;
    TSectionWalk current(values, 0, buffer);
    current.pDocumentWalk(
        TNotesDocument::fParse(test::fReadFile(test::fFixturePath("notes/current.html")), ""));
    // The current page ends with a version newer than the installed 14012, so the walk of the
    // older page below is the path the decision really asks for.
    ASSERT_EQ(fNextAfterCurrentPage(values, current, buffer.size()), TNotesNext::OlderPage);
    // A second walk with the same buffer: the older sections follow the current ones, while last
    // shown and last seen start afresh for this page.
    TSectionWalk old(values, 1, buffer);
    const TNotesDocument older =
        TNotesDocument::fParse(test::fReadFile(test::fFixturePath("notes/older.html")), "");
    EXPECT_EQ(older.fEncoding(), "windows-1250");
    old.pDocumentWalk(older);
    // The entries hold the inner HTML without the section element itself, in UTF-8 for both pages.
    // The link to #v14013 leads to the current page's address because it stands there, although
    // that section comes from the older page. The link to /files/navod.PDF is no anchor and stays
    // unchanged.
    EXPECT_EQ(buffer, (std::vector<std::string>{
                          "<div class=\"section_wrapper mcb-section-inner\"><div class=\"wrap mcb-wrap one\">"
                          "<h2>Verzia 14.0.1.5</h2><p>⦁ Úprava výpočtu</p><p>⦁ Oprava tlače</p></div></div>",
                          "<div class=\"section_wrapper\"><h2>Verzia 14.0.1.4</h2><p>Pozri <a "
                          "href=\"https://qel.test/rob/akt/#v14013\">staršie zmeny</a> a <a "
                          "href=\"/files/navod.PDF\">návod</a>."
                          "</p></div>",
                          "<div class=\"section_wrapper\"><h2>Verzia 14.0.1.3 – "
                          "úprava</h2><ul><li>Mzdy</li><li>Sklad</li></ul></div>",
                      }));
    EXPECT_EQ(current.fLastShownVersion(), "14014");
    EXPECT_EQ(old.fLastShownVersion(), "14013");
    // 14012 is the installed version, so the walk sees it but takes nothing from it.
    EXPECT_EQ(old.fLastSeenVersion(), "14012");
}

} // namespace
} // namespace qel
