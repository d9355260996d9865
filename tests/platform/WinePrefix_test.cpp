#include "platform/SpawnStarter.h"
#include "platform/WinePrefix.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qel {
namespace {

namespace fs = std::filesystem;

TEST(WinePrefix, IsTheParentOfDriveCWhenItHoldsTheRegistry) {
    test::TTempDir dir;
    dir.write("pfx/system.reg", "WINE REGISTRY Version 2\n");
    dir.write("bare/drive_c/QEL/UPD/TEMP/setup.exe", "");
    const std::string prefix = (dir.path() / "pfx").string();
    struct {
        std::string path;
        std::string prefix;
    } const cases[] = {
        {dir.folder() + "pfx/drive_c/QEL/UPD/TEMP/TEMP-QEL/setup.exe", prefix},
        {dir.folder() + "pfx/drive_c/setup.exe", prefix},
        // Spelled with "." and "..": the folders it names count, not the text.
        {dir.folder() + "pfx/drive_c/QEL/../QEL/./setup.exe", prefix},
        // A drive_c without a registry beside it is a suite laid out without Wine.
        {dir.folder() + "bare/drive_c/QEL/UPD/TEMP/setup.exe", ""},
        {dir.folder() + "pfx/setup.exe", ""},
        // The nearest drive_c decides, even when a farther one lies in a prefix.
        {dir.folder() + "pfx/drive_c/x/drive_c/setup.exe", ""},
        {"/setup.exe", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fWinePrefixOf(c.path), c.prefix) << c.path;
}

TEST(WinePrefix, ReplacesAnEarlierValueAndKeepsTheRest) {
    EXPECT_EQ(fWithWinePrefix({"HOME=/h", "WINEPREFIX=/old", "WINEPREFIXES=x", "PATH=/bin"}, "/new"),
              (std::vector<std::string>{"HOME=/h", "WINEPREFIXES=x", "PATH=/bin", "WINEPREFIX=/new"}));
}

// A Windows program started through wine runs in the prefix its file lies in; one outside any prefix
// in whatever this process names.
TEST(WinePrefix, SpawnedWineGetsThePrefixOfTheProgram) {
    test::TTempDir dir;
    const std::string wine =
        dir.write("bin/wine", "#!/bin/sh\nprintf '%s' \"${WINEPREFIX-unset}\" > \"$0.prefix\"\n");
    fs::permissions(wine, fs::perms::owner_all);
    const std::string pe = test::fReadFile(test::fFixturePath("pe/complete.exe"));
    dir.write("pfx/system.reg", "WINE REGISTRY Version 2\n");
    const std::string inPrefix = dir.write("pfx/drive_c/QEL/UPD/TEMP/setup.exe", pe);
    const std::string outside = dir.write("elsewhere/setup.exe", pe);
    ASSERT_EQ(setenv("WINEPREFIX", "/from/our/environment", 1), 0);
    struct {
        std::string path;
        std::string prefix;
    } const cases[] = {
        {inPrefix, (dir.path() / "pfx").string()},
        {outside, "/from/our/environment"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto program = TSpawnStarter(dir.folder() + "bin").fStart(c.path, "", error);
        ASSERT_TRUE(program) << error;
        EXPECT_TRUE(program->fWait());
        EXPECT_EQ(dir.read("bin/wine.prefix"), c.prefix) << c.path;
    }
    unsetenv("WINEPREFIX");
}

} // namespace
} // namespace qel
