#include "shell/gui/SingleInstance.h"

#include "platform/LocalPeer.h"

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

QString fInstanceName(const std::string& programFolder) {
    const QString given = QString::fromStdString(programFolder);
    const QString canonical = QFileInfo(given).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? QDir::cleanPath(QDir(given).absolutePath()) : canonical;
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("Qel-Akt-") + fUserId() + QLatin1Char('-') +
           QString::fromLatin1(digest.toHex().left(12));
}

TSingleInstance::TSingleInstance(const QString& runtimeFolder, const QString& name, QObject* parent)
    : QObject(parent), socketPath_(runtimeFolder + QLatin1Char('/') + name),
      lockPath_(runtimeFolder + QLatin1Char('/') + name + QStringLiteral(".lock")) {}

TSingleInstance::~TSingleInstance() = default;

TSingleInstance::TOutcome TSingleInstance::fStart() {
    if (fAskRunningCopy()) return TOutcome::OtherRaised;
    lock_ = std::make_unique<QLockFile>(lockPath_);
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
    socket.connectToServer(socketPath_);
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
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) return false;
    connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::pConnectionAccept);
    return true;
}

void TSingleInstance::pConnectionAccept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The folder is private already; should it ever be opened to others, their requests are
        // still never acted on.
        if (!fPeerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            continue;
        }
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
