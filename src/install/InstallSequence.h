#pragma once
// What the installation button does: clean the work folder, download the package, unpack it, start
// its setup program and wait for it, then close the window. Each step that takes long runs through
// a TStepRunner, so the window stays responsive and can be closed at any moment.
#include "common/Messages.h"
#include "install/Download.h"
#include "install/InstallLock.h"
#include "install/StepRunner.h"
#include "install/Unpack.h"
#include "platform/InternetState.h"
#include "platform/ProgramStart.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace qel::test {
struct TInstallSequenceProbe;
}

namespace qel {

// The installation window as the sequence sees it. Called on the window's thread.
class TInstallView : public TDownloadView {
  public:
    virtual void pGaugeVisible() = 0;
    // Busy: the window disabled with the hourglass cursor; not busy: enabled, normal cursor.
    virtual void pBusy(bool busy) = 0;
    // Closes the window (which sends the report and removes the work folder).
    virtual void pClose() = 0;
};

struct TInstallInputs {
    std::string programFolder; // ends with a separator
    std::string source;        // web base address + the update's package file
    std::string xAge, xVer;
    TDownloadAccess access;
};

struct TInstallServices {
    TMessages& messages;
    TInternetState& internet;
    TProgramStarter& starter;
    TStepRunner& runner;
};

enum class TInstallState {
    Idle,        // before the first press, and after an attempt that stopped
    Cleaning,    // the work folder is being emptied
    Downloading, // on the runner
    Unpacking,   // on the runner, the window busy
    Running,     // waiting for the setup program on the runner
    Closed,      // the setup program was started (or its start attempted); the window closes
    Cancelled,   // the window closes while a step ran
    SetupRunsOn, // the window closes while the setup program runs: the work folder stays
};

class TInstallSequence {
  public:
    // Nav: the window's event trail, appended to.
    TInstallSequence(TInstallInputs inputs, TInstallView& view, TInstallServices services, std::string& Nav);
    TInstallSequence(const TInstallSequence&) = delete;
    TInstallSequence& operator=(const TInstallSequence&) = delete;

    // The press of the installation button. Does nothing while an attempt runs; after one that
    // stopped, starts over.
    void bbImportClick();
    // The window closes: a running download ends at once and leaves no file, a wait for the setup
    // program ends (the program runs on; when it or a process it started still runs, the state
    // becomes SetupRunsOn and the status line says the work folder stays), unpacking is waited for;
    // nothing more is shown and nothing more runs. Call it before the work folder is removed.
    void pCancel();
    // Whether the window may close now. Unpacking cannot be cut off, so a close is refused until it
    // has ended (the window is disabled then, but a window manager's close box still reaches it).
    bool fCanClose() const { return state_ != TInstallState::Unpacking; }

    // The window closed while the setup program ran on: its work folder stays.
    bool fSetupRunsOn() const { return state_ == TInstallState::SetupRunsOn; }
    // The program folder's installation lock, taken by the first press that found it free and held
    // as long as the sequence (install/InstallLock.h); null before, or when it was busy. A close
    // that leaves a setup running notes its process group here (fSetupGroupKeep) first.
    TInstallLock* fInstallLock() const { return installLock_.get(); }

  private:
    friend struct test::TInstallSequenceProbe;

    bool fCleanWorkFolder();
    void pStartDownload();
    void pAfterDownload();
    void pStartUnpack();
    void pAfterUnpack();
    void pStartSetup();
    void pClose();
    // This attempt is over; the next press starts another.
    void pAttemptEnd() { state_ = TInstallState::Idle; }
    // From the download's thread: the latest progress, handed to the view once per pass of the
    // window's thread however many blocks arrived meanwhile.
    void pProgress(std::int64_t current, std::int64_t maximum);

    class TGaugePoster;

    TInstallInputs inputs_;
    TInstallView& view_;
    TInstallServices services_;
    std::string& Nav;
    TInstallState state_ = TInstallState::Idle;
    std::string workFolder_;
    std::string SetExe;
    TDownload import_;
    TUnpackResult unpacked_;
    std::unique_ptr<TStartedProgram> setup_;
    std::unique_ptr<TInstallLock> installLock_;

    std::mutex progressMutex_;
    std::int64_t progressCurrent_ = 0, progressMaximum_ = -1;
    bool progressPosted_ = false;
};

} // namespace qel
