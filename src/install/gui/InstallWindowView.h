#pragma once
// The installation sequence shown in the widgets of the installation window.
#include "install/InstallSequence.h"

#include <QPointer>

#include <functional>

class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;

namespace qel {

struct TInstallWidgets {
    QWidget* window = nullptr;       // disabled while the package is unpacked
    QLabel* statusLine = nullptr;    // panel 0 of the status bar
    QStatusBar* statusBar = nullptr; // carries the hint (its tool tip, shown by pPlainToolTips)
    QProgressBar* gauge = nullptr;
};

class TInstallWindowView final : public TInstallView {
  public:
    // close: closes the window (report, then removal of the work folder).
    TInstallWindowView(TInstallWidgets widgets, std::function<void()> close);
    // A window closed while busy gives the cursor back.
    ~TInstallWindowView() override;
    TInstallWindowView(const TInstallWindowView&) = delete;
    TInstallWindowView& operator=(const TInstallWindowView&) = delete;

    void pStatusLine(const std::string& text) override;
    void pStatusHint(const std::string& text) override;
    void pGaugeZero() override;
    void pGaugeProgress(int position, int maximum) override;
    void pGaugeVisible() override;
    void pBusy(bool busy) override;
    void pClose() override;

  private:
    QPointer<QWidget> window_;
    QPointer<QLabel> statusLine_;
    QPointer<QStatusBar> statusBar_;
    QPointer<QProgressBar> gauge_;
    std::function<void()> close_;
    bool busy_ = false;
};

} // namespace qel
