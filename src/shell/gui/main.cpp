// Program entry: either the main window (interactive or hidden run), from the window module, or,
// for a hidden run when no display can be opened, the refresh alone with messages on standard
// error. The exit code is always 0.
#include "common/Windows1250.h"
#include "install/WorkFolder.h"
#include "platform/Display.h"
#include "shell/Folders.h"
#include "shell/HiddenRun.h"
#include "shell/StderrMessages.h"
#include "shell/gui/InstanceStart.h"
#include "shell/gui/ProcessFormats.h"
#include "shell/gui/WindowModule.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

// A display is named, or the environment chooses Qt's platform (offscreen, a framebuffer).
bool fDisplayNamed() {
    return qel::fHasDisplay() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Whether Qt might open a window: as fDisplayNamed, or a platform chosen on the command line.
// Otherwise the window's libraries are not even loaded.
bool fWindowMayOpen(int argc, char* argv[]) {
    if (fDisplayNamed()) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    return false;
}

// Tells why an interactive start shows nothing.
void pNoDisplayReport() {
    if (!fDisplayNamed()) {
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

// The window module's outcome, or nothing when the module beside the program cannot be loaded
// (reported).
std::optional<int> fWindowModuleRun(int argc, char* argv[], bool hiddenRun) {
    const std::filesystem::path folder = std::filesystem::path(qel::fExecutablePath()).parent_path();
    QLibrary module(QString::fromStdString((folder / qel::kWindowModuleName).string()));
    const auto entry = reinterpret_cast<qel::TWindowEntry>(module.resolve(qel::kWindowEntryName));
    if (!entry) {
        std::cerr << "QEL-Aktualizácie: okno programu sa nepodarilo načítať: "
                  << module.errorString().toStdString() << '\n';
        return std::nullopt;
    }
    // The module stays loaded: its Qt libraries keep state until the process ends.
    return entry(argc, argv, hiddenRun ? 1 : 0);
}

int fHeadlessHiddenRun(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    qel::pProcessFormatsFix();
    const std::unique_ptr<qel::TSingleInstance> instance = qel::fInstanceStart();
    if (!instance) return 0;
    const qel::TFolders folders = qel::fFoldersDetermine(qel::fExecutablePath(), std::getenv("QELUPD_HOME"));
    // What an abnormal end left in the work folder may fill the disk the refresh writes to.
    if (const qel::TLeftoversCleanUp cleanUp = qel::fWorkFolderLeftoversRemove(folders.programFolder);
        cleanUp.outcome == qel::TLeftoversOutcome::NotRemoved)
        std::cerr << "QEL-Aktualizácie: " << cleanUp.error << '\n';
    qel::TStderrMessages messages;
    qel::pHiddenRun(folders, messages);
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
        if (fWindowMayOpen(argc, argv)) {
            const std::optional<int> outcome = fWindowModuleRun(argc, argv, hiddenRun);
            if (outcome == qel::kWindowRan) return 0;
            // A hidden run does its job without the window; an interactive start says why it shows
            // nothing (the module said so itself when it could not be loaded).
            if (!outcome && !hiddenRun) return 0;
        }
        if (hiddenRun) return fHeadlessHiddenRun(argc, argv);
        pNoDisplayReport();
    } catch (const std::exception& e) {
        std::cerr << "QEL-Aktualizácie: " << e.what() << '\n';
    }
    return 0;
}
