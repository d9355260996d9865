/*
 * Turns off a button's auto-default and gives it an event filter that turns a plain Return or
 * Enter key press into a click.
 */
#include "common/gui/ButtonKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace qel {

namespace {

class TReturnPress final : public QObject {
  public:
    explicit TReturnPress(QPushButton& button) : QObject(&button), button_(button) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &button_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, so that flag is ignored; Ctrl+Return
        // still passes through.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)) return false;
        button_.click();
        return true;
    }

  private:
    QPushButton& button_;
};

} // namespace

void pReturnPressesButton(QPushButton& button) {
    // Not auto-default: a dialog would make such a button its default when it is shown.
    button.setAutoDefault(false);
    // The filter is the button's child and is deleted with it.
    button.installEventFilter(new TReturnPress(button));
}

} // namespace qel
