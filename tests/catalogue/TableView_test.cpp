// The table's view: filter, index, Locate and the callbacks that follow the cursor.
#include "catalogue/Table.h"

#include "support/TableTestData.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace qel {
namespace {

using test::fColumn;

// File order of Exc: 20 30 10 40 29 (Age: Rob Abc Xyz Rob Mzd).
class TableView : public ::testing::Test {
  protected:
    // The declaration order matters: path is initialised by writing the file through dir, so dir
    // has to be constructed first.
    test::TTempDir dir;
    std::string path = dir.write("dat_akt.xml", test::fAgendaPacket());
    TTable table;
    std::vector<std::string> events;

    void SetUp() override { table.setFileName(path); }

    // Records every callback with the position and count the table shows at that moment.
    void pRecord() {
        // Handlers are attached when a test calls this, not in SetUp, so moves made earlier in the
        // test leave no events. Each entry reads "kind RecNo/RecordCount", for example "scroll
        // 3/5".
        table.setAfterOpen([this](TTable& t) { events.push_back("open " + fWhere(t)); });
        table.setAfterScroll([this](TTable& t) { events.push_back("scroll " + fWhere(t)); });
    }
    static std::string fWhere(const TTable& t) {
        return std::to_string(t.RecNo()) + "/" + std::to_string(t.RecordCount());
    }
    // Hands over the log and leaves it empty, so each check sees just the events since the
    // previous one.
    std::vector<std::string> fTakeEvents() { return std::exchange(events, {}); }
    using TEvents = std::vector<std::string>;
};

TEST_F(TableView, IndexSortsStablyByTheFieldsInTurn) {
    table.AddIndex("Index1", "Dat;Por");
    table.setIndexName("Index1");
    table.Open();
    EXPECT_EQ(fColumn(table, "Exc"), "40 30 10 20 29"); // equal Dat and Por keep file order (20 before 29)
    // Redefining the index that is in use reorders the open table at once, with no second
    // setIndexName. With Por first, the row with Exc 40 goes from first place to last.
    table.AddIndex("Index1", "Por;Dat");
    EXPECT_EQ(fColumn(table, "Exc"), "30 10 20 29 40");
    table.setIndexName("");
    EXPECT_EQ(fColumn(table, "Exc"), "20 30 10 40 29");
}

TEST_F(TableView, IndexNamesAndFieldsAreChecked) {
    EXPECT_THROW(table.setIndexName("Nope"), std::runtime_error);
    // AddIndex accepts a field that does not exist, and a closed table accepts the index by name.
    // The fields are looked up when the order has to be built, which here is in Open.
    table.AddIndex("Bad", "Dat;Nope");
    table.setIndexName("Bad");
    try {
        table.Open();
        FAIL() << "opened with an index on a missing field";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Field 'Nope' not found");
    }
    EXPECT_FALSE(table.Active());
    table.setIndexName("");
    table.Open();
    // On an open table the same call fails immediately, and the order in force before it stays.
    EXPECT_THROW(table.setIndexName("Bad"), std::runtime_error);
    EXPECT_EQ(fColumn(table, "Exc"), "20 30 10 40 29");
}

TEST_F(TableView, FilterCountsOnlyPassingRowsAndSwitchingMovesToTheFirst) {
    table.AddIndex("Index1", "Dat;Por");
    table.setIndexName("Index1");
    table.setFilter(" Exc<='29' ");
    table.Open();
    table.setRecNo(4);
    // Index order is 40 30 10 20 29. The filter drops 40 and 30, and the cursor goes from position
    // 4 to the first passing row instead of staying with its old row.
    table.setFiltered(true);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(fColumn(table, "Exc"), "10 20 29");
    // Replacing the filter while it is on takes effect at once: of Exc 30 (Abc) and 40 (Rob), the
    // second condition leaves Abc.
    table.setFilter(" Exc>'29' AND  Age<>'Rob'");
    EXPECT_EQ(fColumn(table, "Age"), "Abc");
    table.setFiltered(false);
    EXPECT_EQ(table.RecordCount(), 5);
}

TEST_F(TableView, FilterErrorsSurfaceWhereTheFilterTakesEffect) {
    table.setFilter("' AND Age<>'Rob"); // stored unparsed while closed and unfiltered
    table.Open();
    // Switching the filter on parses it. When that throws, the flag stays off and all five rows
    // remain visible.
    EXPECT_THROW(table.setFiltered(true), std::runtime_error);
    EXPECT_FALSE(table.Filtered());
    EXPECT_EQ(table.RecordCount(), 5);
    table.Close();

    table.setFilter(" Xyz<='29'");
    // While the table is closed there are no fields to check against, so this succeeds and the
    // unknown name is reported by Open, which leaves the table closed.
    table.setFiltered(true);
    try {
        table.Open();
        FAIL() << "opened with a filter on a missing field";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Filter: unknown field 'Xyz'");
    }
    EXPECT_FALSE(table.Active());

    table.setFilter(" Exc<='29'");
    table.Open();
    // The value lacks its quotes. With the filter on and the table open, a new text is checked
    // before it replaces the old one.
    EXPECT_THROW(table.setFilter("Exc<=29"), std::runtime_error);
    EXPECT_EQ(table.Filter(), " Exc<='29'") << "a rejected filter leaves the one in force";
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(TableView, LocateFindsTheFirstMatchInTheCurrentOrderAmongPassingRows) {
    table.AddIndex("Index1", "Dat;Por");
    table.setIndexName("Index1");
    table.Open();
    // Positions count in index order, where Age runs Rob Abc Xyz Rob Mzd. The first Rob is the row
    // with Exc 40, although the one with Exc 20 comes first in the file.
    EXPECT_TRUE(table.Locate("Age", {"Rob"}));
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.FieldByName("Exc"), "40");
    EXPECT_EQ(table.LocateAll("Age", {"Rob"}), (std::vector<int>{1, 4}));
    // Blanks around the field names are ignored, unlike blanks in the values, which have to match
    // exactly.
    EXPECT_EQ(table.LocateAll(" Age ; Dat ", {"Rob", "2024-03-01"}), (std::vector<int>{4}));

    table.setFilter(" Exc<='29'");
    table.setFiltered(true);
    // The cursor is put behind the match on purpose: Locate searches the whole view, not just the
    // rows after the current one. The view is now Xyz Rob Mzd, so Rob is at 2.
    table.Last();
    EXPECT_TRUE(table.Locate("Age", {"Rob"}));
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(table.FieldByName("Exc"), "20");
    // Case, blanks and partial values never match; a failed Locate leaves the cursor.
    for (const char* value : {"rob", "Rob ", "Ro", ""})
        EXPECT_FALSE(table.Locate("Age", {value}));
    EXPECT_FALSE(table.Locate("Age;Por", {"Rob", "3"})) << "that row does not pass the filter";
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_TRUE(table.LocateAll("Age", {"Abc"}).empty());
}

TEST_F(TableView, PostKeepsTheCursorOnAMovedRowAndMovesOnWhenItLeavesTheFilter) {
    table.AddIndex("Index1", "Dat;Por");
    table.setIndexName("Index1");
    table.setFilter(" Exc<='29'");
    table.setFiltered(true);
    table.Open();
    ASSERT_EQ(fColumn(table, "Age"), "Xyz Rob Mzd");
    pRecord();

    table.Edit();
    // The new date sorts last, so Post moves the row from position 1 to 3. The cursor follows it,
    // and the whole move is reported as one scroll.
    table.SetFieldByName("Dat", "2025-01-01");
    table.Post();
    EXPECT_EQ(fColumn(table, "Age"), "Rob Mzd Xyz");
    EXPECT_EQ(table.FieldByName("Age"), "Xyz");
    EXPECT_EQ(fTakeEvents(), (TEvents{"scroll 3/3"}));

    table.First();
    table.Edit();
    // 30 fails the filter, so Rob leaves the view on Post and Mzd takes over its position 1.
    table.SetFieldByName("Exc", "30");
    table.Post();
    EXPECT_EQ(fColumn(table, "Age"), "Mzd Xyz");
    EXPECT_EQ(table.FieldByName("Age"), "Mzd") << "the row that followed becomes current";
    EXPECT_FALSE(table.Eof());
    EXPECT_TRUE(table.Locate("Age", {"Xyz"}));
    table.Edit();
    table.SetFieldByName("Exc", "31");
    table.Post();
    EXPECT_TRUE(table.Eof()) << "no row followed the one that left";
    EXPECT_EQ(table.FieldByName("Age"), "Mzd");

    // Eof is set at this point, with Mzd as the one row in view. Appending works from there, and
    // whether the new row is shown depends on its values when it is posted.
    table.Append();
    table.SetFieldByName("Exc", "50");
    table.Post();
    EXPECT_EQ(table.RecordCount(), 1) << "a new row outside the filter is stored but not shown";
    table.Append();
    table.SetFieldByName("Age", "New");
    table.SetFieldByName("Dat", "2024-03-01");
    table.SetFieldByName("Por", "3");
    table.SetFieldByName("Exc", "0");
    table.Post();
    EXPECT_EQ(fColumn(table, "Age"), "Mzd New");
    EXPECT_EQ(table.FieldByName("Age"), "New");
    // Five rows from the file plus two appended ones: the rows that left the filter, and the one
    // that never passed it, are still stored.
    table.setFiltered(false);
    EXPECT_EQ(table.RecordCount(), 7);
}

TEST_F(TableView, CallbacksFireOncePerMoveAndMayReadTheTable) {
    pRecord();
    table.Open();
    EXPECT_EQ(fTakeEvents(), (TEvents{"open 1/5", "scroll 1/5"}));
    table.Next();
    table.Last();
    table.Next(); // at the end: no move
    // The cursor is already on row 5, so this is silent too, whereas a successful Locate on the
    // current row does report a scroll.
    table.setRecNo(5);
    table.Prior();
    table.First();
    table.Prior(); // at the start: no move
    EXPECT_EQ(fTakeEvents(), (TEvents{"scroll 2/5", "scroll 5/5", "scroll 4/5", "scroll 1/5"}));
    EXPECT_TRUE(table.Locate("Age", {"Rob"})); // already there: still a scroll
    EXPECT_FALSE(table.Locate("Age", {"Nope"}));
    table.LocateAll("Age", {"Rob"});
    table.setFilter(" Exc='77'");
    table.setFiltered(true);
    table.setFiltered(true); // unchanged: nothing happens
    // Setting the filter text while filtering is off adds no event. Switching it on empties the
    // view, which is still reported, as position 0 of 0.
    EXPECT_EQ(fTakeEvents(), (TEvents{"scroll 1/5", "scroll 0/0"}));
    table.setFiltered(false);
    table.setRecNo(3);
    table.Delete();
    // Delete shows the shrunken count with the following row already current: row 3 of 5 becomes
    // row 3 of 4.
    EXPECT_EQ(fTakeEvents(), (TEvents{"scroll 1/5", "scroll 3/5", "scroll 3/4"}));
    table.Close();
    EXPECT_TRUE(fTakeEvents().empty());

    // An empty handler detaches the callback. The count of 4 shows that Close stored the deletion
    // in the file.
    table.setAfterScroll({});
    table.Open();
    table.Next();
    EXPECT_EQ(fTakeEvents(), (TEvents{"open 1/4"}));
}

TEST_F(TableView, OpeningAnEmptyViewRunsOnlyAfterOpen) {
    table.setFilter(" Exc='77'");
    table.setFiltered(true);
    pRecord();
    // No row becomes current, so no scroll follows the open event. This differs from filtering an
    // open table down to nothing, which does report "scroll 0/0".
    table.Open();
    EXPECT_EQ(fTakeEvents(), (TEvents{"open 0/0"}));
}

TEST_F(TableView, ACallbackMayMoveTheCursorAndDetachItself) {
    table.Open();
    table.setAfterScroll([](TTable& t) {
        // Detaching has to come before the move, since Next would otherwise call this handler
        // again from inside itself. The outer Next goes from 1 to 2 and the inner one to 3.
        t.setAfterScroll({});
        t.Next();
    });
    table.Next();
    EXPECT_EQ(table.RecNo(), 3);
}

// Locate and LocateAll answer from hash indexes; whatever happens to rows, filter and order, they
// must answer exactly what a scan of the view answers.
TEST(TableLocate, AnswersLikeAScanThroughEditsDeletesAppendsFiltersAndIndexes) {
    // A fixed seed makes a failing step repeatable. The numbers are reduced with % because the
    // standard leaves the output of its distributions to each library, while it fixes that of
    // mt19937.
    std::mt19937 random(20261215);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Four letters give 16 pairs for A and B, so 200 rows hold about 12 per pair and most lookups
    // have several matches to put in order.
    const auto value = [&] { return std::string(1, static_cast<char>('a' + pick(4))); };
    TTable table;
    table.CreateDataSet({{"A", 1}, {"B", 1}, {"C", 1}});
    table.AddIndex("ByB", "B");
    table.AddIndex("ByCA", "C;A");
    table.setFilter("C<>'d'");
    for (int i = 0; i < 200; ++i) {
        table.Append();
        for (const char* field : {"A", "B", "C"})
            table.SetFieldByName(field, value());
        table.Post();
    }
    // The reference answer reads the view by position through FieldAt, where 0 and 1 are A and B
    // in the order given to CreateDataSet. It neither moves the cursor nor uses Locate.
    const auto scan = [&table](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        std::vector<int> found;
        for (int recNo = 1; recNo <= table.RecordCount(); ++recNo)
            if (table.FieldAt(recNo, 0) == a[0] && table.FieldAt(recNo, 1) == b[0]) found.push_back(recNo);
        return found;
    };
    for (int step = 0; step < 400; ++step) {
        switch (pick(7)) {
        case 0:
        case 1:
            // The filter can leave nothing in view, and pick(0) would divide by zero.
            if (!table.IsEmpty()) {
                table.setRecNo(1 + pick(table.RecordCount()));
                table.Edit();
                table.SetFieldByName(std::string(1, static_cast<char>('A' + pick(3))), value());
                table.Post();
            }
            break;
        case 2:
            if (!table.IsEmpty()) {
                table.setRecNo(1 + pick(table.RecordCount()));
                table.Delete();
            }
            break;
        case 3:
            // B stays blank here, so the row can match a lookup only after a later edit gives it a
            // letter.
            table.Append();
            table.SetFieldByName("A", value());
            table.SetFieldByName("C", value());
            table.Post();
            break;
        case 4:
            table.setFiltered(!table.Filtered());
            break;
        case 5:
            table.setIndexName(
                std::vector<std::string>{"", "ByB", "ByCA"}[static_cast<std::size_t>(pick(3))]);
            break;
        // One draw in seven changes nothing, so a lookup also runs against a table that is the
        // same as in the step before.
        default:
            break;
        }
        const std::vector<std::string> a{value()}, b{value()};
        const std::vector<int> expected = scan(a, b);
        ASSERT_EQ(table.LocateAll("A;B", {a[0], b[0]}), expected) << "step " << step;
        // Runs after LocateAll on the same key, so both must agree with one scan. The cursor then
        // has to stand on the first of the positions found.
        ASSERT_EQ(table.Locate("A;B", {a[0], b[0]}), !expected.empty());
        if (!expected.empty()) {
            ASSERT_EQ(table.RecNo(), expected.front());
        }
    }
}

} // namespace
} // namespace qel
