// The demo suite, run through the built program's hidden run: every verdict code appears, one
// agenda is not installed, and the settings lead to the demo server with reports allowed.
#include "DemoSuite.h"
#include "install/ReportSettings.h"
#include "shell/Folders.h"
#include "shell/OptionValues.h"
#include "support/ProgramRun.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qel {
namespace {

namespace fs = std::filesystem;

// No server runs here: the address and the certificate path are only written into the suite's
// settings and read back.
class DemoSuiteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The returned folder ends with a slash, as the tests append file names to it directly.
        programFolder =
            demo::fDemoSuiteWrite(dir.path() / "suite/drive_c", {"https://127.0.0.1:4443/", caFile});
        fs::create_directories(dir.path() / "runtime");
        // A runtime folder has to belong to its user alone, so access for group and others is
        // taken away.
        fs::permissions(dir.path() / "runtime", fs::perms::owner_all);
    }
    // QELUPD_HOME leads the built program to this suite, and the runtime folder keeps its lock
    // file and socket apart from those of a copy the user may be running.
    test::TRunResult fHiddenRun() const {
        return test::fRunProgram(
            QEL_PROGRAM, {"demo"},
            test::fTestEnvironment(
                {"QELUPD_HOME=" + programFolder, "XDG_RUNTIME_DIR=" + (dir.path() / "runtime").string()}),
            dir.path());
    }

    // Must stay above caFile, whose initialiser uses its path.
    test::TTempDir dir;
    std::string caFile = (dir.path() / "ca.pem").string();
    std::string programFolder;
};

TEST_F(DemoSuiteTest, HiddenRunYieldsEveryVerdictCode) {
    const test::TRunResult run = fHiddenRun();
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");

    std::vector<std::string> rows;
    // Each row is joined into one text such as "Rob 14016 20", so a failure shows agenda, version
    // and code together.
    for (const auto& row : test::fTableFileRows(programFolder + "dat_akt.xml"))
        rows.push_back(row.at("Age") + " " + row.at("Ver") + " " + row.at("Exc"));
    // The order of the file counts too. An agenda may have several rows with different codes: Rob
    // has 20 for 14016 and 10 for 14017.
    EXPECT_EQ(rows, (std::vector<std::string>{"Rob 14016 20", "Rob 14017 10", "Mzd 14022 30", "Dph 13209 20",
                                              "Dph 14001 10", "Dph 14003 10", "Skl 14031 29", "Uct 14025 31",
                                              "Pok 14042 40", "Maj 14005 0", "Maj 14006 10"}));

    std::vector<std::string> notInstalled;
    // An agenda that is not installed keeps its row, with an empty Exc. Fak accordingly has no row
    // among the updates above.
    for (const auto& row : test::fTableFileRows(programFolder + "dat_age.xml"))
        if (row.at("Exc").empty()) notInstalled.push_back(row.at("Age"));
    EXPECT_EQ(notInstalled, std::vector<std::string>{"Fak"});
}

TEST_F(DemoSuiteTest, SettingsLeadToTheServerWithReportsAllowed) {
    // The program path doesn't exist, so the folders can only come from the second argument, which
    // plays the part of QELUPD_HOME.
    const TFolders folders = fFoldersDetermine("/nonexistent/qelupd", programFolder.c_str());
    const TWebSettings web = fWebSettingsRead(folders.settingsFile);
    EXPECT_EQ(web.WebBase, "https://127.0.0.1:4443/");
    EXPECT_EQ(web.CaFile, caFile);
    // An empty text means that nothing in the settings stands in the way of sending a report.
    EXPECT_EQ(fReportSettingsFault(web), "");
    EXPECT_EQ(fQelZtuRead(folders), "1");
    std::string ico, obc;
    // Fills both strings from the same settings file; the name is compared in full, the number
    // only for being present.
    pOrganisationRead(folders.settingsFile, ico, obc);
    EXPECT_EQ(obc, "Obecný úrad Čierna Lehota");
    EXPECT_FALSE(ico.empty());
    EXPECT_TRUE(fs::is_directory(programFolder + "TEMP")) << "the work folder is made one level below it";
}

} // namespace
} // namespace qel
