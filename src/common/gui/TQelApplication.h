#pragma once
// The application object of the program and its general error report. Every event handler that can
// fail reports its own errors through pErrorsReported, so no exception crosses Qt's event dispatch
// (Qt leaves that undefined); notify only catches what a handler let through, as a last resort.
#include "common/gui/MessageDlg.h"

#include <QApplication>

#include <functional>
#include <string>

namespace qel {

// The general error report: an error box with the error's own text over the active window, through
// the application's message port (the program's boxes outside a TQelApplication).
void pErrorReport(const std::string& text);

// Runs an event handler's work; an error it raises goes to the general error report and ends the
// work there. True when the work ran to its end.
bool pErrorsReported(const std::function<void()>& work);

class TQelApplication final : public QApplication {
    Q_OBJECT
  public:
    TQelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Delivers the event; an exception from its handler is reported and the event counts as not
    // handled.
    bool notify(QObject* receiver, QEvent* event) override;

    // How many exceptions reached notify: each one is a handler that failed to report its own.
    int fEscapedErrors() const { return escapedErrors_; }

    // Makes the port of the general error report; tests put a recording one here.
    TMessagesMaker messagesMaker = fQtMessagesMaker();

  private:
    int escapedErrors_ = 0;
};

} // namespace qel
