/*
 * Runs a step's work and its done callback either at once in the caller's thread, or with the work
 * on a worker thread and the callback held in a queue. In the threaded case pRun starts the
 * worker, which queues done when the work ends, and fSettle runs queued jobs on the thread that
 * calls it. The mutex guards the queue and both flags but not the thread object, so pRun and pStop
 * belong on one thread.
 */
#include "support/TestStepRunners.h"

#include <stdexcept>
#include <utility>

namespace qel::test {

void TInPlaceRunner::pRun(std::function<void()> work, std::function<void()> done) {
    if (stopped_) return;
    work();
    // Checked again because the work itself may have called pStop.
    if (!stopped_) done();
}

void TInPlaceRunner::pPost(std::function<void()> job) {
    if (!stopped_) job();
}

TThreadRunner::~TThreadRunner() {
    if (worker_.joinable()) worker_.join();
}

void TThreadRunner::pRun(std::function<void()> work, std::function<void()> done) {
    // Assigning to a std::thread that is still joinable ends the program, so the previous worker
    // is joined first, and outside the lock it needs to finish.
    if (worker_.joinable()) worker_.join();
    {
        const std::lock_guard lock(mutex_);
        // Stopped for good: as the window's runner, nothing starts any more.
        if (stopped_) return;
        if (working_) throw std::logic_error("a second step ran while one was running");
        working_ = true;
    }
    worker_ = std::thread([this, work = std::move(work), done = std::move(done)]() mutable {
        work();
        const std::lock_guard lock(mutex_);
        // Queued under the same lock that clears working_, so fSettle cannot find the runner idle
        // while done is still missing.
        queue_.push_back(std::move(done));
        working_ = false;
        changed_.notify_all();
    });
}

void TThreadRunner::pPost(std::function<void()> job) {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    changed_.notify_all();
}

void TThreadRunner::pStop() {
    // Joined before locking, since the worker takes the mutex at its end; clearing the queue
    // afterwards also drops that worker's done.
    if (worker_.joinable()) worker_.join();
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    queue_.clear();
}

bool TThreadRunner::fWorking() {
    const std::lock_guard lock(mutex_);
    return working_;
}

bool TThreadRunner::fSettle(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopped_) return true;
        if (!queue_.empty()) {
            std::function<void()> job = std::move(queue_.front());
            queue_.pop_front();
            // The job may call pRun or pPost, which lock this same non-recursive mutex.
            lock.unlock();
            job(); // may start the next step
            lock.lock();
            continue;
        }
        if (!working_) return true;
        if (changed_.wait_until(lock, until) == std::cv_status::timeout) return false;
    }
}

} // namespace qel::test
