#include "shell/IniFile.h"

#include "common/AtomicFile.h"
#include "common/RegularFileRead.h"
#include "shell/IniEncoding.h"
#include "shell/IniText.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace qel {

// A file is written back in the encoding it was read in (IniEncoding.h), with its own line endings;
// a new file is UTF-8 with CRLF line endings, the form the suite's own files use.

namespace {

// Far above any settings file; a bound all the same.
constexpr std::int64_t kIniFileCap = 16 << 20;

// The whole file, or nothing when it is missing or cannot be read (a folder, no permission).
std::optional<std::string> fFileContent(const std::string& path) {
    return fRegularFileRead(path, kIniFileCap, TLinkRule::Follow);
}

} // namespace

void pIniReadString(const std::string& path, const std::string& section, const std::string& key,
                    std::string& value) {
    value.clear();
    const auto content = fFileContent(path);
    if (content) value = fIniTextValue(fIniDecode(*content).text, section, key);
}

void fIniWriteString(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& value) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    const auto content = exists ? fFileContent(path) : std::optional<std::string>(std::string());
    const TIniDecoded decoded = fIniDecode(content.value_or(std::string()));
    // An existing file that cannot be read, or not read back unchanged, is never replaced: that
    // would lose or alter its other settings.
    if (ec || !content || !decoded.exact) throw std::runtime_error("Unable to write to " + path);
    const std::string text = fIniTextWithValue(decoded.text, section, key, value);
    pWriteFileAtomic(path, fIniEncode(text, decoded.encoding));
}

} // namespace qel
