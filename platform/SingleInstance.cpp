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
// A folder that only this user can enter: a real folder (not a link), owned
// by the user, closed to group and others.
bool isPrivateFolder(const QString& dir)
{
    struct stat st {};
    const QByteArray path = QFile::encodeName(dir);
    return !dir.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & 077) == 0;
}

// Our own folder `dir`, made for this user when missing; empty when what is
// there is not ours (another user may have made it first).
QString ownFolder(const QString& dir)
{
    ::mkdir(QFile::encodeName(dir).constData(), 0700);
    return isPrivateFolder(dir) ? dir : QString();
}
#endif

// The endpoint path must fit in a local socket address.
constexpr int kMaxFolderLength = 70;

QString findRuntimeFolder()
{
#ifdef Q_OS_UNIX
    const auto usable = [](const QString& dir) {
        return dir.size() <= kMaxFolderLength && QDir::cleanPath(dir) != QDir::rootPath();
    };
    // The session's own folder, when it really is the user's alone.
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (usable(session) && isPrivateFolder(session))
        return session;
    const QString temp = QDir::tempPath() + QStringLiteral("/merlo-runtime-%1").arg(::getuid());
    if (usable(temp) && !ownFolder(temp).isEmpty())
        return temp;
    // Someone else may have taken our name in the shared temporary folder:
    // a folder under the user's own home is next.
    const QString home = QDir::homePath();
    if (QDir::cleanPath(home) == QDir::rootPath() || QFileInfo(home).ownerId() != ::getuid())
        return QString();
    const QString cache = home + QStringLiteral("/.cache");
    const QString inHome = cache + QStringLiteral("/merlo-runtime");
    if (!usable(inHome))
        return QString();
    ::mkdir(QFile::encodeName(cache).constData(), 0700);
    return ownFolder(inHome);
#else
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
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
    m_server.setMaxPendingConnections(kMaxPeers);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

QString SingleInstance::runtimeFolder()
{
    return findRuntimeFolder();
}

SingleInstance::~SingleInstance()
{
    m_server.close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::endpointName(const QString& key)
{
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + baseName(key) + QStringLiteral(".sock");
}

QString SingleInstance::lockFilePath(const QString& key)
{
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + baseName(key) + QStringLiteral(".lock");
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
    const QString folder = runtimeFolder();
    if (folder.isEmpty()) {
        m_problem = QStringLiteral("没有只属于本用户的文件夹可以存放单实例标记。");
        return Outcome::Unguarded;
    }
    // The lock file decides atomically who is first; a lock left by a
    // process that no longer runs is taken over.
    auto lock = std::make_unique<QLockFile>(lockFilePath(m_key));
    lock->setStaleLockTime(0);
    const QString endpoint = endpointName(m_key);
    // Holding the lock without an endpoint would turn every later start
    // away; such a start runs unguarded instead.
    const auto claim = [&] {
        m_lock = std::move(lock);
        if (listen())
            return Outcome::First;
        m_problem = QStringLiteral("无法建立单实例的通信端点：%1").arg(m_server.errorString());
        m_lock->unlock();
        m_lock.reset();
        return Outcome::Unguarded;
    };
    QDeadlineTimer deadline(waitMs);
    const auto slice = [&] { return int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)); };
    for (;;) {
        if (lock->tryLock(0))
            return claim();
        if (lock->error() == QLockFile::PermissionError) {
            m_problem = QStringLiteral("无法在 %1 中建立单实例标记。").arg(folder);
            return Outcome::Unguarded;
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
    if (lock->tryLock(0))
        return claim();
    return Outcome::GaveUp;
}

bool SingleInstance::listen()
{
    // An endpoint left behind by an instance that ended abnormally is ours
    // to replace: we hold the lock.
    const QString endpoint = endpointName(m_key);
    QLocalServer::removeServer(endpoint);
    if (!m_server.listen(endpoint))
        return false;
    if (!m_watch) {
        // The local server stops listening for good after an accept error
        // (too many open files in a flood); it is started again here.
        m_watch = new QTimer(this);
        m_watch->setInterval(1000);
        connect(m_watch, &QTimer::timeout, this, &SingleInstance::keepListening);
        m_watch->start();
    }
    return true;
}

void SingleInstance::keepListening()
{
    if (m_lock && !m_server.isListening())
        listen();
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (m_peers >= kMaxPeers || !peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_peers;
        connect(socket, &QObject::destroyed, this, [this] { --m_peers; });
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
