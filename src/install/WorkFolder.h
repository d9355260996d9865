#pragma once
// The folder an update package is downloaded and unpacked into, and who may empty it.
#include "common/Messages.h"
#include "install/InstallLock.h"

#include <string>

namespace qel {

// programFolder + "TEMP/TEMP-QEL", without a trailing separator. Existing folders of those names
// are found without regard to letter case (a "Temp" made by the suite's system is the same
// folder); what does not exist yet is named as written.
std::string fInstallWorkFolder(const std::string& programFolder);

// The package file in the work folder: "qel_akt.zip".
std::string fInstallPackageFile(const std::string& workFolder);

// The package part kept between attempts, beside the work folder that every attempt empties:
// programFolder + "TEMP/qel_akt.zip.part".
std::string fKeptPackagePart(const std::string& programFolder);

enum class TLeftoversOutcome {
    Nothing,   // no work folder
    Removed,   // the work folder was removed
    InUse,     // another installation holds the folder; it stays
    NotRemoved // the removal failed; error says why
};

struct TLeftoversCleanUp {
    TLeftoversOutcome outcome = TLeftoversOutcome::Nothing;
    std::string error; // the user's text for NotRemoved
};

// At start-up, before the refresh: removes the work folder that an earlier run left behind when it
// ended abnormally (killed, logged out) or when a kept setup has ended since, with the download's
// part file and whatever was unpacked, without following links. Only under the installation lock:
// the folder of another copy's installation or of a setup still running stays. A kept package part
// goes once nobody has written it for a week. Never asks, never waits for a lock, never stops the
// start.
TLeftoversCleanUp fWorkFolderLeftoversRemove(const std::string& programFolder);

// The installation window's close: removes the work folder when held (this window's installation
// holds the lock; may be null) or when the lock can be taken now. Leaves it to the installation
// that holds the lock otherwise, or when the lock file cannot be opened. Returns fFolderRemove's
// result, kFolderMissing when the folder was left.
int fWorkFolderCloseRemove(const std::string& programFolder, const TInstallLock* held, TMessages& messages);

} // namespace qel
