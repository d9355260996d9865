/*
 * Tests the life of a table bound to a file: opening, moving, editing and writing back. Most tests
 * start from a five-row packet in a temporary folder, change it through the cursor, then close and
 * reopen the table or read the file's bytes. Close is the point where changes reach the file, so
 * checks of stored data come after it. Errors are compared by text, since callers get the field
 * name, the file name or the reason in the message.
 */
#include "catalogue/Table.h"

#include "support/TableTestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace qel {
namespace {

using test::fAgendaPacket;
using test::fColumn;

class TableFile : public ::testing::Test {
  protected:
    test::TTempDir dir;
    std::string path = dir.write("dat_age.xml", fAgendaPacket());

    // Returns a marker when nothing is thrown, so a check that searches for an expected text fails
    // instead of passing unnoticed. Exceptions of other types pass through and fail the test.
    std::string fErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "(no error)";
    }
};

TEST_F(TableFile, OpenLoadsFieldsAndRowsAndCloseEmptiesTheTable) {
    TTable table;
    table.setFileName(path);
    table.Open();
    ASSERT_TRUE(table.Active());
    ASSERT_EQ(table.Fields().size(), 4u);
    EXPECT_EQ(table.Fields()[1].name, "Dat");
    EXPECT_EQ(table.Fields()[1].width, 10);
    EXPECT_EQ(fColumn(table, "Age"), "Rob Abc Xyz Rob Mzd");
    EXPECT_EQ(table.FieldByName("Age"), "Rob");
    table.Close();
    EXPECT_FALSE(table.Active());
    EXPECT_TRUE(table.Fields().empty());
    EXPECT_EQ(table.RecordCount(), 0);
    // Close is harmless on a closed table, unlike the cursor moves, which throw there.
    table.Close(); // closing twice does nothing
}

TEST_F(TableFile, CloseWritesOnlyWhenARowChangedOrTheFileIsMissing) {
    const auto stamp = std::filesystem::last_write_time(path);
    {
        TTable table;
        table.setFileName(path);
        table.Open();
        table.Next();
        table.Edit();
        // Post compares values in effect: going through Edit and Post with the same text does not
        // count as a change.
        table.SetFieldByName("Dat", table.FieldByName("Dat")); // an edit that changes nothing
        table.Post();
        table.Close();
    }
    EXPECT_EQ(dir.read("dat_age.xml"), fAgendaPacket()) << "an unchanged table must not be written";
    // The time stamp is checked as well because a rewrite with identical bytes would pass the
    // comparison above.
    EXPECT_EQ(std::filesystem::last_write_time(path), stamp);

    TTable table;
    table.setFileName(path);
    table.Open();
    // The rows were loaded by Open, so the table can still write the full file even though no row
    // changed.
    std::filesystem::remove(path);
    table.Close();
    ASSERT_TRUE(dir.exists("dat_age.xml")) << "a missing file is written back";
    table.Open();
    EXPECT_EQ(fColumn(table, "Age"), "Rob Abc Xyz Rob Mzd");
    table.Last();
    table.Edit();
    // Exc of the last row goes from 29 to 31, and reopening proves that it came from the file
    // rather than from memory.
    table.SetFieldByName("Exc", "31");
    table.Post();
    table.Close();
    table.Open();
    EXPECT_EQ(fColumn(table, "Exc"), "20 30 10 40 31");
}

TEST_F(TableFile, TextSurvivesWriteBackAndReadUnchanged) {
    const std::vector<std::string> values{
        "áäčďéíĺľňóôŕšťúýž ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ", "a & b < c > d \" e ' f", "✓ €", "a\tb\nc",
        std::string(120, 'x') + "ý" // longer than the declared width of 2
    };
    TTable table;
    table.setFileName(path);
    table.Open();
    for (const std::string& value : values) {
        table.Append();
        table.SetFieldByName("Exc", value);
        table.Post();
    }
    table.Close();

    const std::string bytes = dir.read("dat_age.xml");
    EXPECT_NE(bytes.find("encoding=\"windows-1250\""), std::string::npos);
    // The bytes E1 E4 E8 are á, ä and č, the first letters of the first value. In UTF-8 each would
    // take two bytes.
    EXPECT_NE(bytes.find("\xE1\xE4\xE8"), std::string::npos) << "Slovak letters are stored in code page 1250";
    EXPECT_NE(bytes.find("&#10003;"), std::string::npos)
        << "a character outside the code page is a reference";

    table.Open();
    ASSERT_EQ(table.RecordCount(), 5 + static_cast<int>(values.size()));
    // The appended rows follow the five from the file, so value i is at position 6 + i. The last
    // value has 121 characters in a field declared 2 wide: the width is a description, not a
    // limit.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(table.FieldAt(6 + static_cast<int>(i), table.FieldIndex("Exc")), values[i]);
    EXPECT_EQ(table.Fields()[3].width, 2) << "the declared width is kept as it was";
}

