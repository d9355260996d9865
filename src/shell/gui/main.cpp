// Program entry: the single-instance rule, then either the main window (interactive or hidden run)
// or, for a hidden run when no display can be opened, the refresh alone with messages on standard
// error.
// The exit code is always 0.
#include "catalogue/Windows1250.h"
#include "common/gui/MessageDlg.h"
#include "common/gui/TQelApplication.h"
#include "platform/Display.h"
#include "platform/RuntimeFolder.h"
#include "platform/gui/DisplayProbe.h"
#include "shell/Folders.h"
#include "shell/HiddenRun.h"
#include "shell/StderrMessages.h"
#include "shell/gui/ProcessFormats.h"
#include "shell/gui/SingleInstance.h"
#include "shell/gui/TfUpdMain.h"
#include "ui/TfData.h"

#include <QCoreApplication>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Tells why an interactive start shows nothing.
void pNoDisplayReport() {
    if (!qel::fHasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::cerr << "QEL-Aktualizácie: chýba grafické prostredie (nie je nastavené DISPLAY ani "
                     "WAYLAND_DISPLAY). Okno programu sa nedá zobraziť; skryté spustenie s argumentom "
                     "beží aj bez neho.\n";
        return;
    }
    std::cerr << "QEL-Aktualizácie: grafické prostredie sa nepodarilo otvoriť";
    const char* separator = " (";
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char* value = std::getenv(name); value && *value) {
            std::cerr << separator << name << '=' << value;
            separator = ", ";
        }
    }
    std::cerr << "). Okno programu sa nedá zobraziť; skryté spustenie s argumentom beží aj bez neho.\n";
}

// The single-instance rule for the program folder of this start; null when this start must end.
std::unique_ptr<qel::TSingleInstance> fInstanceStart() {
    std::string error;
    const std::string runtimeFolder = qel::fRuntimeFolder(error);
    if (runtimeFolder.empty()) {
        std::cerr << "QEL-Aktualizácie: program sa nespustil, chýba súkromný priečinok pre jeho zámok: "
                  << error << '\n';
        return nullptr;
    }
    const qel::TFolders folders = qel::fFoldersDetermine(qel::fExecutablePath(), std::getenv("QELUPD_HOME"));
    auto instance = std::make_unique<qel::TSingleInstance>(QString::fromStdString(runtimeFolder),
                                                           qel::fInstanceName(folders.programFolder));
    if (instance->fStart() != qel::TSingleInstance::TOutcome::First) return nullptr;
    return instance;
}

int fWindowRun(int argc, char* argv[], bool hiddenRun) {
    qel::TQelApplication app(argc, argv);
    // The application's own title. Not the display name: Qt would append that to every window and
    // message-box caption, and those must read exactly "QEL-Aktualizácie", "Chyba", ...
    QApplication::setApplicationName(QStringLiteral("QEL - Aktualizácie"));
    qel::pProcessFormatsFix();
    const std::unique_ptr<qel::TSingleInstance> instance = fInstanceStart();
    if (!instance) return 0;

    qel::TfData data;
    std::unique_ptr<qel::TfUpdMain> window;
    try {
        window = std::make_unique<qel::TfUpdMain>(data, hiddenRun);
    } catch (const std::exception& e) {
        // Folders or settings could not be determined: say so where the user looks.
        qel::fMessageDlgCenter(nullptr, std::string("POZOR ! Program sa nepodarilo spustiť!\r\r") + e.what(),
                               qel::TMsgKind::Error, {qel::TMsgButton::Ok});
        return 0;
    }
    QObject::connect(instance.get(), &qel::TSingleInstance::raiseRequested, window.get(), [&window] {
        std::cerr << "QEL-Aktualizácie: ďalšie spustenie programu si vyžiadalo jeho okno\n";
        window->pRaiseRequested();
    });
    window->show();
    app.exec();
    return 0;
}

int fHeadlessHiddenRun(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    qel::pProcessFormatsFix();
    const std::unique_ptr<qel::TSingleInstance> instance = fInstanceStart();
    if (!instance) return 0;
    qel::TStderrMessages messages;
    qel::pHiddenRun(qel::fFoldersDetermine(qel::fExecutablePath(), std::getenv("QELUPD_HOME")), messages);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Any non-empty first argument selects the hidden run; an empty one ("") does not.
    const bool hiddenRun = argc > 1 && argv[1] && argv[1][0] != '\0';
    // libxml2's table of encoding handlers is process-wide and not guarded: register ours before
    // anything could parse on another thread.
    qel::pWindows1250Register();
    try {
        // Qt ends the process when it cannot open the display it chose: try that first, so that a
        // hidden run always does its job and the exit code stays 0.
        if (qel::fDisplayOpens(argc, argv)) return fWindowRun(argc, argv, hiddenRun);
        if (hiddenRun) return fHeadlessHiddenRun(argc, argv);
        pNoDisplayReport();
    } catch (const std::exception& e) {
        std::cerr << "QEL-Aktualizácie: " << e.what() << '\n';
    }
    return 0;
}
