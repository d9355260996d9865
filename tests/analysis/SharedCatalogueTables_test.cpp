// The steps of a pass may share dat_ide.xml and dat_upd.xml, which none of them changes: the
// import keeps the rows it wrote and every step sees those tables, with the same outcome byte for
// byte as steps that read the files each.
#include "analysis/InstalledVersions.h"
#include "analysis/UpdateList.h"
#include "catalogue/CatalogueImport.h"
#include "support/RecordingMessages.h"
#include "support/SuiteLayout.h"
#include "support/TableFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

using test::TSuite;
using test::TSuiteAgenda;

std::vector<TSuiteAgenda> fAgendas() {
    return {
        {"Rob",
         "1",
         "Ročná závierka",
         "14",
         {{"14018", "2014-06-01", "14", "14017"},
          {"14017", "2014-05-01", "13", "13207"},
          {"14016", "2014-04-01"}},
         "14.0.1.5",
         "05.03.2014"},
        {"Mzd",
         "2",
         "Mzdy",
         "14",
         {{"14017", "2014-05-02"}, {"14016", "2014-04-02"}},
         "14.0.1.7",
         "02.05.2014"},
        {"Fak", "3", "Fakturácia", "14", {{"14015", "2014-03-06"}}, "14.0.1.5", "01.03.2014"},
        {"Skl", "4", "Sklad", "14", {{"14015", "2014-03-05"}}, "", ""},
    };
}

std::vector<test::TRowValues> fRows(const TTable& table) {
    std::vector<test::TRowValues> rows;
    for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
        test::TRowValues& row = rows.emplace_back();
        for (int field = 0; field < static_cast<int>(table.Fields().size()); ++field)
            row[table.Fields()[static_cast<std::size_t>(field)].name] = table.FieldAt(recNo, field);
    }
    return rows;
}

struct TPass {
    bool ok = false;
    std::vector<std::string> messages;
    std::vector<std::string> files;
};

TPass fPass(bool share) {
    TSuite suite;
    suite.pLayOut(fAgendas());
    test::TRecordingMessages messages;
    bool srvInfOdo = false;
    TPass pass;
    TCatalogueTables catalogue;
    TCatalogueTables* shared = share ? &catalogue : nullptr;
    // Sharing starts with the rows the import keeps of what it wrote.
    const TImportedTables kept = share ? TImportedTables{&catalogue.upd, &catalogue.ide} : TImportedTables{};
    TTable list;
    pass.ok = fCatalogueImport(suite.programFolder(), srvInfOdo, messages, kept) &&
              fInstalledVersions(suite.programFolder(), suite.folders().suiteRoot, messages, shared) &&
              fUpdateList(suite.programFolder(), messages, shared, share ? &list : nullptr);
    if (share) {
        // Left open for whoever comes next, as read once from the files.
        EXPECT_TRUE(catalogue.ide.Active());
        EXPECT_TRUE(catalogue.upd.Active());
        EXPECT_EQ(catalogue.upd.RecordCount(), 7);
        // The list kept is the list written.
        EXPECT_TRUE(list.Active());
        EXPECT_EQ(fRows(list), test::fTableFileRows(suite.path("dat_akt.xml")));
    }
    pass.messages = messages.texts();
    pass.files = suite.tableFiles();
    return pass;
}

TEST(SharedCatalogueTables, APassSharingThemGivesTheSameFilesAsOneReadingThemPerStep) {
    const TPass own = fPass(false);
    const TPass shared = fPass(true);
    ASSERT_TRUE(own.ok) << testing::PrintToString(own.messages);
    EXPECT_TRUE(shared.ok) << testing::PrintToString(shared.messages);
    EXPECT_EQ(shared.messages, own.messages);
    ASSERT_EQ(shared.files.size(), own.files.size());
    for (std::size_t i = 0; i < own.files.size(); ++i) {
        EXPECT_FALSE(own.files[i].empty()) << i;
        EXPECT_EQ(shared.files[i], own.files[i]) << i;
    }
}

} // namespace
} // namespace qel
