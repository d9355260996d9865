/*
 * Reads the system's sources anew on each call and passes the raw values to the shared formatters.
 * The object's only state is the set of file paths, so nothing is cached between calls. A failed
 * source mostly gives an empty text, but the processor line is still written, with an empty name
 * or a count of 0 passed on.
 */
#include "sysinfo/LinuxComputerInfo.h"

#include "common/RegularFileRead.h"
#include "sysinfo/ComputerTexts.h"
#include "sysinfo/LinuxVersionValues.h"
#include "sysinfo/RamModules.h"
#include "sysinfo/WindowsVersion.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace qel {
namespace {

// Far above a machine's cpuinfo or SMBIOS table; a bound all the same.
constexpr std::int64_t kSystemFileCap = 16 << 20;

// Links are followed because /etc/os-release is commonly a symbolic link.
std::optional<std::string> fFileText(const std::string& path) {
    return fRegularFileRead(path, kSystemFileCap, TLinkRule::Follow);
}

} // namespace

std::optional<std::vector<std::uint8_t>> fSmbiosFromDmiFile(const std::string& path) {
    const std::optional<std::string> table = fFileText(path);
    if (!table) return std::nullopt;
    std::vector<std::uint8_t> raw(kSmbiosHeaderSize, 0);
    const auto length = static_cast<std::uint32_t>(table->size());
    // The length goes into bytes 4 to 7, lowest byte first: 0x1234 becomes 34 12 00 00.
    for (int i = 0; i < 4; ++i)
        raw[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    raw.insert(raw.end(), table->begin(), table->end());
    return raw;
}

std::string TLinuxComputerInfo::fComputerName() const {
    char name[256] = {};
    // The last byte is held back and stays zero, so a cut name is still terminated.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    // The qualifier is needed: inside the class the plain name finds the member function.
    return qel::fComputerName(name);
}

std::string TLinuxComputerInfo::fWindowsVersion() const {
    std::optional<std::string> osRelease;
    for (const std::string& path : files_.osRelease)
        if ((osRelease = fFileText(path))) break;
    utsname system{};
    if (!osRelease || uname(&system) != 0) return {};
    return qel::fWindowsVersion(
        fLinuxVersionValues(fOsReleaseValues(*osRelease), system.release, system.machine));
}

std::string TLinuxComputerInfo::fProcessorInfo() const {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const std::string name = fCpuInfoModelName(fFileText(files_.cpuInfo).value_or(std::string()));
    return qel::fProcessorInfo(name, online > 0 ? static_cast<unsigned>(online) : 0u);
}

std::string TLinuxComputerInfo::fMemorySize() const {
    struct sysinfo memory {};
    if (sysinfo(&memory) != 0) return {};
    // totalram counts units of mem_unit bytes; widening first keeps the product from overflowing
    // where long has 32 bits.
    return qel::fMemorySize(static_cast<std::uint64_t>(memory.totalram) * memory.mem_unit);
}

std::string TLinuxComputerInfo::fRamInfo() const {
    try {
        const std::optional<std::vector<std::uint8_t>> raw = fSmbiosFromDmiFile(files_.dmiTable);
        return raw ? qel::fRamInfo(std::span<const std::uint8_t>(*raw)) : std::string();
    } catch (const std::exception&) {
        // The span overload handles its own exceptions; this covers those thrown while the table
        // is read and copied.
        return "x";
    }
}

} // namespace qel
