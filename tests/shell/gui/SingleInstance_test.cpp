// The single-instance objects inside one process: names, the raise request, the held lock.
#include "shell/gui/SingleInstance.h"
#include "support/TempDir.h"

#include <QLockFile>
#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using TOutcome = TSingleInstance::TOutcome;

class TSingleInstanceTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        // Lock files and sockets of these tests stay in a folder of their own.
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir_.path().string()));
    }

    void namesFollowUserAndProgramFolder() {
        const QString plain = fInstanceName(nullptr);
        QVERIFY(plain.startsWith(QStringLiteral("Qel-Akt-")));
        QCOMPARE(fInstanceName(""), plain);
        const std::string folder = dir_.folder();
        const QString home = fInstanceName(folder.c_str());
        QVERIFY(home.startsWith(plain + QLatin1Char('-')));
        QCOMPARE(fInstanceName((dir_.path().string() + "//").c_str()), home);
        QVERIFY(fInstanceName("/some/other/folder") != home);
        QCOMPARE(fInstanceLockPath(home), QString::fromStdString(dir_.path().string()) + QLatin1Char('/') +
                                              home + QStringLiteral(".lock"));
    }

    void secondStartRaisesTheFirst() {
        const QString name = QStringLiteral("Qel-Akt-test-raise-%1").arg(QCoreApplication::applicationPid());
        TSingleInstance first(name);
        QCOMPARE(first.fStart(), TOutcome::First);
        QSignalSpy raised(&first, &TSingleInstance::raiseRequested);
        TSingleInstance second(name);
        QCOMPARE(second.fStart(), TOutcome::OtherRaised);
        QVERIFY(raised.wait(5000));
        QCOMPARE(raised.count(), 1);
    }

    void heldLockWithoutServerEndsTheStart() {
        const QString name = QStringLiteral("Qel-Akt-test-lock-%1").arg(QCoreApplication::applicationPid());
        QLockFile held(fInstanceLockPath(name));
        QVERIFY(held.tryLock(0));
        TSingleInstance start(name);
        QCOMPARE(start.fStart(), TOutcome::OtherStarting);
        held.unlock();
        TSingleInstance later(name);
        QCOMPARE(later.fStart(), TOutcome::First);
    }

  private:
    test::TTempDir dir_;
};

QTEST_MAIN(TSingleInstanceTest)
#include "SingleInstance_test.moc"
