/*
 * Checks the steps from a downloaded file to the command that starts it: telling PE files by their
 * content, finding a program on a search path, and putting the two together. The files are made in
 * a temporary folder, apart from one complete PE fixture.
 */
#include "platform/LaunchCommand.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qel {
namespace {

namespace fs = std::filesystem;

// A DOS header whose e_lfanew (offset 0x3C) points at offset 0x40, followed by what lies there.
std::string fDosImage(const std::string& atLfanew) {
    std::string image(0x40, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    image[0x3C] = 0x40;
    return image + atLfanew;
}

TEST(LaunchCommand, RecognisesPeFiles) {
    test::TTempDir dir;
    EXPECT_TRUE(fIsPeFile(test::fFixturePath("pe/complete.exe")));
    // The length 4 keeps the two zero bytes of the signature; without it the string would end
    // after "PE".
    EXPECT_TRUE(fIsPeFile(dir.write("made.exe", fDosImage(std::string("PE\0\0", 4)))));
    EXPECT_FALSE(fIsPeFile(dir.write("dos_only.exe", fDosImage("NE"))));
    EXPECT_FALSE(fIsPeFile(dir.write("signature_cut.exe", fDosImage("PE"))));
    std::string farAway = fDosImage("");
    // This is the highest byte of the little-endian offset, which becomes 0x7F000040.
    farAway[0x3F] = 0x7F; // e_lfanew far past the end
    EXPECT_FALSE(fIsPeFile(dir.write("lfanew_outside.exe", farAway)));
    EXPECT_FALSE(fIsPeFile(dir.write("mz_only.exe", "MZ")));
    EXPECT_FALSE(fIsPeFile(dir.write("setup.sh", "#!/bin/sh\nexit 0\n" + std::string(80, '#'))));
    EXPECT_FALSE(fIsPeFile(dir.folder() + "missing.exe"));
}

TEST(LaunchCommand, FindsTheFirstExecutableOnThePath) {
    test::TTempDir dir;
    const std::string plain = dir.write("plain/wine", "not executable");
    const std::string first = dir.write("first/wine", "#!/bin/sh\n");
    const std::string second = dir.write("second/wine", "#!/bin/sh\n");
    for (const std::string& p : {first, second})
        fs::permissions(p, fs::perms::owner_all);
    // A folder usually has execute permission too, so that bit alone must not make it a match.
    fs::create_directories(dir.path() / "folder/wine");
    const std::string f = dir.folder();
    EXPECT_EQ(fFindOnPath("wine", f + "none:" + f + "plain:" + f + "folder:" + f + "first:" + f + "second"),
              first);
    // Empty entries are skipped and do not end the search.
    EXPECT_EQ(fFindOnPath("wine", "::" + f + "second:"), second);
    EXPECT_EQ(fFindOnPath("wine", f + "plain:" + f + "folder"), "");
    EXPECT_EQ(fFindOnPath("wine", ""), "");
}

TEST(LaunchCommand, PeFilesGoThroughWineWhenItIsThere) {
    const std::string pe = test::fFixturePath("pe/complete.exe");
    test::TTempDir dir;
    const std::string script = dir.write("setup", "#!/bin/sh\n");
    using V = std::vector<std::string>;
    EXPECT_EQ(fLaunchCommand(pe, "", "/usr/bin/wine"), (V{"/usr/bin/wine", pe}));
    EXPECT_EQ(fLaunchCommand(pe, "/S", "/usr/bin/wine"), (V{"/usr/bin/wine", pe, "/S"}));
    EXPECT_EQ(fLaunchCommand(pe, "", ""), (V{pe}));
    // The parameters stay one argument, blank included, and a file that is not PE runs without
    // wine.
    EXPECT_EQ(fLaunchCommand(script, "a b", "/usr/bin/wine"), (V{script, "a b"}));
}

} // namespace
} // namespace qel
