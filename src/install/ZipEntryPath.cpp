#include "install/ZipEntryPath.h"

#include <vector>

namespace qel {

namespace {

bool fIsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool fHasDriveLetter(std::string_view name) {
    if (name.size() < 2 || name[1] != ':') return false;
    const char c = name[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::optional<TZipEntryPath> fZipEntryPath(std::string_view name) {
    if (name.empty() || fIsSeparator(name.front()) || fHasDriveLetter(name)) return std::nullopt;

    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !fIsSeparator(name[i])) continue;
        const std::string_view part = name.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }

    TZipEntryPath path;
    path.folder = fIsSeparator(name.back());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) path.relative += '/';
        path.relative += parts[i];
    }
    return path;
}

} // namespace qel
