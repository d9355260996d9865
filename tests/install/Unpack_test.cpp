/*
 * Unpacks small packages into a temporary work folder with fImportDecomp and checks which setup
 * program it picks, or which error code it returns. The table test covers the search order over
 * ready-made archives; the single tests build or choose a package for one special condition, such
 * as backslashes in names, a blocked work folder or too little disk space. Where a setup is
 * expected, the file on disk is examined as well as the returned path in most tests, because
 * several packages hold more than one candidate.
 */
#include "install/Unpack.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace qel {
namespace {

namespace fs = std::filesystem;

struct TSetupCase {
    const char* name;
    const char* fixture;
    const char* age;
    TUnpackCode code;
    const char* setExe; // relative to the work folder
    // Tells the candidates apart: each setup file in a package holds its own word, so the content
    // proves which one was picked.
    const char* content;
};

void PrintTo(const TSetupCase& c, std::ostream* os) {
    *os << c.name;
}

class SetupSearchTest : public ::testing::TestWithParam<TSetupCase> {};

TEST_P(SetupSearchTest, FindsTheSetupProgramOfThePackage) {
    const TSetupCase& c = GetParam();
    test::TTempDir dir;
    // Not created here; fImportDecomp has to make it.
    const std::string work = (dir.path() / "work").string();

    const TUnpackResult result =
        fImportDecomp(test::fFixturePath(std::string("zip/") + c.fixture), work, c.age, "14016");

    EXPECT_EQ(result.code, c.code) << result.text;
    // Without a find the path must be empty, so a caller cannot start a program left over from a
    // failed search.
    if (c.code != TUnpackCode::SetupFound) {
        EXPECT_EQ(result.setExe, "");
        return;
    }
    EXPECT_EQ(result.setExe, work + "/" + c.setExe);
    // The files in the archives end with a line feed, which the table leaves out.
    EXPECT_EQ(test::fReadFile(result.setExe), std::string(c.content) + "\n");
}

// The order is a setup at the top level, then the folder of the agenda with A, then the one with
// I, and for Rob alone the OBY folders, again A before I. Folder names are matched whole and
// without regard to letter case: "UCT" finds Uct-A14016, but "Uc" does not find Uct-I14016. The
// returned path keeps the spelling of the package, as in ROB-A14016/SETUP.EXE.
INSTANTIATE_TEST_SUITE_P(
    Packages, SetupSearchTest,
    ::testing::Values(
        TSetupCase{"TopLevelWinsOverAgendaFolders", "top-level-setup.zip", "Rob", TUnpackCode::SetupFound,
                   "setup.exe", "top"},
        TSetupCase{"AgendaAWinsOverAgendaI", "agenda-a-and-i.zip", "Uct", TUnpackCode::SetupFound,
                   "Uct-A14016/setup.exe", "agenda-A"},
        TSetupCase{"AgendaIAlone", "agenda-i-only.zip", "Uct", TUnpackCode::SetupFound,
                   "Uct-I14016/setup.exe", "agenda-I"},
        TSetupCase{"AgendaFolderInOtherLetterCase", "agenda-a-and-i.zip", "UCT", TUnpackCode::SetupFound,
                   "Uct-A14016/setup.exe", "agenda-A"},
        TSetupCase{"ObyAForRob", "oby-folders.zip", "Rob", TUnpackCode::SetupFound, "OBY-A14016/setup.exe",
                   "oby-A"},
        TSetupCase{"ObyForRobInAnyLetterCase", "oby-folders.zip", "rOB", TUnpackCode::SetupFound,
                   "OBY-A14016/setup.exe", "oby-A"},
        TSetupCase{"ObyIForRob", "oby-i-only.zip", "ROB", TUnpackCode::SetupFound, "OBY-I14016/setup.exe",
                   "oby-I"},
        TSetupCase{"AgendaFolderBeforeOby", "agenda-before-oby.zip", "Rob", TUnpackCode::SetupFound,
                   "Rob-I14016/setup.exe", "agenda-I"},
        TSetupCase{"ObyNotForOtherAgendas", "oby-folders.zip", "Uct", TUnpackCode::SetupNotFound, "", ""},
        TSetupCase{"OtherVersionIsNotTheAgendaFolder", "agenda-i-only.zip", "Uc", TUnpackCode::SetupNotFound,
                   "", ""},
        TSetupCase{"UnrelatedFolder", "unrelated-folder.zip", "Rob", TUnpackCode::SetupNotFound, "", ""},
        TSetupCase{"MadeOnWindowsInUpperCase", "windows-upper-case.zip", "Rob", TUnpackCode::SetupFound,
                   "ROB-A14016/SETUP.EXE", "windows"},
        TSetupCase{"FlippedByte", "flipped-byte.zip", "Rob", TUnpackCode::ArchiveFailed, "", ""},
        TSetupCase{"Truncated", "truncated.zip", "Rob", TUnpackCode::ArchiveFailed, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Backslashes in entry names must become folders. Taken literally on this platform, they would
// give one file with a long name, and the search would find no agenda folder.
TEST(ImportDecomp, AWindowsPackageWithBackslashesAndNoUnixModes) {
    test::TTempDir dir;
    const std::string package = dir.write(
        "qel_akt.zip", test::fZipArchive({{"ROB-I14016\\SETUP.EXE", "MZ", false, test::kZipHostDos, 0x20},
                                          {"ROB-I14016\\DATA\\A.DBF", "a", false, test::kZipHostDos, 0x20}}));
    const std::string work = (dir.path() / "work").string();

    const TUnpackResult result = fImportDecomp(package, work, "rob", "14016");

    EXPECT_EQ(result.code, TUnpackCode::SetupFound) << result.text;
    // The agenda was passed as "rob", but the path has the upper case of the package.
    EXPECT_EQ(result.setExe, work + "/ROB-I14016/SETUP.EXE");
    EXPECT_EQ(dir.read("work/ROB-I14016/DATA/A.DBF"), "a");
}

// Neither TEMP nor TEMP-QEL exists at the start, so both levels have to be made.
TEST(ImportDecomp, CreatesTheWorkFolderWithItsParents) {
    test::TTempDir dir;
    const std::string work = (dir.path() / "TEMP/TEMP-QEL").string();
    const TUnpackResult result =
        fImportDecomp(test::fFixturePath("zip/top-level-setup.zip"), work, "Rob", "14016");
    EXPECT_EQ(result.code, TUnpackCode::SetupFound) << result.text;
    // This file is not the chosen setup, since the top-level one wins. Its presence shows that the
    // whole package is unpacked and not just the program to run.
    EXPECT_TRUE(dir.exists("TEMP/TEMP-QEL/Rob-I14016/setup.exe"));
}

TEST(ImportDecomp, AWorkFolderThatCannotBeCreatedStopsBeforeUnpacking) {
    test::TTempDir dir;
    // A plain file takes the name of the parent folder, so creating the folder below it must fail,
    // whatever rights the test runs with.
    dir.write("TEMP", "a file where the folder belongs");
    const TUnpackResult result = fImportDecomp(test::fFixturePath("zip/top-level-setup.zip"),
                                               (dir.path() / "TEMP/TEMP-QEL").string(), "Rob", "14016");
    EXPECT_EQ(result.code, TUnpackCode::WorkFolderNotCreated);
    EXPECT_FALSE(result.text.empty());
}

// The text names the damaged entry, so the message tells which file in the package failed.
TEST(ImportDecomp, AnArchiveErrorCarriesItsText) {
    test::TTempDir dir;
    const TUnpackResult result = fImportDecomp(test::fFixturePath("zip/flipped-byte.zip"),
                                               (dir.path() / "work").string(), "Rob", "14016");
    EXPECT_EQ(result.code, TUnpackCode::ArchiveFailed);
    EXPECT_EQ(result.text, "CRC error (setup.exe)");
}

TEST(ImportDecomp, OfTwoSetupsThatDifferInLetterCaseTheLaterOneRuns) {
    test::TTempDir dir;
    const std::string package =
        dir.write("qel_akt.zip", test::fZipArchive({test::fZipFile("setup.exe", "first", 0755),
                                                    test::fZipFile("SETUP.EXE", "later", 0755)}));
    const std::string work = (dir.path() / "work").string();

    const TUnpackResult result = fImportDecomp(package, work, "Rob", "14016");

    EXPECT_EQ(result.code, TUnpackCode::SetupFound) << result.text;
    EXPECT_EQ(result.setExe, work + "/setup.exe");
    EXPECT_EQ(dir.read("work/setup.exe"), "later");
    EXPECT_FALSE(dir.exists("work/SETUP.EXE"));
}

TEST(ImportDecomp, ABombIsAnArchiveErrorBeforeAnythingIsWritten) {
    test::TTempDir dir;
    // 64 MiB of zeros shrink to very little when deflated, so the size of the archive gives no
    // hint of what it unpacks to. The small setup.exe comes first: a check made entry by entry
    // would already have written it.
    const std::string package =
        test::fDeflatedZipArchive((dir.path() / "qel_akt.zip").string(),
                                  {{"setup.exe", "MZ"}, {"data.bin", std::string(64 << 20, '\0')}});
    const std::string work = (dir.path() / "work").string();
    TUnpackLimits limits;
    // Replaces the query of the real disk with a fixed 32 MiB, half of what data.bin needs, so the
    // outcome does not depend on the machine.
    limits.freeSpace = [](const std::string&) { return std::uint64_t{32} << 20; };

    const TUnpackResult result = fImportDecomp(package, work, "Rob", "14016", {}, limits);

    EXPECT_EQ(result.code, TUnpackCode::ArchiveFailed);
    EXPECT_NE(result.text.find("Na disku nie je dosť miesta"), std::string::npos) << result.text;
    // The work folder itself must exist, or is_empty would throw. It is thus created before the
    // space check, and the check comes before the first file is written.
    EXPECT_TRUE(fs::is_empty(work));
}

} // namespace
} // namespace qel
