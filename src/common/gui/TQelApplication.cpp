/*
 * Catches exceptions around a handler's work, or at the latest in notify, and shows their text
 * through the message port.
 */
#include "common/gui/TQelApplication.h"

#include <exception>

namespace qel {

namespace {

// Reports the exception being handled.
void pCurrentErrorReport() {
    try {
        // Valid only while a catch block is running: with no exception being handled, the rethrow
        // ends the program.
        throw;
    } catch (const std::exception& e) {
        pErrorReport(e.what());
    } catch (...) {
        pErrorReport("Neočakávaná chyba programu.");
    }
}

} // namespace

void pErrorReport(const std::string& text) {
    const auto* app = qobject_cast<const TQelApplication*>(QCoreApplication::instance());
    const TMessagesMaker maker = app ? app->messagesMaker : fQtMessagesMaker();
    maker(QApplication::activeWindow())->pError(text);
}

bool pErrorsReported(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        pCurrentErrorReport();
        return false;
    }
}

bool TQelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Counted first, since a modal report box can run further events through here.
        ++escapedErrors_;
        pCurrentErrorReport();
    }
    return false;
}

} // namespace qel