// A table file in another encoding may name a field with a letter that windows-1250 lacks; writing it
// back must fail with that said and keep the file, never leave one that no later open can read.
TEST_F(TableFile, WriteBackRefusesAFieldNameOutsideTheCodePage) {
    const std::string utf8 = test::fPacketText({{"Age", 3}, {"Ω", 5}}, {{{"Age", "Rob"}, {"Ω", "x"}}});
    dir.write("dat_age.xml", utf8);
    TTable table;
    table.setFileName(path);
    table.Open();
    table.Edit();
    // A real change is needed here, because Close does not write an unchanged table and so would
    // not reach the field name.
    table.SetFieldByName("Ω", "y");
    table.Post();
    const std::string text = fErrorOf([&] { table.Close(); });
    EXPECT_NE(text.find("'Ω'"), std::string::npos) << text;
    EXPECT_NE(text.find("windows-1250"), std::string::npos) << text;
    EXPECT_EQ(dir.read("dat_age.xml"), utf8);
}

TEST_F(TableFile, FailedOpenRaisesTheParserTextAndWritesNothing) {
    // METADATA is still open when DATAPACKET ends on the fourth line, which is the line the
    // message has to name.
    const std::string broken = "<?xml version=\"1.0\"?>\n<DATAPACKET>\n<METADATA>\n</DATAPACKET>\n";
    dir.write("dat_age.xml", broken);
    TTable table;
    table.setFileName(path);
    const std::string text = fErrorOf([&] { table.Open(); });
    EXPECT_NE(text.find("line 4"), std::string::npos) << text;
    EXPECT_FALSE(table.Active());
    // A failed open leaves nothing to write, so Close must keep the broken file as it is.
    table.Close();
    EXPECT_EQ(dir.read("dat_age.xml"), broken);

    dir.write("dat_age.xml", "<QEL/>");
    EXPECT_NE(fErrorOf([&] { table.Open(); }).find("not a datapacket"), std::string::npos);

    table.setFileName(dir.folder() + "missing.xml");
    EXPECT_NE(fErrorOf([&] { table.Open(); }).find("missing.xml"), std::string::npos);
    // Close writes back a missing file for a table that was open; a failed open must not create
    // one.
    EXPECT_FALSE(dir.exists("missing.xml"));
}

TEST_F(TableFile, EmptyRowdataOpensAsAnEmptyTableWithAllFields) {
    dir.write("dat_age.xml", test::fPacketText({{"Age", 3}, {"Exc", 2}}, {}));
    TTable table;
    table.setFileName(path);
    table.Open();
    EXPECT_EQ(table.Fields().size(), 2u);
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    // An empty table is at both ends at once and has position 0. Reading a field gives an empty
    // text, and moves do nothing rather than throw.
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_EQ(table.FieldByName("Age"), "");
    table.Next();
    table.Last();
    EXPECT_EQ(table.RecNo(), 0);
}

TEST_F(TableFile, UnknownFieldsAndClosedTablesAreNamedInTheError) {
    TTable table;
    table.setFileName(path);
    EXPECT_NE(fErrorOf([&] { table.First(); }).find("closed table"), std::string::npos);
    table.Open();
    EXPECT_EQ(fErrorOf([&] { table.FieldByName("Xyz"); }), "Field 'Xyz' not found");
    EXPECT_EQ(fErrorOf([&] { table.Locate("Age;Xyz", {"Rob", "1"}); }), "Field 'Xyz' not found");
    EXPECT_EQ(fErrorOf([&] { table.Locate("Age;Dat", {"Rob"}); }), "Locate: 2 fields but 1 values");
    // FieldIndex is the lookup that answers -1 for an unknown name, where FieldByName throws.
    EXPECT_EQ(table.FieldIndex("Xyz"), -1);
    // Editing has to start first, or the next call would fail for lack of an edit. Field names are
    // matched with their case, so 'age' is not Age.
    table.Edit();
    EXPECT_EQ(fErrorOf([&] { table.SetFieldByName("age", "x"); }), "Field 'age' not found");
}

TEST_F(TableFile, ReadOnlyTableRefusesEveryChange) {
    TTable table(true);
    table.setFileName(path);
    table.Open();
    // Post and SetFieldByName are called without an edit in progress, so the read-only refusal has
    // to come before the complaint about a missing edit.
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { table.Edit(); }, [&] { table.Append(); }, [&] { table.Delete(); }, [&] { table.Post(); },
             [&] { table.SetFieldByName("Age", "x"); }})
        EXPECT_NE(fErrorOf(change).find("read-only"), std::string::npos);
    table.Close();
    EXPECT_EQ(dir.read("dat_age.xml"), fAgendaPacket());
}

