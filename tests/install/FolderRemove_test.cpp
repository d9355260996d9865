/*
 * Runs fFolderRemove on real temporary trees and checks both the returned code and what is left on
 * disk, then checks how fInstallWorkFolder settles the letter case of the work folder's path.
 * Messages go to a recorder, so a case can also require that nothing was said. The failure case
 * makes its call as another user, since root may delete whatever the permission bits say.
 */
#include "install/FolderRemove.h"
#include "install/WorkFolder.h"
#include "support/OtherUser.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qel {
namespace {

namespace fs = std::filesystem;

TEST(FolderRemove, RemovesAFolderWithEverythingInIt) {
    test::TTempDir dir;
    dir.write("work/a/b/c.txt", "c");
    dir.write("work/d.txt", "d");
    fs::permissions(dir.path() / "work/d.txt", fs::perms::owner_read);
    test::TRecordingMessages messages;

    // The second pass writes the folder anew, as the first has removed it. Only the first pass
    // meets the nested folders and the read-only file.
    for (const char* suffix : {"", "/"}) {
        dir.write("work/x.txt", "x");
        EXPECT_EQ(fFolderRemove((dir.path() / "work").string() + suffix, messages), kFolderRemoved)
            << '"' << suffix << '"';
        EXPECT_FALSE(dir.exists("work"));
    }
    EXPECT_TRUE(dir.exists(""));
    EXPECT_TRUE(messages.messages.empty());
}

TEST(FolderRemove, AMissingFolderOrAFileIsNotThere) {
    test::TTempDir dir;
    dir.write("file", "f");
    test::TRecordingMessages messages;
    EXPECT_EQ(fFolderRemove((dir.path() / "missing").string(), messages), kFolderMissing);
    // A plain file gives the same code as a missing path and stays where it is.
    EXPECT_EQ(fFolderRemove((dir.path() / "file").string(), messages), kFolderMissing);
    EXPECT_TRUE(dir.exists("file"));
}

TEST(FolderRemove, ALinkToAFolderIsRemovedButNotWhatItPointsTo) {
    test::TTempDir dir;
    dir.write("kept/file", "f");
    fs::create_directory_symlink(dir.path() / "kept", dir.path() / "work");
    test::TRecordingMessages messages;
    EXPECT_EQ(fFolderRemove((dir.path() / "work").string(), messages), kFolderRemoved);
    // symlink_status looks at the link itself. A plain exists would follow it and also be false
    // for a link left dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "work")));
    EXPECT_TRUE(dir.exists("kept/file"));
}

TEST(FolderRemove, AContentThatMayNotBeDeletedIsAFailure) {
    test::TTempDir dir;
    dir.write("work/locked/file", "f");
    test::pOpenFolderToUnprivileged(dir.path().string());
    test::pOpenFolderToUnprivileged((dir.path() / "work").string());
    // Deleting a file needs write permission on the folder that holds it, so taking that from
    // "locked" is enough to protect the file inside.
    fs::permissions(dir.path() / "work/locked", fs::perms::owner_read | fs::perms::owner_exec |
                                                    fs::perms::group_read | fs::perms::group_exec |
                                                    fs::perms::others_read | fs::perms::others_exec);
    const std::string work = (dir.path() / "work").string();

    const int code = test::fRunAsUnprivileged([&] {
        test::TRecordingMessages messages;
        return fFolderRemove(work, messages);
    });

    EXPECT_EQ(code, kFolderRemoveFailed);
    EXPECT_TRUE(dir.exists("work/locked/file"));
}

TEST(InstallWorkFolder, TempOfTheProgramFolderInAnyLetterCase) {
    test::TTempDir dir;
    const std::string program = dir.folder();
    // Each part falls back to upper case until a matching folder exists: first TEMP/TEMP-QEL, then
    // Temp/TEMP-QEL, then Temp/temp-qel.
    EXPECT_EQ(fInstallWorkFolder(program), program + "TEMP/TEMP-QEL");
    fs::create_directory(dir.path() / "Temp");
    EXPECT_EQ(fInstallWorkFolder(program), program + "Temp/TEMP-QEL");
    fs::create_directory(dir.path() / "Temp/temp-qel");
    EXPECT_EQ(fInstallWorkFolder(program), program + "Temp/temp-qel");
    EXPECT_EQ(fInstallPackageFile(program + "Temp/temp-qel"), program + "Temp/temp-qel/qel_akt.zip");
}

} // namespace
} // namespace qel
