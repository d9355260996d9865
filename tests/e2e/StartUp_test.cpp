// Starts that earlier runs or odd accounts used to stop: a work folder left on a full disk by a
// killed run, and an account with neither a runtime folder nor a home it may write.
#include "support/OtherUser.h"
#include "support/ProgramRun.h"
#include "support/SuiteLayout.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {
namespace {

namespace fs = std::filesystem;
using test::TSuite;

// One agenda with one update missing: AktCount "1".
const std::vector<test::TSuiteAgenda> kAgendas{test::fRobOneUpdateBehind()};

// A small file system of its own mounted on folder, for as long as the object lives.
class TSmallDisk {
  public:
    TSmallDisk(const fs::path& folder, const std::string& options) : folder_(folder) {
        mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) reason_ = std::strerror(errno);
    }
    ~TSmallDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }

  private:
    fs::path folder_;
    bool mounted_ = false;
    std::string reason_;
};

// Writes to path until the disk refuses; returns the bytes written.
std::uintmax_t fFillUp(const fs::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    const std::string block(1 << 20, 'p');
    std::uintmax_t total = 0;
    for (ssize_t written = 0; (written = write(fd, block.data(), block.size())) > 0;)
        total += static_cast<std::uintmax_t>(written);
    close(fd);
    return total;
}

// True when not even an empty file can be made in folder.
bool fDiskFull(const fs::path& folder) {
    const fs::path probe = folder / "probe.txt";
    std::ofstream file(probe);
    file << std::string(64 << 10, 'x') << std::flush;
    const bool full = !file;
    file.close();
    fs::remove(probe);
    return full;
}

std::string fRuntimeFolder(const TSuite& suite) {
    const fs::path folder = suite.dir.path() / "runtime";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    return folder.string();
}

class StartUpTest : public ::testing::TestWithParam<const char*> {};

// A run killed while unpacking left 300 MB in the work folder, and the disk of the suite is full:
// the next start removes the folder before its refresh writes the tables, so the refresh succeeds.
TEST_P(StartUpTest, StaleWorkFolderOnAFullDiskIsRemovedBeforeTheRefresh) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
    TSuite suite;
    TSmallDisk disk(suite.programFolder(), "size=300m,nr_inodes=64,mode=0755");
    if (!disk.mounted()) GTEST_SKIP() << "no small disk to be had: " << disk.reason();
    suite.pLayOut(kAgendas);
    const fs::path work = suite.path("TEMP/TEMP-QEL");
    fs::create_directories(work / "Rob-A2000");
    // The package's part file takes the room, the unpacked files every file entry left.
    EXPECT_GT(fFillUp(work / "qel_akt.zip.part"), std::uintmax_t{290} << 20);
    for (int i = 0; std::ofstream(work / "Rob-A2000" / ("f" + std::to_string(i))); ++i) {
    }
    ASSERT_TRUE(fDiskFull(suite.programFolder()));

    std::vector<std::string> env{"QELUPD_HOME=" + suite.programFolder(),
                                 "XDG_RUNTIME_DIR=" + fRuntimeFolder(suite)};
    if (*GetParam()) env.push_back(GetParam());
    const test::TRunResult run = test::fRunProgram(QEL_PROGRAM, {"hidden"}, test::fTestEnvironment(env),
                                                   suite.dir.path(), std::chrono::seconds(30));

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "") << "no refresh error";
    EXPECT_EQ(suite.aktCount(), "1");
    for (const std::string& file : suite.tableFiles())
        EXPECT_FALSE(file.empty());
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::is_directory(suite.path("TEMP")));
}

// Without a display, and with one (where the refresh's error would wait in a box).
INSTANTIATE_TEST_SUITE_P(Runs, StartUpTest, ::testing::Values("", "QT_QPA_PLATFORM=offscreen"),
                         [](const ::testing::TestParamInfo<const char*>& run) {
                             return *run.param ? std::string("WithWindow") : std::string("Headless");
                         });

// A service account: no XDG_RUNTIME_DIR, no /run/user/<uid>, a home that does not exist. The
// hidden run keeps its lock in a private folder it makes in the temporary folder.
TEST(StartUpAccountTest, NoRuntimeFolderAndAnUnwritableHomeStillRefreshes) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to start the program as an account without a home";
    if (fs::exists("/run/user/65534")) GTEST_SKIP() << "this machine gives the account a runtime folder";
    TSuite suite;
    suite.pLayOut(kAgendas);
    for (const fs::path& folder : {suite.dir.path(), suite.dir.path() / "drive_c",
                                   suite.dir.path() / "drive_c/QEL", suite.dir.path() / "drive_c/QEL/UPD"})
        test::pOpenFolderToUnprivileged(folder.string());
    const fs::path temp = suite.dir.path() / "tmp";
    fs::create_directory(temp);
    fs::permissions(temp, fs::perms::all | fs::perms::sticky_bit); // as /tmp
    const fs::path output = suite.dir.path() / "output";
    fs::create_directory(output);
    test::pOpenFolderToUnprivileged(output.string());

    const int exitCode = test::fRunAsUnprivileged([&] {
        return test::fRunProgram(QEL_PROGRAM, {"hidden"},
                                 test::fTestEnvironment({"QELUPD_HOME=" + suite.programFolder(),
                                                         "HOME=/nonexistent", "TMPDIR=" + temp.string()}),
                                 output)
            .exitCode;
    });

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(test::fReadFile(output / "stderr.txt"), "");
    EXPECT_EQ(suite.aktCount(), "1");
    struct stat info {};
    ASSERT_EQ(lstat((temp / "qelupd-65534").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, 65534u);
}

} // namespace
} // namespace qel
