/*
 * Runs the unpacking step in a fixed order: make the work folder, extract the package, search for
 * the setup program. The first stage that fails decides the result code, and the later ones are
 * not run.
 */
#include "install/Unpack.h"

#include "install/SetupSearch.h"

#include <filesystem>
#include <system_error>

namespace qel {

TUnpackResult fImportDecomp(const std::string& packageFile, const std::string& workFolder,
                            const std::string& age, const std::string& ver, const TUnpackProgress& progress,
                            const TUnpackLimits& limits) {
    std::error_code ec;
    // An existing folder is used with whatever it already holds.
    if (!std::filesystem::is_directory(workFolder, ec)) {
        std::filesystem::create_directories(workFolder, ec);
        if (ec) return {TUnpackCode::WorkFolderNotCreated, ec.message(), {}};
    }
    const TZipExtractResult extracted = fZipExtractAll(packageFile, workFolder, progress, limits);
    if (!extracted.ok) return {TUnpackCode::ArchiveFailed, extracted.error, {}};
    std::string setExe = fSetupFind(workFolder, age, ver);
    if (setExe.empty()) return {TUnpackCode::SetupNotFound, {}, {}};
    return {TUnpackCode::SetupFound, {}, std::move(setExe)};
}

} // namespace qel
