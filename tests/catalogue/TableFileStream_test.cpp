// Table files are read as a stream, block by block: values and errors far into a file that spans
// many blocks come out as they do from a small one.
#include "catalogue/Table.h"

#include "support/TableFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qel {
namespace {

const std::vector<TFieldDef> kSchema{{"Age", 3}, {"Nam", 50}, {"Exa", 100}};

// Escapes, letters of the code page and a character it lacks (written as a reference), at
// positions that shift from row to row so that some of them straddle the ends of blocks.
test::TRowValues fRow(int i) {
    return {{"Age", std::to_string(i % 1000)},
            {"Nam", std::string(static_cast<std::size_t>(i % 7), ' ') + "Účtovníctvo & <mzdy> \"" +
                        std::to_string(i)},
            {"Exa", i % 5 == 0 ? "" : "中" + std::string(static_cast<std::size_t>(i % 13), 'x') + "ľščť"}};
}

TEST(TableFileStream, ATableOfManyBlocksLoadsEveryValue) {
    test::TTempDir dir;
    const int count = 6000;
    std::vector<test::TRowValues> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(fRow(i));
    const std::string path = dir.folder() + "dat_x.xml";
    test::pTableFileWrite(path, kSchema, rows);
    ASSERT_GT(dir.read("dat_x.xml").size(), 6u * 65536u);

    TTable table;
    table.setFileName(path);
    table.Open();
    ASSERT_EQ(table.RecordCount(), count);
    int i = 0;
    for (table.First(); !table.Eof(); table.Next(), ++i)
        for (const TFieldDef& field : kSchema)
            ASSERT_EQ(table.FieldByName(field.name), rows[static_cast<std::size_t>(i)].at(field.name))
                << "row " << i << " field " << field.name;
    EXPECT_EQ(i, count);
}

TEST(TableFileStream, AnErrorFarIntoTheFileKeepsItsLine) {
    test::TTempDir dir;
    std::string text =
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"Age\" fieldtype=\"string\" width=\"3\"/></FIELDS><PARAMS/>"
        "</METADATA><ROWDATA>\n";
    for (int i = 0; i < 20000; ++i)
        text += "<ROW Age=\"" + std::to_string(i % 1000) + "\"/>\n";
    text += "<ROW Age=\"1\">\n</ROWDATA></DATAPACKET>\n";
    const std::string path = dir.write("dat_x.xml", text);
    TTable table;
    table.setFileName(path);
    try {
        table.Open();
        FAIL() << "a broken file opened";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("line 20004"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(table.Active());
}

} // namespace
} // namespace qel
