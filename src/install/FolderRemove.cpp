/*
 * Deletes a folder tree and sums up the outcome in one code, checking afterwards that nothing is
 * left at the path.
 */
#include "install/FolderRemove.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;

int fFolderRemove(const std::string& path, TMessages& messages) {
    std::string folder = path;
    // A trailing slash would make a symbolic link resolve to its target; "/" alone becomes empty
    // and so counts as missing.
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return kFolderMissing;
    try {
        fs::remove_all(folder, ec);
        if (ec) return kFolderRemoveFailed;
        if (fs::exists(fs::symlink_status(folder, ec))) return kFolderStillThere;
        return kFolderRemoved;
    } catch (const std::exception& e) {
        messages.pError(e.what());
        return kFolderRemoveRaised;
    }
}

} // namespace qel
