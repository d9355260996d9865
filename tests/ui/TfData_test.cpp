/*
 * Covers the data module behind the lists: the filters made from the ignored agendas, the order of
 * the rows and the row counters. pFilterSet turns the stored "#" list into a condition on Age and
 * gives it to three tables, adding a split at code 29 for the two update lists. TfDataFilters
 * checks these texts without opening a table. TfDataTables writes real files, calls pDataSetIntro
 * first and then opens the tables itself, switching their filters on as the refresh does.
 */
#include "ui/TfData.h"

#include "catalogue/TableSchemas.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qel {
namespace {

using test::TRowValues;
using test::TTempDir;

struct TFilterCase {
    const char* name;
    std::string ignored;
    // The condition starts with a blank, which is why the combined filters have two blanks after
    // AND.
    std::string condition;
    // Codes are compared as text, which works because "0" sorts before "29" too: 0, 10, 20 and 29
    // go to the first list and 30, 31 and 40 to the second.
    std::string akt1;
    std::string akt2;
    std::string labCom;
};

class TfDataFilters : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(TfDataFilters, ConditionFiltersAndLabel) {
    const TFilterCase& c = GetParam();
    // Each code becomes one inequality, so "#Rob#Abc" gives Age<>'Rob' AND Age<>'Abc'. A quote
    // inside a code is doubled here but stays single in the label.
    EXPECT_EQ(fIgnoredFilter(c.ignored), c.condition);

    TfData data;
    // A text that no case expects, so a label that is not reported fails the check.
    std::string labCom = "unset";
    // Attached before pFilterSet, which reports the label text during the call.
    data.onLabCom = [&](const std::string& text) { labCom = text; };
    data.pFilterSet(c.ignored);
    EXPECT_EQ(data.tAkt1.Filter(), c.akt1);
    EXPECT_EQ(data.tAkt2.Filter(), c.akt2);
    EXPECT_EQ(data.tAge.Filter(), c.condition);
    EXPECT_EQ(labCom, c.labCom);
    // The agenda view filters at all times; the two lists only once the refresh has opened them.
    EXPECT_TRUE(data.tAge.Filtered());
    EXPECT_FALSE(data.tAkt1.Filtered());
    EXPECT_FALSE(data.tAkt2.Filtered());
}

INSTANTIATE_TEST_SUITE_P(
    IgnoredLists, TfDataFilters,
    ::testing::Values(
        TFilterCase{"Empty", "", "", " Exc<='29' ", " Exc>'29' ", "  Ignorované agendy: žiadne"},
        TFilterCase{"OneAgenda", "#Rob", " Age<>'Rob'", " Exc<='29' AND  Age<>'Rob'",
                    " Exc>'29' AND  Age<>'Rob'", "  Ignorované agendy: Rob"},
        TFilterCase{"TwoAgendas", "#Rob#Abc", " Age<>'Rob' AND Age<>'Abc'",
                    " Exc<='29' AND  Age<>'Rob' AND Age<>'Abc'", " Exc>'29' AND  Age<>'Rob' AND Age<>'Abc'",
                    "  Ignorované agendy: Rob Abc"},
        TFilterCase{"HashAlone", "#", " Age<>''", " Exc<='29' AND  Age<>''", " Exc>'29' AND  Age<>''",
                    "  Ignorované agendy: "},
        // Not starting with "#": the condition is cut inside the first code and the engine rejects it.
        TFilterCase{"Malformed", "Rob", "'", " Exc<='29' AND '", " Exc>'29' AND '",
                    "  Ignorované agendy: Rob"},
        TFilterCase{"MalformedLonger", "Rob#Abc", "AND Age<>'Abc'", " Exc<='29' AND AND Age<>'Abc'",
                    " Exc>'29' AND AND Age<>'Abc'", "  Ignorované agendy: Rob Abc"},
        TFilterCase{"QuoteInCode", "#R'b#Abc", " Age<>'R''b' AND Age<>'Abc'",
                    " Exc<='29' AND  Age<>'R''b' AND Age<>'Abc'", " Exc>'29' AND  Age<>'R''b' AND Age<>'Abc'",
                    "  Ignorované agendy: R'b Abc"}),
    [](const auto& param) { return param.param.name; });

TRowValues fAktRow(const std::string& dat, const std::string& age, const std::string& por,
                   const std::string& exc) {
    // Only the columns that the filters and the sort order use.
    return {{"Dat", dat}, {"Age", age}, {"Por", por}, {"Exc", exc}};
}

// A program folder with an update list holding every verdict code and an agenda table.
class TfDataTables : public ::testing::Test {
  protected:
    void SetUp() override {
        // The rows are written out of order on purpose, so a list can come out sorted only through
        // the order set on its table.
        test::pTableFileWrite(
            dir.folder() + "dat_akt.xml", fSchemaAkt(),
            {fAktRow("2014-05-01", "Rob", "2", "10"), fAktRow("2014-03-01", "Rob", "2", "20"),
             fAktRow("2014-03-01", "Abc", "1", "0"), fAktRow("2014-02-01", "Mzd", "3", "29"),
             fAktRow("2014-01-01", "Sk1", "4", "30"), fAktRow("2013-01-01", "Sk2", "5", "31"),
             fAktRow("2015-01-01", "Rob", "2", "40")});
        test::pTableFileWrite(dir.folder() + "dat_age.xml", fSchemaAge(),
                              {{{"Age", "Rob"}, {"Por", "2"}}, {{"Age", "Abc"}, {"Por", "1"}}});
        // Attaching the callback is not enough to get counters; the tests that want them also call
        // ptAfterOpenScroll(true).
        data.onCounter = [this](TPage page, const std::string& text) { counters.emplace_back(page, text); };
    }

