#include "install/InstallSequence.h"

#include "install/FolderRemove.h"
#include "install/WorkFolder.h"
#include "platform/RunAndWait.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace qel {

namespace fs = std::filesystem;

class TInstallSequence::TGaugePoster final : public ISynapseDownHttpProgress {
  public:
    explicit TGaugePoster(TInstallSequence& sequence) : sequence_(sequence) {}
    void SynapseDownHttpProgressNotification(const std::string&, std::int64_t CurrentProgress,
                                             std::int64_t MaxProgress) override {
        sequence_.pProgress(CurrentProgress, MaxProgress);
    }

  private:
    TInstallSequence& sequence_;
};

TInstallSequence::TInstallSequence(TInstallInputs inputs, TInstallView& view, TInstallServices services,
                                   std::string& nav)
    : inputs_(std::move(inputs)), view_(view), services_(services), Nav(nav),
      import_(view, services.messages, services.internet, nav, inputs_.access,
              fKeptPackagePart(inputs_.programFolder)) {}

void TInstallSequence::bbImportClick() {
    // A second press while a step runs would delete the folder that step works in.
    if (state_ != TInstallState::Idle) return;
    // Another copy's installation keeps its work folder to itself.
    if (!fInstallLockEnter(inputs_.programFolder, installLock_, services_.messages,
                           [this](const std::string& text) { view_.pStatusLine(text); }))
        return;
    view_.pGaugeVisible();
    state_ = TInstallState::Cleaning;
    if (!fCleanWorkFolder()) return pAttemptEnd();
    pStartDownload();
}

bool TInstallSequence::fCleanWorkFolder() {
    workFolder_ = fInstallWorkFolder(inputs_.programFolder);
    std::error_code ec;
    // Only a folder counts: a file of that name makes the creation below fail (e13).
    const int removed =
        fs::is_directory(workFolder_, ec) ? fFolderRemove(workFolder_, services_.messages) : 0;
    if (removed != 0) {
        Nav += "e11";
        services_.messages.pError("POZOR !\rChyba č." + std::to_string(removed) +
                                  "! Dočasný adresár sa nepodarilo vymazať!");
        return false;
    }
    if (fs::is_directory(workFolder_, ec)) {
        Nav += "e12";
        services_.messages.pError("POZOR !\rDočasný adresár ešte existuje!");
        return false;
    }
    // One level only: without the program folder's TEMP the attempt stops here.
    if (!fs::create_directory(workFolder_, ec) || ec) {
        Nav += "e13";
        services_.messages.pError("POZOR !\rDočasný adresár sa nepodarilo vytvoriť!");
        return false;
    }
    return true;
}

void TInstallSequence::pStartDownload() {
    if (!import_.fBegin(inputs_.source, fInstallPackageFile(workFolder_))) return pAttemptEnd();
    state_ = TInstallState::Downloading;
    {
        const std::lock_guard lock(progressMutex_);
        progressPosted_ = false;
    }
    services_.runner.pRun(
        [this] {
            TGaugePoster poster(*this);
            import_.pTransfer(poster);
        },
        [this] { pAfterDownload(); });
}

void TInstallSequence::pProgress(std::int64_t current, std::int64_t maximum) {
    {
        const std::lock_guard lock(progressMutex_);
        progressCurrent_ = current;
        progressMaximum_ = maximum;
        if (progressPosted_) return;
        progressPosted_ = true;
    }
    services_.runner.pPost([this] {
        std::int64_t latest = 0, announced = -1;
        {
            const std::lock_guard lock(progressMutex_);
            latest = progressCurrent_;
            announced = progressMaximum_;
            progressPosted_ = false;
        }
        if (state_ == TInstallState::Downloading)
            TDownloadGauge(view_).SynapseDownHttpProgressNotification({}, latest, announced);
    });
}

