// The catalogue is read as a stream, part by part as the parts stand in the document, while its
// failures are reported in the catalogue's own order: first whether the document is well-formed,
// then the parameters, then the sections in the order DATUPD, DATIDE, DATAGE.
#include "catalogue/CatalogueImport.h"

#include "support/CatalogueGenerator.h"
#include "support/RecordingMessages.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qel {
namespace {

// The expected texts below begin with this heading, or with kMissing for an absent section, and
// then go on with the part that differs from case to case.
const std::string kXmlError = "POZOR ! Chyba pri spracovaní súboru XML!\r\r";
// The bracket stays open here: a case appends the section's name and the closing bracket, as in
// kMissing + "DATIDE)".
const std::string kMissing = "POZOR ! Súbor xml nesúhlasí s očakávanou deklaráciou!\r(chýba node ";
const std::string kUpd = "<DATUPD><REC><Age>Rob</Age><Ver>14015</Ver></REC></DATUPD>";
const std::string kIde = "<DATIDE><REC><Age>Rob</Age><Nam>Robota</Nam></REC></DATIDE>";
const std::string kAge = "<DATAGE><REC><Age>Rob</Age><Por>A</Por></REC></DATAGE>";

std::string fCatalogue(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<QEL>" + inner + "</QEL>";
}

// Runs one import in a folder of its own and hands back the messages it gave. The outcome goes
// through the pointer, which may stay null when a test looks at the messages alone.
std::vector<std::string> fImportMessages(const std::string& catalogue, bool* result = nullptr) {
    test::TTempDir dir;
    dir.write("dat_web.xml", catalogue);
    test::TRecordingMessages messages;
    bool srvInfOdo = false;
    const bool ok = fCatalogueImport(dir.folder(), srvInfOdo, messages);
    if (result) *result = ok;
    return messages.texts();
}

struct TOrderCase {
    const char* name;
    std::string inner;
    std::vector<std::string> messages; // the last one only has to start with the text given
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const TOrderCase& c, std::ostream* os) {
    *os << c.name;
}

class CatalogueStreamOrder : public testing::TestWithParam<TOrderCase> {};

TEST_P(CatalogueStreamOrder, FailuresComeInTheCataloguesOrder) {
    const TOrderCase& c = GetParam();
    bool result = true;
    const std::vector<std::string> messages = fImportMessages(fCatalogue(c.inner), &result);
    EXPECT_FALSE(result);
    // An assertion rather than an expectation, because the lines below index both lists by the
    // same position and take the last element of each.
    ASSERT_EQ(messages.size(), c.messages.size()) << testing::PrintToString(messages);
    // Written as i + 1 < size() so that the last message is left to the prefix check and an
    // unsigned size is never reduced below zero.
    for (std::size_t i = 0; i + 1 < messages.size(); ++i)
        EXPECT_EQ(messages[i], c.messages[i]);
    // A search that may only start at position 0 is a prefix test: the result is 0 on a match and
    // npos otherwise. The case therefore need not repeat the end of the message, such as the
    // parser's column.
    EXPECT_EQ(messages.back().rfind(c.messages.back(), 0), 0u) << messages.back();
}

// A missing section is reported and the import goes on to the next one, while a broken section
// ends it. So an absent DATIDE and a broken DATAGE give two messages, but a broken DATUPD hides
// the absent DATAGE.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueStreamOrder,
    testing::Values(
        TOrderCase{"LaterSectionInRuleOrderWinsOverEarlierInDocument",
                   "<DATAGE><REC><Web><x/></Web></REC></DATAGE>" + kIde +
                       "<DATUPD><REC><Fil><!-- c --></Fil></REC></DATUPD>",
                   {kXmlError + "Line 2: the field Fil of REC in DATUPD"}},
        TOrderCase{"MissingSectionBeforeTheBrokenOne",
                   "<DATAGE><REC><Zip>a<x/></Zip></REC></DATAGE>" + kUpd,
                   {kMissing + "DATIDE)", kXmlError + "Line 2: the field Zip of REC in DATAGE"}},
        TOrderCase{"MissingSectionAfterTheBrokenOneIsNotReported",
                   "<DATUPD><REC/> x <REC/></DATUPD>" + kIde,
                   {kXmlError + "Line 2: text stands among the records of DATUPD"}},
        TOrderCase{
            "ParametersAfterTheSectionsComeFirst",
            kUpd + "<DATAGE><REC><Web><x/></Web></REC></DATAGE><PARAMS><SrvInfOdo><y/></SrvInfOdo></PARAMS>",
            {kXmlError + "Line 2: the field SrvInfOdo of PARAMS in QEL"}},
        TOrderCase{"NotWellFormedAfterABrokenFieldIsReportedAlone",
                   "<DATUPD><REC><Fil><x/></Fil></REC></DATUPD><DATIDE></DATAGE>",
                   {kXmlError + "Line 2, column"}},
        TOrderCase{"NotWellFormedOutsideQelIsReportedAlone",
                   kUpd + kIde + kAge + "</QEL><QEL>",
                   {kXmlError + "Line 2, column"}}),
    [](const testing::TestParamInfo<TOrderCase>& param) { return std::string(param.param.name); });

