/*
 * Checks the lookups that find a row by its key in the program, update and agenda tables. The
 * fixture fills three tables in memory, and the tests compare both the returned values and the row
 * on which the cursor is left, since the lookups move the cursor of the table they are given.
 * Results are expected trimmed, while keys have to match exactly. When nothing matches, the
 * outputs are empty and the cursor stands on the first visible row.
 */
#include "analysis/TableLookups.h"

#include "catalogue/TableSchemas.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qel {
namespace {

// Adds the rows in the given order, which fixes the record numbers checked later. Fields a row
// does not name are left unset.
void pRowsAppend(TTable& table, const std::vector<std::map<std::string, std::string>>& rows) {
    for (const auto& row : rows) {
        table.Append();
        for (const auto& [name, value] : row)
            table.SetFieldByName(name, value);
        table.Post();
    }
}

class TableLookupsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ide.CreateDataSet(fSchemaIde());
        // The second row has blanks, a tab and a line end around its values to show the trimming.
        // The last one repeats the key Rob/14, so a lookup that does not stop at the first match
        // would return "duplicate".
        pRowsAppend(
            ide,
            {{{"Age", "Mzd"}, {"Ide", "14"}, {"Nam", "Mzdy"}, {"Exe", "QEL\\MZD\\mzd.exe"}},
             {{"Age", "Rob"}, {"Ide", "13"}, {"Nam", " Ročná 13\t"}, {"Exe", "  QEL\\ROB\\r13.exe \r\n"}},
             {{"Age", "Rob"}, {"Ide", "14"}, {"Nam", "Ročná 14"}, {"Exe", "QEL\\ROB\\r14.exe"}},
             {{"Age", "Rob"}, {"Ide", "14"}, {"Nam", "duplicate"}, {"Exe", "other.exe"}}});
        upd.CreateDataSet(fSchemaUpd());
        // The second row has no requirement, which the lookup must report as found with empty
        // values.
        pRowsAppend(upd, {{{"Age", "Rob"},
                           {"Ide", "14"},
                           {"Ver", "14016"},
                           {"Fil", " rob14016.zip "},
                           {"Rei", " 14 "},
                           {"Rev", "14015 "}},
                          {{"Age", "Rob"}, {"Ide", "14"}, {"Ver", "14015"}, {"Fil", "rob14015.zip"}}});
        age.CreateDataSet(fSchemaAge());
        pRowsAppend(age, {{{"Age", "Oby"}, {"pIde", "14"}, {"pVer", "14015"}},
                          {{"Age", "Rob"}, {"pIde", " 13 "}, {"pVer", "13207\t"}}});
    }

    TTable ide, upd, age;
};

TEST_F(TableLookupsTest, ProgramLookupsReturnTheFirstMatchTrimmedAndLeaveTheCursorOnIt) {
    // Starts from the last row, so a lookup searching only forward from the cursor would miss row
    // 2.
    ide.Last();
    EXPECT_EQ(fProgramExe(ide, "Rob", "13"), "QEL\\ROB\\r13.exe");
    EXPECT_EQ(ide.RecNo(), 2);
    EXPECT_EQ(fProgramName(ide, "Rob", "13"), "Ročná 13");
    EXPECT_EQ(fProgramName(ide, "Rob", "14"), "Ročná 14");
    EXPECT_EQ(ide.RecNo(), 3);
    EXPECT_EQ(fProgramExe(ide, "Mzd", "14"), "QEL\\MZD\\mzd.exe");
    EXPECT_EQ(ide.RecNo(), 1);
}

TEST_F(TableLookupsTest, ProgramLookupsMatchExactlyAndLeaveTheCursorOnTheFirstRowWhenNothingMatches) {
    struct TCase {
        const char* age;
        const char* ideCode;
    };
    // Differences in letter case, a mere prefix, a trailing blank and empty keys must all fail to
    // match.
    for (const TCase& c : {TCase{"rob", "14"}, TCase{"Rob", "1"}, TCase{"Rob", "14 "}, TCase{"Rob ", "14"},
                           TCase{"", ""}, TCase{"Fak", "14"}}) {
        SCOPED_TRACE(std::string(c.age) + "/" + c.ideCode);
        ide.Last();
        EXPECT_EQ(fProgramExe(ide, c.age, c.ideCode), "");
        EXPECT_EQ(ide.RecNo(), 1);
        ide.Last();
        EXPECT_EQ(fProgramName(ide, c.age, c.ideCode), "");
        EXPECT_EQ(ide.RecNo(), 1);
    }
}

TEST_F(TableLookupsTest, UpdateLookupsFindTheRowOfAgendaIdentifierAndVersion) {
    EXPECT_EQ(fUpdateFile(upd, "Rob", "14", "14016"), "rob14016.zip");
    EXPECT_EQ(upd.RecNo(), 1);
    EXPECT_EQ(fUpdateFile(upd, "Rob", "14", "14015"), "rob14015.zip");
    EXPECT_EQ(upd.RecNo(), 2);

    // The starting values are not empty, so outputs left untouched would be noticed.
    std::string rei = "x", rev = "y";
    EXPECT_TRUE(fFindRequirement(upd, "Rob", "14", "14016", rei, rev));
    EXPECT_EQ(rei, "14");
    EXPECT_EQ(rev, "14015");
    EXPECT_TRUE(fFindRequirement(upd, "Rob", "14", "14015", rei, rev));
    EXPECT_EQ(rei, "");
    EXPECT_EQ(rev, "");
}

TEST_F(TableLookupsTest, UpdateLookupsClearTheirOutputsWhenNothingMatches) {
    upd.Last();
    EXPECT_EQ(fUpdateFile(upd, "Rob", "14", "14017"), "");
    EXPECT_EQ(upd.RecNo(), 1);
    std::string rei = "14", rev = "14015";
    upd.Last();
    EXPECT_FALSE(fFindRequirement(upd, "Rob", "13", "14016", rei, rev));
    EXPECT_EQ(rei, "");
    EXPECT_EQ(rev, "");
    EXPECT_EQ(upd.RecNo(), 1);
}

TEST_F(TableLookupsTest, FindInstalledReturnsTheInstalledKeyTrimmed) {
    std::string pIde, pVer;
    EXPECT_TRUE(fFindInstalled(age, "Rob", pIde, pVer));
    EXPECT_EQ(pIde, "13");
    EXPECT_EQ(pVer, "13207");
    EXPECT_EQ(age.RecNo(), 2);
}

// With Oby filtered out, Rob is the first visible row, and the failed search ends there. Switching
// the filter off makes Oby visible again.
TEST_F(TableLookupsTest, FindInstalledSeesOnlyTheRowsPassingTheFilter) {
    age.setFilter(" Age<>'Oby'");
    age.setFiltered(true);
    std::string pIde = "x", pVer = "y";
    EXPECT_FALSE(fFindInstalled(age, "Oby", pIde, pVer));
    EXPECT_EQ(pIde, "");
    EXPECT_EQ(pVer, "");
    EXPECT_EQ(age.FieldByName("Age"), "Rob");

    age.setFiltered(false);
    EXPECT_TRUE(fFindInstalled(age, "Oby", pIde, pVer));
    EXPECT_EQ(pIde, "14");
    EXPECT_EQ(pVer, "14015");
}

} // namespace
} // namespace qel
