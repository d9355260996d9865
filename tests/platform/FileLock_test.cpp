// The exclusive file lock: one holder at a time across openings and processes, released by the
// end of its holder, never kept by a program the holder started, never taken through a link.
#include "platform/FileLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The tests try to take a lock on a file in a temporary folder and look at the outcome: Taken,
// Busy or Failed. A lock is held as long as its TFileLock object lives, so reset() on the pointer
// is how a test lets go of it. Two tests bring in a second process, one forked to hold the lock
// and one spawned while the lock is held.
extern char** environ;

namespace qel {
namespace {

namespace fs = std::filesystem;
using TTry = TFileLock::TTry;

ino_t fInode(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Checks on each attempt that the error text is filled exactly when the outcome is Failed; Busy is
// an ordinary answer without a text.
TTry fTry(const std::string& path, std::unique_ptr<TFileLock>& lock) {
    std::string error;
    const TTry outcome = TFileLock::fTryTake(path, lock, error);
    EXPECT_EQ(error.empty(), outcome != TTry::Failed) << error;
    return outcome;
}

class FileLockTest : public ::testing::Test {
  protected:
    test::TTempDir dir;
    // Built from dir, so it has to be declared after it.
    std::string path = (dir.path() / "install.lock").string();
};

TEST_F(FileLockTest, OneHolderAtATimeAndTheFileStays) {
    std::unique_ptr<TFileLock> first, second;
    ASSERT_EQ(fTry(path, first), TTry::Taken);
    // Another opening in the same process is another holder, as another process would be.
    EXPECT_EQ(fTry(path, second), TTry::Busy);
    EXPECT_EQ(second, nullptr);
    first.reset();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fTry(path, second), TTry::Taken);
}

TEST_F(FileLockTest, NoteIsReplacedInPlaceAndReadByTheNextHolder) {
    std::unique_ptr<TFileLock> lock;
    ASSERT_EQ(fTry(path, lock), TTry::Taken);
    EXPECT_EQ(lock->fRead(), "");
    const ino_t inode = fInode(path);
    ASSERT_TRUE(lock->fReplace("a longer first note\n"));
    // The second note is shorter on purpose: written over the first without cutting the file, it
    // would read back as "short", a line end and then "er first note".
    ASSERT_TRUE(lock->fReplace("short\n"));
    lock.reset();
    ASSERT_EQ(fTry(path, lock), TTry::Taken);
    EXPECT_EQ(lock->fRead(), "short\n");
    EXPECT_EQ(fInode(path), inode) << "the locked file itself, never one renamed over it";
}

TEST_F(FileLockTest, EndOfTheHoldingProcessReleasesIt) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::unique_ptr<TFileLock> lock;
        std::string error;
        // The child calls fTryTake itself, because a failed expectation in fTry would be recorded
        // only in the child's copy of the test.
        const char taken = TFileLock::fTryTake(path, lock, error) == TTry::Taken ? 't' : 'f';
        if (write(ready[1], &taken, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    // With the parent's write end closed, the read below returns 0 instead of waiting for ever if
    // the child dies before it writes.
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    ASSERT_EQ(taken, 't');

    std::unique_ptr<TFileLock> lock;
    EXPECT_EQ(fTry(path, lock), TTry::Busy);
    // SIGKILL leaves the child no chance to clean up, so only the system can release the lock. The
    // wait makes sure the process is gone before the next try.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(fTry(path, lock), TTry::Taken);
}

TEST_F(FileLockTest, StartedProgramDoesNotKeepIt) {
    std::unique_ptr<TFileLock> lock;
    ASSERT_EQ(fTry(path, lock), TTry::Taken);
    pid_t sleeper = 0;
    const char* argv[] = {"sleep", "30", nullptr};
    // Spawned while the lock is open: a descriptor without close-on-exec would pass to the program
    // and could hold the lock for its 30 seconds.
    ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    lock.reset();
    EXPECT_EQ(fTry(path, lock), TTry::Taken) << "the started program holds no copy of the lock";
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
}

TEST_F(FileLockTest, LinkUnderItsNameIsRefused) {
    const std::string elsewhere = (dir.path() / "elsewhere.lock").string();
    // The link points to a file that does not exist, so following it would create that file, which
    // the check below would notice.
    fs::create_symlink(elsewhere, path);
    std::unique_ptr<TFileLock> lock;
    EXPECT_EQ(fTry(path, lock), TTry::Failed);
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_EQ(fTry((dir.path() / "missing/install.lock").string(), lock), TTry::Failed);
}

} // namespace
} // namespace qel
