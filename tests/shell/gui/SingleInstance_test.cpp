// The single-instance objects inside one process: names, the raise request, the held lock, and a
// request from another user that is never acted on.
#include "shell/gui/SingleInstance.h"
#include "support/TempDir.h"

#include <QLocalServer>
#include <QLockFile>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qel;
using TOutcome = TSingleInstance::TOutcome;

namespace {

// A child process that connects to socketPath as the user nobody, sends a raise request and waits
// for the server to close the connection. Its exit code: 0 closed, 1 could not connect, 2 neither
// closed nor answered.
[[noreturn]] void fFailChild(int code, const char* step) {
    std::perror(step);
    _exit(code);
}

pid_t fRaiseAsAnotherUser(const std::string& socketPath) {
    const pid_t child = fork();
    if (child != 0) return child;
    // Each failing step has its own exit code and says why, so a failure explains itself.
    if (setgid(65534) != 0 || setuid(65534) != 0) fFailChild(11, "setuid");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fFailChild(12, "connect");
    // The server may hang up before the request is even written: that refusal is the expected outcome.
    const ssize_t sent = send(fd, "raise\n", 6, MSG_NOSIGNAL);
    if (sent < 0 && (errno == EPIPE || errno == ECONNRESET)) _exit(0);
    if (sent != 6) fFailChild(13, "write");
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char byte = 0;
    const ssize_t n = read(fd, &byte, 1);
    _exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 2);
}

} // namespace

class TSingleInstanceTest : public QObject {
    Q_OBJECT
  private slots:
    void namesFollowUserAndResolvedProgramFolder() {
        const std::filesystem::path folder = dir_.path() / "UPD";
        std::filesystem::create_directories(folder);
        std::filesystem::create_directory_symlink(folder, dir_.path() / "link");
        const QString name = fInstanceName(folder.string() + "/");
        QVERIFY(name.startsWith(QStringLiteral("Qel-Akt-%1-").arg(getuid())));
        // Every spelling of one folder is one instance.
        for (const std::string& spelling : {folder.string(), folder.string() + "//", dir_.folder() + "./UPD/",
                                            (dir_.path() / "link").string() + "/"})
            QCOMPARE(fInstanceName(spelling), name);
        QVERIFY(fInstanceName(dir_.folder()) != name);
        QVERIFY(fInstanceName("/some/missing/folder/") != name);
        QCOMPARE(fInstanceName("/some/missing/folder/"), fInstanceName("/some/missing//folder"));
    }

    void socketAndLockLieInTheRuntimeFolder() {
        const QString folder = QString::fromStdString(dir_.path().string());
        const TSingleInstance instance(folder, QStringLiteral("Qel-Akt-x"));
        QCOMPARE(instance.fSocketPath(), folder + QStringLiteral("/Qel-Akt-x"));
        QCOMPARE(instance.fLockPath(), folder + QStringLiteral("/Qel-Akt-x.lock"));
    }

    void secondStartRaisesTheFirst() {
        TSingleInstance first(folder(), QStringLiteral("Qel-Akt-test-raise"));
        QCOMPARE(first.fStart(), TOutcome::First);
        QVERIFY(QFileInfo(first.fSocketPath()).exists());
        QSignalSpy raised(&first, &TSingleInstance::raiseRequested);
        TSingleInstance second(folder(), QStringLiteral("Qel-Akt-test-raise"));
        QCOMPARE(second.fStart(), TOutcome::OtherRaised);
        QVERIFY(raised.wait(5000));
        QCOMPARE(raised.count(), 1);
    }

    void heldLockWithoutServerEndsTheStart() {
        const QString name = QStringLiteral("Qel-Akt-test-lock");
        QLockFile held(folder() + QLatin1Char('/') + name + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        TSingleInstance start(folder(), name);
        QCOMPARE(start.fStart(), TOutcome::OtherStarting);
        held.unlock();
        TSingleInstance later(folder(), name);
        QCOMPARE(later.fStart(), TOutcome::First);
    }

    void requestOfAnotherUserIsIgnored() {
        if (geteuid() != 0) QSKIP("needs root to connect as another user");
        TSingleInstance first(folder(), QStringLiteral("Qel-Akt-test-peer"));
        QCOMPARE(first.fStart(), TOutcome::First);
        QSignalSpy raised(&first, &TSingleInstance::raiseRequested);
        // Open folder and socket to everyone, as a careless setup might: the peer check still holds.
        QVERIFY(chmod(folder().toLocal8Bit().constData(), 0777) == 0);
        QVERIFY(chmod(first.fSocketPath().toLocal8Bit().constData(), 0777) == 0);

        const pid_t child = fRaiseAsAnotherUser(first.fSocketPath().toStdString());
        int status = -1;
        QVERIFY(QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000));
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // connected, and the server hung up
        // The server hangs up only once it has decided about the request, so the child's end is
        // proof enough: no later event can raise the window for it.
        QCOMPARE(raised.count(), 0);
    }

  private:
    QString folder() const { return QString::fromStdString(dir_.path().string()); }
    test::TTempDir dir_;
};

QTEST_MAIN(TSingleInstanceTest)
#include "SingleInstance_test.moc"
