#pragma once
// A save whose connection breaks at its COMMIT (PostgreSQL): a test database
// the program reaches through the loopback proxy (PgProxy), which cuts the
// connection at the next COMMIT, before or after the server got it, and may
// keep the server away until it comes back. What the server holds is counted
// on a connection of its own that bypasses the proxy.

#include "PgProxy.h"
#include "Sql.h"
#include "TestDb.h"

namespace lostcommit {

class ProxiedDb {
public:
    // A new test database (Full) and a proxy in front of its server; the
    // program's connection is opened by open().
    ProxiedDb();

    // Opens the data module's connection through the proxy; false with the
    // reason in error().
    bool open();
    QString error() const { return m_error; }

    // The next COMMIT cuts the program's connection: `arrives`, the server
    // gets it whole first; `serverAway`, no connection is taken from then on
    // until comeBack().
    void cutAtCommit(bool arrives, bool serverAway);
    bool hasCut() const { return m_proxy.hasCut(); }
    // The server is back; false when the proxy's port could not be had again.
    bool comeBack() { return m_proxy.comeBack(); }

    // What the server holds: the first column of `statement`'s first row as
    // a number, -1 when the server cannot be reached.
    int serverCount(const QString& statement, const Binds& binds = {}) const;

    TestDb db;

private:
    PgProxy m_proxy;
    QString m_error;
};

// The server process of a session that has ended, for a look-up that must
// find its session over (0 on SQLite, where no session outlives its commit,
// or when the server cannot be reached).
int endedSession(const TestDb& db);

} // namespace lostcommit
