/*
 * Builds a throwaway Wine prefix, runs wine's own tools in it and ends its server afterwards. The
 * constructor and the server calls start their programs through one environment builder, so
 * wineboot and wineserver act on the same prefix. The headless variables are shared by that
 * builder, which shapes child processes, and by the method that changes the calling process
 * itself.
 */
#include "WineTestPrefix.h"

#include "platform/LaunchCommand.h"
#include "support/ProgramRun.h"

#include <cstdlib>
#include <stdexcept>

namespace qel::test {

namespace {

namespace fs = std::filesystem;

// Without a display wine shows nothing; mscoree and mshtml disabled, it never offers to download
// Mono or Gecko, which would wait for an answer nobody gives.
const std::vector<std::pair<std::string, std::string>> kHeadless = {
    {"WINEDEBUG", "-all"},
    {"WINEDLLOVERRIDES", "mscoree,mshtml="},
};

std::string fOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // getenv gives null when PATH is unset, and a std::string must not be made from null.
    return fFindOnPath(name, path ? path : "");
}

} // namespace

std::string TWineTestPrefix::fWine() {
    return fOnPath("wine");
}

TWineTestPrefix::TWineTestPrefix() : path_(dir_.path() / "prefix") {
    // Only the home folder is made here; the prefix folder is left to wineboot.
    fs::create_directories(home());
    const auto start = std::chrono::steady_clock::now();
    const TRunResult boot =
        fRunProgram(fWine(), {"wineboot", "--init"}, fEnvironment(), dir_.path(), std::chrono::minutes(10));
    // The registry files appear only when the prefix's wineserver writes them on its way out.
    const int wait = boot.exitCode == 0 ? fServerRun("--wait") : -1;
    // Taken after the wait, so the time includes the server's writing of the registry.
    buildTime_ =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // A failed boot skips the wait and leaves wait at -1, so this one test catches both: wineboot
    // exiting with 1 reports "exit 1, wineserver --wait -1".
    if (wait != 0 || !fs::is_regular_file(path_ / "system.reg"))
        throw std::runtime_error("wineboot could not build a prefix (exit " + std::to_string(boot.exitCode) +
                                 ", wineserver --wait " + std::to_string(wait) + "): " + boot.stdoutText +
                                 boot.stderrText);
}

TWineTestPrefix::~TWineTestPrefix() {
    // Runs before dir_ is destroyed, so the server still has its prefix folder when it is told to
    // end.
    fServerRun("--kill");
}

int TWineTestPrefix::fServerRun(const std::string& option) const {
    const std::string server = fOnPath("wineserver");
    if (server.empty()) return -1;
    return fRunProgram(server, {option}, fEnvironment(), dir_.path(), std::chrono::minutes(5)).exitCode;
}

std::vector<std::string> TWineTestPrefix::fEnvironment(const std::vector<std::string>& extra) const {
    std::vector<std::string> variables = {"WINEPREFIX=" + path_.string(), "HOME=" + home().string()};
    for (const auto& [name, value] : kHeadless)
        variables.push_back(name + "=" + value);
    variables.insert(variables.end(), extra.begin(), extra.end());
    return fTestEnvironment(variables);
}

void TWineTestPrefix::pHeadlessHere() const {
    // The 1 overwrites values inherited from the caller's shell. Nothing here restores the old
    // ones, so the changes outlast this object.
    for (const auto& [name, value] : kHeadless)
        setenv(name.c_str(), value.c_str(), 1);
    for (const char* name : {"WINEPREFIX", "DISPLAY", "WAYLAND_DISPLAY"})
        unsetenv(name);
    setenv("HOME", home().c_str(), 1);
}

} // namespace qel::test
