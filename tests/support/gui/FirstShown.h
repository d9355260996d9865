#pragma once
// Acts on the first window of one type that is shown while it lives. The showing queues the act,
// which the window's own (modal) event loop then runs: the window stands placed and waiting when it
// is acted on, and nothing polls for it.
#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <functional>

namespace qel::test {

template <class TWindow> class TFirstShown final : public QObject {
  public:
    explicit TFirstShown(std::function<void(TWindow&)> act) : act_(std::move(act)) {
        qApp->installEventFilter(this);
    }
    ~TFirstShown() override { qApp->removeEventFilter(this); }
    // How many windows it acted on: 0 or 1.
    int opened = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<TWindow*>(watched);
        if (window && event->type() == QEvent::Show && opened == 0) {
            ++opened;
            QMetaObject::invokeMethod(
                this,
                [this, guarded = QPointer<TWindow>(window)] {
                    if (guarded) act_(*guarded);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    std::function<void(TWindow&)> act_;
};

} // namespace qel::test
