// One copy per user and program folder: a second start finds the running copy, asks it for its
// window and ends; a start that finds the lock held but no server ends silently; a lock left by a
// dead process is taken over. The copies run on the offscreen platform, which counts as a display.
#include "support/ProgramRun.h"
#include "support/SuiteLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace qel {
namespace {

using namespace std::chrono_literals;
using test::TSuite;

// The program started on the suite, its output in a folder of its own.
class TProgram : public test::TProgramRun {
  public:
    TProgram(const TSuite& suite, const std::vector<std::string>& env, const std::vector<std::string>& args,
             const std::string& program = QEL_PROGRAM)
        : TProgramRun(program, args, test::fTestEnvironment(env), fOutputFolder(suite)) {}

  private:
    static std::filesystem::path fOutputFolder(const TSuite& suite) {
        static int runs = 0;
        const std::filesystem::path folder = suite.dir.path() / ("run-" + std::to_string(++runs));
        std::filesystem::create_directories(folder);
        return folder;
    }
};

bool fWaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

const char* const kRaiseLine = "si vyžiadalo jeho okno";

size_t fCount(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        suite.pLayOut({{"Rob",
                        "1",
                        "Zmluvy",
                        "ROB",
                        {{"2000", "2026-03-01"}, {"1000", "2026-01-01"}},
                        "1.0.0.0",
                        "01.01.2026"}});
        std::filesystem::create_directories(runtime());
        std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
    }
    std::filesystem::path runtime() const { return suite.dir.path() / "runtime"; }
    // Offscreen windows, this suite's program folder, lock file and socket in a folder of the test's
    // own (a killed copy leaves both behind).
    std::vector<std::string> env() const {
        return {"QT_QPA_PLATFORM=offscreen", "QELUPD_HOME=" + suite.programFolder(),
                "XDG_RUNTIME_DIR=" + runtime().string(), "TMPDIR=" + runtime().string()};
    }
    // Starts an interactive copy and waits until its first refresh has written AktCount.
    std::unique_ptr<TProgram> fFirstCopy() {
        auto first = std::make_unique<TProgram>(suite, env(), std::vector<std::string>{});
        EXPECT_TRUE(fWaitFor([&] { return suite.aktCount() == "1"; }, 20s)) << first->fStderr();
        return first;
    }
    std::filesystem::path fLockFile() const {
        for (const auto& entry : std::filesystem::directory_iterator(runtime()))
            if (entry.path().extension() == ".lock") return entry.path();
        return {};
    }
    TSuite suite;
};

TEST_F(SingleInstanceTest, SecondStartRaisesTheRunningCopyAndEnds) {
    auto first = fFirstCopy();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"hidden"}}) {
        TProgram second(suite, env(), args);
        EXPECT_EQ(second.fWaitExit(10s), 0);
        EXPECT_EQ(second.fStderr(), "");
    }
    EXPECT_TRUE(fWaitFor([&] { return fCount(first->fStderr(), kRaiseLine) == 2; }, 5s)) << first->fStderr();
    EXPECT_EQ(first->fWaitExit(200ms), -1) << "the first copy must keep running";
}

TEST_F(SingleInstanceTest, HiddenRunWaitingOnAMessageIsRaisedToo) {
    // A hidden run with a display shows the import's error and waits for the user meanwhile.
    suite.pCatalogueWrite("<QEL><DATUPD>");
    TProgram first(suite, env(), {"hidden"});
    ASSERT_TRUE(fWaitFor(
        [&] {
            int files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(runtime()))
                files += entry.path().filename().string().rfind("Qel-Akt-", 0) == 0;
            return files == 2; // the lock file and the server's socket
        },
        20s))
        << first.fStderr();
    TProgram second(suite, env(), {});
    EXPECT_EQ(second.fWaitExit(10s), 0);
    EXPECT_TRUE(fWaitFor([&] { return fCount(first.fStderr(), kRaiseLine) == 1; }, 5s)) << first.fStderr();
    EXPECT_EQ(first.fWaitExit(200ms), -1) << "the hidden run waits for its message to be answered";
}

TEST_F(SingleInstanceTest, LockHeldWithoutServerEndsSilently) {
    auto first = fFirstCopy();
    first->pKill(); // leaves its lock file and its socket behind
    const std::filesystem::path lock = fLockFile();
    ASSERT_FALSE(lock.empty());
    // A living process holds the lock now (this test), but it serves no window.
    std::ofstream(lock, std::ios::trunc)
        << getpid() << '\n'
        << std::filesystem::read_symlink("/proc/self/exe").filename().string() << "\n\n";
    std::filesystem::remove(suite.path("qelupd.ini"));

    TProgram second(suite, env(), {});
    EXPECT_EQ(second.fWaitExit(10s), 0);
    EXPECT_EQ(second.fStderr(), "");
    EXPECT_FALSE(std::filesystem::exists(suite.path("qelupd.ini"))) << "no refresh may have run";
}

TEST_F(SingleInstanceTest, LockOfAnEndedCopyIsTakenOver) {
    fFirstCopy()->pKill();
    ASSERT_FALSE(fLockFile().empty());
    std::filesystem::remove(suite.path("qelupd.ini"));

    auto next = fFirstCopy();
    EXPECT_EQ(next->fWaitExit(200ms), -1);
    TProgram third(suite, env(), {});
    EXPECT_EQ(third.fWaitExit(10s), 0);
    EXPECT_TRUE(fWaitFor([&] { return fCount(next->fStderr(), kRaiseLine) == 1; }, 5s)) << next->fStderr();
}

TEST_F(SingleInstanceTest, StartsThroughTheFolderAndThroughQelupdHomeAreOneCopy) {
    // The program in its own folder, started without QELUPD_HOME, then again with QELUPD_HOME naming
    // that folder: both would rewrite the same files.
    const std::string inFolder = suite.path("qelupd");
    std::filesystem::copy_file(QEL_PROGRAM, inFolder);
    std::filesystem::copy_file(QEL_WINDOW_MODULE,
                               suite.path(std::filesystem::path(QEL_WINDOW_MODULE).filename().string()));
    std::vector<std::string> withoutHome = env();
    std::erase_if(withoutHome, [](const std::string& e) { return e.rfind("QELUPD_HOME=", 0) == 0; });
    TProgram first(suite, withoutHome, {}, inFolder);
    ASSERT_TRUE(fWaitFor([&] { return suite.aktCount() == "1"; }, 20s)) << first.fStderr();

    TProgram second(suite, env(), {});
    EXPECT_EQ(second.fWaitExit(10s), 0);
    EXPECT_EQ(second.fStderr(), "");
    EXPECT_TRUE(fWaitFor([&] { return fCount(first.fStderr(), kRaiseLine) == 1; }, 5s)) << first.fStderr();
    EXPECT_EQ(first.fWaitExit(200ms), -1) << "the first copy must keep running";
}

} // namespace
} // namespace qel
