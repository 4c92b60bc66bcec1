#pragma once
// Keeps the program to one running instance per user. The first instance
// holds a lock for its whole life and listens for requests; a later one finds
// the lock, asks the first to raise its window, and ends.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kDefaultName = "VEV-GUI APPLICATION";

    explicit SingleInstance(const QString& name = QString::fromLatin1(kDefaultName), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True: this is the first instance; it now holds the lock and listens.
    // False: another instance holds it and has been asked to raise its window.
    bool acquire();
    bool isHeld() const;
    // Lets a new instance start (before a restart).
    void release();

signals:
    // A later instance asked this one to bring its main window to the front.
    void raiseRequested();

private:
    void readRequest();
    bool askRunningToRaise() const;

    QString m_lockPath;
    QString m_serverPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace platform
