#pragma once
// One copy of the program per user: a local server that later starts talk to, and a lock file that
// is taken before the main window exists.
//
// A start first tries to reach a running copy's server; when it answers, the start asks it to raise
// its main window and ends. Otherwise it takes the lock file; a lock held by a living process means
// a copy is starting up (no server yet), and this start ends silently. With the lock taken, the
// start opens its own server. Server and lock live as long as this object, for the whole run.
//
// The objects are named "Qel-Akt-" + the user's id; when QELUPD_HOME names the program folder, a
// digest of that folder is added, so that copies on separate program folders (the test suites)
// do not stand in each other's way.
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace qel {

class TSingleInstance final : public QObject {
    Q_OBJECT
  public:
    enum class TOutcome {
        First,         // this copy runs: lock and server are held
        OtherRaised,   // a running copy was asked to show its window; end this start
        OtherStarting, // a copy holds the lock but has no server yet; end silently
    };

    // name: the base of the server and lock file names (fInstanceName()).
    explicit TSingleInstance(const QString& name, QObject* parent = nullptr);
    ~TSingleInstance() override;

    TOutcome fStart();

  signals:
    // A later start asked this copy to raise and activate its main window.
    void raiseRequested();

  private:
    bool fAskRunningCopy() const;
    bool fListen();
    void pConnectionAccept();

    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// "Qel-Akt-<uid>", plus "-<digest>" of the home folder when home is set and not empty.
QString fInstanceName(const char* home);

// Where the lock file lies: $XDG_RUNTIME_DIR when it exists, else the temporary folder.
QString fInstanceLockPath(const QString& name);

} // namespace qel
