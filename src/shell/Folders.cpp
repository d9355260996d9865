#include "shell/Folders.h"

#include "platform/SuitePath.h"
#include "shell/IniFile.h"

#include <filesystem>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;

namespace {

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
        if (p.filename() == "drive_c") return fFolderWithSeparator(p.string());
        if (p == p.parent_path()) break;
    }
    return "/";
}

} // namespace

TFolders fFoldersDetermine(const std::string& executablePath, const char* home) {
    TFolders folders;
    const fs::path programFolder = (home != nullptr && *home != '\0')
                                       ? fAbsolute(home)
                                       : fAbsolute(fs::path(executablePath).parent_path());
    folders.programFolder = fFolderWithSeparator(programFolder.string());
    folders.suiteRoot = fSuiteRootOf(fs::path(folders.programFolder).parent_path());
    folders.settingsFile = folders.programFolder + "qelupd.ini";
    return folders;
}

std::string fExecutablePath() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string fSuitePath(const std::string& suiteRoot, const std::string& catalogueRelative) {
    return TSuitePathResolver(suiteRoot).fPath(catalogueRelative);
}

std::string fIgnoredAgendasRead(const TFolders& folders) {
    std::string list;
    pIniReadString(folders.settingsFile, "OPTIONS", "AktIgn", list);
    return list;
}

std::string fMenuSettingsFile(const TFolders& folders) {
    return fSuitePath(folders.suiteRoot, "QEL\\MENU\\menu.ini");
}

std::string fQelZtuRead(const TFolders& folders) {
    std::string value;
    pIniReadString(fMenuSettingsFile(folders), "OPTIONS", "QelZtu", value);
    return value;
}

} // namespace qel
