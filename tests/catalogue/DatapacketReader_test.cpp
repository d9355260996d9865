/*
 * Checks how a datapacket's bytes become a list of fields and rows of values, and how the reader
 * fails when they cannot. Good packets are parsed directly and compared with the expected content.
 * Broken ones go through a helper that turns the exception into its text, so that a test can look
 * for the file's name and the cause. Another test repeats one parse while memory runs out at a
 * later allocation each time. The rest cover a missing file and a byte that its encoding cannot
 * decode.
 */
#include "catalogue/DatapacketReader.h"

#include "support/PacketText.h"
#include "support/XmlAllocationFailure.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qel {
namespace {

using test::fPacketText;

// Only std::runtime_error is turned into text; an exception of another type leaves the helper and
// fails the test. A parse that succeeds gives "(no error)", which does not begin with the file's
// name and so fails the prefix checks.
std::string fParseError(const std::string& bytes) {
    try {
        fDatapacketParse(bytes, "dat_x.xml");
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

// The parameter is passed on as the last argument of fPacketText, and both layouts must give the
// same content.
class DatapacketLayout : public ::testing::TestWithParam<bool> {};

TEST_P(DatapacketLayout, ReadsFieldsAndRowsInDocumentOrder) {
    const std::string text = fPacketText({{"Age", 3}, {"Ide", 5}, {"Nam", 50}},
                                         {{{"Age", "Rob"}, {"Ide", "R1"}, {"Nam", "Prvý"}},
                                          {{"Nam", "only name"}, {"Other", "ignored"}},
                                          {{"Ide", "I3"}, {"Age", "Abc"}, {"Nam", ""}}},
                                         GetParam());
    const TDatapacketContent content = fDatapacketParse(text, "dat_x.xml");
    ASSERT_EQ(content.fields.size(), 3u);
    EXPECT_EQ(content.fields[0].name, "Age");
    EXPECT_EQ(content.fields[0].width, 3);
    EXPECT_EQ(content.fields[2].name, "Nam");
    EXPECT_EQ(content.fields[2].width, 50);
    // Values are placed by the declared fields, not by the order of a row's attributes: the third
    // row names Ide before Age and still reads Abc, I3. A field the row lacks becomes an empty
    // string, and the undeclared Other is dropped.
    const std::vector<std::vector<std::string>> expected{
        {"Rob", "R1", "Prvý"}, {"", "", "only name"}, {"Abc", "I3", ""}};
    EXPECT_EQ(content.rows, expected);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWhitespace, DatapacketLayout, ::testing::Bool());

// A ROWDATA without rows is a valid empty table, unlike a packet with no ROWDATA at all, which is
// an error among the cases below.
TEST(DatapacketReader, EmptyRowdataGivesAllFieldsAndNoRows) {
    const TDatapacketContent content = fDatapacketParse(fPacketText({{"Dat", 10}, {"Age", 3}}, {}), "x");
    EXPECT_EQ(content.fields.size(), 2u);
    EXPECT_TRUE(content.rows.empty());
}

TEST(DatapacketReader, DecodesTheEncodingTheDeclarationNames) {
    // "áäčďéíĺľňóôŕšťúýž" and the escapes for & < > " in code page 1250.
    const std::string bytes =
        "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>"
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"Nam\" fieldtype=\"string\" WIDTH=\"50\"/></FIELDS><PARAMS/>"
        "</METADATA><ROWDATA>"
        "<ROW Nam=\"\xE1\xE4\xE8\xEF\xE9\xED\xE5\xBE\xF2\xF3\xF4\xE0\x9A\x9D\xFA\xFD\x9E\"/>"
        "<ROW Nam=\"&amp;&lt;&gt;&quot;&#10003; &amp;#38; &#38;\"/>"
        "</ROWDATA></DATAPACKET>";
    const TDatapacketContent content = fDatapacketParse(bytes, "x");
    EXPECT_EQ(content.fields[0].width, 50); // upper-case WIDTH is read as well
    ASSERT_EQ(content.rows.size(), 2u);
    EXPECT_EQ(content.rows[0][0], "áäčďéíĺľňóôŕšťúýž");
    // References are resolved exactly once: "&amp;#38;" stays the text "&#38;", while "&#38;"
    // becomes "&". The check mark has no place in code page 1250 and can only arrive as a
    // reference.
    EXPECT_EQ(content.rows[1][0], "&<>\"✓ &#38; &");
}

struct TBadPacket {
    const char* name;
    std::string bytes;
    // Each part must occur somewhere in the message, in any order; the file's name at the start is
    // checked for every case.
    std::vector<std::string> expectedParts;
};

class DatapacketErrors : public ::testing::TestWithParam<TBadPacket> {};

TEST_P(DatapacketErrors, NamesTheFileAndWhatIsWrong) {
    const std::string text = fParseError(GetParam().bytes);
    EXPECT_EQ(text.rfind("dat_x.xml", 0), 0u) << text;
    // The message has to stay on one line, so a line break carried over from the parser's own text
    // would fail here.
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    for (const std::string& part : GetParam().expectedParts)
        EXPECT_NE(text.find(part), std::string::npos) << "'" << part << "' missing in: " << text;
}

// Ends after METADATA with DATAPACKET still open, so a case adds its own ROWDATA, or none, and the
// end tag.
const std::string kGoodHead =
    "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Age\" width=\"3\"/>"
    "</FIELDS></METADATA>";

// The cases go from text that is no XML, through a wrong structure, to wrong field declarations
// and document types. A width must be a number to its last character, so "3x" is refused, and
// FIELD elements are counted from 1 in the message. Where only the file's name is expected, the
// wording of the cause is left open.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatapacketErrors,
    ::testing::Values(
        TBadPacket{"PlainText", "this is not xml", {"(line 1, column 1)", "Start tag expected"}},
        TBadPacket{"Empty", "", {"dat_x.xml"}},
        TBadPacket{"UnclosedOnLineThree",
                   "<?xml version=\"1.0\"?>\n<DATAPACKET>\n<METADATA>\n</DATAPACKET>",
                   {"line 4", "mismatch"}},
        TBadPacket{"OtherDocument", "<QEL><DATUPD/></QEL>", {"not a datapacket", "'QEL'"}},
        TBadPacket{"NoFields", "<DATAPACKET><METADATA/><ROWDATA/></DATAPACKET>", {"METADATA/FIELDS"}},
        TBadPacket{"NoRowdata", kGoodHead + "</DATAPACKET>", {"ROWDATA is missing"}},
        TBadPacket{
            "StrangeRowElement", kGoodHead + "<ROWDATA><ROW/><COL/></ROWDATA></DATAPACKET>", {"'COL'"}},
        TBadPacket{
            "FieldWithoutName",
            "<DATAPACKET><METADATA><FIELDS><FIELD width=\"3\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
            {"FIELD 1 has no attrname"}},
        TBadPacket{"FieldTwice",
                   "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/><FIELD attrname=\"A\"/></FIELDS>"
                   "</METADATA><ROWDATA/></DATAPACKET>",
                   {"'A' is declared twice"}},
        TBadPacket{"FieldNameNoAttributeCanHave",
                   "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a b\"/></FIELDS></METADATA>"
                   "<ROWDATA/></DATAPACKET>",
                   {"'a b' is not a valid attribute name"}},
        TBadPacket{"BadWidth",
                   "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" width=\"3x\"/></FIELDS></METADATA>"
                   "<ROWDATA/></DATAPACKET>",
                   {"invalid width '3x'"}},
        TBadPacket{"DocumentTypeWithEntities",
                   "<!DOCTYPE DATAPACKET [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>" +
                       kGoodHead + "<ROWDATA><ROW Age=\"&b;\"/></ROWDATA></DATAPACKET>",
                   {"document type declaration"}},
        TBadPacket{"ExternalEntityIsNotFetched",
                   "<!DOCTYPE DATAPACKET [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>" + kGoodHead +
                       "<ROWDATA><ROW Age=\"&e;\"/></ROWDATA></DATAPACKET>",
                   {"dat_x.xml"}}),
    [](const auto& param) { return std::string(param.param.name); });

// A table read short would be written back short when the table is closed: out of memory at any
// point either fails the read or reads every row.
TEST(DatapacketReader, RunningOutOfMemoryNeverGivesAShortTable) {
    std::vector<std::vector<std::pair<std::string, std::string>>> rows;
    // Escaped values are copied out by the parser, one allocation each.
    for (int i = 0; i < 40; ++i)
        rows.push_back({{"Age", "R" + std::to_string(i)}, {"Nam", "Účtovníctvo &amp; " + std::to_string(i)}});
    const std::string text = fPacketText({{"Age", 3}, {"Nam", 50}}, rows, true);
    // Read before any allocation is made to fail, this is the reference for the passes below. Its
    // row count is checked first, so that a short read cannot serve as the measure.
    const TDatapacketContent whole = fDatapacketParse(text, "dat_x.xml");
    ASSERT_EQ(whole.rows.size(), rows.size());
    int failures = 0;
    // Each pass moves the failure one allocation further on, so every point of the parse gets its
    // turn. The loop has no upper bound of its own and depends on the break at its end.
    for (std::size_t failFrom = 1;; ++failFrom) {
        SCOPED_TRACE("allocation " + std::to_string(failFrom));
        // Made anew in each pass, before the parse, and kept in scope until triggered() is asked.
        test::TXmlAllocationFailure cap(failFrom);
        try {
            const TDatapacketContent content = fDatapacketParse(text, "dat_x.xml");
            EXPECT_EQ(content.rows, whole.rows);
        } catch (const std::runtime_error& error) {
            ++failures;
            EXPECT_NE(std::string(error.what()).find("dat_x.xml"), std::string::npos) << error.what();
        }
        // When the parse finishes without reaching the failing allocation, later passes would find
        // nothing new. A failed expectation also ends the loop, so that it is not repeated for
        // each remaining allocation.
        if (!cap.triggered() || HasFailure()) break;
    }
    // Shows that the failures really reached the reader; otherwise the loop could pass without
    // ever testing an error.
    EXPECT_GT(failures, 0);
}

TEST(DatapacketReader, MissingFileIsNamed) {
    try {
        fDatapacketTableLoad("/nonexistent-folder/dat_age.xml");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/dat_age.xml"), std::string::npos);
    }
}

} // namespace
} // namespace qel

namespace qel {
namespace {

TEST(DatapacketEncoding, ByteOutsideTheCodePageIsAnErrorAndNothingReachesStderr) {
    // 0x81 has no character in windows-1250.
    const std::string bytes = "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\n"
                              "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                              "<FIELD attrname=\"Age\" fieldtype=\"string\" width=\"3\"/></FIELDS><PARAMS/>"
                              "</METADATA><ROWDATA><ROW Age=\"R\x81\"/></ROWDATA></DATAPACKET>\n";
    // The capture has to start before the parse and is ended by fetching the text. Because
    // fParseError catches the expected exception, the fetch is still reached when the parse fails.
    testing::internal::CaptureStderr();
    const std::string error = fParseError(bytes);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(error, "(no error)");
    EXPECT_EQ(error.rfind("dat_x.xml", 0), 0u) << error;
    EXPECT_EQ(printed, "");
}

} // namespace
} // namespace qel
