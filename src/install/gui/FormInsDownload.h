#pragma once
// The installation button of the installation window: the sequence, its worker and the window's
// widgets put together. The window makes one for its first press and cancels it when it closes.
#include "install/InstallSequence.h"
#include "install/gui/FormInsWindow.h"
#include "install/gui/InstallWindowView.h"
#include "install/gui/QtStepRunner.h"

#include <memory>
#include <string>

namespace qel::test {
struct TInstallSequenceProbe;
}

namespace qel {

class TFormInsDownload final {
  public:
    // Nav: the window's trail. messages: the window's port; the platform's null services are made here.
    TFormInsDownload(TInstallWidgets widgets, std::function<void()> close, TInstallInputs inputs,
                     std::string& Nav, const TInstallPlatform& platform, TMessages& messages);
    ~TFormInsDownload();
    TFormInsDownload(const TFormInsDownload&) = delete;
    TFormInsDownload& operator=(const TFormInsDownload&) = delete;

    void bbImportClick() { sequence_->bbImportClick(); }
    // Before the window sends its report and removes the work folder.
    void pCancel() { sequence_->pCancel(); }
    bool fSetupRunsOn() const { return sequence_->fSetupRunsOn(); }
    TInstallLock* fInstallLock() const { return sequence_->fInstallLock(); }
    bool fCanClose() const { return sequence_->fCanClose(); }

  private:
    friend struct test::TInstallSequenceProbe;

    std::unique_ptr<TInternetState> ownInternet_;
    std::unique_ptr<TProgramStarter> ownStarter_;
    TInstallWindowView view_;
    TQtStepRunner runner_;
    std::unique_ptr<TInstallSequence> sequence_;
};

} // namespace qel
