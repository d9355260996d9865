/*
 * Shows the installation sequence's state in the window's widgets, skipping any that is null or
 * already deleted, and remembers only whether it is busy.
 */
#include "install/gui/InstallWindowView.h"

#include "common/gui/PlainText.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include <utility>

namespace qel {

TInstallWindowView::TInstallWindowView(TInstallWidgets widgets, std::function<void()> close)
    : window_(widgets.window), statusLine_(widgets.statusLine), statusBar_(widgets.statusBar),
      gauge_(widgets.gauge), close_(std::move(close)) {}

TInstallWindowView::~TInstallWindowView() {
    if (busy_) QApplication::restoreOverrideCursor();
}

void TInstallWindowView::pStatusLine(const std::string& text) {
    if (statusLine_) pPlainTextSet(*statusLine_, QString::fromStdString(text));
}

void TInstallWindowView::pStatusHint(const std::string& text) {
    if (statusBar_) statusBar_->setToolTip(QString::fromStdString(text));
}

void TInstallWindowView::pGaugeZero() {
    if (gauge_) gauge_->setValue(0);
}

void TInstallWindowView::pGaugeProgress(int position, int maximum) {
    if (!gauge_) return;
    // The maximum goes first: QProgressBar ignores a value outside its range, so position 80 of
    // 100 would be lost on a gauge still ending at 50.
    gauge_->setMaximum(maximum);
    gauge_->setValue(position);
}

void TInstallWindowView::pGaugeVisible() {
    if (gauge_) gauge_->setVisible(true);
}

void TInstallWindowView::pBusy(bool busy) {
    // Qt stacks override cursors, so a repeated true would push a second one that a single false,
    // or the destructor, could not take off.
    if (busy == busy_) return;
    busy_ = busy;
    if (window_) window_->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TInstallWindowView::pClose() {
    if (close_) close_();
}

} // namespace qel
