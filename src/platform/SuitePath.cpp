#include "platform/SuitePath.h"

#include "common/CaseFold.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace qel {

namespace fs = std::filesystem;

namespace {

// The components of a catalogue path below the suite root. Backslashes and slashes separate,
// empty and "." components vanish, and ".." removes the component before it but never climbs
// above the root: catalogue paths are outside input and must not reach other parts of the disk.
std::vector<std::string> fComponents(const std::string& relative) {
    std::vector<std::string> parts;
    std::string part;
    const auto flush = [&]() {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : relative) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    flush();
    return parts;
}

} // namespace

std::string fFolderWithSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

TSuitePathResolver::TSuitePathResolver(const std::string& suiteRoot)
    : root_(fFolderWithSeparator(suiteRoot)) {}

const TSuitePathResolver::TListing& TSuitePathResolver::fListing(const std::string& folder) {
    const auto [it, isNew] = listings_.try_emplace(folder);
    if (!isNew) return it->second;
    // Among several entries equal apart from letter case, the smallest name wins, as Wine would
    // pick one, so the choice does not depend on the listing order.
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        std::string name = entry->path().filename().string();
        std::string& best = it->second[fCaseFoldKey(name)];
        if (best.empty() || name < best) best = std::move(name);
    }
    return it->second;
}

// The entry of folder whose name equals name without regard to letter case; empty when none.
std::string TSuitePathResolver::fMatchingEntry(const std::string& folder, const std::string& name) {
    const TListing& listing = fListing(folder);
    const auto found = listing.find(fCaseFoldKey(name));
    return found == listing.end() ? std::string() : found->second;
}

std::string TSuitePathResolver::fPath(const std::string& catalogueRelative) {
    const std::vector<std::string> parts = fComponents(catalogueRelative);
    std::string plain = root_;
    for (std::size_t i = 0; i < parts.size(); ++i)
        plain += (i ? "/" : "") + parts[i];
    std::error_code ec;
    if (parts.empty() || fs::exists(plain, ec)) return plain;

    // Resolve component by component; from the first one that matches nothing, the rest is
    // joined as written, so a file still to be created lands in the matched folder.
    std::string resolved = root_;
    bool matching = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        if (matching && !fs::exists(resolved + name, ec)) {
            const std::string found = fMatchingEntry(resolved, name);
            if (found.empty())
                matching = false;
            else
                name = found;
        }
        resolved += name;
        if (i + 1 < parts.size()) resolved += '/';
    }
    return resolved;
}

} // namespace qel
