// One installation per program folder: the lock beside the work folder, the setup kept by its note
// after the lock is let go, and what a press says when the lock is not to be had.
#include "install/InstallLock.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qel {
namespace {

namespace fs = std::filesystem;

// A process in a group of its own, as a detached setup runs, ended with its group.
class TGroupProcess {
  public:
    TGroupProcess() {
        // If the fork fails, pid_ is -1 and pEnd does nothing, so no signal is sent to a group
        // that was never made.
        pid_ = fork();
        if (pid_ == 0) {
            // Makes the child the leader of a new group whose number is its own process id.
            setpgid(0, 0);
            pause();
            // Leaves without running the exit handlers and destructors copied from the test
            // program.
            _exit(0);
        }
        // Repeated here so that the group exists before the constructor returns, even if the child
        // has not run yet. The second of the two calls changes nothing.
        setpgid(pid_, pid_); // either side may be first
    }
    ~TGroupProcess() { pEnd(); }
    // May be called early by a test and again by the destructor; pid_ is -1 after the first call.
    void pEnd() {
        if (pid_ <= 0) return;
        // A negative number addresses the whole group.
        kill(-pid_, SIGKILL);
        // Until it is waited for, a killed child remains as a zombie and its group still counts as
        // existing. After this line the group is gone.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int fGroup() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

class InstallLockTest : public ::testing::Test {
  protected:
    // Taking the lock does not create TEMP, so the fixture has to.
    InstallLockTest() { fs::create_directories(dir.path() / "prog" / "TEMP"); }
    TInstallLockOutcome fTake(std::unique_ptr<TInstallLock>& lock) {
        std::string error;
        return TInstallLock::fTryTake(programFolder, lock, error);
    }
    std::string fNote() const { return test::fReadFile(fInstallLockPath(programFolder)); }

    // Must be declared before programFolder, which is initialized from it.
    test::TTempDir dir;
    // Ends in a slash, as the expected paths are made by plain joining.
    std::string programFolder = dir.folder() + "prog/";
};

TEST_F(InstallLockTest, OneHolderPerProgramFolder) {
    std::unique_ptr<TInstallLock> first, second;
    ASSERT_EQ(fTake(first), TInstallLockOutcome::Taken);
    EXPECT_EQ(fInstallLockPath(programFolder), programFolder + "TEMP/qelupd-install.lock");
    // Both attempts come from one process, so the lock must also exclude a second holder there,
    // which POSIX record locks alone would not do.
    EXPECT_EQ(fTake(second), TInstallLockOutcome::Busy);
    EXPECT_EQ(second, nullptr);
    first.reset();
    EXPECT_EQ(fTake(second), TInstallLockOutcome::Taken);
}

TEST_F(InstallLockTest, TempFolderInAnyLetterCaseOrNone) {
    fs::rename(dir.path() / "prog" / "TEMP", dir.path() / "prog" / "Temp");
    std::unique_ptr<TInstallLock> lock;
    ASSERT_EQ(fTake(lock), TInstallLockOutcome::Taken);
    EXPECT_TRUE(fs::exists(dir.path() / "prog" / "Temp" / "qelupd-install.lock"));
    lock.reset();
    fs::remove_all(dir.path() / "prog" / "Temp");
    EXPECT_EQ(fTake(lock), TInstallLockOutcome::NoTempFolder);
    // The failed attempt must not have made the folder.
    EXPECT_FALSE(fs::exists(dir.path() / "prog" / "TEMP"));
}

TEST_F(InstallLockTest, KeptSetupHoldsTheInstallationUntilItsGroupHasEnded) {
    TGroupProcess setup;
    {
        // The block's end releases the lock while the setup runs on; from then on only the note in
        // the file keeps others out.
        std::unique_ptr<TInstallLock> lock;
        ASSERT_EQ(fTake(lock), TInstallLockOutcome::Taken);
        ASSERT_TRUE(lock->fSetupGroupKeep(setup.fGroup()));
    }
    std::unique_ptr<TInstallLock> next;
    EXPECT_EQ(fTake(next), TInstallLockOutcome::Busy) << "the setup's group still runs";
    EXPECT_EQ(next, nullptr);
    setup.pEnd();
    EXPECT_EQ(fTake(next), TInstallLockOutcome::Taken);
    EXPECT_EQ(fNote(), "") << "the ended setup's note is cleared";
}

TEST_F(InstallLockTest, NoteThatCannotNameARunningSetupIsIgnored) {
    TGroupProcess running;
    // The first note names a group that does run, so only its boot id can rule it out. The others
    // lack fields, start with the wrong word or give a negative group.
    const std::vector<std::string> notes{"setup 00000000-0000-0000-0000-000000000000 " +
                                             std::to_string(running.fGroup()) + "\n", // another boot
                                         "setup", "garbage 1 2", "setup x -5\n"};
    for (const std::string& note : notes) {
        SCOPED_TRACE(note);
        dir.write("prog/TEMP/qelupd-install.lock", note);
        std::unique_ptr<TInstallLock> lock;
        EXPECT_EQ(fTake(lock), TInstallLockOutcome::Taken);
        // Read while the lock is held: taking it has already emptied the file.
        EXPECT_EQ(fNote(), "");
    }
    std::unique_ptr<TInstallLock> lock;
    ASSERT_EQ(fTake(lock), TInstallLockOutcome::Taken);
    // Group 0 is refused, since to kill it means the caller's own group, and nothing is written.
    EXPECT_FALSE(lock->fSetupGroupKeep(0));
    EXPECT_EQ(fNote(), "");
}

TEST_F(InstallLockTest, PressSaysWhyItCannotInstallAndChangesNothing) {
    std::unique_ptr<TInstallLock> other;
    ASSERT_EQ(fTake(other), TInstallLockOutcome::Taken);
    test::TRecordingMessages messages;
    std::vector<std::string> statusLines;
    auto statusLine = [&](const std::string& text) { statusLines.push_back(text); };
    std::unique_ptr<TInstallLock> mine;

    EXPECT_FALSE(fInstallLockEnter(programFolder, mine, messages, statusLine));
    EXPECT_EQ(mine, nullptr);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"POZOR !\rV priečinku programu už prebieha iná "
                                       "inštalácia! Počkajte, kým sa skončí, a skúste to znova."});
    EXPECT_EQ(messages.messages.at(0).kind, TMsgKind::Error);
    EXPECT_EQ(statusLines,
              std::vector<std::string>{"Prerušenie ! V priečinku programu už prebieha iná inštalácia !"});

