/*
 * Tests a file write that replaces the whole content or leaves the old file alone. Each case
 * prepares a folder, calls pWriteFileAtomic and checks content, mode, owner or neighbouring names
 * afterwards. The new text goes through a temporary file beside the target, so the tests also
 * cover what such a replacement could lose: permissions, ownership and symbolic links. Cases about
 * access rights run the write as an unprivileged user, and those about foreign files need root.
 */
#include "common/AtomicFile.h"
#include "support/OtherUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace qel {
namespace {

namespace fs = std::filesystem;

// What a write ended with, as a child process can report it.
enum TWriteOutcome { kWritten = 0, kRefusedWithPath = 1, kRefusedOtherText = 2 };

int fWriteOutcome(const std::string& path, const std::string& content) {
    try {
        pWriteFileAtomic(path, content);
        return kWritten;
    } catch (const std::runtime_error& e) {
        // The message must name the path exactly as the caller gave it, also when that path is a
        // symbolic link. Any other text gets its own code, so a wrong message is not mistaken for
        // a proper refusal.
        return std::string(e.what()) == "Unable to write to " + path ? kRefusedWithPath : kRefusedOtherText;
    }
}

TEST(AtomicFile, ReplacesContentAndReportsUnwritableFolder) {
    test::TTempDir dir;
    const std::string path = dir.folder() + "a.txt";
    pWriteFileAtomic(path, "one");
    pWriteFileAtomic(path, "two");
    EXPECT_EQ(dir.read("a.txt"), "two");
    EXPECT_EQ(fWriteOutcome(dir.folder() + "missing/a.txt", "x"), kRefusedWithPath);
    // A folder standing where the file should go is refused with the same message as a folder that
    // is missing.
    fs::create_directory(dir.path() / "folder.txt");
    EXPECT_EQ(fWriteOutcome(dir.folder() + "folder.txt", "x"), kRefusedWithPath);
}

TEST(AtomicFile, ReadOnlyFileInWritableFolderIsNotReplaced) {
    test::TTempDir dir;
    test::pOpenFolderToUnprivileged(dir.folder());
    const std::string path = dir.write("qelupd.ini", "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Renaming over a file needs write permission on the folder, not on the file, so the file's
    // own mode has to be checked separately. Root passes permission checks, hence the other user.
    EXPECT_EQ(test::fRunAsUnprivileged([&] { return fWriteOutcome(path, "new"); }), kRefusedWithPath);
    EXPECT_EQ(dir.read("qelupd.ini"), "old");
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The same user may still create a new file beside it.
    EXPECT_EQ(test::fRunAsUnprivileged([&] { return fWriteOutcome(dir.folder() + "new.ini", "x"); }),
              kWritten);
    EXPECT_EQ(dir.read("new.ini"), "x");
}

TEST(AtomicFile, ReplacedFileKeepsItsModeNewFileIsOrdinary) {
    test::TTempDir dir;
    for (const auto mode :
         {fs::perms::owner_read | fs::perms::owner_write,
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, fs::perms::all}) {
        const std::string path = dir.write("qelupd.ini", "old");
        fs::permissions(path, mode);
        pWriteFileAtomic(path, "new");
        EXPECT_EQ(dir.read("qelupd.ini"), "new");
        // The mode must match exactly. The last one, 0777, would lose bits to a common umask such
        // as 022 if it were merely requested when the file is created.
        EXPECT_EQ(fs::status(path).permissions(), mode);
    }
    pWriteFileAtomic(dir.folder() + "dat_akt.xml", "x");
    EXPECT_EQ(fs::status(dir.path() / "dat_akt.xml").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST(AtomicFile, ReplacedFileKeepsItsOwner) {
    // Giving a file away needs root, so elsewhere the test is skipped, not failed.
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    test::TTempDir dir;
    const std::string path = dir.write("qelupd.ini", "old");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    pWriteFileAtomic(path, "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

TEST(AtomicFile, WritesThroughSymbolicLinksToTheirTarget) {
    test::TTempDir dir;
    const std::string real = dir.write("store/qelupd.ini", "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    // A chain: an absolute link to a relative one that names the file.
    fs::create_symlink("store/qelupd.ini", dir.path() / "relative.ini");
    // The write goes through qelupd.ini to relative.ini to store/qelupd.ini. The second link is
    // relative and has to be resolved against the folder holding it, not the working directory.
    fs::create_symlink(dir.path() / "relative.ini", dir.path() / "qelupd.ini");
    pWriteFileAtomic(dir.folder() + "qelupd.ini", "new");
    // Renaming onto the link's own name would replace the link by a regular file, so both links
    // are checked as well as the content.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "qelupd.ini"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "relative.ini"));
    EXPECT_EQ(dir.read("store/qelupd.ini"), "new");
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A link to a file not yet there creates that file.
    fs::create_symlink("store/dat_akt.xml", dir.path() / "dat_akt.xml");
    pWriteFileAtomic(dir.folder() + "dat_akt.xml", "x");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dat_akt.xml"));
    EXPECT_EQ(dir.read("store/dat_akt.xml"), "x");

    // The temporaries went beside the target and are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "store"), fs::directory_iterator()), 2);

    // A loop of links names no file.
    fs::create_symlink("loop-b", dir.path() / "loop-a");
    fs::create_symlink("loop-a", dir.path() / "loop-b");
    // Following the links has to end with an error instead of going round forever, and the loop
    // itself stays untouched.
    EXPECT_EQ(fWriteOutcome(dir.folder() + "loop-a", "x"), kRefusedWithPath);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "loop-a"));
}

TEST(AtomicFile, NextWriteRemovesStaleTemporariesOfThatFileOnly) {
    test::TTempDir dir;
    dir.write("dat_upd.xml", "old");
    // A temporary is named after its target, with a dot and six letters or digits added. Both
    // names here fit that.
    for (const char* stale : {"dat_upd.xml.a1B2c3", "dat_upd.xml.ZZZZZZ"})
        dir.write(stale, std::string(1000, 'x'));
    // Names outside the exact pattern, another file's temporary, and what is not a regular file stay.
    const char* kept[] = {"dat_upd.xml.a1B2c",  "dat_upd.xml.a1B2c3d", "dat_upd.xml.a1-2c3",
                          "dat_upd.xml_a1B2c3", "dat_ide.xml.a1B2c3",  "xdat_upd.xml.a1B2c3",
                          "dat_upd.xml.part"};
    for (const char* name : kept)
        dir.write(name, "keep");
    // "folder" and "link01" also have six fitting characters, so only the file type protects these
    // two. The link leads to a regular file, which means the type of the link itself has to be
    // examined.
    fs::create_directory(dir.path() / "dat_upd.xml.folder");
    fs::create_symlink("dat_ide.xml.a1B2c3", dir.path() / "dat_upd.xml.link01");
    pWriteFileAtomic(dir.folder() + "dat_upd.xml", "new");
    EXPECT_EQ(dir.read("dat_upd.xml"), "new");
    EXPECT_FALSE(dir.exists("dat_upd.xml.a1B2c3"));
    EXPECT_FALSE(dir.exists("dat_upd.xml.ZZZZZZ"));
    for (const char* name : kept)
        EXPECT_EQ(dir.read(name), "keep") << name;
    EXPECT_TRUE(fs::is_directory(dir.path() / "dat_upd.xml.folder"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dat_upd.xml.link01"));
}

TEST(AtomicFile, StaleTemporaryOfAnotherUserStays) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may make a file of another user";
    test::TTempDir dir;
    // The name fits the pattern and root would be able to delete the file, so it survives because
    // its owner is compared.
    const std::string foreign = dir.write("qelupd.ini.Ab12Cd", "theirs");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    pWriteFileAtomic(dir.folder() + "qelupd.ini", "new");
    EXPECT_EQ(dir.read("qelupd.ini.Ab12Cd"), "theirs");
}

} // namespace
} // namespace qel
