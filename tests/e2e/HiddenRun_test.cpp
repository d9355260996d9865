// The built program in a hidden run without a display (none named, or the named one unreachable):
// one refresh, no window, messages on standard error, exit code 0.
#include "shell/IniFile.h"
#include "support/ProgramRun.h"
#include "support/SingleByteLocale.h"
#include "support/SuiteLayout.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qel {
namespace {

using test::TSuite;
using test::TSuiteAgenda;

// A private runtime folder of the test's own, for the program's lock file and socket.
std::string fRuntimeFolder(const TSuite& suite) {
    const std::filesystem::path folder = suite.dir.path() / "runtime";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return folder.string();
}

using test::TRunResult;

// Starts the program with QELUPD_HOME naming the suite's program folder, no display, the given
// first argument and extra environment values, and waits for it to end.
TRunResult fRunProgram(const TSuite& suite, const std::string& argument,
                       const std::vector<std::string>& extra = {}, const std::string& program = QEL_PROGRAM) {
    std::vector<std::string> environment{"QELUPD_HOME=" + suite.programFolder(),
                                         "XDG_RUNTIME_DIR=" + fRuntimeFolder(suite)};
    environment.insert(environment.end(), extra.begin(), extra.end());
    return test::fRunProgram(program, {argument}, test::fTestEnvironment(environment), suite.dir.path());
}

// Rob: two updates missing; Mzd: older release date than published (one update row); Uct: current;
// Fak: published but not installed.
std::vector<TSuiteAgenda> fAgendas() {
    return {
        {"Rob",
         "1",
         "Ročná závierka",
         "14",
         {{"14017", "2014-05-01"}, {"14016", "2014-04-01"}, {"14015", "2014-03-05"}},
         "14.0.1.5",
         "05.03.2014"},
        {"Mzd", "2", "Mzdy a personalistika", "14", {{"14015", "2014-03-10"}}, "14.0.1.5", "05.03.2014"},
        {"Uct", "3", "Podvojné účtovníctvo", "14", {{"14015", "2014-03-05"}}, "14.0.1.5", "05.03.2014"},
        {"Fak", "4", "Fakturácia", "14", {{"14010", "2014-01-10"}}, "", ""},
    };
}

class HiddenRunTest : public ::testing::Test {
  protected:
    void SetUp() override { suite.pLayOut(fAgendas()); }
    TSuite suite;
};

TEST_F(HiddenRunTest, WritesTheFourTablesAndTheCount) {
    const TRunResult run = fRunProgram(suite, "hidden");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(suite.aktCount(), "3");
    for (const std::string& file : suite.tableFiles())
        EXPECT_FALSE(file.empty());
    const auto akt = test::fTableFileRows(suite.path("dat_akt.xml"));
    std::vector<std::string> codes;
    for (const auto& row : akt)
        codes.push_back(row.at("Age") + row.at("Exc"));
    EXPECT_EQ(codes, (std::vector<std::string>{"Rob20", "Rob10", "Mzd29", "Uct30"}));
}

// Runs are pinned to C.UTF-8; a user's single-byte locale must not change a byte of the files or
// of the messages.
TEST_F(HiddenRunTest, SingleByteLocaleWritesWhatAUtf8LocaleWrites) {
    TSuite utf8;
    utf8.pLayOut(fAgendas());
    ASSERT_EQ(fRunProgram(utf8, "hidden").exitCode, 0);
    const test::TTempDir locales;
    const std::vector<std::string> singleByte = test::fSingleByteLocale(locales.path());

    TRunResult run = fRunProgram(suite, "hidden", singleByte);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(suite.tableFiles(), utf8.tableFiles());
    EXPECT_EQ(suite.aktCount(), "3");

    suite.pCatalogueWrite("<?xml version=\"1.0\"?>\n<QEL><DATUPD>\n");
    run = fRunProgram(suite, "hidden", singleByte);
    EXPECT_EQ(run.stderrText.rfind("Chyba: POZOR ! Chyba pri spracovaní súboru XML! / ", 0), 0u)
        << run.stderrText;
}

TEST_F(HiddenRunTest, IgnoredAgendaLowersTheCount) {
    fIniWriteString(suite.path("qelupd.ini"), "OPTIONS", "AktIgn", "#Rob");
    EXPECT_EQ(fRunProgram(suite, "1").exitCode, 0);
    EXPECT_EQ(suite.aktCount(), "1");
}

TEST_F(HiddenRunTest, MissingCatalogueChangesNothingAndSaysNothing) {
    std::filesystem::remove(suite.path("dat_web.xml"));
    const TRunResult run = fRunProgram(suite, "hidden");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(suite.tableFiles(), std::vector<std::string>(4));
    EXPECT_FALSE(std::filesystem::exists(suite.path("qelupd.ini")));
}

TEST_F(HiddenRunTest, MalformedCatalogueKeepsEveryFileAndPrintsTheImportMessage) {
    ASSERT_EQ(fRunProgram(suite, "hidden").exitCode, 0);
    const auto files = suite.tableFiles();
    suite.pCatalogueWrite("<?xml version=\"1.0\"?>\n<QEL><DATUPD>\n");

    const TRunResult run = fRunProgram(suite, "hidden");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText.rfind("Chyba: POZOR ! Chyba pri spracovaní súboru XML! / ", 0), 0u)
        << run.stderrText;
    EXPECT_EQ(suite.tableFiles(), files);
    EXPECT_EQ(suite.aktCount(), "3");
}

