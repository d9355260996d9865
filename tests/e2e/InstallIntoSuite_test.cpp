// cmake --install of the build folder into a suite's program folder: the program, its window module
// and its TEMP folder, nothing else, and the installed program finds its suite by its own path.
#include "support/ProgramRun.h"
#include "support/SuiteLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace qel {
namespace {

namespace fs = std::filesystem;
using test::TRunResult;
using test::TSuite;

TEST(InstallIntoSuiteTest, InstalledProgramRunsHiddenInItsOwnFolder) {
    TSuite suite;
    const TRunResult install =
        test::fRunProgram(QEL_CMAKE_COMMAND, {"--install", QEL_BUILD_DIR, "--prefix", suite.programFolder()},
                          test::fTestEnvironment({}), suite.dir.path());
    ASSERT_EQ(install.exitCode, 0) << install.stdoutText << install.stderrText;

    std::set<std::string> installed;
    for (const fs::directory_entry& entry : fs::directory_iterator(suite.programFolder()))
        installed.insert(entry.path().filename().string());
    EXPECT_EQ(installed,
              (std::set<std::string>{"TEMP", "qelupd", fs::path(QEL_WINDOW_MODULE).filename().string()}));
    EXPECT_TRUE(fs::is_directory(suite.path("TEMP")));
    const fs::perms mode = fs::status(suite.path("qelupd")).permissions();
    EXPECT_NE(mode & fs::perms::owner_exec, fs::perms::none);

    // One agenda a release behind. No QELUPD_HOME: the program folder must come from the
    // installed program's own path.
    suite.pLayOut({{"Mzd",
                    "2",
                    "Mzdy a personalistika",
                    "14",
                    {{"14016", "2014-04-01"}, {"14015", "2014-03-05"}},
                    "14.0.1.5",
                    "05.03.2014"}});
    const fs::path runtime = suite.dir.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const TRunResult run =
        test::fRunProgram(suite.path("qelupd"), {"hidden"},
                          test::fTestEnvironment({"XDG_RUNTIME_DIR=" + runtime.string()}), suite.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(suite.aktCount(), "1");
    for (const std::string& file : suite.tableFiles())
        EXPECT_FALSE(file.empty());
}

} // namespace
} // namespace qel