    other.reset();
    messages.messages.clear();
    statusLines.clear();
    EXPECT_TRUE(fInstallLockEnter(programFolder, mine, messages, statusLine));
    ASSERT_NE(mine, nullptr);
    TInstallLock* held = mine.get();
    // A lock already in hand is kept without a new attempt, which would find the folder busy
    // because of this very lock.
    EXPECT_TRUE(fInstallLockEnter(programFolder, mine, messages, statusLine)) << "a later press keeps it";
    EXPECT_EQ(mine.get(), held);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(statusLines.empty());
}

TEST_F(InstallLockTest, PressWithoutALockFileToHaveStopsWithTheReason) {
    // A folder cannot be opened for writing, so creating the lock file fails whatever the user's
    // rights.
    fs::create_directories(fInstallLockPath(programFolder)); // a folder where the file belongs
    test::TRecordingMessages messages;
    std::vector<std::string> statusLines;
    std::unique_ptr<TInstallLock> lock;
    EXPECT_FALSE(fInstallLockEnter(programFolder, lock, messages,
                                   [&](const std::string& text) { statusLines.push_back(text); }));
    ASSERT_EQ(messages.texts().size(), 1u);
    const std::string prefix =
        "POZOR !\rZámok inštalácie sa nepodarilo vytvoriť!\r\r" + fInstallLockPath(programFolder);
    // Only the beginning is compared, as the reason after the path may differ between systems.
    EXPECT_EQ(messages.texts()[0].rfind(prefix, 0), 0u) << messages.texts()[0];
    EXPECT_EQ(statusLines,
              std::vector<std::string>{"Prerušenie ! Zámok inštalácie sa nepodarilo vytvoriť !"});

    // Without TEMP the attempt goes on to its own error: the work folder cannot be made.
    fs::remove_all(dir.path() / "prog" / "TEMP");
    messages.messages.clear();
    // True here means go on, not that a lock is held: the pointer stays null, so callers must not
    // rely on it.
    EXPECT_TRUE(fInstallLockEnter(programFolder, lock, messages, [](const std::string&) {}));
    EXPECT_EQ(lock, nullptr);
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
} // namespace qel
