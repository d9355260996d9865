// The worker of the installation sequence: work off the window's thread, done and progress back on
// it, and nothing of a step after the runner stopped.
#include "install/gui/QtStepRunner.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace qel;

// Both tests play the window's part: the runner is created on the test's thread, and what the
// worker queues can run there only when the test turns the event loop.
class QtStepRunnerTest : public QObject {
    Q_OBJECT
  private slots:
    void workRunsAwayAndDoneAndPostsComeBackInOrder();
    void stopWaitsForTheWorkAndDropsWhatWouldFollow();
};

void QtStepRunnerTest::workRunsAwayAndDoneAndPostsComeBackInOrder() {
    TQtStepRunner runner;
    QThread* const window = QThread::currentThread();
    QThread* workThread = nullptr;
    // Plain variables suffice here: the callbacks that touch them are expected on this thread,
    // which allOnWindow checks.
    std::vector<int> order;
    bool allOnWindow = true;
    bool finished = false;
    runner.pRun(
        [&] {
            workThread = QThread::currentThread();
            // The index is captured by copy, since the loop has moved on by the time a post runs.
            for (int i = 1; i <= 3; ++i)
                runner.pPost([&, i] {
                    allOnWindow = allOnWindow && QThread::currentThread() == window;
                    order.push_back(i);
                });
        },
        [&] {
            allOnWindow = allOnWindow && QThread::currentThread() == window;
            // 0 marks done, so 1, 2, 3, 0 proves that it came after the posts.
            order.push_back(0);
            finished = true;
        });
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    QVERIFY(workThread != nullptr);
    QVERIFY(workThread != window);
    QVERIFY(allOnWindow);
    QCOMPARE(order, (std::vector<int>{1, 2, 3, 0}));
}

void QtStepRunnerTest::stopWaitsForTheWorkAndDropsWhatWouldFollow() {
    std::atomic<bool> release{false};
    std::atomic<bool> workEnded{false};
    bool followed = false;
    {
        TQtStepRunner runner;
        runner.pRun(
            [&] {
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Posted when the stop is normally already waiting, so it must be dropped although
                // the work itself completes.
                runner.pPost([&] { followed = true; });
                workEnded = true;
            },
            [&] { followed = true; });
        // pStop blocks this thread until the work ends, so another thread has to release it.
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release = true;
        });
        runner.pStop();
        QVERIFY(workEnded);
        releaser.join();
        // Turned once with the runner alive and once after its destruction, so a late callback
        // would show in either case.
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    QVERIFY(!followed);
}

QTEST_MAIN(QtStepRunnerTest)
#include "QtStepRunner_test.moc"
