#pragma once
// One copy of the program per user and program folder: a local server that later starts talk to,
// and a lock file that is taken before the main window exists.
//
// A start first tries to reach a running copy's server; when it answers, the start asks it to raise
// its main window and ends. Otherwise it takes the lock file; a lock held by a living process means
// a copy is starting up (no server yet), and this start ends silently. With the lock taken, the
// start opens its own server. Server and lock live as long as this object, for the whole run.
//
// Socket and lock file lie in the user's private runtime folder (platform/RuntimeFolder.h), never
// in a folder that other users may write to, and the server acts only on requests of its own user.
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <string>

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

    // runtimeFolder: a private folder of the user; name: the base of the socket and lock file names
    // (fInstanceName()).
    TSingleInstance(const QString& runtimeFolder, const QString& name, QObject* parent = nullptr);
    ~TSingleInstance() override;

    TOutcome fStart();

    QString fSocketPath() const { return socketPath_; }
    QString fLockPath() const { return lockPath_; }

  signals:
    // A later start of the same user asked this copy to raise and activate its main window.
    void raiseRequested();

  private:
    bool fAskRunningCopy() const;
    bool fListen();
    void pConnectionAccept();

    QString socketPath_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// "Qel-Akt-<uid>-<digest>", the digest taken of the resolved program folder: one name for every way
// of reaching one folder (through the executable's folder, QELUPD_HOME, a symbolic link, a doubled
// separator), another name for another folder.
QString fInstanceName(const std::string& programFolder);

} // namespace qel
