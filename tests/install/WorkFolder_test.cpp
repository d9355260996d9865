// Who may empty the work folder: the start-up's clean-up of what an abnormal end left, and the
// installation window's close, each only while no other installation holds the folder.
#include "install/FolderRemove.h"
#include "install/WorkFolder.h"
#include "support/OtherUser.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qel {
namespace {

namespace fs = std::filesystem;

class WorkFolderTest : public ::testing::Test {
  protected:
    WorkFolderTest() { fs::create_directories(dir.path() / "prog" / "TEMP"); }
    // What a killed run leaves: a part file, the package, unpacked files, and a link out of the
    // folder that must not be followed.
    void pDebrisLeave() {
        dir.write("prog/TEMP/TEMP-QEL/qel_akt.zip.part", std::string(4096, 'p'));
        dir.write("prog/TEMP/TEMP-QEL/qel_akt.zip", "PK");
        dir.write("prog/TEMP/TEMP-QEL/Rob-A14016/setup.exe", "MZ");
        dir.write("outside/kept.txt", "not ours");
        fs::create_directory_symlink(dir.path() / "outside", fWork() + "/Rob-A14016/link");
    }
    std::string fWork() const { return (dir.path() / "prog" / "TEMP" / "TEMP-QEL").string(); }
    std::unique_ptr<TInstallLock> fLock() {
        std::unique_ptr<TInstallLock> lock;
        std::string error;
        EXPECT_EQ(TInstallLock::fTryTake(programFolder, lock, error), TInstallLockOutcome::Taken) << error;
        return lock;
    }

    test::TTempDir dir;
    std::string programFolder = dir.folder() + "prog/";
};

TEST_F(WorkFolderTest, StartRemovesWhatAnAbnormalEndLeftWithoutFollowingLinks) {
    pDebrisLeave();
    const TLeftoversCleanUp cleanUp = fWorkFolderLeftoversRemove(programFolder);
    EXPECT_EQ(cleanUp.outcome, TLeftoversOutcome::Removed);
    EXPECT_EQ(cleanUp.error, "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(fWork())));
    EXPECT_EQ(dir.read("outside/kept.txt"), "not ours");
    EXPECT_NE(fLock(), nullptr) << "the clean-up let the lock go";

    EXPECT_EQ(fWorkFolderLeftoversRemove(programFolder).outcome, TLeftoversOutcome::Nothing);
    fs::remove_all(dir.path() / "prog" / "TEMP");
    EXPECT_EQ(fWorkFolderLeftoversRemove(programFolder).outcome, TLeftoversOutcome::Nothing);
}

TEST_F(WorkFolderTest, StartLeavesTheFolderOfARunningInstallation) {
    pDebrisLeave();
    {
        // Another copy between its press and its close.
        const auto other = fLock();
        EXPECT_EQ(fWorkFolderLeftoversRemove(programFolder).outcome, TLeftoversOutcome::InUse);
        EXPECT_TRUE(fs::exists(fWork() + "/qel_akt.zip.part"));
    }
    // A setup kept after its window closed, still running in its own group.
    const pid_t setup = fork();
    ASSERT_GE(setup, 0);
    if (setup == 0) {
        setpgid(0, 0);
        pause();
        _exit(0);
    }
    setpgid(setup, setup);
    fLock()->fSetupGroupKeep(setup);
    EXPECT_EQ(fWorkFolderLeftoversRemove(programFolder).outcome, TLeftoversOutcome::InUse);
    EXPECT_TRUE(fs::exists(fWork() + "/Rob-A14016/setup.exe"));
    kill(-setup, SIGKILL);
    waitpid(setup, nullptr, 0);
    EXPECT_EQ(fWorkFolderLeftoversRemove(programFolder).outcome, TLeftoversOutcome::Removed);
}

TEST_F(WorkFolderTest, StartThatCannotRemoveSaysWhyAndGoesOn) {
    // File rights do not stop root: a user who may not delete a file someone else unpacked.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
    pDebrisLeave();
    test::pOpenFolderToUnprivileged(dir.path().string());
    test::pOpenFolderToUnprivileged((dir.path() / "prog").string());
    test::pOpenFolderToUnprivileged((dir.path() / "prog" / "TEMP").string());
    for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "prog" / "TEMP"))
        if (!entry.is_symlink()) {
            ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
        }
    ASSERT_EQ(chown(fWork().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown((fWork() + "/Rob-A14016").c_str(), 0, 0), 0); // root's, mode 0755: its files stay

    const int code = test::fRunAsUnprivileged([&] {
        const TLeftoversCleanUp cleanUp = fWorkFolderLeftoversRemove(programFolder);
        if (cleanUp.outcome != TLeftoversOutcome::NotRemoved) return 1;
        const std::string expected = "Dočasný adresár " + fWork() + " sa nepodarilo vymazať (chyba č.3)";
        return cleanUp.error == expected ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(fWork() + "/Rob-A14016/setup.exe"));
}

TEST_F(WorkFolderTest, CloseRemovesOnlyAFolderNoOtherInstallationHolds) {
    test::TRecordingMessages messages;
    pDebrisLeave();
    {
        const auto other = fLock();
        EXPECT_EQ(fWorkFolderCloseRemove(programFolder, nullptr, messages), kFolderMissing);
        EXPECT_TRUE(fs::exists(fWork() + "/qel_akt.zip.part")) << "another copy's download goes on";
        // The window whose installation holds the lock removes its folder.
        EXPECT_EQ(fWorkFolderCloseRemove(programFolder, other.get(), messages), kFolderRemoved);
        EXPECT_FALSE(fs::exists(fWork()));
    }
    dir.write("prog/TEMP/TEMP-QEL/qel_akt.zip", "PK");
    EXPECT_EQ(fWorkFolderCloseRemove(programFolder, nullptr, messages), kFolderRemoved);
    EXPECT_FALSE(fs::exists(fWork()));
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
} // namespace qel
