/*
 * Checks the document tree route: a build function creates the packet for one table, rows are
 * appended to its ROWDATA node, and the tree is saved and compared byte for byte or searched for
 * encoded fragments. One helper runs these steps in order and returns the file's content. A last
 * test pins the sizes of some schemas and the names and widths of selected fields.
 */
#include "catalogue/Datapacket.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// The table is chosen by the build function passed in, which must run first because it sets the
// rowdata node that the rows are added to. The saved file is read back before the temporary folder
// is removed.
std::string fSaved(void (*build)(TXmlDoc&, xmlNode*&, xmlNode*&),
                   const std::vector<std::vector<std::pair<std::string, std::string>>>& rows) {
    test::TTempDir dir;
    TXmlDoc doc;
    xmlNode* datapacket = nullptr;
    xmlNode* rowdata = nullptr;
    build(doc, datapacket, rowdata);
    for (const auto& row : rows)
        pRowAppend(rowdata, row);
    pXmlDocSave(doc.get(), dir.folder() + "t.xml");
    return dir.read("t.xml");
}

TEST(Datapacket, EmptyIdeDocumentHasTheExactLayout) {
    EXPECT_EQ(fSaved(pDatapacketIde, {}),
              "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\n"
              "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"Age\" fieldtype=\"string\" width=\"3\"/>"
              "<FIELD attrname=\"Ide\" fieldtype=\"string\" width=\"5\"/>"
              "<FIELD attrname=\"Nam\" fieldtype=\"string\" width=\"50\"/>"
              "<FIELD attrname=\"Exe\" fieldtype=\"string\" width=\"50\"/>"
              "</FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>\n");
}

TEST(Datapacket, RowsAreEscapedAndEncodedInCodePage1250) {
    const std::string saved =
        fSaved(pDatapacketIde,
               {{{"Age", "Rob"}, {"Ide", "14"}, {"Nam", "Účtovníctvo & <\"mzdy\">"}, {"Exe", "✓€"}}});
    // Ú = 0xDA, č = 0xE8 in windows-1250; € = 0x80; the check mark has no byte there.
    EXPECT_NE(saved.find("Nam=\"\xDA\xE8"
                         "tovn\xED"
                         "ctvo &amp; &lt;&quot;mzdy&quot;&gt;\""),
              std::string::npos)
        << saved;
    // The check mark is U+2713, decimal 10003, hence the reference, while the euro sign next to it
    // stays a single byte.
    EXPECT_NE(saved.find("Exe=\"&#10003;\x80\""), std::string::npos) << saved;
}

TEST(Datapacket, ControlCharactersNeverBreakTheFile) {
    const std::string saved = fSaved(pDatapacketUpd, {{{"Age", "R\x01"
                                                               "b"},
                                                       {"Fil", "a\xFF"}}});
    EXPECT_NE(saved.find("Age=\"R&#65533;b\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Fil=\"a&#65533;\""), std::string::npos) << saved;
}

TEST(Datapacket, SchemasMatchTheTableFiles) {
    // Indexes start at 0, so 16 is the last of the 17 Age fields. A field inserted, removed or
    // moved ahead of a checked position shows up here.
    EXPECT_EQ(fSchemaUpd().size(), 7u);
    EXPECT_EQ(fSchemaAge().size(), 17u);
    EXPECT_EQ(fSchemaAge()[16].name, "Exa");
    EXPECT_EQ(fSchemaAge()[16].width, 100);
    EXPECT_EQ(fSchemaAkt()[3].name, "Ide");
    EXPECT_EQ(fSchemaAkt()[3].width, 7);
    EXPECT_EQ(fSchemaIde()[1].width, 5);
}

} // namespace
} // namespace qel
