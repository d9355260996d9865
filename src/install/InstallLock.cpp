/*
 * Keeps two installations from running in the same program folder. The lock file in the TEMP
 * folder guards against another holder of the lock, and a note inside it guards against a setup
 * that goes on running after that holder is gone. fSetupGroupKeep writes the note and fTryTake
 * reads it back once it has the file, so a taken file alone does not yet mean a free folder.
 * fInstallLockEnter turns each refusal into a box and a status line.
 */
#include "install/InstallLock.h"

#include "platform/ProcessGroup.h"
#include "platform/SuitePath.h"

#include <filesystem>
#include <sstream>
#include <system_error>

namespace qel {

namespace {

constexpr const char* kLockName = "qelupd-install.lock";
constexpr const char* kSetupNote = "setup";

std::string fTempFolder(const std::string& programFolder) {
    return TSuitePathResolver(programFolder).fPath("TEMP");
}

// The boot as one word of the note, also where the system does not name it.
std::string fBootWord() {
    const std::string boot = fBootId();
    // The note is read back word by word, so an empty boot name or one with a space would shift
    // the group number; "-" keeps the place.
    return boot.empty() || boot.find(' ') != std::string::npos ? std::string("-") : boot;
}

// A note "setup <boot> <group>" of a setup that still runs in this boot.
bool fKeptSetupRuns(const std::string& note) {
    std::istringstream in(note);
    std::string word, boot;
    int group = 0;
    if (!(in >> word >> boot >> group) || word != kSetupNote) return false;
    // Group numbers are given out afresh after a restart, so the number counts only together with
    // the boot it was written in.
    return boot == fBootWord() && fProcessGroupRuns(group);
}

} // namespace

std::string fInstallLockPath(const std::string& programFolder) {
    return fFolderWithSeparator(fTempFolder(programFolder)) + kLockName;
}

TInstallLockOutcome TInstallLock::fTryTake(const std::string& programFolder,
                                           std::unique_ptr<TInstallLock>& lock, std::string& error) {
    lock.reset();
    std::error_code ec;
    if (!std::filesystem::is_directory(fTempFolder(programFolder), ec))
        return TInstallLockOutcome::NoTempFolder;
    std::unique_ptr<TFileLock> file;
    switch (TFileLock::fTryTake(fInstallLockPath(programFolder), file, error)) {
    case TFileLock::TTry::Busy:
        return TInstallLockOutcome::Busy;
    case TFileLock::TTry::Failed:
        return TInstallLockOutcome::Failed;
    case TFileLock::TTry::Taken:
        break;
    }
    const std::string note = file->fRead();
    // Returning here leaves the note in place, so later attempts are refused too for as long as
    // the group runs.
    if (fKeptSetupRuns(note)) return TInstallLockOutcome::Busy;
    // The kept setup has ended: its note must not outlive it, or a later group of that number
    // would count as it.
    if (!note.empty()) file->fReplace({});
    lock.reset(new TInstallLock(std::move(file)));
    return TInstallLockOutcome::Taken;
}

bool TInstallLock::fSetupGroupKeep(int processGroup) {
    if (processGroup <= 0) return false;
    return file_->fReplace(std::string(kSetupNote) + ' ' + fBootWord() + ' ' + std::to_string(processGroup) +
                           '\n');
}

bool fInstallLockEnter(const std::string& programFolder, std::unique_ptr<TInstallLock>& lock,
                       TMessages& messages, const std::function<void(const std::string&)>& statusLine) {
    // A lock already held is kept: fTryTake would begin by resetting it.
    if (lock) return true;
    std::string error;
    switch (TInstallLock::fTryTake(programFolder, lock, error)) {
    case TInstallLockOutcome::Taken:
    // Without a TEMP folder the installation may go on, but lock stays empty.
    case TInstallLockOutcome::NoTempFolder:
        return true;
    case TInstallLockOutcome::Busy:
        messages.pError("POZOR !\rV priečinku programu už prebieha iná inštalácia! Počkajte, kým sa "
                        "skončí, a skúste to znova.");
        statusLine("Prerušenie ! V priečinku programu už prebieha iná inštalácia !");
        return false;
    case TInstallLockOutcome::Failed:
        messages.pError("POZOR !\rZámok inštalácie sa nepodarilo vytvoriť!\r\r" + error);
        statusLine("Prerušenie ! Zámok inštalácie sa nepodarilo vytvoriť !");
        return false;
    }
    return false;
}

} // namespace qel
