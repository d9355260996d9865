// Opening a table from another one loaded from the same file: the rows Open would read, without
// reading the file, and only while the other table still holds exactly what it loaded.
#include "catalogue/Table.h"

#include "support/TableTestData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace qel {
namespace {

using test::fAgendaPacket;
using test::fColumn;

// What the file holds once the source has been loaded: a target that shows it has read the file.
const std::string kRewritten =
    test::fPacketText({{"Age", 3}, {"Dat", 10}, {"Por", 1}, {"Exc", 2}},
                      {{{"Age", "New"}, {"Dat", ""}, {"Por", "1"}, {"Exc", ""}}}, true);

class TableOpenFrom : public ::testing::Test {
  protected:
    test::TTempDir dir;
    std::string path = dir.write("dat_age.xml", fAgendaPacket());
    TTable source;
    TTable target;
    int targetOpened = 0;

    void SetUp() override {
        source.setFileName(path);
        target.setFileName(path);
        target.setAfterOpen([this](TTable&) { ++targetOpened; });
    }
};

TEST_F(TableOpenFrom, TakingMovesTheLoadedRowsAndWritesNothing) {
    source.Open();
    dir.write("dat_age.xml", kRewritten);
    target.OpenTaking(source);
    EXPECT_EQ(fColumn(target, "Age"), "Rob Abc Xyz Rob Mzd");
    EXPECT_EQ(target.Fields().size(), 4u);
    EXPECT_EQ(targetOpened, 1);
    EXPECT_FALSE(source.Active());
    EXPECT_EQ(dir.read("dat_age.xml"), kRewritten);
    // The taken rows count as loaded from the file: they can be handed on again.
    TTable third;
    third.setFileName(path);
    third.OpenCopying(target);
    EXPECT_EQ(fColumn(third, "Age"), "Rob Abc Xyz Rob Mzd");
}

TEST_F(TableOpenFrom, CopyingKeepsTheSourceAndAppliesTheTargetsOwnFilterAndIndex) {
    source.Open();
    dir.write("dat_age.xml", kRewritten);
    target.setFilter("Age <> 'Rob'");
    target.setFiltered(true);
    target.AddIndex("byAge", "Age");
    target.setIndexName("byAge");
    target.OpenCopying(source);
    EXPECT_EQ(fColumn(target, "Age"), "Abc Mzd Xyz");
    EXPECT_EQ(fColumn(source, "Age"), "Rob Abc Xyz Rob Mzd");
    // The copy is the target's own: editing it leaves the source as it was.
    target.First();
    target.Edit();
    target.SetFieldByName("Age", "Qqq");
    target.Post();
    EXPECT_EQ(fColumn(source, "Age"), "Rob Abc Xyz Rob Mzd");
}

struct TFallbackCase {
    const char* name;
    std::function<void(TTable& source, const std::string& path)> prepare;
    bool sourceActive; // after the target opened
};

void PrintTo(const TFallbackCase& c, std::ostream* os) {
    *os << c.name;
}

class TableOpenFromFallback : public TableOpenFrom, public ::testing::WithParamInterface<TFallbackCase> {};

// Anything but rows exactly as loaded from the target's file is no stand-in for the file.
TEST_P(TableOpenFromFallback, ReadsTheFileAndLeavesTheSource) {
    for (bool taking : {true, false}) {
        SCOPED_TRACE(taking ? "taking" : "copying");
        TTable from;
        GetParam().prepare(from, path);
        dir.write("dat_age.xml", kRewritten);
        TTable to;
        to.setFileName(path);
        if (taking)
            to.OpenTaking(from);
        else
            to.OpenCopying(from);
        EXPECT_EQ(fColumn(to, "Age"), "New");
        EXPECT_EQ(from.Active(), GetParam().sourceActive);
        from.Cancel();
        from.Close();
        dir.write("dat_age.xml", fAgendaPacket());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableOpenFromFallback,
    testing::Values(TFallbackCase{"Closed",
                                  [](TTable& table, const std::string& file) { table.setFileName(file); },
                                  false},
                    TFallbackCase{"RowChanged",
                                  [](TTable& table, const std::string& file) {
                                      table.setFileName(file);
                                      table.Open();
                                      table.Delete();
                                  },
                                  true},
                    TFallbackCase{"EditPending",
                                  [](TTable& table, const std::string& file) {
                                      table.setFileName(file);
                                      table.Open();
                                      table.Edit();
                                      table.SetFieldByName("Age", "Zzz");
                                  },
                                  true},
                    TFallbackCase{"AnotherFile",
                                  [](TTable& table, const std::string& file) {
                                      const std::string other = file + ".other";
                                      std::filesystem::copy_file(
                                          file, other, std::filesystem::copy_options::overwrite_existing);
                                      table.setFileName(other);
                                      table.Open();
                                      std::filesystem::remove(other);
                                  },
                                  true},
                    TFallbackCase{"MadeInMemory",
                                  [](TTable& table, const std::string& file) {
                                      table.setFileName(file);
                                      table.CreateDataSet({{"Age", 3}});
                                  },
                                  true}),
    [](const testing::TestParamInfo<TFallbackCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace qel
