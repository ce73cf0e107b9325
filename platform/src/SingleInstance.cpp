#include "platform/SingleInstance.h"

#include "platform/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace platform {
namespace {

constexpr int ConnectTimeoutMs = 2000;
constexpr qsizetype MaxStemLength = 64;
constexpr qsizetype DigestLength = 16;
// A socket path must fit the kernel's 108 bytes; the local server needs a few more of them for
// itself while it binds.
constexpr qsizetype MaxSocketPathLength = 100;
const QLatin1String LockSuffix(".lock");
const QLatin1String SocketSuffix(".socket");

// A file name made from the instance name: readable where it can be, never a path, and short
// enough for a socket path in the given folder.
QString fileStemFor(const QString& instanceName, const QString& folder)
{
    const qsizetype room =
        std::min(MaxStemLength, MaxSocketPathLength - folder.size() - 1 - SocketSuffix.size());
    QString stem = QString::fromLatin1(QUrl::toPercentEncoding(instanceName, "{}"));
    if (stem.size() > room) {
        const QByteArray digest =
            QCryptographicHash::hash(instanceName.toUtf8(), QCryptographicHash::Sha256).toHex();
        const qsizetype readable = std::max<qsizetype>(0, (room - DigestLength) / 2);
        stem = stem.left(readable) + u'-' + QString::fromLatin1(digest.left(DigestLength));
    }
    return stem;
}

} // namespace

SingleInstance::SingleInstance(const QString& instanceName, const QString& activationMessage,
                               QObject* parent)
    : QObject(parent), m_fileStem(fileStemFor(instanceName, runtimeFolder())),
      m_activationMessage(activationMessage.toUtf8() + '\n')
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QDir::isAbsolutePath(runtime) ? runtime : QDir::tempPath();
}

QString SingleInstance::lockFilePath() const
{
    return runtimeFolder() + u'/' + m_fileStem + LockSuffix;
}

QString SingleInstance::serverPath() const
{
    return runtimeFolder() + u'/' + m_fileStem + SocketSuffix;
}

bool SingleInstance::isAnotherInstanceRunning()
{
    if (m_lock.isValid()) {
        return false;
    }
    // The lock and the socket lie where no other user may rename or replace them.
    if (!MakePrivateFolder(runtimeFolder())) {
        return false;
    }
    const QByteArray path = QFile::encodeName(lockFilePath());
    // The kernel releases the lock when its holder ends however it ends, so nothing is ever
    // stale and nothing needs writing to the file.
    UniqueFd lock(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.isValid()) {
        // Another user's copy holds a lock file this user may not open.
        return errno == EACCES && QFileInfo::exists(lockFilePath());
    }
    int locked = 0;
    do {
        locked = ::flock(lock.get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        return errno == EWOULDBLOCK;
    }
    m_lock = std::move(lock);
    listen();
    return false;
}

void SingleInstance::listen()
{
    // Holding the lock means any socket file left here belongs to a copy that is gone.
    QLocalServer::removeServer(serverPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { receiveFrom(socket); });
            receiveFrom(socket);
        }
    });
    m_server->listen(serverPath());
}

void SingleInstance::receiveFrom(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > m_activationMessage.size()) {
            socket->abort();
        }
        return;
    }
    const bool isActivation =
        socket->readLine(m_activationMessage.size() + 1) == m_activationMessage;
    socket->disconnectFromServer();
    if (isActivation) {
        emit activationRequested();
    }
}

bool SingleInstance::activateRunningInstance() const
{
    QLocalSocket socket;
    socket.connectToServer(serverPath());
    if (!socket.waitForConnected(ConnectTimeoutMs)) {
        return false;
    }
    socket.write(m_activationMessage);
    const bool sent = socket.waitForBytesWritten(ConnectTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return sent;
}

QString currentDesktopName()
{
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    return wayland.isEmpty() ? qEnvironmentVariable("DISPLAY") : wayland;
}

} // namespace platform
