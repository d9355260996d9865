#pragma once
// Answers the real message boxes a test provokes: a timer looks for the active modal QMessageBox,
// writes down what it shows and clicks the button with the given label.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace qel::test {

struct TSeenBox {
    QString title;
    QString text;
    QStringList buttons; // labels in the order the box shows them
    QPoint position;
    QSize size;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Each box that appears is recorded in `seen` and answered with the next label of `answers`
// (a box for which no label is left stays open). Stops once every answer has been given, or after
// timeoutMs.
class TBoxAnswerer {
  public:
    explicit TBoxAnswerer(QStringList answers, int timeoutMs = 10000) : answers_(std::move(answers)) {
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(20);
        QObject::connect(timer_.get(), &QTimer::timeout, [this, left = timeoutMs / 20]() mutable {
            if (--left < 0 || answers_.isEmpty()) {
                timer_->stop();
                return;
            }
            pAnswer();
        });
        timer_->start();
    }

    QList<TSeenBox> seen;

  private:
    void pAnswer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last_) return;
        TSeenBox s{box->windowTitle(), box->text(), {}, box->pos(), box->size(), box->icon()};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            s.buttons << b->text();
            if (b->text() == answers_.first()) chosen = b;
        }
        seen << s;
        last_ = box;
        if (!chosen) return;
        answers_.removeFirst();
        chosen->click();
    }

    QStringList answers_;
    std::unique_ptr<QTimer> timer_;
    QPointer<QMessageBox> last_;
};

} // namespace qel::test
