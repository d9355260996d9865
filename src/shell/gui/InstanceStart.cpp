/*
 * Builds the single-instance guard from the private runtime folder and a name derived from the
 * program folder, and hands it out only if its start came first.
 */
#include "shell/gui/InstanceStart.h"

#include "platform/RuntimeFolder.h"
#include "shell/Folders.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace qel {

std::unique_ptr<TSingleInstance> fInstanceStart() {
    std::string error;
    const std::string runtimeFolder = fRuntimeFolder(error);
    if (runtimeFolder.empty()) {
        std::cerr << "QEL-Aktualizácie: program sa nespustil, chýba súkromný priečinok pre jeho zámok: "
                  << error << '\n';
        return nullptr;
    }
    const TFolders folders = fFoldersDetermine(fExecutablePath(), std::getenv("QELUPD_HOME"));
    auto instance = std::make_unique<TSingleInstance>(QString::fromStdString(runtimeFolder),
                                                      fInstanceName(folders.programFolder));
    // The caller must keep the returned object for the whole run, since destroying it releases the
    // lock.
    if (instance->fStart() != TSingleInstance::TOutcome::First) return nullptr;
    return instance;
}

} // namespace qel
