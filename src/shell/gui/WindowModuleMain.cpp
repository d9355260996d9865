// The window module's entry (see WindowModule.h): probes the display, then runs the main window.
#include "common/gui/TQelApplication.h"
#include "platform/gui/DisplayProbe.h"
#include "shell/gui/InstanceStart.h"
#include "shell/gui/ProcessFormats.h"
#include "shell/gui/TfUpdMain.h"
#include "shell/gui/WindowModule.h"
#include "ui/TfData.h"

#include <QtGlobal>

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <type_traits>

namespace {

void pWindowRun(int argc, char* argv[], bool hiddenRun) {
    qel::TQelApplication app(argc, argv);
    // The application's own title. Not the display name: Qt would append that to every window and
    // message-box caption, and those must read exactly "QEL-Aktualizácie", "Chyba", ...
    QApplication::setApplicationName(QStringLiteral("QEL - Aktualizácie"));
    qel::pProcessFormatsFix();
    const std::unique_ptr<qel::TSingleInstance> instance = qel::fInstanceStart();
    if (!instance) return;

    qel::TfData data;
    std::unique_ptr<qel::TfUpdMain> window;
    try {
        window = std::make_unique<qel::TfUpdMain>(data, hiddenRun);
    } catch (const std::exception& e) {
        // Folders or settings could not be determined: say so where the user looks.
        app.messagesMaker(nullptr)->pError(std::string("POZOR ! Program sa nepodarilo spustiť!\r\r") +
                                           e.what());
        return;
    }
    QObject::connect(instance.get(), &qel::TSingleInstance::raiseRequested, window.get(), [&window] {
        std::cerr << "QEL-Aktualizácie: ďalšie spustenie programu si vyžiadalo jeho okno\n";
        window->pRaiseRequested();
    });
    window->show();
    app.exec();
}

} // namespace

extern "C" Q_DECL_EXPORT int qelWindowRun(int argc, char* argv[], int hiddenRun) {
    static_assert(std::is_same_v<decltype(&qelWindowRun), qel::TWindowEntry>);
    // Qt ends the process when it cannot open the display it chose: try that first, so that a
    // hidden run always does its job and the exit code stays 0.
    if (!qel::fDisplayOpens(argc, argv)) return qel::kWindowNoDisplay;
    // Nothing but the outcome crosses the module's border.
    try {
        pWindowRun(argc, argv, hiddenRun != 0);
    } catch (const std::exception& e) {
        std::cerr << "QEL-Aktualizácie: " << e.what() << '\n';
    }
    return qel::kWindowRan;
}
