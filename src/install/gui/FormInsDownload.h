#pragma once
// The installation button of the installation window: the sequence, its worker and the window's
// widgets put together. The window makes one for its first press and cancels it when it closes.
#include "install/InstallSequence.h"
#include "install/gui/InstallWindowView.h"
#include "install/gui/QtStepRunner.h"

#include <QWidget>

#include <memory>
#include <string>

namespace qel {

// The machine's services an installation uses. Tests replace them before the window is made.
struct TInstallPlatform {
    TInternetState* internet = nullptr; // null: the system's routing table
    TProgramStarter* starter = nullptr; // null: posix_spawn (wine for Windows programs)
};
TInstallPlatform& fInstallPlatform();

class TFormInsDownload final {
  public:
    // window: owns the widgets and is what the messages are centred over. Nav: the window's trail.
    TFormInsDownload(QWidget* window, TInstallWidgets widgets, std::function<void()> close,
                     TInstallInputs inputs, std::string& Nav);
    ~TFormInsDownload();
    TFormInsDownload(const TFormInsDownload&) = delete;
    TFormInsDownload& operator=(const TFormInsDownload&) = delete;

    void bbImportClick() { sequence_->bbImportClick(); }
    // Before the window sends its report and removes the work folder.
    void pCancel() { sequence_->pCancel(); }
    TInstallState fState() const { return sequence_->fState(); }
    TInstallLock* fInstallLock() const { return sequence_->fInstallLock(); }
    bool fCanClose() const { return sequence_->fCanClose(); }

  private:
    std::unique_ptr<TMessages> messages_;
    std::unique_ptr<TInternetState> ownInternet_;
    std::unique_ptr<TProgramStarter> ownStarter_;
    TInstallWindowView view_;
    TQtStepRunner runner_;
    std::unique_ptr<TInstallSequence> sequence_;
};

} // namespace qel
