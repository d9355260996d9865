#pragma once
// Modal message boxes with the captions and button labels of the user interface, centred over a
// window, and the message port that shows the core's messages with them.
#include "common/Messages.h"

#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <string>

namespace qel {

// Top-left corner of a box of the given size centred over an area: each halving truncates toward
// zero, so a box wider than the area sticks out equally on both sides.
QPoint fCenteredTopLeft(const QRect& area, const QSize& box);

// The area a box is centred over: the client area of the widget in screen coordinates, or the
// screen (the primary one) when there is no widget.
QRect fCentringArea(const QWidget* over);

// A message box that places itself centred over a widget (or the screen) once it knows its size.
class TMessageBox final : public QMessageBox {
    Q_OBJECT
  public:
    explicit TMessageBox(QWidget* parent = nullptr) : QMessageBox(parent) {}
    void pCentreOverSet(QWidget* over) { over_ = over; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPointer<QWidget> over_;
};

// Builds the box: icon and caption of its kind, the text as plain text with each \r (or \r\n) as a
// line break and cut to a readable size (fShownText), the buttons with their labels. The caller
// shows it.
TMessageBox* fMessageBoxCreate(const std::string& text, TMsgKind kind, TMsgButtons buttons,
                               QWidget* parent = nullptr);
// The button of a box built by fMessageBoxCreate that the user pressed; None when the box was
// closed otherwise and it offers no button for that.
TMsgButton fMessageBoxAnswer(const QMessageBox& box);

// Shows the box modally, centred over `over` (over the screen when null), and returns the answer.
TMsgButton fMessageDlgCenter(QWidget* over, const std::string& text, TMsgKind kind, TMsgButtons buttons);

// The message port answered with centred message boxes.
class TQtMessages final : public TMessages {
  public:
    // over: the window to centre over; null centres on the screen.
    explicit TQtMessages(QWidget* over = nullptr) : over_(over) {}
    TMsgButton fShow(TMsgKind kind, const std::string& text, TMsgButtons buttons) override;

  private:
    QPointer<QWidget> over_;
};

// Makes the message port of a window whose boxes are centred over `over` (over the screen when
// null). Windows take one instead of showing boxes themselves, so tests answer them through a
// recording port.
using TMessagesMaker = std::function<std::unique_ptr<TMessages>(QWidget* over)>;

// The maker of the program: ports answered with centred message boxes (TQtMessages).
TMessagesMaker fQtMessagesMaker();

} // namespace qel
