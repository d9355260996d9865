/*
 * Finds the Wine prefix a file lies in by walking up its path, and builds an environment list that
 * names a prefix. Neither changes its arguments.
 */
#include "platform/WinePrefix.h"

#include <filesystem>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;

std::string fWinePrefixOf(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return {};
    // Resolves ".." before the walk: /p/drive_c/../x/a.exe becomes /p/x/a.exe, which lies below no
    // drive_c.
    absolute = absolute.lexically_normal();
    for (fs::path p = absolute.parent_path(); p.has_relative_path(); p = p.parent_path()) {
        if (p.filename() != "drive_c") continue;
        const fs::path prefix = p.parent_path();
        // The nearest drive_c decides; without system.reg beside it, the search does not go on
        // upwards.
        return fs::is_regular_file(prefix / "system.reg", ec) ? prefix.string() : std::string();
    }
    return {};
}

std::vector<std::string> fWithWinePrefix(const std::vector<std::string>& environment,
                                         const std::string& prefix) {
    const std::string name = "WINEPREFIX=";
    std::vector<std::string> result;
    for (const std::string& entry : environment)
        if (!entry.starts_with(name)) result.push_back(entry);
    result.push_back(name + prefix);
    return result;
}

} // namespace qel
