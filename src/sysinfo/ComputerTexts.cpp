/*
 * Plain formatters that turn raw readings into report text and make no system calls themselves.
 */
#include "sysinfo/ComputerTexts.h"

#include "common/Text.h"

namespace qel {

std::string fComputerName(std::string_view hostName) {
    hostName = hostName.substr(0, hostName.find('\0'));
    // Counted in code points, not bytes, so a cut cannot split a multi-byte character.
    const std::u32string chars = fUtf8ToU32(hostName);
    if (chars.size() <= kComputerNameMax) return std::string(hostName);
    return fU32ToUtf8(std::u32string_view(chars).substr(0, kComputerNameMax));
}

std::string fProcessorInfo(std::string_view processorName, unsigned processorCount) {
    const std::string name = fTrim(processorName);
    return (name.empty() ? std::string("x") : name) + " (" + std::to_string(processorCount) + ")";
}

std::string fMemorySize(std::uint64_t totalBytes) {
    // Integer division rounds down: 1048575 bytes give "0".
    return std::to_string(totalBytes / 1024 / 1024);
}

} // namespace qel
