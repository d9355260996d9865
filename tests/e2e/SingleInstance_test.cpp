// One copy per user and program folder: a second start finds the running copy, asks it for its
// window and ends; a start that finds the lock held but no server ends silently; a lock left by a
// dead process is taken over. The copies run on the offscreen platform, which counts as a display.
#include "support/SuiteLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qel {
namespace {

using namespace std::chrono_literals;
using test::TSuite;

// The program started with extra environment values and its standard error on a pipe.
class TProgram {
  public:
    TProgram(const std::vector<std::string>& env, const std::vector<std::string>& args) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            environment.emplace_back(*e);
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = QEL_PROGRAM;
        std::vector<std::string> argStore = args;
        std::vector<char*> argv{program.data()};
        for (std::string& a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        err_ = pipeFds[0];
        if (rc != 0) throw std::runtime_error(std::string("cannot start the program: ") + std::strerror(rc));
    }
    ~TProgram() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(err_);
    }

    // The exit code once the program has ended within the time; -1 when it is still running.
    int fWaitExit(std::chrono::milliseconds limit) {
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    // Everything written to standard error so far.
    const std::string& fStderr() {
        pollfd p{err_, POLLIN, 0};
        while (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = read(err_, buffer, sizeof buffer);
            if (n <= 0) break;
            stderr_.append(buffer, static_cast<size_t>(n));
        }
        return stderr_;
    }

    void pKillHard() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        ended_ = true;
    }

  private:
    pid_t pid_ = -1;
    int err_ = -1;
    bool ended_ = false;
    std::string stderr_;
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
        auto first = std::make_unique<TProgram>(env(), std::vector<std::string>{});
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
        TProgram second(env(), args);
        EXPECT_EQ(second.fWaitExit(10s), 0);
        EXPECT_EQ(second.fStderr(), "");
    }
    EXPECT_TRUE(fWaitFor([&] { return fCount(first->fStderr(), kRaiseLine) == 2; }, 5s)) << first->fStderr();
    EXPECT_EQ(first->fWaitExit(200ms), -1) << "the first copy must keep running";
}

TEST_F(SingleInstanceTest, HiddenRunWaitingOnAMessageIsRaisedToo) {
    // A hidden run with a display shows the import's error and waits for the user meanwhile.
    suite.pCatalogueWrite("<QEL><DATUPD>");
    TProgram first(env(), {"hidden"});
    ASSERT_TRUE(fWaitFor(
        [&] {
            int files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(runtime()))
                files += entry.path().filename().string().rfind("Qel-Akt-", 0) == 0;
            return files == 2; // the lock file and the server's socket
        },
        20s))
        << first.fStderr();
    TProgram second(env(), {});
    EXPECT_EQ(second.fWaitExit(10s), 0);
    EXPECT_TRUE(fWaitFor([&] { return fCount(first.fStderr(), kRaiseLine) == 1; }, 5s)) << first.fStderr();
    EXPECT_EQ(first.fWaitExit(200ms), -1) << "the hidden run waits for its message to be answered";
}

TEST_F(SingleInstanceTest, LockHeldWithoutServerEndsSilently) {
    auto first = fFirstCopy();
    first->pKillHard(); // leaves its lock file and its socket behind
    const std::filesystem::path lock = fLockFile();
    ASSERT_FALSE(lock.empty());
    // A living process holds the lock now (this test), but it serves no window.
    std::ofstream(lock, std::ios::trunc)
        << getpid() << '\n'
        << std::filesystem::read_symlink("/proc/self/exe").filename().string() << "\n\n";
    std::filesystem::remove(suite.path("qelupd.ini"));

    TProgram second(env(), {});
    EXPECT_EQ(second.fWaitExit(10s), 0);
    EXPECT_EQ(second.fStderr(), "");
    EXPECT_FALSE(std::filesystem::exists(suite.path("qelupd.ini"))) << "no refresh may have run";
}

TEST_F(SingleInstanceTest, LockOfAnEndedCopyIsTakenOver) {
    fFirstCopy()->pKillHard();
    ASSERT_FALSE(fLockFile().empty());
    std::filesystem::remove(suite.path("qelupd.ini"));

    auto next = fFirstCopy();
    EXPECT_EQ(next->fWaitExit(200ms), -1);
    TProgram third(env(), {});
    EXPECT_EQ(third.fWaitExit(10s), 0);
    EXPECT_TRUE(fWaitFor([&] { return fCount(next->fStderr(), kRaiseLine) == 1; }, 5s)) << next->fStderr();
}

} // namespace
} // namespace qel
