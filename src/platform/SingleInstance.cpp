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
    : QObject(parent), m_lockPath(basePath(name) + QStringLiteral(".lock")),
      m_serverPath(basePath(name) + QStringLiteral(".sock")), m_lock(m_lockPath)
{
    // Held for the whole life of the process: never stale by age, only when
    // its owner has died.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::acquire()
{
    if (isHeld())
        return true;
    if (!m_lock.tryLock(0)) {
        askRunningToRaise();
        return false;
    }
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_serverPath); // left behind by a crashed instance
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::readRequest);
    m_server->listen(m_serverPath); // without it we still hold the lock; raising is a courtesy
    return true;
}

bool SingleInstance::isHeld() const
{
    return m_lock.isLocked();
}

void SingleInstance::release()
{
    m_server.reset();
    if (m_lock.isLocked())
        m_lock.unlock();
}

void SingleInstance::readRequest()
{
    while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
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
    socket.connectToServer(m_serverPath);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kRaiseRequest);
    const bool written = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

} // namespace platform
