#pragma once
// The application object of the program: an error that escapes an event handler of any window is
// shown in an error box with its text, and the program goes on instead of ending.
#include <QApplication>

namespace qel {

class TQelApplication final : public QApplication {
    Q_OBJECT
  public:
    TQelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Delivers the event; an exception from its handler is reported and the event counts as not
    // handled.
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace qel
