/*
 * Finds or makes a folder that only the current user can enter. Existing candidates are merely
 * tested, then a folder below the home is made and repaired if needed, and last one in the
 * temporary folder is made or accepted unchanged. Both ways of making a folder share one step that
 * creates it and checks its owner; they differ in what they do about permissions that are too
 * wide. The first success ends the search, and the error text is filled only when all of it fails.
 */
#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

std::string fHomeFolder() {
    // The account's home, not $HOME: sudo, su and cron set that variable differently, and every
    // start of one user must find the same folder.
    if (const passwd* account = getpwuid(geteuid()); account && account->pw_dir && *account->pw_dir)
        return account->pw_dir;
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

std::string fHostName() {
    char name[256] = {};
    // The last byte of the zeroed buffer is never offered, so a name cut to fit still ends in a
    // null.
    if (gethostname(name, sizeof name - 1) != 0 || !*name) return "localhost";
    std::string host(name);
    // The name becomes a single folder name, so a slash in it must not start another level.
    for (char& c : host)
        if (c == '/') c = '_';
    return host;
}

} // namespace

bool fFolderIsPrivate(const std::string& path) {
    struct stat info {};
    // stat follows links, so a candidate may be a link as long as the folder it leads to passes.
    if (path.empty() || stat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & kOthersBits) == 0;
}

namespace {

// Makes folder (mode 0700) unless it exists, and checks that it is a folder of ours, not a link.
bool fOwnFolderMake(const std::string& folder, struct stat& info, std::string& error) {
    // An existing entry is no failure here; the check below decides whether it can be used.
    if (mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    // lstat: a link planted under our name is not followed to wherever it points.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        error = folder + " is not a folder of this user";
        return false;
    }
    return true;
}

} // namespace

bool fPrivateFolderMake(const std::string& folder, std::string& error) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
    // The result is ignored on purpose: if a parent is still missing, the mkdir that follows fails
    // and gives the reason.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    struct stat info {};
    if (!fOwnFolderMake(folder, info, error)) return false;
    // Mode 0750, for example, leaves 0050 under the mask and is reset to 0700; a folder already
    // closed to others is not touched.
    if ((info.st_mode & kOthersBits) != 0 && chmod(folder.c_str(), S_IRWXU) != 0) {
        error = "cannot make " + folder + " private: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool fSharedPlacePrivateFolderMake(const std::string& folder, std::string& error) {
    struct stat info {};
    if (!fOwnFolderMake(folder, info, error)) return false;
    if ((info.st_mode & kOthersBits) != 0) {
        error = folder + " is open to other users";
        return false;
    }
    return true;
}

std::string fRuntimeFolderChoose(const std::vector<std::string>& candidates, const std::string& homeFallback,
                                 const std::string& tempFallback, std::string& error) {
    for (const std::string& candidate : candidates)
        if (fFolderIsPrivate(candidate)) return candidate;
    // This text stays only when homeFallback is empty, since the call that would overwrite it is
    // then skipped.
    std::string homeError = "no home folder to keep the program's lock in";
    if (!homeFallback.empty() && fPrivateFolderMake(homeFallback, homeError)) return homeFallback;
    std::string tempError;
    if (fSharedPlacePrivateFolderMake(tempFallback, tempError)) return tempFallback;
    error = homeError + "; " + tempError;
    return {};
}

std::string fRuntimeFolder(std::string& error) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const std::string home = fHomeFolder();
    const char* tmpdir = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over: it would name a different folder for each working
    // directory.
    const std::string temp = tmpdir && *tmpdir == '/' ? tmpdir : "/tmp";
    const std::string uid = std::to_string(geteuid());
    return fRuntimeFolderChoose({xdg ? xdg : "", "/run/user/" + uid},
                                home.empty() ? std::string() : home + "/.cache/qelupd/run-" + fHostName(),
                                temp + "/qelupd-" + uid, error);
}

} // namespace qel
