#include "install/WorkFolder.h"

#include "install/FolderRemove.h"
#include "install/KeptDownload.h"
#include "platform/SuitePath.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace qel {

namespace {

constexpr const char* kPackageName = "qel_akt.zip";

// fFolderRemove's own error text, kept for the status line instead of a box.
class TRemoveErrorKeeper final : public TMessages {
  public:
    TMsgButton fShow(TMsgKind, const std::string& text, TMsgButtons) override {
        error = text;
        return TMsgButton::Ok;
    }
    std::string error;
};

bool fExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

} // namespace

std::string fInstallWorkFolder(const std::string& programFolder) {
    return TSuitePathResolver(programFolder).fPath("TEMP/TEMP-QEL");
}

std::string fInstallPackageFile(const std::string& workFolder) {
    return fFolderWithSeparator(workFolder) + kPackageName;
}

std::string fKeptPackagePart(const std::string& programFolder) {
    return fFolderWithSeparator(TSuitePathResolver(programFolder).fPath("TEMP")) + kPackageName + ".part";
}

TLeftoversCleanUp fWorkFolderLeftoversRemove(const std::string& programFolder) {
    pKeptDownloadExpire(fKeptPackagePart(programFolder), std::chrono::days(7));
    const std::string workFolder = fInstallWorkFolder(programFolder);
    if (!fExists(workFolder)) return {};
    std::unique_ptr<TInstallLock> lock;
    std::string error;
    switch (TInstallLock::fTryTake(programFolder, lock, error)) {
    case TInstallLockOutcome::Busy:
        return {TLeftoversOutcome::InUse, {}};
    case TInstallLockOutcome::Failed:
        // Every installation makes the lock file before it touches the folder and never removes
        // it, so without the file nobody installs (it could not be made: the disk is full, most
        // likely with this very folder). With the file, someone might: the folder stays.
        if (fExists(fInstallLockPath(programFolder)))
            return {TLeftoversOutcome::NotRemoved,
                    "Dočasný adresár " + workFolder +
                        " sa nepodarilo vymazať, zámok inštalácie chýba: " + error};
        break;
    case TInstallLockOutcome::Taken:
    case TInstallLockOutcome::NoTempFolder:
        break;
    }
    TRemoveErrorKeeper keeper;
    const int removed = fFolderRemove(workFolder, keeper);
    if (removed == kFolderRemoved || removed == kFolderMissing) return {TLeftoversOutcome::Removed, {}};
    std::string text =
        "Dočasný adresár " + workFolder + " sa nepodarilo vymazať (chyba č." + std::to_string(removed) + ")";
    if (!keeper.error.empty()) text += ": " + keeper.error;
    return {TLeftoversOutcome::NotRemoved, text};
}

int fWorkFolderCloseRemove(const std::string& programFolder, const TInstallLock* held, TMessages& messages) {
    std::unique_ptr<TInstallLock> lock;
    if (!held) {
        std::string error;
        const TInstallLockOutcome outcome = TInstallLock::fTryTake(programFolder, lock, error);
        if (outcome == TInstallLockOutcome::Busy || outcome == TInstallLockOutcome::Failed)
            return kFolderMissing;
    }
    return fFolderRemove(fInstallWorkFolder(programFolder), messages);
}

} // namespace qel
