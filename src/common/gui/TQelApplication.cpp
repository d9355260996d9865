#include "common/gui/TQelApplication.h"

#include "common/gui/MessageDlg.h"

#include <exception>
#include <string>

namespace qel {

namespace {

void pErrorReport(const std::string& text) {
    fMessageDlgCenter(QApplication::activeWindow(), text, TMsgKind::Error, {TMsgButton::Ok});
}

} // namespace

bool TQelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        pErrorReport(e.what());
    } catch (...) {
        pErrorReport("Neočakávaná chyba programu.");
    }
    return false;
}

} // namespace qel
