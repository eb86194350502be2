#include "PgProxy.h"

#include <QHostAddress>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QElapsedTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <climits>
#include <list>

namespace {

// Requests a client sends before its startup message, without a type byte.
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssRequest = 80877104;

struct Link {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> server;
    QByteArray pending; // what the client sent that is not yet a whole message
    bool started = false;
    QByteArray toServer; // held back by a trickle
    QByteArray toClient;
};

// The statement text of a client message: a simple query ('Q') or a parse ('P').
QByteArray statementOf(char type, const QByteArray& body)
{
    if (type == 'Q')
        return body.left(body.indexOf('\0'));
    if (type == 'P') {
        const int afterName = body.indexOf('\0') + 1;
        return body.mid(afterName, body.indexOf('\0', afterName) - afterName);
    }
    return {};
}

} // namespace

class PgProxyWorker : public QObject {
public:
    PgProxyWorker(const QString& host, quint16 port) : m_host(host), m_port(port) {}

    quint16 listen()
    {
        m_listener = new QTcpServer(this);
        m_listener->listen(QHostAddress::LocalHost, 0);
        connect(m_listener, &QTcpServer::newConnection, this, [this] { accept(); });
        m_port0 = m_listener->serverPort();
        return m_port0;
    }

    void arm(const QByteArray& head, PgProxy::Cut when, bool refuseAfter)
    {
        QMutexLocker lock(&m_mutex);
        m_head = head;
        m_when = when;
        m_refuseAfter = refuseAfter;
    }

    bool listenAgain()
    {
        const quint16 port = m_port0;
        return m_listener->isListening() || m_listener->listen(QHostAddress::LocalHost, port);
    }

    void trickle(int bytesPerSecond)
    {
        m_rate = bytesPerSecond;
        if (!m_trickle) {
            m_trickle = new QTimer(this);
            m_trickle->setInterval(10);
            connect(m_trickle, &QTimer::timeout, this, [this] { passOnTrickled(); });
        }
        m_trickled.start();
        m_passed = 0;
        if (m_rate > 0)
            m_trickle->start();
        else
            m_trickle->stop();
        passOnTrickled();
    }

    void dropAll()
    {
        for (Link& l : m_links)
            close(l, false);
        m_links.clear();
    }

    std::atomic<bool> cut{false};

private:
    void accept()
    {
        while (QTcpSocket* client = m_listener->nextPendingConnection()) {
            auto* server = new QTcpSocket(this);
            client->setParent(this);
            server->connectToHost(m_host, m_port);
            if (!server->waitForConnected(5000)) {
                client->abort();
                client->deleteLater();
                server->deleteLater();
                continue;
            }
            m_links.push_back(Link{client, server, {}, false, {}, {}});
            Link* link = &m_links.back();
            connect(client, &QTcpSocket::readyRead, this, [this, link] { fromClient(*link); });
            connect(server, &QTcpSocket::readyRead, this, [this, link] {
                if (link->client)
                    toClient(*link, link->server->readAll());
            });
            for (QTcpSocket* s : {client, server})
                connect(s, &QTcpSocket::disconnected, this, [this, link] { close(*link, true); });
        }
    }

    // Ends both halves; `graceful` lets the server side send what it holds.
    void close(Link& l, bool graceful)
    {
        for (QTcpSocket* s : {l.client.data(), l.server.data()}) {
            if (!s)
                continue;
            s->disconnect(this);
            if (graceful)
                s->disconnectFromHost();
            else
                s->abort();
            s->deleteLater();
        }
        l.client.clear();
        l.server.clear();
    }

    // Passes on each whole message of the client, unless it is the one to cut at.
    void fromClient(Link& l)
    {
        if (!l.client || !l.server)
            return;
        l.pending += l.client->readAll();
        for (;;) {
            const int head = l.started ? 1 : 0;
            if (l.pending.size() < head + 4)
                return;
            const qsizetype size = head + qFromBigEndian<quint32>(l.pending.constData() + head);
            if (l.pending.size() < size)
                return;
            const QByteArray message = l.pending.left(size);
            l.pending.remove(0, size);
            if (!l.started) {
                const quint32 code = qFromBigEndian<quint32>(message.constData() + 4);
                l.started = code != kSslRequest && code != kGssRequest;
            } else if (cutsHere(message)) {
                cutLink(l, message);
                return;
            }
            toServer(l, message);
        }
    }

