// A record's fields are read from the parser's events without a tree, yet a field is judged as the
// node list a tree would give it: a run of text (with its character and predefined references) is
// one node, a run of CDATA sections another, anything else a node of its own. Entities are checked
// by the parser with their own nodes, which must not reach the records.
#include "catalogue/CatalogueImport.h"

#include "support/RecordingMessages.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

const std::string kXmlError = "POZOR ! Chyba pri spracovaní súboru XML!\r\r";

// The DATIDE section stands on line 6, its records from line 7 on.
std::string fCatalogue(const std::string& ideRecords) {
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
           "<!DOCTYPE QEL [<!ENTITY e \"ent\"><!ENTITY el \"<b>x</b>\">]>\n<QEL>\n"
           "<DATUPD><REC><Age>A</Age><Ver>1</Ver></REC></DATUPD>\n"
           "<DATAGE><REC><Age>A</Age></REC></DATAGE>\n"
           "<DATIDE>\n" +
           ideRecords + "\n</DATIDE>\n</QEL>\n";
}

struct TRun {
    bool ok = false;
    std::vector<std::string> messages;
    std::vector<test::TRowValues> ide;
};

TRun fImport(const std::string& catalogue) {
    test::TTempDir dir;
    dir.write("dat_web.xml", catalogue);
    test::TRecordingMessages messages;
    bool srvInfOdo = false;
    TRun run;
    run.ok = fCatalogueImport(dir.folder(), srvInfOdo, messages);
    run.messages = messages.texts();
    if (run.ok) run.ide = test::fTableFileRows(dir.folder() + "dat_ide.xml");
    return run;
}

struct TContentCase {
    const char* name;
    std::string records;
    std::string value; // Nam of the last record, when the import succeeds
    std::string error; // the whole message after the XML error's heading, or empty
};

void PrintTo(const TContentCase& c, std::ostream* os) {
    *os << c.name;
}

class CatalogueRecordContent : public testing::TestWithParam<TContentCase> {};

TEST_P(CatalogueRecordContent, ValueOrError) {
    const TContentCase& c = GetParam();
    const TRun run = fImport(fCatalogue(c.records));
    if (c.error.empty()) {
        ASSERT_TRUE(run.ok) << testing::PrintToString(run.messages);
        ASSERT_FALSE(run.ide.empty());
        EXPECT_EQ(run.ide.back().at("Nam"), c.value);
    } else {
        EXPECT_FALSE(run.ok);
        ASSERT_EQ(run.messages.size(), 1u) << testing::PrintToString(run.messages);
        EXPECT_EQ(run.messages[0], kXmlError + c.error);
    }
}

const std::string kLong(700, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueRecordContent,
    testing::Values(
        TContentCase{"TextAndReferencesAreOneText", "<REC><Nam>a&amp;b&#65;" + kLong + "</Nam></REC>",
                     "a&bA" + kLong, ""},
        TContentCase{"AdjacentCdataSectionsAreOneText", "<REC><Nam><![CDATA[a<]]><![CDATA[b]]></Nam></REC>",
                     "a<b", ""},
        TContentCase{"OnlyTheFirstFieldOfANameCounts", "<REC><Nam>first</Nam><Nam><b/></Nam></REC>", "first",
                     ""},
        TContentCase{"PrefixedFieldIsNotTheField", "<REC><x:Nam xmlns:x=\"u\">p</x:Nam><Nam>n</Nam></REC>",
                     "n", ""},
        TContentCase{"TextThenCdata", "<REC><Nam>a<![CDATA[b]]></Nam></REC>", "",
                     "Line 7: the field Nam of REC in DATIDE holds other content than a single text"},
        TContentCase{"EntityReference", "<REC>\n<Nam>&e;</Nam></REC>", "",
                     "Line 8: the field Nam of REC in DATIDE holds other content than a single text"},
        // The fields are judged in the order the import reads them (Exe after Nam), not the document's.
        TContentCase{"FirstBrokenFieldInReadingOrder", "<REC><Exe>&el;</Exe>\n<Nam>&el;</Nam></REC>", "",
                     "Line 8: the field Nam of REC in DATIDE holds other content than a single text"},
        TContentCase{"EntityWithElementsInALaterRecord",
                     "<REC><Nam>a</Nam></REC>\n<REC><Exe>&el;</Exe></REC>\n<REC><Exe>&el;</Exe></REC>", "",
                     "Line 8: the field Exe of REC in DATIDE holds other content than a single text"},
        TContentCase{"UnboundPrefixStaysInTheRecordsName", "<REC/><y:R><Nam><b/></Nam></y:R>", "",
                     "Line 7: the field Nam of y:R in DATIDE holds other content than a single text"},
        // A CDATA section or a reference among the records is placed on the section's line.
        TContentCase{"CdataAmongRecords", "<REC/>\n\n<![CDATA[x]]><REC/>", "",
                     "Line 6: a CDATA section stands among the records of DATIDE, where only elements may "
                     "stand"},
        TContentCase{
            "ReferenceAmongRecords", "<REC/>\n\n&el;<REC/>", "",
            "Line 6: an entity reference stands among the records of DATIDE, where only elements may "
            "stand"},
        // Text is placed where the parser hands it over: on the line where it ends.
        TContentCase{"TextAmongRecords", "<REC/>\n x\n<REC/>", "",
                     "Line 9: text stands among the records of DATIDE, where only elements may stand"}),
    [](const testing::TestParamInfo<TContentCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace qel
