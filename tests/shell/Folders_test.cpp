/*
 * Checks how the program's folders follow from its own path or from a given home, and how suite
 * paths and settings are then found on disk. fFoldersDetermine gives the program folder, the suite
 * root and the settings file, and the readers take that result as their argument. Names inside the
 * suite are matched to existing entries regardless of letter case, while "drive_c" itself has to
 * match exactly. The menu settings are looked up again at each read, so the folders can be
 * determined before those settings exist.
 */
#include "shell/Folders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qel {
namespace {

namespace fs = std::filesystem;

TEST(Folders, SuiteRootIsNearestDriveC) {
    struct TCase {
        std::string exe;
        std::string programFolder;
        std::string suiteRoot;
    };
    // The search goes upwards from the program and stops at the first drive_c:
    // "/p/drive_c/a/drive_c/b/qelupd" gives "/p/drive_c/a/drive_c/", not "/p/drive_c/". Where no
    // folder has that name, the root is "/".
    const TCase cases[] = {
        {"/home/u/.wine/drive_c/QEL/AKT/qelupd", "/home/u/.wine/drive_c/QEL/AKT/", "/home/u/.wine/drive_c/"},
        {"/p/drive_c/a/drive_c/b/qelupd", "/p/drive_c/a/drive_c/b/", "/p/drive_c/a/drive_c/"},
        {"/p/drive_c/qelupd", "/p/drive_c/", "/p/drive_c/"},
        {"/p/Drive_C/QEL/qelupd", "/p/Drive_C/QEL/", "/"}, // the name compares exactly
        {"/p/drive_cx/QEL/qelupd", "/p/drive_cx/QEL/", "/"},
        {"/usr/bin/qelupd", "/usr/bin/", "/"},
        {"/qelupd", "/", "/"},
    };
    for (const auto& c : cases) {
        const TFolders f = fFoldersDetermine(c.exe, nullptr);
        EXPECT_EQ(f.programFolder, c.programFolder) << c.exe;
        EXPECT_EQ(f.suiteRoot, c.suiteRoot) << c.exe;
        EXPECT_EQ(f.settingsFile, c.programFolder + "qelupd.ini") << c.exe;
        EXPECT_EQ(fMenuSettingsFile(f), c.suiteRoot + "QEL/MENU/menu.ini") << c.exe;
    }
}

TEST(Folders, HomeNamesProgramFolder) {
    test::TTempDir dir;
    const std::string home = (dir.path() / "drive_c" / "QEL" / "AKT").string(); // no trailing separator
    // Both spellings must give the same folder with one separator at its end, since file names are
    // appended to it directly. The home also takes precedence over the executable's folder,
    // /usr/bin.
    for (const std::string& value : {home, home + "/"}) {
        const TFolders f = fFoldersDetermine("/usr/bin/qelupd", value.c_str());
        EXPECT_EQ(f.programFolder, home + "/");
        EXPECT_EQ(f.suiteRoot, dir.folder() + "drive_c/");
    }
    // Set but empty means not set.
    EXPECT_EQ(fFoldersDetermine("/usr/bin/qelupd", "").programFolder, "/usr/bin/");
}

TEST(Folders, MenuSettingsFileFollowsLetterCaseOfTheSuiteAtEachRead) {
    test::TTempDir dir;
    // Determined once, before any file exists, and used unchanged to the end. A spelling stored in
    // it at this point would miss the files created and renamed below.
    const TFolders f = fFoldersDetermine(dir.folder() + "drive_c/qel/akt/qelupd", nullptr);
    EXPECT_EQ(fQelZtuRead(f), ""); // no menu settings yet
    // The host suite creates its settings after the program has started, in a letter case of its own.
    dir.write("drive_c/qel/Menu/MENU.INI", "[OPTIONS]\r\nQelZtu=1\r\n");
    EXPECT_EQ(fMenuSettingsFile(f), dir.folder() + "drive_c/qel/Menu/MENU.INI");
    EXPECT_EQ(fQelZtuRead(f), "1");
    // ...and renames it later.
    fs::rename(dir.path() / "drive_c/qel/Menu", dir.path() / "drive_c/qel/menu");
    fs::rename(dir.path() / "drive_c/qel/menu/MENU.INI", dir.path() / "drive_c/qel/menu/Menu.ini");
    // The new content spells section and key in small letters, so the value 0 is found only if
    // these too are compared without regard to case.
    dir.write("drive_c/qel/menu/Menu.ini", "[options]\nqelztu=0\n");
    EXPECT_EQ(fQelZtuRead(f), "0");
}

struct TSuitePathCase {
    const char* name;
    std::string relative;
    std::string expected; // below the suite root
};

// GoogleTest finds this function by its name and argument type and then shows the case's name in
// its output instead of the raw bytes of the struct.
void PrintTo(const TSuitePathCase& c, std::ostream* os) {
    *os << c.name;
}

class SuitePath : public testing::TestWithParam<TSuitePathCase> {
  protected:
    void SetUp() override {
        dir.write("drive_c/QEL/Rob/rob.exe", "MZ");
        dir.write("drive_c/QEL/Účtovníctvo/uct.exe", "MZ");
        // Lies beside drive_c, just above the root, so a ".." that escaped would reach a real
        // file.
        dir.write("outside.exe", "MZ");
        root = dir.folder() + "drive_c/";
    }
    test::TTempDir dir;
    std::string root;
};

TEST_P(SuitePath, ResolvesBelowTheRoot) {
    EXPECT_EQ(fSuitePath(root, GetParam().relative), root + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuitePath,
    testing::Values(TSuitePathCase{"as_written", "QEL\\Rob\\rob.exe", "QEL/Rob/rob.exe"},
                    TSuitePathCase{"other_case", "qel\\ROB\\ROB.EXE", "QEL/Rob/rob.exe"},
                    TSuitePathCase{"slovak_letters_other_case", "QEL\\ÚČTOVNÍCTVO\\UCT.exe",
                                   "QEL/Účtovníctvo/uct.exe"},
                    TSuitePathCase{"leading_separator", "\\QEL\\Rob\\rob.exe", "QEL/Rob/rob.exe"},
                    TSuitePathCase{"doubled_separators", "QEL\\\\Rob//rob.exe", "QEL/Rob/rob.exe"},
                    TSuitePathCase{"no_match_joined_as_written", "QEL\\Oby\\oby.exe", "QEL/Oby/oby.exe"},
                    TSuitePathCase{"nothing_matches", "ABC\\x.exe", "ABC/x.exe"},
                    TSuitePathCase{"empty_is_root", "", ""},
                    TSuitePathCase{"only_separator_is_root", "\\", ""},
                    TSuitePathCase{"dotdot_cannot_leave_root", "..\\outside.exe", "outside.exe"},
                    TSuitePathCase{"dotdot_deep", "QEL\\..\\..\\..\\..\\outside.exe", "outside.exe"},
                    TSuitePathCase{"dotdot_inside_root", "QEL\\x\\..\\rob\\rob.exe", "QEL/Rob/rob.exe"},
                    TSuitePathCase{"dot_components", ".\\QEL\\.\\Rob\\rob.exe", "QEL/Rob/rob.exe"}));

// A plain TEST_F on a parameterised fixture: it runs once and must not call GetParam(), which is
// valid only in TEST_P.
TEST_F(SuitePath, EmptyPathIsTheRootFolderNotAFile) {
    const std::string path = fSuitePath(root, "");
    EXPECT_EQ(path, root);
    EXPECT_TRUE(fs::is_directory(path));
    // The name is looked for below the root, where no such file exists, so the one outside is not
    // reached.
    EXPECT_FALSE(fs::exists(fSuitePath(root, "..\\outside.exe")));
}

TEST(Folders, IgnoredAgendasReadFromSettingsFile) {
    test::TTempDir dir;
    // The folder is given as the home, so the settings file is expected directly in it and the
    // executable's path plays no part.
    const TFolders f = fFoldersDetermine("/unused/qelupd", dir.folder().c_str());
    EXPECT_EQ(fIgnoredAgendasRead(f), ""); // no settings file yet
    // Section and key differ in case from the usual spelling, with blanks around the equals sign
    // and after the value; the expected result has no blank at its end.
    dir.write("qelupd.ini", "[Options]\r\nAktCount=2\r\naktign = #Oby#Rob \r\n");
    EXPECT_EQ(fIgnoredAgendasRead(f), "#Oby#Rob");
}

TEST(Folders, ExecutablePathIsThisProgram) {
    const std::string exe = fExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fs::is_regular_file(exe));
    // Tied to the name of the test binary: renaming that target means changing this line too.
    EXPECT_EQ(fs::path(exe).filename(), "qel_core_tests");
}

} // namespace
} // namespace qel
