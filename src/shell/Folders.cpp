#include "shell/Folders.h"

#include "shell/CaseFold.h"
#include "shell/IniFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace qel {

namespace fs = std::filesystem;

namespace {

std::string fWithSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// An absolute, lexically normal form; a relative path counts from the current folder.
fs::path fAbsolute(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = path.empty() ? fs::current_path(ec) : fs::absolute(path, ec);
    if (ec) absolute = path;
    return absolute.lexically_normal();
}

// The suite below the Linux stand-in for drive C: the nearest folder named drive_c, as a Wine
// prefix lays it out; the file system root when there is none.
std::string fSuiteRootOf(const fs::path& programFolder) {
    for (fs::path p = programFolder; !p.empty(); p = p.parent_path()) {
        if (p.filename() == "drive_c") return fWithSeparator(p.string());
        if (p == p.parent_path()) break;
    }
    return "/";
}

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

// The entry of folder whose name equals name without regard to letter case, as Wine finds it;
// among several, the smallest name so the choice does not depend on the listing order.
std::string fMatchingEntry(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    std::string best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (fSameIgnoringCase(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    return best;
}

} // namespace

TFolders fFoldersDetermine(const std::string& executablePath, const char* home) {
    TFolders folders;
    const fs::path programFolder = (home != nullptr && *home != '\0')
                                       ? fAbsolute(home)
                                       : fAbsolute(fs::path(executablePath).parent_path());
    folders.programFolder = fWithSeparator(programFolder.string());
    folders.suiteRoot = fSuiteRootOf(fs::path(folders.programFolder).parent_path());
    folders.settingsFile = folders.programFolder + "qelupd.ini";
    folders.menuSettingsFile = fSuitePath(folders.suiteRoot, "QEL\\MENU\\menu.ini");
    return folders;
}

std::string fExecutablePath() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string fSuitePath(const std::string& suiteRoot, const std::string& catalogueRelative) {
    const std::string root = fWithSeparator(suiteRoot);
    const std::vector<std::string> parts = fComponents(catalogueRelative);
    std::string plain = root;
    for (std::size_t i = 0; i < parts.size(); ++i)
        plain += (i ? "/" : "") + parts[i];
    std::error_code ec;
    if (parts.empty() || fs::exists(plain, ec)) return plain;

    // Resolve component by component; from the first one that matches nothing, the rest is
    // joined as written, so a file still to be created lands in the matched folder.
    std::string resolved = root;
    bool matching = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        if (matching && !fs::exists(resolved + name, ec)) {
            const std::string found = fMatchingEntry(resolved.empty() ? "/" : resolved, name);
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

std::string fIgnoredAgendasRead(const TFolders& folders) {
    std::string list;
    pIniReadString(folders.settingsFile, "OPTIONS", "AktIgn", list);
    return list;
}

} // namespace qel
