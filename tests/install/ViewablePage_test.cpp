// The local pages a notes link may show: our own two pages and what lies inside the work folder,
// nothing else, not through "..", not through a link out of the work folder.
#include "install/NotesFetch.h"
#include "install/ViewablePage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qel {
namespace {

namespace fs = std::filesystem;

struct TPathCase {
    const char* name;
    const char* path; // below the program folder unless it begins with "/"
    bool viewable;
};

void PrintTo(const TPathCase& c, std::ostream* os) {
    *os << c.name;
}

const TPathCase kPaths[] = {
    {"NotesPage", "qel_ver.html", true},
    {"NotesErrorPage", "qel_ver_err.html", true},
    {"NotesPageThroughDots", "TEMP/../qel_ver.html", true},
    {"FileInTheWorkFolder", "TEMP/TEMP-QEL/readme.html", true},
    {"FileDeeperInTheWorkFolder", "TEMP/TEMP-QEL/Rob-A14016/zmeny.html", true},
    {"OtherFileOfTheProgramFolder", "qelupd.ini", false},
    {"FileBesideTheWorkFolder", "TEMP/other.html", false},
    {"TheWorkFolderItself", "TEMP/TEMP-QEL", false},
    {"OutOfTheWorkFolderByDots", "TEMP/TEMP-QEL/../../qelupd.ini", false},
    {"OutOfTheWorkFolderByALink", "TEMP/TEMP-QEL/root/etc/passwd", false},
    {"PasswordFile", "/etc/passwd", false},
    {"Device", "/dev/zero", false},
    {"Relative", "relative/qel_ver.html", false},
};

class ViewablePathTest : public testing::TestWithParam<TPathCase> {};

TEST_P(ViewablePathTest, OnlyOurPagesAndTheWorkFolder) {
    const test::TTempDir dir;
    fs::create_directories(dir.path() / "TEMP" / "TEMP-QEL");
    fs::create_directory_symlink("/", dir.path() / "TEMP" / "TEMP-QEL" / "root");
    const std::string path = GetParam().path;
    const std::string full = path.front() == '/' || path.starts_with("relative") ? path : dir.folder() + path;
    EXPECT_EQ(fViewableLocalPath(dir.folder(), full), GetParam().viewable);
}

INSTANTIATE_TEST_SUITE_P(Paths, ViewablePathTest, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<TPathCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(ViewablePageReadTest, DecodesWindows1250AndRefusesALargePage) {
    const test::TTempDir dir;
    EXPECT_EQ(fViewablePageRead(dir.write("a.html", "<p>Zoznam zmien \x9A</p>")), "<p>Zoznam zmien š</p>");
    // A sparse file: its size alone refuses it, nothing of it is read.
    const std::string large = dir.write("large.html", "");
    fs::resize_file(large, kNotesPageCap + 1);
    EXPECT_EQ(fViewablePageRead(large), std::nullopt);
}

} // namespace
} // namespace qel