void TInstallSequence::pAfterDownload() {
    if (state_ != TInstallState::Downloading) return;
    if (!import_.fEnd()) return pAttemptEnd();
    pStartUnpack();
}

void TInstallSequence::pStartUnpack() {
    state_ = TInstallState::Unpacking;
    view_.pBusy(true);
    view_.pStatusLine("  Čakajte, pracujem !");
    view_.pStatusLine("  Dekomprimácia súborov ...");
    services_.runner.pRun(
        [this] {
            unpacked_ =
                fImportDecomp(fInstallPackageFile(workFolder_), workFolder_, inputs_.xAge, inputs_.xVer);
        },
        [this] { pAfterUnpack(); });
}

void TInstallSequence::pAfterUnpack() {
    if (state_ != TInstallState::Unpacking) return;
    // The window is enabled before a message: a box over a disabled window could not be answered.
    view_.pBusy(false);
    const std::string prefix = "Prerušenie ! ";
    switch (unpacked_.code) {
    case TUnpackCode::WorkFolderNotCreated: {
        const std::string text = "Dočasný adresár " + workFolder_ + " sa nepodarilo vytvoriť !";
        Nav += "e32";
        services_.messages.pError("POZOR !\r" + text);
        view_.pStatusLine(prefix + text);
        return pAttemptEnd();
    }
    case TUnpackCode::ArchiveFailed:
        Nav += "e33";
        services_.messages.pError("POZOR !\r" + unpacked_.text);
        view_.pStatusLine(prefix + "Chyba pri dekomprimácii !");
        return pAttemptEnd();
    case TUnpackCode::SetupNotFound:
        view_.pStatusLine("  Dekomprimácia súborov úspešná ...");
        Nav += "e34";
        services_.messages.pError("POZOR !\rRozpakovaný súbor setup.exe nenájdený !");
        view_.pStatusLine(prefix + "Rozpakovaný súbor setup.exe nenájdený !");
        return pAttemptEnd();
    case TUnpackCode::SetupFound:
        view_.pStatusLine("  Dekomprimácia súborov úspešná ...");
        SetExe = unpacked_.setExe;
        return pStartSetup();
    }
}

void TInstallSequence::pStartSetup() {
    view_.pStatusLine("  Spustila sa inštalácia. Dokončite ju ...");
    Nav += "i";
    TRunStart start = fRunStart(services_.starter, services_.messages, SetExe, "");
    if (start.code != kRunEnded) {
        Nav += "e" + std::to_string(start.code + 40);
        return pClose();
    }
    state_ = TInstallState::Running;
    setup_ = std::move(start.program);
    // The exit code of the setup program is not looked at: its own windows told the user.
    services_.runner.pRun([this] { setup_->fWait(); },
                          [this] {
                              if (state_ == TInstallState::Running) pClose();
                          });
}

void TInstallSequence::pClose() {
    state_ = TInstallState::Closed;
    view_.pClose();
}

void TInstallSequence::pCancel() {
    switch (state_) {
    case TInstallState::Downloading:
        import_.pCancel();
        break;
    case TInstallState::Running:
        setup_->pCancel();
        break;
    default:
        break;
    }
    services_.runner.pStop();
    if (state_ == TInstallState::Closed || state_ == TInstallState::Cancelled ||
        state_ == TInstallState::SetupRunsOn)
        return;
    // Its processes still work in the work folder: removing it under them would break the
    // installation without a word. It stays for the next attempt or the next start.
    if (setup_ && setup_->fRunning()) {
        state_ = TInstallState::SetupRunsOn;
        // The lock goes with the window; the note keeps other copies and later presses away from
        // the folder until the setup's group has ended.
        if (installLock_ && setup_->fProcessGroup() > 0)
            installLock_->fSetupGroupKeep(setup_->fProcessGroup());
        view_.pStatusLine("  Inštalácia ešte beží, dočasný adresár zostáva ...");
        return;
    }
    state_ = TInstallState::Cancelled;
}

} // namespace qel
