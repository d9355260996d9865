#include "shell/gui/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace qel {

namespace {

const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
constexpr int kTalkTimeoutMs = 2000;

QString fUserId() {
#ifdef _WIN32
    return qEnvironmentVariable("USERNAME");
#else
    return QString::number(getuid());
#endif
}

} // namespace

QString fInstanceName(const char* home) {
    QString name = QStringLiteral("Qel-Akt-") + fUserId();
    if (home && *home) {
        // One folder spelled two ways ("/a/b/" and "/a//b") is still one folder.
        const QString given = QString::fromLocal8Bit(home);
        const QString canonical = QFileInfo(given).canonicalFilePath();
        const QString folder = canonical.isEmpty() ? QDir::cleanPath(given) : canonical;
        const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256);
        name += QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(12));
    }
    return name;
}

QString fInstanceLockPath(const QString& name) {
    // The session's runtime folder when there is one (it belongs to the user alone).
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    return folder + QLatin1Char('/') + name + QStringLiteral(".lock");
}

TSingleInstance::TSingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

TSingleInstance::~TSingleInstance() = default;

TSingleInstance::TOutcome TSingleInstance::fStart() {
    if (fAskRunningCopy()) return TOutcome::OtherRaised;
    lock_ = std::make_unique<QLockFile>(fInstanceLockPath(name_));
    // A copy may run for days: its lock must never count as stale by age. A lock left by a process
    // that no longer runs is still taken over.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return TOutcome::OtherStarting;
    }
    // Without a server later starts cannot raise this copy, but the lock still keeps them out.
    fListen();
    return TOutcome::First;
}

bool TSingleInstance::fAskRunningCopy() const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kTalkTimeoutMs)) return false;
    socket.write(kRaiseRequest);
    socket.waitForBytesWritten(kTalkTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kTalkTimeoutMs);
    return true;
}

bool TSingleInstance::fListen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket of that name is a leftover of a copy that ended abnormally.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
    connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::pConnectionAccept);
    return true;
}

void TSingleInstance::pConnectionAccept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto readRequest = [this, socket] {
            if (!socket->canReadLine()) return;
            if (socket->readLine(64) == kRaiseRequest) emit raiseRequested();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        readRequest();
    }
}

} // namespace qel
