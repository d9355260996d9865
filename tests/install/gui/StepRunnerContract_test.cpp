// The contract of a step runner, run through the window's runner and through the test runner that
// stands in for it in the sequence's tests: work away from the caller's thread; posts and done back
// on it, in order; a step started from done; after pStop nothing of a step runs, then or later, and
// no step starts any more.
#include "install/gui/QtStepRunner.h"
#include "support/TestStepRunners.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace qel {
namespace {

// How a test acts as the window's thread of each runner.
template <typename Runner> struct TWindowThread;

template <> struct TWindowThread<test::TThreadRunner> {
    // Hands over what the runner queued until until() holds; false after 20 s.
    static bool fUntil(test::TThreadRunner& runner, const std::function<bool()>& until) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!until() && std::chrono::steady_clock::now() < limit)
            runner.fSettle(std::chrono::milliseconds(100));
        return until();
    }
    // Hands over whatever is queued now.
    static void pFlush(test::TThreadRunner& runner) { runner.fSettle(std::chrono::milliseconds(0)); }
};

template <> struct TWindowThread<TQtStepRunner> {
    static bool fUntil(TQtStepRunner&, const std::function<bool()>& until) {
        return QTest::qWaitFor(until, 20000);
    }
    static void pFlush(TQtStepRunner&) { QCoreApplication::processEvents(); }
};

template <typename Runner> class StepRunnerContract : public ::testing::Test {
  protected:
    bool fUntil(const std::function<bool()>& until) { return TWindowThread<Runner>::fUntil(runner, until); }
    void pFlush() { TWindowThread<Runner>::pFlush(runner); }

    Runner runner;
};

using TRunners = ::testing::Types<test::TThreadRunner, TQtStepRunner>;
TYPED_TEST_SUITE(StepRunnerContract, TRunners);

TYPED_TEST(StepRunnerContract, WorkRunsAwayThenPostsAndDoneComeBackInOrder) {
    const std::thread::id window = std::this_thread::get_id();
    std::atomic<bool> workAway{false};
    std::vector<int> order;
    bool allOnWindow = true;
    this->runner.pRun(
        [&] {
            workAway = std::this_thread::get_id() != window;
            for (int i = 1; i <= 3; ++i)
                this->runner.pPost([&, i] {
                    allOnWindow = allOnWindow && std::this_thread::get_id() == window;
                    order.push_back(i);
                });
        },
        [&] {
            allOnWindow = allOnWindow && std::this_thread::get_id() == window;
            order.push_back(0);
        });
    ASSERT_TRUE(this->fUntil([&] { return order.size() == 4; }));
    EXPECT_TRUE(workAway);
    EXPECT_TRUE(allOnWindow);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 0}));
}

TYPED_TEST(StepRunnerContract, DoneStartsTheNextStep) {
    std::vector<int> steps;
    this->runner.pRun([] {},
                      [&] {
                          steps.push_back(1);
                          this->runner.pRun([] {}, [&] { steps.push_back(2); });
                      });
    ASSERT_TRUE(this->fUntil([&] { return steps.size() == 2; }));
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TYPED_TEST(StepRunnerContract, StopWaitsForTheWorkAndDropsWhatWouldFollow) {
    std::atomic<bool> release{false};
    std::atomic<bool> workEnded{false};
    bool followed = false;
    this->runner.pRun(
        [&] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            this->runner.pPost([&] { followed = true; });
            workEnded = true;
        },
        [&] { followed = true; });
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    this->runner.pStop();
    EXPECT_TRUE(workEnded);
    releaser.join();
    this->pFlush();
    EXPECT_FALSE(followed);
}

TYPED_TEST(StepRunnerContract, NothingStartsAfterStop) {
    this->runner.pStop();
    std::atomic<bool> worked{false};
    bool done = false;
    this->runner.pRun([&] { worked = true; }, [&] { done = true; });
    // A second stop waits for any work that did start.
    this->runner.pStop();
    this->pFlush();
    EXPECT_FALSE(worked);
    EXPECT_FALSE(done);
}

} // namespace
} // namespace qel

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
