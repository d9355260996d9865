#pragma once
// The unpacking step of an installation: the downloaded package unpacked into the work folder and
// its setup program found.
#include "install/ZipExtract.h"

#include <string>

namespace qel {

// The outcome; the numbers are those of the installation trail ("e32" ... "e34").
enum class TUnpackCode {
    SetupFound = 0,
    WorkFolderNotCreated = 32, // text: the system's reason
    ArchiveFailed = 33,        // text: why the archive could not be unpacked
    SetupNotFound = 34,
};

struct TUnpackResult {
    TUnpackCode code = TUnpackCode::ArchiveFailed;
    std::string text;
    std::string setExe; // full path of the setup program when found
};

// Creates workFolder with its missing parents when it does not exist, unpacks packageFile into it
// within limits and looks for the setup program of agenda age, version ver (fSetupFind). Runs on
// any thread; progress is called from it.
TUnpackResult fImportDecomp(const std::string& packageFile, const std::string& workFolder,
                            const std::string& age, const std::string& ver,
                            const TUnpackProgress& progress = {}, const TUnpackLimits& limits = {});

} // namespace qel
