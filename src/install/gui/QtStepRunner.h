#pragma once
// The installation sequence's steps on a worker thread of Qt's pool, their results and progress
// handed back to the window's thread through its event loop.
#include "install/StepRunner.h"

#include <QFutureWatcher>
#include <QObject>

#include <functional>

namespace qel {

class TQtStepRunner final : public QObject, public TStepRunner {
    Q_OBJECT
  public:
    explicit TQtStepRunner(QObject* parent = nullptr);
    // Stops first: no work outlives the runner.
    ~TQtStepRunner() override;

    void pRun(std::function<void()> work, std::function<void()> done) override;
    void pPost(std::function<void()> job) override;
    void pStop() override;

  private:
    QFutureWatcher<void> watcher_;
    std::function<void()> done_;
    bool stopped_ = false;
};

} // namespace qel
