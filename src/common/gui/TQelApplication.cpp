#include "common/gui/TQelApplication.h"

#include "common/gui/MessageDlg.h"

#include <exception>

namespace qel {

namespace {

// Reports the exception being handled.
void pCurrentErrorReport() {
    try {
        throw;
    } catch (const std::exception& e) {
        pErrorReport(e.what());
    } catch (...) {
        pErrorReport("Neočakávaná chyba programu.");
    }
}

} // namespace

void pErrorReport(const std::string& text) {
    fMessageDlgCenter(QApplication::activeWindow(), text, TMsgKind::Error, {TMsgButton::Ok});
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
        ++escapedErrors_;
        pCurrentErrorReport();
    }
    return false;
}

} // namespace qel
