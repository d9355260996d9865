#pragma once
// A fresh Wine prefix for one test program, in a temporary folder, and the environment that runs
// Windows programs in it headless: no display, no offer to install Mono or Gecko, no debug output.
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace qel::test {

class TWineTestPrefix {
  public:
    // wine on this process's PATH; empty when it is not installed.
    static std::string fWine();

    // Builds the prefix with wineboot. Throws std::runtime_error with what wine wrote when it fails.
    TWineTestPrefix();
    // Ends the prefix's wineserver, and with it every Windows program still running there.
    ~TWineTestPrefix();
    TWineTestPrefix(const TWineTestPrefix&) = delete;
    TWineTestPrefix& operator=(const TWineTestPrefix&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path driveC() const { return path_ / "drive_c"; }
    // How long the first run took to build the prefix.
    std::chrono::milliseconds fBuildTime() const { return buildTime_; }

    // fTestEnvironment with the headless variables, this prefix as WINEPREFIX, home() as HOME, and
    // extra.
    std::vector<std::string> fEnvironment(const std::vector<std::string>& extra = {}) const;
    // This process's own environment made headless for the wine it starts, without WINEPREFIX: the
    // program under test must name the prefix itself. HOME becomes an empty folder of its own, so a
    // wine that misses the prefix builds its default one there, not in the real home.
    void pHeadlessHere() const;
    // The folder pHeadlessHere made HOME.
    std::filesystem::path home() const { return dir_.path() / "home"; }

  private:
    // Runs wineserver of this prefix with option, for at most five minutes; its exit code, -1 when
    // it is missing or was killed at the limit.
    int fServerRun(const std::string& option) const;

    TTempDir dir_;
    std::filesystem::path path_;
    std::chrono::milliseconds buildTime_{0};
};

} // namespace qel::test
