#pragma once
// The computer information of a Linux system: os-release and uname for the system, /proc/cpuinfo and
// the online processors, sysinfo(2) for the memory, the host name, and the SMBIOS table the kernel
// exports. Every text falls back as the formatters say when its source cannot be read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct TLinuxInfoFiles {
    // The first that can be read is used.
    std::vector<std::string> osRelease = {"/etc/os-release", "/usr/lib/os-release"};
    std::string cpuInfo = "/proc/cpuinfo";
    // The structures only, without the 8-byte header of the firmware call; readable by root alone
    // on most systems.
    std::string dmiTable = "/sys/firmware/dmi/tables/DMI";
};

// The table with the firmware call's header put in front (calling method and versions 0, the
// table's length); nothing when the file is missing or cannot be read.
std::optional<std::vector<std::uint8_t>> fSmbiosFromDmiFile(const std::string& path);

class TLinuxComputerInfo final {
  public:
    explicit TLinuxComputerInfo(TLinuxInfoFiles files = {}) : files_(std::move(files)) {}

    std::string fComputerName() const;
    // Empty when no os-release file can be read, as when the version key cannot be opened.
    std::string fWindowsVersion() const;
    std::string fProcessorInfo() const;
    // Empty when sysinfo(2) fails.
    std::string fMemorySize() const;
    // Empty when the table cannot be read, "X" for a table without memory devices.
    std::string fRamInfo() const;

  private:
    TLinuxInfoFiles files_;
};

} // namespace qel
