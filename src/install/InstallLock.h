#pragma once
// One installation per program folder, whichever copy of the program runs it and whatever runtime
// folder that copy has: an exclusive lock on TEMP/qelupd-install.lock of the program folder,
// beside the work folder and not in it (the work folder is removed).
//
// The rules every user of the work folder keeps:
// - An installation takes the lock at the press of its button, before it touches the work folder,
//   and holds it until the window's close has removed the folder (the lock lives as long as the
//   installation sequence, which the window destroys after its close).
// - Nothing else empties the work folder without holding the lock: the window's close of a window
//   that installed nothing and the start-up's clean-up take it for that moment, and leave the
//   folder when it is busy.
// - A setup program that runs on after the window has closed under it keeps the installation:
//   before the lock is released, fSetupGroupKeep notes the setup's process group in the lock file,
//   and until no process of that group runs every fTryTake answers Busy, in this process too. The
//   folder is then neither emptied nor reused; the next start or press after the setup's end finds
//   the note stale, clears it and cleans up.
// The descriptor is close-on-exec: a started program never holds the lock itself.
#include "common/Messages.h"
#include "platform/FileLock.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace qel {

enum class TInstallLockOutcome {
    Taken,        // the lock holds the installation for this process
    Busy,         // another installation runs: another copy's, or a setup program kept by a note
    NoTempFolder, // the program folder has no TEMP folder: there is no work folder, nor can there be
    Failed,       // the lock file cannot be opened or locked; error says why
};

class TInstallLock {
  public:
    // Tries once and never waits. lock is set only when Taken.
    static TInstallLockOutcome fTryTake(const std::string& programFolder, std::unique_ptr<TInstallLock>& lock,
                                        std::string& error);
    // Notes processGroup (the setup's, > 0) in the lock file; see above. Call it while the lock is
    // held, before it is released. False when the note cannot be written.
    bool fSetupGroupKeep(int processGroup);

  private:
    explicit TInstallLock(std::unique_ptr<TFileLock> file) : file_(std::move(file)) {}
    std::unique_ptr<TFileLock> file_;
};

// The lock file of the program folder: its TEMP folder (found in any letter case) + "qelupd-install.lock".
std::string fInstallLockPath(const std::string& programFolder);

// The press of the installation button: takes the lock unless lock holds it already. True when the
// installation may go on: the lock is held, or there is no TEMP folder (the attempt then stops
// with its own error when it cannot make the work folder). Otherwise it says why (another
// installation runs, or the lock file fails) in an error box and on the status line, appends
// nothing to the event trail, and changes nothing.
bool fInstallLockEnter(const std::string& programFolder, std::unique_ptr<TInstallLock>& lock,
                       TMessages& messages, const std::function<void(const std::string&)>& statusLine);

} // namespace qel