    // Bytes pass at once, or, under a trickle, as the rate allows since it
    // began: by the clock, not by the timer's ticks, so a loaded machine
    // passes them no slower.
    void toServer(Link& l, const QByteArray& bytes)
    {
        l.toServer += bytes;
        passOnTrickled();
    }
    void toClient(Link& l, const QByteArray& bytes)
    {
        l.toClient += bytes;
        passOnTrickled();
    }
    void passOnTrickled()
    {
        qint64 allowed = m_rate > 0 ? m_trickled.elapsed() * m_rate / 1000 - m_passed : LLONG_MAX;
        for (Link& l : m_links) {
            for (auto [bytes, to] : {std::pair{&l.toServer, l.server.data()}, std::pair{&l.toClient, l.client.data()}}) {
                if (!to || bytes->isEmpty() || allowed <= 0)
                    continue;
                const qint64 n = std::min<qint64>(allowed, bytes->size());
                to->write(bytes->left(n));
                bytes->remove(0, n);
                allowed -= n;
                if (m_rate > 0)
                    m_passed += n;
            }
        }
    }

    bool cutsHere(const QByteArray& message)
    {
        QMutexLocker lock(&m_mutex);
        if (m_head.isEmpty())
            return false;
        const QByteArray statement = statementOf(message[0], message.mid(5)).trimmed();
        return statement.toUpper().startsWith(m_head.toUpper());
    }

    void cutLink(Link& l, const QByteArray& message)
    {
        PgProxy::Cut when;
        bool refuse;
        {
            QMutexLocker lock(&m_mutex);
            when = m_when;
            refuse = m_refuseAfter;
            m_head.clear();
        }
        // The client hears nothing more: neither socket passes anything on.
        l.client->disconnect(this);
        l.server->disconnect(this);
        if (when != PgProxy::Cut::BeforeForwarding && when != PgProxy::Cut::Held) {
            l.server->write(message);
            l.server->flush();
            // A simple query is answered once the server has run it: waiting
            // for that answer (and dropping it) makes "the server got it"
            // hold however loaded the machine is, so the client cannot come
            // back and end the session before the statement reached it.
            if (message.at(0) == 'Q') {
                while (l.server->bytesToWrite() > 0 && l.server->waitForBytesWritten(10000)) {
                }
                l.server->waitForReadyRead(10000);
                l.server->readAll();
            }
        }
        // Said before the client can hear of the cut.
        cut = true;
        if (refuse)
            m_listener->close();
        // Silent: both ends stay open, nothing more passes (dropAll ends them).
        if (when == PgProxy::Cut::Swallowed || when == PgProxy::Cut::Held)
            return;
        l.client->abort();
        l.server->disconnectFromHost();
    }

    QString m_host;
    quint16 m_port;
    QTcpServer* m_listener = nullptr;
    quint16 m_port0 = 0; // the port the proxy listens on, kept over a refusal
    std::list<Link> m_links; // stable addresses for the sockets' handlers
    QMutex m_mutex;
    QByteArray m_head;
    PgProxy::Cut m_when = PgProxy::Cut::AfterForwarding;
    bool m_refuseAfter = false;
    QTimer* m_trickle = nullptr;
    int m_rate = 0; // bytes per second each way under a trickle; 0: none
    QElapsedTimer m_trickled;
    qint64 m_passed = 0; // bytes passed since the trickle began
};

PgProxy::PgProxy(const QString& address)
{
    const QUrl url(address);
    m_worker = new PgProxyWorker(url.host(), quint16(url.port(5432)));
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

PgProxy::~PgProxy()
{
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->dropAll(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString PgProxy::through(const QString& address) const
{
    QUrl url(address);
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url.toString();
}

void PgProxy::cutAt(const QString& head, Cut when, bool refuseAfter)
{
    m_worker->cut = false;
    m_worker->arm(head.toUtf8(), when, refuseAfter);
}

bool PgProxy::hasCut() const
{
    return m_worker->cut;
}

void PgProxy::trickle(int bytesPerSecond)
{
    QMetaObject::invokeMethod(
        m_worker, [this, bytesPerSecond] { m_worker->trickle(bytesPerSecond); }, Qt::BlockingQueuedConnection);
}

void PgProxy::dropAll()
{
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->dropAll(); }, Qt::BlockingQueuedConnection);
}

bool PgProxy::comeBack()
{
    bool ok = false;
    QMetaObject::invokeMethod(
        m_worker, [this, &ok] { ok = m_worker->listenAgain(); }, Qt::BlockingQueuedConnection);
    return ok;
}