TEST_F(HiddenRunTest, UnwritableSettingsPrintsTheRefreshMessage) {
    std::filesystem::create_directory(suite.path("qelupd.ini")); // unwritable even for root
    const TRunResult run = fRunProgram(suite, "hidden");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "Chyba: POZOR ! Chyba pri načítaní tabuliek! / Unable to write to " +
                                  suite.path("qelupd.ini") + "\n");
}

// Environments that name a display nobody serves: cron or ssh with a stale variable.
class UnreachableDisplayTest : public HiddenRunTest,
                               public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(UnreachableDisplayTest, HiddenRunDoesItsJobWithoutWindow) {
    const TRunResult run = fRunProgram(suite, "hidden", GetParam());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(suite.aktCount(), "3");
    for (const std::string& file : suite.tableFiles())
        EXPECT_FALSE(file.empty());
}

TEST_P(UnreachableDisplayTest, HiddenRunMessagesGoToStandardError) {
    suite.pCatalogueWrite("<?xml version=\"1.0\"?>\n<QEL><DATUPD>\n");
    const TRunResult run = fRunProgram(suite, "hidden", GetParam());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText.rfind("Chyba: POZOR ! Chyba pri spracovaní súboru XML! / ", 0), 0u)
        << run.stderrText;
}

TEST_P(UnreachableDisplayTest, InteractiveStartSaysSoAndEnds) {
    const TRunResult run = fRunProgram(suite, "", GetParam());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.stderrText.find("grafické prostredie sa nepodarilo otvoriť"), std::string::npos)
        << run.stderrText;
    EXPECT_EQ(suite.tableFiles(), std::vector<std::string>(4)) << "no refresh without a window";
}

INSTANTIATE_TEST_SUITE_P(StaleVariables, UnreachableDisplayTest,
                         ::testing::Values(std::vector<std::string>{"DISPLAY=:77"},
                                           std::vector<std::string>{"DISPLAY=localhost:77.0"},
                                           std::vector<std::string>{"WAYLAND_DISPLAY=qel-no-compositor"},
                                           std::vector<std::string>{"WAYLAND_DISPLAY=qel-no-compositor",
                                                                    "XDG_SESSION_TYPE=wayland"},
                                           std::vector<std::string>{"QT_QPA_PLATFORM=xcb", "DISPLAY=:77"},
                                           std::vector<std::string>{"QT_QPA_PLATFORM=no-such-platform"}));

// A display that answers: the hidden run goes through the window module, which asks the X server
// itself instead of a probing child, and still makes no visible window and says nothing.
TEST_F(HiddenRunTest, HiddenRunWithALiveXDisplay) {
    test::TVirtualDisplay display;
    const TRunResult run = fRunProgram(suite, "hidden", {"DISPLAY=" + display.fName()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(suite.aktCount(), "3");
}

// The program copied without its window module: a run without a display never needs it; one that
// may open a window says that the window cannot be loaded, and a hidden run still does its job.
struct TWithoutModuleCase {
    const char* name;
    std::string argument;
    std::vector<std::string> environment;
    bool moduleMissingSaid;
    std::string aktCount;
};

void PrintTo(const TWithoutModuleCase& c, std::ostream* os) {
    *os << c.name;
}

class WithoutWindowModuleTest : public HiddenRunTest,
                                public ::testing::WithParamInterface<TWithoutModuleCase> {};

TEST_P(WithoutWindowModuleTest, RunsAsFarAsItCan) {
    const std::filesystem::path alone = suite.dir.path() / "alone";
    std::filesystem::create_directories(alone);
    std::filesystem::copy_file(QEL_PROGRAM, alone / "qelupd");
    const TRunResult run =
        fRunProgram(suite, GetParam().argument, GetParam().environment, (alone / "qelupd").string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText.rfind("QEL-Aktualizácie: okno programu sa nepodarilo načítať: ", 0) == 0,
              GetParam().moduleMissingSaid)
        << run.stderrText;
    EXPECT_EQ(suite.aktCount(), GetParam().aktCount);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WithoutWindowModuleTest,
    ::testing::Values(
        TWithoutModuleCase{"hidden_without_display", "hidden", {}, false, "3"},
        TWithoutModuleCase{"hidden_offscreen", "hidden", {"QT_QPA_PLATFORM=offscreen"}, true, "3"},
        TWithoutModuleCase{"interactive_offscreen", "", {"QT_QPA_PLATFORM=offscreen"}, true, ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HiddenRunTest, InteractiveStartWithoutAnyDisplaySaysSoAndEnds) {
    const TRunResult run = fRunProgram(suite, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.stderrText.find("chýba grafické prostredie"), std::string::npos) << run.stderrText;
}

} // namespace
} // namespace qel
