#include "common/AtomicFile.h"
#include "support/OtherUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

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
    fs::create_directory(dir.path() / "folder.txt");
    EXPECT_EQ(fWriteOutcome(dir.folder() + "folder.txt", "x"), kRefusedWithPath);
}

TEST(AtomicFile, ReadOnlyFileInWritableFolderIsNotReplaced) {
    test::TTempDir dir;
    test::pOpenFolderToUnprivileged(dir.folder());
    const std::string path = dir.write("qelupd.ini", "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(test::fRunAsUnprivileged([&] { return fWriteOutcome(path, "new"); }), kRefusedWithPath);
    EXPECT_EQ(dir.read("qelupd.ini"), "old");
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The same user may still create a new file beside it.
    EXPECT_EQ(test::fRunAsUnprivileged([&] { return fWriteOutcome(dir.folder() + "new.ini", "x"); }),
              kWritten);
    EXPECT_EQ(dir.read("new.ini"), "x");
}

} // namespace
} // namespace qel
