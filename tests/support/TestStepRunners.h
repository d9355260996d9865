#pragma once
// Step runners for tests of the installation sequence: one that runs every step in place, and one
// with a real worker thread whose results wait in a queue until the test, as the window's thread,
// takes them.
#include "install/StepRunner.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qel::test {

class TInPlaceRunner final : public TStepRunner {
  public:
    void pRun(std::function<void()> work, std::function<void()> done) override;
    void pPost(std::function<void()> job) override;
    void pStop() override { stopped_ = true; }

  private:
    bool stopped_ = false;
};

class TThreadRunner final : public TStepRunner {
  public:
    ~TThreadRunner() override;
    void pRun(std::function<void()> work, std::function<void()> done) override;
    void pPost(std::function<void()> job) override;
    void pStop() override;

    // As the window's thread: runs the queued jobs until no work runs and none is queued, or until
    // limit has passed; false then.
    bool fSettle(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Whether work is running now.
    bool fWorking();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    bool working_ = false;
    bool stopped_ = false;
    std::thread worker_;
};

} // namespace qel::test
