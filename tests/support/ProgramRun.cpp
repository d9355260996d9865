/*
 * Starts a program with posix_spawn, polls for its end and kills its process group when asked or
 * on destruction. The constructor fills pid_; fWaitExit and pKill then share ended_ and exitCode_,
 * so the process is reaped once and later calls use the stored result. Output goes straight into
 * two files, which fStdout and fStderr read afresh at each call, even during the run. fRunProgram
 * chains these steps for the common case, and fTestEnvironment prepares the environment list it
 * can be given.
 */
#include "support/ProgramRun.h"

#include "support/TempDir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace qel::test {

namespace {

using namespace std::chrono_literals;

// The pointers borrow the strings' buffers, so texts must stay alive and unchanged until the spawn
// has returned. The closing null marks the end of the list for exec.
std::vector<char*> fPointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Follows the shell's convention: exit(3) gives 3, while death by SIGKILL (9) gives 137.
int fExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Ties the actions to a scope, so they are destroyed on the throwing path of the constructor as
// well. Copying is barred because two owners would destroy the same object twice.
class TSpawnActions {
  public:
    TSpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    TSpawnActions(const TSpawnActions&) = delete;
    TSpawnActions& operator=(const TSpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

class TSpawnAttributes {
  public:
    TSpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~TSpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    TSpawnAttributes(const TSpawnAttributes&) = delete;
    TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

} // namespace

TProgramRun::TProgramRun(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment,
                         const std::filesystem::path& outputFolder)
    : stdoutFile_(outputFolder / "stdout.txt"), stderrFile_(outputFolder / "stderr.txt") {
    std::vector<std::string> argTexts{program};
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = environment;
    std::vector<char*> argv = fPointers(argTexts);
    std::vector<char*> envp = fPointers(envTexts);

    TSpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, stdoutFile_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, stderrFile_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A group of its own, so that a kill reaches whatever the program started.
    TSpawnAttributes attributes;
    // Without this flag the group set on the next line would be ignored. Group 0 means a new group
    // whose number is the child's own pid, which is what lets pKill address it as -pid_.
    posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(attributes.get(), 0);

    const int rc =
        posix_spawn(&pid_, program.c_str(), actions.get(), attributes.get(), argv.data(), envp.data());
    // posix_spawn returns the error number itself, so the message is made from rc and not from
    // errno.
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    }
}

TProgramRun::~TProgramRun() {
    if (!ended_) pKill();
}

int TProgramRun::fWaitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ended_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        // A result of 0 means the program still runs, and EINTR is simply tried again. Any other
        // failure leaves nothing to wait for, so the run counts as ended with -1.
        if (done == pid_ || (done < 0 && errno != EINTR)) {
            ended_ = true;
            exitCode_ = done == pid_ ? fExitCode(status) : -1;
            break;
        }
        // The time is checked after waitpid, so even a limit of zero notices a program that has
        // already ended. Running out of time changes no state: the caller may wait again or call
        // pKill.
        if (std::chrono::steady_clock::now() >= end) return -1;
        std::this_thread::sleep_for(10ms);
    }
    return exitCode_;
}

void TProgramRun::pKill() {
    // A reaped pid may already belong to another process, and a pid of -1 would turn these calls
    // into signals for unrelated processes.
    if (ended_ || pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    // Reaches the program itself even if it has moved to another process group.
    kill(pid_, SIGKILL);
    int status = 0;
    // SIGKILL cannot be caught, so this blocking wait is short; it reaps the child, which would
    // otherwise stay a zombie.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    exitCode_ = -1;
}

std::string TProgramRun::fStdout() const {
    return fReadFile(stdoutFile_);
}

std::string TProgramRun::fStderr() const {
    return fReadFile(stderrFile_);
}

TRunResult fRunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment, const std::filesystem::path& outputFolder,
                       std::chrono::milliseconds limit) {
    TProgramRun run(program, args, environment, outputFolder);
    TRunResult result;
    result.exitCode = run.fWaitExit(limit);
    // The kill comes before the files are read, so that the program writes nothing more between
    // the two reads. It does nothing if the run has already ended.
    if (result.exitCode == -1) run.pKill();
    result.stdoutText = run.fStdout();
    result.stderrText = run.fStderr();
    return result;
}

std::vector<std::string> fTestEnvironment(const std::vector<std::string>& extra) {
    static const char* const kPassed[] = {"PATH",         "HOME",          "USER",
                                          "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};
    // A name given in extra is passed once, with the given value: getenv() takes the first entry.
    auto givenInExtra = [&extra](const std::string& name) {
        // Comparing one character more than the name includes the "=", so "PATHS=x" does not count
        // as a value for PATH.
        for (const std::string& entry : extra)
            if (entry.compare(0, name.size() + 1, name + "=") == 0) return true;
        return false;
    };
    std::vector<std::string> environment;
    for (const char* name : kPassed) {
        const char* value = std::getenv(name);
        // A variable unset here stays unset for the program instead of being passed as empty.
        if (value && !givenInExtra(name)) environment.push_back(std::string(name) + "=" + value);
    }
    // The caller's locale would make a run's texts depend on who starts the tests.
    if (!givenInExtra("LC_ALL")) environment.push_back(std::string("LC_ALL=") + kPinnedLocale);
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

} // namespace qel::test
