#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// A request is one short line; a peer that sends more, or nothing for a
// while, is dropped.
constexpr int kMaxRequest = 64;
constexpr int kPeerTimeoutMs = 3000;

#ifdef Q_OS_UNIX
// Without a session runtime folder: our own folder in /tmp, used only when it
// is a real folder of this user that nobody else may enter.
QString privateTempFolder()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/merlo-runtime-%1").arg(::getuid());
    const QByteArray path = QFile::encodeName(dir);
    ::mkdir(path.constData(), 0700);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()
        || (st.st_mode & 077) != 0)
        return QString();
    return dir;
}
#endif

QString runtimeFolder()
{
    static const QString folder = [] {
        QString dir;
#ifdef Q_OS_UNIX
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            dir = privateTempFolder();
#endif
        if (dir.isEmpty())
            dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        return dir;
    }();
    return folder;
}

QString baseName(const QString& key)
{
    const QByteArray digest = QCryptographicHash::hash(QDir::cleanPath(key).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("merlo-") + QString::fromLatin1(digest.toHex().left(20));
}

bool peerIsThisUser(QLocalSocket* socket)
{
#if defined(Q_OS_LINUX)
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
#else
    Q_UNUSED(socket);
    return true; // the endpoint sits in a folder only the user can enter
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance()
{
    m_server.close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::endpointName(const QString& key)
{
    return runtimeFolder() + QLatin1Char('/') + baseName(key) + QStringLiteral(".sock");
}

QString SingleInstance::lockFilePath(const QString& key)
{
    return runtimeFolder() + QLatin1Char('/') + baseName(key) + QStringLiteral(".lock");
}

QByteArray SingleInstance::request()
{
    return QByteArrayLiteral("MERLO-INSTANCE 1 RAISE\n");
}

QByteArray SingleInstance::answer()
{
    return QByteArrayLiteral("MERLO-INSTANCE 1 OK\n");
}

SingleInstance::Outcome SingleInstance::CheckSingleInstance(int waitMs)
{
    // The lock file decides atomically who is first; a lock left by a
    // process that no longer runs is taken over.
    auto lock = std::make_unique<QLockFile>(lockFilePath(m_key));
    lock->setStaleLockTime(0);
    const QString endpoint = endpointName(m_key);
    QDeadlineTimer deadline(waitMs);
    const auto slice = [&] { return int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)); };
    for (;;) {
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            listen();
            return Outcome::First;
        }
        QLocalSocket socket;
        socket.connectToServer(endpoint);
        if (socket.waitForConnected(slice())) {
            socket.write(request());
            socket.waitForBytesWritten(slice());
            QByteArray reply;
            while (!reply.contains('\n') && reply.size() <= kMaxRequest && !deadline.hasExpired()
                   && socket.waitForReadyRead(slice()))
                reply += socket.readAll();
            reply += socket.readAll();
            if (reply == answer())
                return Outcome::HandedOver;
        }
        if (deadline.hasExpired())
            break;
        // The running instance is not listening yet, or is ending.
        QThread::msleep(100);
    }
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        listen();
        return Outcome::First;
    }
    return Outcome::GaveUp;
}

bool SingleInstance::listen()
{
    // An endpoint left behind by an instance that ended abnormally is ours
    // to replace: we hold the lock.
    const QString endpoint = endpointName(m_key);
    QLocalServer::removeServer(endpoint);
    return m_server.listen(endpoint);
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        QTimer::singleShot(kPeerTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket* socket)
{
    if (socket->property("merloDone").toBool())
        return;
    QByteArray buffer = socket->property("merloBuffer").toByteArray();
    buffer += socket->read(kMaxRequest + 1 - buffer.size());
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() > kMaxRequest)
            socket->abort();
        else
            socket->setProperty("merloBuffer", buffer);
        return;
    }
    socket->setProperty("merloDone", true);
    if (buffer != request() || socket->bytesAvailable() > 0) {
        socket->abort();
        return;
    }
    socket->write(answer());
    socket->flush();
    socket->disconnectFromServer();
    emit raiseRequested();
}

void RaiseWindow(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}
