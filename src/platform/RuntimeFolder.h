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

// The same for a folder in a folder that others may write to (the system's temporary folder):
// made with mode 0700 when missing, its parent never made; an existing one is taken only as it
// stands, a folder (not a link) of ours closed to others, never repaired, since anyone could have
// put something into it while it was open.
bool fSharedPlacePrivateFolderMake(const std::string& folder, std::string& error);

// The first private folder among candidates (empty entries are skipped), else homeFallback made
// private (fPrivateFolderMake), else tempFallback (fSharedPlacePrivateFolderMake). Empty, with the
// reasons in error, when there is none.
std::string fRuntimeFolderChoose(const std::vector<std::string>& candidates, const std::string& homeFallback,
                                 const std::string& tempFallback, std::string& error);

// The runtime folder of this user: $XDG_RUNTIME_DIR, else /run/user/<uid>, each only when private,
// else a private folder below the user's home (~/.cache/qelupd/run-<host>, one per computer for
// homes shared between computers), else, for an account whose home cannot be written (a service
// account), qelupd-<uid> in $TMPDIR or /tmp. Every start of one user finds the same folder as long
// as a session of that user keeps /run/user/<uid>.
std::string fRuntimeFolder(std::string& error);

} // namespace qel
