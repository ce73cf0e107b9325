#pragma once

#include "platform/UniqueFd.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace platform {

// One running copy per instance name. The first process to claim the name holds a lock on a
// file in $XDG_RUNTIME_DIR (else the temporary folder) and listens for the activation message;
// a later process finds the name taken and sends the message, which makes the first one emit
// activationRequested(). The lock goes with the process that held it, however it ended.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    SingleInstance(const QString& instanceName, const QString& activationMessage,
                   QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the name for this process. True when another live process holds it, this
    // user's or another's. False when this process holds it now, or when the claim could not
    // be made at all (no usable folder): the program then runs as it would without the guard.
    bool isAnotherInstanceRunning();

    // Sends the activation message to the process that holds the name; true when delivered.
    bool activateRunningInstance() const;

    QString lockFilePath() const;
    QString serverPath() const;

    // The folder that holds the lock files and the servers' sockets.
    static QString runtimeFolder();

signals:
    void activationRequested();

private:
    void listen();
    void receiveFrom(QLocalSocket* socket);

    QString m_fileStem;
    QByteArray m_activationMessage;
    UniqueFd m_lock;
    QLocalServer* m_server = nullptr;
};

// The name of the display this process shows its windows on ($WAYLAND_DISPLAY, else
// $DISPLAY); empty when there is none. Instance names include it, so copies on different
// displays run side by side.
QString currentDesktopName();

} // namespace platform
