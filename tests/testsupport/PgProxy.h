#pragma once
// A PostgreSQL connection broken on purpose: a proxy on loopback that passes
// a client's connections on to the server and, when told, cuts one at a
// chosen statement (before or after the server got it), falls silent on it,
// drops them all, or passes bytes on slowly.
// It runs on a thread of its own: the client waits on the server inside a
// blocking call on the test's thread.

#include <QString>
#include <QThread>

#include <memory>

class PgProxyWorker;

class PgProxy {
public:
    enum class Cut {
        BeforeForwarding, // the server never gets the statement
        AfterForwarding,  // the server gets it whole (a simple query: and has run it); the client never hears back
        Swallowed,        // as AfterForwarding, but the connection stays open and silent: a server gone quiet
        Held,             // the server never gets it, and the connection stays open and silent
    };

    // Passes connections to the server of `address` ("postgresql://…").
    explicit PgProxy(const QString& address);
    ~PgProxy();
    PgProxy(const PgProxy&) = delete;
    PgProxy& operator=(const PgProxy&) = delete;

    // `address` with the proxy in place of the server.
    QString through(const QString& address) const;

    // The next statement that begins with `head` (a query, or a statement
    // prepared) cuts its connection as `when` says. With `refuseAfter` the
    // proxy takes no connection any more from then on: the server seems away.
    void cutAt(const QString& head, Cut when, bool refuseAfter = false);
    // Whether the cut has happened.
    bool hasCut() const;
    // Passes bytes on at most `bytesPerSecond` (both ways together) from now
    // on (0: at once): a slow link, busy the whole time.
    void trickle(int bytesPerSecond);
    // Ends every connection at once, as a link dropped while idle.
    void dropAll();
    // Takes connections again on the same port after a cut that refused
    // them: the server is back. False when the port could not be had.
    bool comeBack();

private:
    QThread m_thread;
    PgProxyWorker* m_worker = nullptr;
    quint16 m_port = 0;
};