    // Reads one column through the table's own cursor, so the filter and order apply, and leaves
    // the table at its end.
    static std::vector<std::string> fColumn(TTable& table, const std::string& field) {
        std::vector<std::string> out;
        for (table.First(); !table.Eof(); table.Next())
            out.push_back(table.FieldByName(field));
        return out;
    }

    // Declared before data and so destroyed after it, which keeps the folder in place until the
    // tables that read from it are gone.
    TTempDir dir;
    TfData data;
    std::vector<std::pair<TPage, std::string>> counters;
};

TEST_F(TfDataTables, ListsSplitAtCode29AndFollowTheirOrder) {
    data.pDataSetIntro(dir.folder(), "");
    data.tAkt1.Open();
    // Switched on by hand, since pDataSetIntro only prepares the filter text of the two lists.
    data.tAkt1.setFiltered(true);
    data.tAkt2.Open();
    data.tAkt2.setFiltered(true);
    // Updates oldest first, agendas in their Por order within a date.
    EXPECT_EQ(fColumn(data.tAkt1, "Exc"), (std::vector<std::string>{"29", "0", "20", "10"}));
    // The second list runs the other way, newest first: 2015 for code 40, 2014 for 30 and 2013 for
    // 31.
    EXPECT_EQ(fColumn(data.tAkt2, "Exc"), (std::vector<std::string>{"40", "30", "31"}));
    data.tAge.Open();
    EXPECT_EQ(fColumn(data.tAge, "Age"), (std::vector<std::string>{"Abc", "Rob"}));
}

TEST_F(TfDataTables, IgnoredAgendaLeavesBothListsAndTheAgendaView) {
    data.pDataSetIntro(dir.folder(), "#Rob");
    data.tAkt1.Open();
    data.tAkt1.setFiltered(true);
    data.tAkt2.Open();
    data.tAkt2.setFiltered(true);
    data.tAge.Open();
    // The Rob rows with codes 10 and 20 are gone from the first list and the one with 40 from the
    // second.
    EXPECT_EQ(fColumn(data.tAkt1, "Age"), (std::vector<std::string>{"Mzd", "Abc"}));
    EXPECT_EQ(fColumn(data.tAkt2, "Age"), (std::vector<std::string>{"Sk1", "Sk2"}));
    EXPECT_EQ(fColumn(data.tAge, "Age"), (std::vector<std::string>{"Abc"}));
}

TEST_F(TfDataTables, IgnoredCodeWithQuotesLeavesOnlyThatAgendaOut) {
    // Replaces the update list from SetUp. One agenda has a quote inside its code and one is
    // nothing but a quote; undoubled, either would end the text in the filter too early.
    test::pTableFileWrite(dir.folder() + "dat_akt.xml", fSchemaAkt(),
                          {fAktRow("2014-03-01", "R'b", "1", "20"), fAktRow("2014-03-02", "Rob", "2", "20"),
                           fAktRow("2014-03-03", "'", "3", "0")});
    data.pDataSetIntro(dir.folder(), "#R'b#'");
    data.tAkt1.Open();
    data.tAkt1.setFiltered(true);
    EXPECT_EQ(fColumn(data.tAkt1, "Age"), (std::vector<std::string>{"Rob"}));
}

TEST_F(TfDataTables, CountersFollowTheCursorWhileAttached) {
    data.pDataSetIntro(dir.folder(), "");
    // Before Open, so that opening already reports a counter.
    data.ptAfterOpenScroll(true);
    data.tAkt1.Open();
    data.tAkt1.setFiltered(true);
    data.tAkt1.Next();
    ASSERT_FALSE(counters.empty());
    // Row 2 of the 4 that pass the filter, not of the 7 in the file. Only the last report is
    // checked, as opening and filtering may report too.
    EXPECT_EQ(counters.back(), std::make_pair(TPage::Akt1, std::string("2 / 4")));
    data.tAge.Open();
    EXPECT_EQ(counters.back(), std::make_pair(TPage::Age, std::string("1 / 2")));

    data.ptAfterOpenScroll(false);
    // From here on, moving, closing and reopening must add nothing.
    const auto before = counters.size();
    data.tAkt1.Next();
    data.tAkt1.Close();
    data.tAkt1.Open();
    EXPECT_EQ(counters.size(), before);
}

TEST_F(TfDataTables, EmptyListShowsItsCounterRightAfterOpening) {
    data.pDataSetIntro(dir.folder(), "");
    // Set after pDataSetIntro, which writes filters of its own. The three agendas left out are all
    // those with a code up to 29, so no row remains.
    data.tAkt1.setFilter(" Exc<='29' AND Age<>'Rob' AND Age<>'Abc' AND Age<>'Mzd'");
    data.tAkt1.setFiltered(true);
    data.ptAfterOpenScroll(true);
    data.tAkt1.Open();
    // Exactly one report: an empty list has no row to move to, so the opening itself must show 0 /
    // 0.
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(counters[0], std::make_pair(TPage::Akt1, std::string("0 / 0")));
}

TEST_F(TfDataTables, ForeignTableGetsNoCounter) {
    TTable other(true);
    other.setFileName(dir.folder() + "dat_age.xml");
    other.Open();
    // The handlers are called directly with a table that is none of the module's own, so there is
    // no page to report a counter for.
    data.tAfterScroll(other);
    data.tAfterOpen(other);
    EXPECT_TRUE(counters.empty());
}

} // namespace
} // namespace qel