TEST_F(TableFile, CursorFlagsFollowTheMoves) {
    TTable table;
    table.setFileName(path);
    table.Open();
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.RecNo(), 1);
    int visited = 0;
    // Eof is not set by arriving on the last row but by a Next that finds no further row. That is
    // why the loop visits all five rows and ends with the cursor still on row 5.
    for (; !table.Eof(); table.Next())
        ++visited;
    EXPECT_EQ(visited, 5);
    EXPECT_EQ(table.RecNo(), 5) << "Next on the last row stays there";
    EXPECT_EQ(table.FieldByName("Age"), "Mzd");
    table.Prior();
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.RecNo(), 4);
    table.Last();
    visited = 0;
    for (; !table.Bof(); table.Prior())
        ++visited;
    EXPECT_EQ(visited, 5);
    EXPECT_EQ(table.RecNo(), 1);
    // Positions are clamped to the range of rows: 99 gives 5 and -3 gives 1. Landing on the last
    // row this way does not set Eof.
    table.setRecNo(99);
    EXPECT_EQ(table.RecNo(), 5);
    EXPECT_FALSE(table.Eof());
    table.setRecNo(-3);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.FieldByName("Age"), "Rob");
}

TEST_F(TableFile, EditCancelAndAppendPost) {
    TTable table;
    table.setFileName(path);
    table.Open();
    table.setRecNo(2);
    table.Edit();
    table.SetFieldByName("Exc", "99");
    EXPECT_EQ(table.FieldByName("Exc"), "99");
    // Until Post, the pending value is what FieldByName returns. Cancel drops it and ends the
    // edit, so setting a field then fails.
    table.Cancel();
    EXPECT_EQ(table.FieldByName("Exc"), "30");
    EXPECT_NE(fErrorOf([&] { table.SetFieldByName("Exc", "1"); }).find("not being edited"),
              std::string::npos);

    table.Edit();
    table.SetFieldByName("Exc", "98");
    table.Next(); // a move stores the pending edit
    EXPECT_EQ(table.FieldAt(2, table.FieldIndex("Exc")), "98");

    table.Append();
    EXPECT_EQ(table.FieldByName("Age"), "");
    table.SetFieldByName("Age", "New");
    table.Post();
    EXPECT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(table.RecNo(), 6);
    EXPECT_EQ(table.FieldByName("Age"), "New");

    table.Append();
    // Cancelling an append discards the new row and returns to the row that was current before it.
    table.Cancel();
    EXPECT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(table.FieldByName("Age"), "New");
}

TEST_F(TableFile, DeleteMakesTheFollowingRowCurrent) {
    TTable table;
    table.setFileName(path);
    table.Open();
    table.setRecNo(2);
    // The cursor keeps its position and the following row moves into it, so Xyz is read at
    // position 2.
    table.Delete();
    EXPECT_EQ(fColumn(table, "Age"), "Rob Xyz Rob Mzd");
    EXPECT_EQ(table.FieldByName("Age"), "Xyz");
    EXPECT_FALSE(table.Eof());
    table.Last();
    table.Delete();
    EXPECT_TRUE(table.Eof()) << "no row follows the deleted last row";
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_EQ(table.FieldByName("Age"), "Rob");

    // The walk that deletes some rows and keeps others, as discovery does.
    table.First();
    // Next belongs only in the branch that keeps the row: after a Delete it would skip the row
    // that moved up. Rob goes, Xyz stays, and deleting the second Rob sets Eof because nothing
    // follows.
    while (!table.Eof()) {
        if (table.FieldByName("Age") == "Rob")
            table.Delete();
        else
            table.Next();
    }
    EXPECT_EQ(fColumn(table, "Age"), "Xyz");
    table.First();
    table.Delete();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof() && table.Bof());
    EXPECT_NE(fErrorOf([&] { table.Delete(); }).find("no current row"), std::string::npos);
    // Deleting the last row is a change, so the empty table is written, and its four fields come
    // back on reopening.
    table.Close();
    table.Open();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.Fields().size(), 4u);
}

TEST(TableInMemory, CreateDataSetBuildsAnOpenTableThatCloseWritesWhenBound) {
    test::TTempDir dir;
    TTable table;
    table.CreateDataSet({{"Age", 3}, {"Nam", 50}});
    EXPECT_TRUE(table.Active());
    EXPECT_TRUE(table.IsEmpty());
    table.Append();
    table.SetFieldByName("Nam", "Mzdy");
    table.Post();
    table.Close(); // no file name: nothing to write
    EXPECT_FALSE(table.Active());

    // The same object is reused, now with a file name. The file does not exist yet, and Close
    // creates it from the rows in memory.
    table.setFileName(dir.folder() + "tmp.xml");
    table.CreateDataSet({{"Age", 3}, {"Nam", 50}});
    table.Append();
    table.SetFieldByName("Age", "Rob");
    table.Post();
    table.Close();
    table.Open();
    EXPECT_EQ(fColumn(table, "Age"), "Rob");
    EXPECT_THROW(table.CreateDataSet({{"A", 1}, {"A", 2}}), std::runtime_error);
}

} // namespace
} // namespace qel
