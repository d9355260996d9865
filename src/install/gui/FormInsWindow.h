#pragma once
// How the main window runs the installation window: a factory makes one window for one update, the
// main window fills in its input fields, shows it modally, reads its result and destroys it. Tests
// replace the factory to see the handed values and to answer with a result.
#include "install/FormInsArgs.h"
#include "platform/ShellOpener.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace qel {

class TInternetState;
class TMessages;
class TProgramStarter;

// What the installation window reaches outside itself: the machine's services and the user.
// Null: the real ones. Owned by whoever makes the factory, for as long as windows are made.
struct TInstallPlatform {
    TInternetState* internet = nullptr; // null: the system's routing table
    TProgramStarter* starter = nullptr; // null: posix_spawn (wine for Windows programs)
    TMessages* messages = nullptr;      // null: message boxes centred over the window
};

class TFormInsWindow {
  public:
    virtual ~TFormInsWindow() = default;

    // Shows the window modally with the input fields x; returns once it has closed.
    virtual void pShowModal() = 0;

    TFormInsArgs x;
    TFormInsProcess process;
    // Where clicked links of the notes go; null: the desktop. Owned by the caller.
    TShellOpener* shellOpener = nullptr;
    // Outcome text of the installation report; empty when no report was sent, and until the report
    // has ended: the window closes without waiting for the server.
    std::string yOdoRes;
    // Gets yOdoRes once the report has ended, on the window's thread: also after the window has been
    // destroyed, as long as the window's owner lives.
    std::function<void(const std::string& yOdoRes)> onReportEnd;
};

// owner: the main window, which the installation window belongs to while it exists.
using TFormInsFactory = std::function<std::unique_ptr<TFormInsWindow>(QWidget* owner)>;

// The program's installation window, TfFormIns, on the given platform.
TFormInsFactory fFormInsDefaultFactory(TInstallPlatform platform = {});

} // namespace qel
