/*
 * Puts a proxy between the program's connection and the test server, and asks the server directly
 * what it holds. open() goes through the proxy; serverCount and endedSession use short-lived
 * connections to the real address, so a cut does not touch them.
 */
#include "LostCommit.h"

#include <QSqlDatabase>

namespace lostcommit {

namespace {

// Runs `use` on a connection of its own to the server of `db`, closed and
// removed after it; nothing when it cannot be opened.
template <class F>
void onDirectConnection(const TestDb& db, const QString& name, F&& use)
{
    {
        // The inner block destroys the QSqlDatabase handle before removeDatabase, which needs the
        // connection no longer in use.
        QString error;
        if (openConnection(name, db.address(), false, &error)) {
            QSqlDatabase direct = QSqlDatabase::database(name, false);
            use(direct);
            sql::forgetStatements(direct);
            direct.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// db is declared before m_proxy, so its address is ready here.
ProxiedDb::ProxiedDb() : m_proxy(db.address()) {}

bool ProxiedDb::open()
{
    m_error.clear();
    return db.data().Open(m_proxy.through(db.address()), &m_error);
}

void ProxiedDb::cutAtCommit(bool arrives, bool serverAway)
{
    m_proxy.cutAt(QStringLiteral("COMMIT"), arrives ? PgProxy::Cut::AfterForwarding : PgProxy::Cut::BeforeForwarding,
                  serverAway);
}

int ProxiedDb::serverCount(const QString& statement, const Binds& binds) const
{
    // Stays -1 when the connection cannot be opened, as the lambda then never runs.
    int n = -1;
    onDirectConnection(db, QStringLiteral("direct-look"),
                       [&](const QSqlDatabase& direct) { n = sql::scalar(direct, statement, binds).toInt(); });
    return n;
}

int endedSession(const TestDb& db)
{
    if (!testOnPostgres())
        return 0;
    int pid = 0;
    onDirectConnection(db, QStringLiteral("ended-session"), [&](const QSqlDatabase& c) {
        pid = sql::scalar(c, QStringLiteral("SELECT pg_backend_pid()")).toInt();
    });
    return pid;
}

} // namespace lostcommit
