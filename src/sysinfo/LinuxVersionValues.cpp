/*
 * Parses system text files line by line and maps the results to the value names of the Windows
 * version key. fOsReleaseValues yields the file's own keys, and fLinuxVersionValues picks from
 * them and adds the kernel and machine values. Lines that do not fit the expected form are skipped
 * without an error.
 */
#include "sysinfo/LinuxVersionValues.h"

#include "common/Text.h"

#include <array>

namespace qel {
namespace {

// Strips one pair of matching quotes; a lone quote or an unmatched pair is returned unchanged.
std::string fUnquoted(std::string_view value) {
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
        return std::string(value);
    const char quote = value.front();
    value = value.substr(1, value.size() - 2);
    if (quote == '\'') return std::string(value);
    // Inside double quotes a backslash keeps the next character literally.
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // For example a\"b becomes a"b. A backslash at the very end has nothing to escape and is
        // kept.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

bool fIs64BitMachine(std::string_view machine) {
    // uname names every 64-bit architecture with "64" in it, except IBM's s390x.
    return machine.find("64") != std::string_view::npos || machine == "s390x";
}

} // namespace

TVersionValues fOsReleaseValues(std::string_view text) {
    TVersionValues values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string line = fTrim(text.substr(0, end));
        // A last line without a newline is still handled; the empty view then ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string::npos) continue;
        // Split at the first "=", so the value may contain more of them. A repeated key keeps its
        // last value.
        values[fTrim(line.substr(0, equals))] = fUnquoted(fTrim(std::string_view(line).substr(equals + 1)));
    }
    return values;
}

TVersionValues fLinuxVersionValues(const TVersionValues& osRelease, std::string_view kernelRelease,
                                   std::string_view machine) {
    TVersionValues values;
    for (const auto& [name, key] : std::array<std::pair<const char*, const char*>, 2>{
             {{"ProductName", "NAME"}, {"DisplayVersion", "VERSION_ID"}}}) {
        // A key missing from the file stays absent instead of becoming an empty text.
        if (const auto found = osRelease.find(key); found != osRelease.end()) values[name] = found->second;
    }
    // "6.1.0-18-amd64" gives "6.1.0"; a release without "-" is taken whole.
    values["CurrentBuild"] = std::string(kernelRelease.substr(0, kernelRelease.find('-')));
    // The formatter knows a 64-bit system by "amd64" in the build label.
    values["BuildLabEx"] = fIs64BitMachine(machine) ? "amd64" : std::string(machine);
    return values;
}

std::string fCpuInfoModelName(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t colon = line.find(':');
        // Trimming matters because the file pads the name with a tab before the colon.
        if (colon != std::string_view::npos && fTrim(line.substr(0, colon)) == "model name")
            return fTrim(line.substr(colon + 1));
    }
    return {};
}

} // namespace qel
