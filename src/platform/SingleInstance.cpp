#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <unistd.h>

namespace platform {
namespace {

const QByteArray kRaiseRequest = "raise\n";
constexpr int kConnectTimeoutMs = 2000;

// Per user: the user id is part of both the lock and the socket name.
QString basePath(const QString& name)
{
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QDir::tempPath() + QLatin1Char('/') + safe + QLatin1Char('-') + QString::number(::getuid());
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), lockPath_(basePath(name) + QStringLiteral(".lock")),
      serverPath_(basePath(name) + QStringLiteral(".sock")), lock_(lockPath_)
{
    // Held for the whole life of the process: never stale by age, only when
    // its owner has died.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::acquire()
{
    if (isHeld())
        return true;
    if (!lock_.tryLock(0)) {
        askRunningToRaise();
        return false;
    }
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverPath_); // left behind by a crashed instance
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::readRequest);
    server_->listen(serverPath_); // without it we still hold the lock; raising is a courtesy
    return true;
}

bool SingleInstance::isHeld() const
{
    return lock_.isLocked();
}

void SingleInstance::release()
{
    server_.reset();
    if (lock_.isLocked())
        lock_.unlock();
}

void SingleInstance::readRequest()
{
    while (QLocalSocket* socket = server_ ? server_->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto handle = [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine(64) == kRaiseRequest)
                emit raiseRequested();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        handle(); // the request may be buffered already
    }
}

bool SingleInstance::askRunningToRaise() const
{
    QLocalSocket socket;
    socket.connectToServer(serverPath_);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kRaiseRequest);
    const bool written = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

} // namespace platform
