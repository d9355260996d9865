#pragma once
// The one way the end-to-end tests start a program: an explicit argument list and environment (no
// shell, nothing inherited unless passed), standard input from /dev/null, standard output and error
// into files, and a time limit after which the program and everything it started are killed.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qel::test {

class TProgramRun {
  public:
    // Starts program with args (argv[0] is the program itself) and exactly the given environment
    // ("NAME=value" entries); its output goes to stdout.txt and stderr.txt in outputFolder, which
    // must exist. Throws std::runtime_error when the program cannot be started.
    TProgramRun(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::string>& environment, const std::filesystem::path& outputFolder);
    // Kills a program that still runs.
    ~TProgramRun();
    TProgramRun(const TProgramRun&) = delete;
    TProgramRun& operator=(const TProgramRun&) = delete;

    // The exit code once the program has ended within the limit (128 + signal when a signal ended
    // it); -1 while it still runs.
    int fWaitExit(std::chrono::milliseconds limit);
    // Kills the program and all it started, and waits for its end.
    void pKill();

    // Everything written so far.
    std::string fStdout() const;
    std::string fStderr() const;

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
    std::filesystem::path stdoutFile_;
    std::filesystem::path stderrFile_;
};

struct TRunResult {
    int exitCode = -1; // -1: killed at the time limit
    std::string stdoutText;
    std::string stderrText;
};

// Runs a program to its end (or kills it at the limit) and collects what it wrote.
TRunResult fRunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment, const std::filesystem::path& outputFolder,
                       std::chrono::milliseconds limit = std::chrono::seconds(60));

// The locale of every program run unless a test names another in LC_ALL.
inline constexpr const char* kPinnedLocale = "C.UTF-8";

// This process's values of the variables a program needs to run normally (PATH, HOME, sanitizer
// options), LC_ALL=kPinnedLocale, followed by extra. The caller's locale, display, Qt platform,
// program folder and runtime folder variables are never passed on: a test names the ones it wants.
std::vector<std::string> fTestEnvironment(const std::vector<std::string>& extra);

} // namespace qel::test
