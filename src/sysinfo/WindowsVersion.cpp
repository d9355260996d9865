/*
 * Builds a one-line system description from a map of named texts, taking absent values as empty,
 * shortening the service pack text and joining the parts in a fixed order.
 */
#include "sysinfo/WindowsVersion.h"

#include "common/AsciiCase.h"

#include <string_view>

namespace qel {
namespace {

std::string fValue(const TVersionValues& values, const std::string& name) {
    const auto found = values.find(name);
    return found == values.end() ? std::string() : found->second;
}

std::string fServicePackShort(const std::string& csdVersion) {
    constexpr std::string_view kLong = "service pack ";
    // The search runs on the lowered copy while the pieces are cut from the original, so both must
    // have the same length.
    const std::string lower = fAsciiLower(csdVersion);
    std::string out;
    std::size_t from = 0;
    // For "Service Pack 1" the match is at 0, "SP" is written, from becomes 13 and the remaining
    // "1" makes "SP1".
    for (std::size_t at = lower.find(kLong); at != std::string::npos; at = lower.find(kLong, from)) {
        out.append(csdVersion, from, at - from);
        out += "SP";
        from = at + kLong.size();
    }
    out.append(csdVersion, from);
    return out;
}

} // namespace

std::string fWindowsVersion(const TVersionValues& values) {
    const std::string displayVersion = fValue(values, "DisplayVersion");
    const std::string releaseId = fValue(values, "ReleaseId");
    // Looked up without fValue, because an absent UBR must become "0" and not an empty text.
    const auto ubr = values.find("UBR");
    const std::string servicePack = fServicePackShort(fValue(values, "CSDVersion"));
    const bool is64Bit = fAsciiLower(fValue(values, "BuildLabEx")).find("amd64") != std::string::npos;

    std::string out = fValue(values, "ProductName");
    if (!displayVersion.empty())
        out += " " + displayVersion;
    else if (!releaseId.empty())
        out += " " + releaseId;
    if (!servicePack.empty()) out += " " + servicePack;
    out +=
        " (Build " + fValue(values, "CurrentBuild") + "." + (ubr == values.end() ? "0" : ubr->second) + ")";
    if (!is64Bit) out += "-32bit";
    return out;
}

} // namespace qel
