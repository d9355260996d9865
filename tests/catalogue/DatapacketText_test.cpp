/*
 * Checks the bytes that TDatapacketText writes, partly against literal layouts and partly against
 * the same rows saved through a libxml2 document tree. Two helpers take the same fields and rows,
 * one for each route, and return the saved file as a string, so a comparison of the routes is a
 * plain string comparison. The remaining tests cover refused field names, very long values loaded
 * again through the reader, and a path that cannot be written. A writer is used in a fixed order:
 * construct with the fields, open a row, add attributes, close the row, save.
 */
#include "catalogue/DatapacketText.h"

#include "catalogue/DatapacketReader.h"
#include "catalogue/TableSchemas.h"
#include "support/DatapacketTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qel {
namespace {

using TRowPairs = std::vector<std::pair<std::string, std::string>>;

// The file through the document tree and libxml2's serialiser, the reference the writer matches.
std::string fSavedThroughTree(const std::vector<TFieldDef>& fields, const std::vector<TRowPairs>& rows) {
    // The folder lives as long as this call, so the file is read into the returned string before
    // the folder goes.
    test::TTempDir dir;
    TXmlDoc doc;
    xmlNode* datapacket = nullptr;
    xmlNode* rowdata = nullptr;
    // Fills in both node pointers; rowdata is the parent that the rows are appended to, so this
    // has to come before the loop.
    test::pDatapacketBuild(doc, fields, datapacket, rowdata);
    for (const TRowPairs& row : rows)
        test::pRowAppend(rowdata, row);
    test::pXmlDocSave(doc.get(), dir.folder() + "tree.xml");
    return dir.read("tree.xml");
}

// Attributes are written in the order of the row's pairs, not of the fields, and a row may leave
// fields out. An empty row still opens and closes, which gives a ROW without attributes.
std::string fSavedAsText(const std::vector<TFieldDef>& fields, const std::vector<TRowPairs>& rows) {
    test::TTempDir dir;
    TDatapacketText text(fields);
    for (const TRowPairs& row : rows) {
        text.pRowOpen();
        for (const auto& [name, value] : row)
            text.pAttribute(name, value);
        text.pRowClose();
    }
    text.pSave(dir.folder() + "text.xml");
    return dir.read("text.xml");
}

TEST(DatapacketText, EmptyIdeDocumentHasTheExactLayout) {
    EXPECT_EQ(fSavedAsText(fSchemaIde(), {}),
              "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\n"
              "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"Age\" fieldtype=\"string\" width=\"3\"/>"
              "<FIELD attrname=\"Ide\" fieldtype=\"string\" width=\"5\"/>"
              "<FIELD attrname=\"Nam\" fieldtype=\"string\" width=\"50\"/>"
              "<FIELD attrname=\"Exe\" fieldtype=\"string\" width=\"50\"/>"
              "</FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>\n");
}

TEST(DatapacketText, RowsAreEscapedAndEncodedInCodePage1250) {
    const std::string saved = fSavedAsText(
        fSchemaIde(), {{{"Age", "Rob"}, {"Ide", "14"}, {"Nam", "Účtovníctvo & <\"mzdy\">"}, {"Exe", "✓€"}}});
    // Ú = 0xDA, č = 0xE8 in windows-1250; € = 0x80; the check mark has no byte there.
    EXPECT_NE(saved.find("Nam=\"\xDA\xE8"
                         "tovn\xED"
                         "ctvo &amp; &lt;&quot;mzdy&quot;&gt;\""),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("Exe=\"&#10003;\x80\""), std::string::npos) << saved;
}

TEST(DatapacketText, ControlCharactersNeverBreakTheFile) {
    // XML 1.0 forbids the character 0x01, and 0xFF is never valid UTF-8. Both turn into U+FFFD,
    // which windows-1250 lacks, so the file holds the reference &#65533;. The literal is split
    // after \x01 because the b would otherwise be read as another hex digit.
    const std::string saved = fSavedAsText(fSchemaUpd(), {{{"Age", "R\x01"
                                                                   "b"},
                                                           {"Fil", "a\xFF"}}});
    EXPECT_NE(saved.find("Age=\"R&#65533;b\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Fil=\"a&#65533;\""), std::string::npos) << saved;
}

// Every character of the code page, and more than a conversion chunk of libxml2 (64 KiB) so that
// chunk ends fall inside multi-byte characters.
std::string fLongMixedText() {
    std::string text;
    // The size is tested before each append, so the text ends a little above 204800 bytes, always
    // on a whole copy of the pattern.
    while (text.size() < 200 * 1024)
        text += "Šťastný kôň 😀 € ✓ a\x01\xFF\r\n\t\"<>&;";
    return text;
}

TEST(DatapacketText, WritesTheSameBytesAsTheDocumentTree) {
    std::string everyByte;
    // Printable ASCII, 0x20 to 0x7E. 0x7F is left to the control_and_broken case.
    for (int c = 0x20; c < 0x7F; ++c)
        everyByte += static_cast<char>(c);
    everyByte += "€‚„…†‡‰Š‹ŚŤŽŹ‘’“”•–—™š›śťžź ˇ˘Ł¤Ą¦§¨©Ş«¬­®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
                 "ŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙";
    // Each case is a name for the failure message and its rows. In control_and_broken, \xC5 and
    // \xE2\x82 are the starts of multi-byte characters cut off by the end of the value. In
    // long_value the leading x of the second row moves the text by one byte, so chunk ends fall at
    // other places within its characters.
    const std::vector<std::pair<std::string, std::vector<TRowPairs>>> cases{
        {"no_rows", {}},
        {"empty_row_and_values", {{}, {{"Age", ""}, {"Ide", ""}}}},
        {"escapes", {{{"Nam", "a & b <c> \"d\" 'e' \r\n\t end"}, {"Exe", "&amp;&#38;"}}}},
        {"code_page", {{{"Nam", everyByte}}}},
        {"outside_code_page", {{{"Nam", "✓ 😀 中文 \xEF\xBF\xBD ı"}, {"Exe", "Ω"}}}},
        {"control_and_broken",
         {{{"Age", "R\x01\x1F"
                   "b\x7F"},
           {"Fil", "a\xFF\xC5"},
           {"Nam", "\xE2\x82"}}}},
        {"any_attribute_order", {{{"Zip", "z"}, {"Age", "a"}}, {{"Age", "b"}}}},
        {"long_value", {{{"Nam", fLongMixedText()}}, {{"Nam", "x" + fLongMixedText()}}}},
    };
    for (const auto& [name, rows] : cases) {
        for (const std::vector<TFieldDef>* fields : {&fSchemaUpd(), &fSchemaAge()})
            EXPECT_EQ(fSavedAsText(*fields, rows), fSavedThroughTree(*fields, rows)) << name;
    }
    // Field names go through the encoder as well: \xC3\xA1 is á in UTF-8 and one byte in
    // windows-1250. The second name has a hyphen, a digit and a dot, which XML allows after the
    // first character but not as the first.
    const std::vector<TFieldDef> slovak{{"N\xC3\xA1zov", 50}, {"_a-1.b", 3}};
    EXPECT_EQ(fSavedAsText(slovak, {{{"N\xC3\xA1zov", "x"}, {"_a-1.b", "y"}}}),
              fSavedThroughTree(slovak, {{{"N\xC3\xA1zov", "x"}, {"_a-1.b", "y"}}}));
}

// A row names each field as an attribute: a name that no attribute can carry, or that the code page
// can only write as a character reference, would make a file no parser reads.
TEST(DatapacketText, RefusesFieldNamesThatCannotBeReadBack) {
    // The reason is a part of the expected message, not the whole. The name with a zero byte is
    // built with its length, since a plain literal would end at the a.
    const struct {
        std::string name;
        std::string reason; // empty: accepted
    } cases[] = {
        {"Exa", ""},
        {"Účtovníctvo", ""},
        {"Ω", "windows-1250 lacks"},
        {"a中", "windows-1250 lacks"},
        {"a&b", "not a valid XML attribute name"},
        {"a b", "not a valid XML attribute name"},
        {"1a", "not a valid XML attribute name"},
        {"x:y", "not a valid XML attribute name"},
        {"", "not a valid XML attribute name"},
        {"a\xFF", "not a valid XML attribute name"},
        {std::string("a\0b", 3), "not a valid XML attribute name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stay empty when nothing is thrown, so an accepted name also compares equal below.
        std::string fieldError, attributeError;
        try {
            TDatapacketText text({{c.name, 5}});
        } catch (const std::runtime_error& e) {
            fieldError = e.what();
        }
        // The same name must get the same verdict when it arrives as an attribute. Exa is accepted
        // here although the Ide fields do not include it, so the name is judged by its form and
        // not looked up in the schema.
        try {
            TDatapacketText text(fSchemaIde());
            text.pRowOpen();
            text.pAttribute(c.name, "v");
        } catch (const std::runtime_error& e) {
            attributeError = e.what();
        }
        EXPECT_EQ(fieldError, attributeError);
        if (c.reason.empty()) {
            EXPECT_EQ(fieldError, "");
        } else {
            // rfind with start 0 can match at the beginning only, so this is a prefix test.
            EXPECT_EQ(fieldError.rfind("The field name '", 0), 0u) << fieldError;
            EXPECT_NE(fieldError.find(c.reason), std::string::npos) << fieldError;
        }
    }
}

// The table files are the program's own: whatever the writer puts into one, the reader loads. Both
// values pass libxml2's default limits of ten million bytes (the second as character references).
TEST(DatapacketText, MultiMegabyteValuesReadBack) {
    test::TTempDir dir;
    std::string plain(11'000'000, 'x');
    std::string outsideCodePage;
    // 4.5 million bytes in UTF-8, but the file holds &#20013; for each character: 8 bytes times
    // 1.5 million is 12 million, above the limit.
    for (int i = 0; i < 1'500'000; ++i)
        outsideCodePage += "中";
    TDatapacketText text(fSchemaIde());
    text.pRowOpen();
    text.pAttribute("Nam", plain);
    text.pAttribute("Exe", outsideCodePage);
    text.pRowClose();
    text.pSave(dir.folder() + "dat_ide.xml");
    const TDatapacketTable table = fDatapacketTableLoad(dir.folder() + "dat_ide.xml");
    // An assertion that stops the test, because the lines below read row 0.
    ASSERT_EQ(table.rows.fSize(), 1u);
    // Columns follow the schema order, so 2 is Nam and 3 is Exe. Comparing inside EXPECT_TRUE
    // keeps megabytes of text out of a failure message.
    EXPECT_TRUE(table.rows.fValue(0, 2) == plain);
    EXPECT_TRUE(table.rows.fValue(0, 3) == outsideCodePage);
}

TEST(DatapacketText, AFileThatCannotBeWrittenIsNamed) {
    test::TTempDir dir;
    TDatapacketText text(fSchemaIde());
    // The writer was constructed without a path, so the missing folder first matters in pSave.
    const std::string path = dir.folder() + "missing/dat_ide.xml";
    try {
        text.pSave(path);
        FAIL() << "saved into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("dat_ide.xml"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace qel
