/*
 * Work runs on a pool thread, and the watcher reports its end on this object's thread. Stopping
 * sets a flag that finished handlers and queued jobs check before calling anything.
 */
#include "install/gui/QtStepRunner.h"

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace qel {

TQtStepRunner::TQtStepRunner(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcher<void>::finished, this, [this] {
        // Emptied before the call, since done may start the next pRun, which stores its own
        // callback here.
        std::function<void()> done = std::move(done_);
        done_ = nullptr;
        if (!stopped_ && done) done();
    });
}

TQtStepRunner::~TQtStepRunner() {
    pStop();
}

void TQtStepRunner::pRun(std::function<void()> work, std::function<void()> done) {
    if (stopped_) return;
    done_ = std::move(done);
    watcher_.setFuture(QtConcurrent::run(std::move(work)));
}

void TQtStepRunner::pPost(std::function<void()> job) {
    // Queued to this object's thread; dropped by Qt if the runner is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, job = std::move(job)] {
            if (!stopped_) job();
        },
        Qt::QueuedConnection);
}

void TQtStepRunner::pStop() {
    stopped_ = true;
    done_ = nullptr;
    // Blocks until running work has ended by itself.
    watcher_.waitForFinished();
}

} // namespace qel
