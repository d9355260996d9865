#pragma once
// Removal of a folder with everything in it (the installation work folder).
#include "common/Messages.h"

#include <string>

namespace qel {

enum : int {
    kFolderRemoved = 0,
    kFolderMissing = 1,
    kFolderRemoveRaised = 2, // an error was raised; its message has been shown
    kFolderRemoveFailed = 3, // the removal reported a failure
    kFolderStillThere = 4,   // the removal reported none, yet the folder exists
};

// Removes path (one trailing separator is ignored) with all its contents, without questions and
// for good. A symbolic link given as path is removed itself; its target stays.
int fFolderRemove(const std::string& path, TMessages& messages);

} // namespace qel