// The second DATAGE has an element inside a field, the kind of content that is reported for Zip
// above, yet the import succeeds because the first section of the name has already been taken.
TEST(CatalogueStream, SecondSectionsOfANameAreNotRead) {
    bool result = false;
    const std::vector<std::string> messages =
        fImportMessages(fCatalogue(kUpd + kIde + kAge +
                                   "<DATAGE><REC><Web><x/></Web></REC></DATAGE><DATIDE><!-- --></DATIDE>"),
                        &result);
    EXPECT_TRUE(result) << testing::PrintToString(messages);
}

TEST(CatalogueStream, LineNumbersBeyond65535AreKept) {
    const std::string catalogue = fCatalogue(kUpd + kIde + std::string(70000, '\n') +
                                             "<DATAGE><REC><Web>a<!-- c --></Web></REC></DATAGE>");
    const std::vector<std::string> messages = fImportMessages(catalogue);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(kXmlError + "Line 70002: the field Web", 0), 0u) << messages[0];
}

// Many read blocks: no record is lost or torn where one block ends and the next begins, and a
// parser error far into the file keeps its place.
TEST(CatalogueStream, ACatalogueOfManyBlocksImportsWhole) {
    const int agendas = 120, versions = 40;
    test::TTempDir dir;
    const std::string catalogue = test::fCatalogueGenerate(agendas, versions);
    // Guards the test itself: with a catalogue of 524288 bytes or less, the input might be too
    // small to exercise the passage between blocks.
    ASSERT_GT(catalogue.size(), 8u * 65536u);
    dir.write("dat_web.xml", catalogue);
    test::TRecordingMessages messages;
    bool srvInfOdo = false;
    ASSERT_TRUE(fCatalogueImport(dir.folder(), srvInfOdo, messages))
        << testing::PrintToString(messages.texts());
    const std::vector<test::TRowValues> updates = test::fTableFileRows(dir.folder() + "dat_upd.xml");
    ASSERT_EQ(updates.size(), static_cast<std::size_t>(agendas * versions));
    for (int a = 0; a < agendas; ++a) {
        // The rows of one agenda stand together with the newest version first, so agenda a starts
        // at row a * versions; agenda 2, for example, starts at row 80.
        const auto& newest = updates[static_cast<std::size_t>(a * versions)];
        EXPECT_EQ(newest.at("Age"), test::fCatalogueAgendaCode(a));
        EXPECT_TRUE(newest.at("Fil").ends_with("_" + newest.at("Ver") + ".zip")) << newest.at("Fil");
    }
    EXPECT_EQ(test::fTableFileRows(dir.folder() + "dat_age.xml").size(), static_cast<std::size_t>(agendas));

    // An unclosed REC is put before the last end tag of DATAGE, which then no longer matches. The
    // 9 skips the length of "</DATAGE>" in the original text.
    const std::size_t cut = catalogue.rfind("</DATAGE>");
    const std::string broken = catalogue.substr(0, cut) + "<REC></DATAGE>" + catalogue.substr(cut + 9);
    // Counts the line breaks before the cut. The inserted text adds none, so the mismatching end
    // tag stands on this same line.
    const auto line = 1 + std::count(broken.begin(), broken.begin() + static_cast<std::ptrdiff_t>(cut), '\n');
    const std::string expectedLine = "Line " + std::to_string(line) + ", column";
    const std::vector<std::string> failed = fImportMessages(broken);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].rfind(kXmlError + expectedLine, 0), 0u) << failed[0];
}

} // namespace
} // namespace qel
