#include "shell/IniFile.h"

#include "common/AtomicFile.h"
#include "shell/IniText.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace qel {

// Settings files are read as UTF-8 (a byte order mark is skipped) and written as UTF-8, keeping a
// mark the file already has; a new file gets CRLF line endings, the form the suite's own files use.

namespace {

// The whole file, or nothing when it is missing or cannot be read (a folder, no permission).
std::optional<std::string> fFileContent(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(content).str();
}

} // namespace

void pIniReadString(const std::string& path, const std::string& section, const std::string& key,
                    std::string& value) {
    value.clear();
    const auto content = fFileContent(path);
    if (content) value = fIniTextValue(*content, section, key);
}

bool fIniWriteString(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& value) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    const auto content = exists ? fFileContent(path) : std::optional<std::string>(std::string());
    // An existing file that cannot be read is never replaced: that would lose its other settings.
    if (ec || !content) throw std::runtime_error("Unable to write to " + path);
    pWriteFileAtomic(path, fIniTextWithValue(*content, section, key, value));
    return true;
}

void pIfThenStr(bool flag, const std::string& whenSet, const std::string& otherwise, std::string& out) {
    out = flag ? whenSet : otherwise;
}

} // namespace qel
