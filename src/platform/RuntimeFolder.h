#pragma once
// The user's own runtime folder, where the program keeps the socket and lock file of its single
// instance. It must be private: in a folder that others may write to (/tmp), another user could
// take the names first and keep every start of the program from running.
#include <string>
#include <vector>

namespace qel {

// True when path is a folder owned by this user that nobody else may enter, list or write to.
bool fFolderIsPrivate(const std::string& path);

// Makes folder, with any missing parents, as private (mode 0700); an existing folder of ours gets
// mode 0700. False, with the reason in error, when the folder cannot be made or belongs to
// someone else.
bool fPrivateFolderMake(const std::string& folder, std::string& error);

// The first private folder among candidates (empty entries are skipped), else fallback made
// private. Empty, with the reason in error, when there is none.
std::string fRuntimeFolderChoose(const std::vector<std::string>& candidates, const std::string& fallback,
                                 std::string& error);

// The runtime folder of this user: $XDG_RUNTIME_DIR, else /run/user/<uid>, each only when private,
// else a private folder below the user's home (~/.cache/qelupd/run-<host>, one per computer for
// homes shared between computers). Every start of one user finds the same folder as long as a
// session of that user keeps /run/user/<uid>.
std::string fRuntimeFolder(std::string& error);

} // namespace qel
