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

class TFormInsWindow {
  public:
    virtual ~TFormInsWindow() = default;

    // Shows the window modally with the input fields x; returns once it has closed.
    virtual void pShowModal() = 0;

    TFormInsArgs x;
    TFormInsProcess process;
    // Where clicked links of the notes go; null: the desktop. Owned by the caller.
    TShellOpener* shellOpener = nullptr;
    // Outcome text of the installation report; empty when no report was sent.
    std::string yOdoRes;
};

// owner: the main window, which the installation window belongs to while it exists.
using TFormInsFactory = std::function<std::unique_ptr<TFormInsWindow>(QWidget* owner)>;

// The program's installation window, TfFormIns.
TFormInsFactory fFormInsDefaultFactory();

} // namespace qel
