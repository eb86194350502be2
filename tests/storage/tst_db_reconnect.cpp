// A PostgreSQL connection dropped while the program stood idle (the server
// restarted, the link went down): whatever the first statement after it is,
// it runs at the first try on a new session, set up as every session is,
// and a write runs once.
#include "DbFaults.h"
#include "PgConnection.h"
#include "PgProxy.h"
#include "Sql.h"
#include "TestDb.h"
#include "uniData.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QtTest>

#include <libpq-fe.h>

#include <functional>
#include <optional>

namespace {

int notes()
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt();
}

// The test's database opened through `proxy`, holding a table of two
// notes; why it could not be opened, else empty.
QString openWithTwoNotes(TestDb& db, const PgProxy& proxy)
{
    QString error;
    if (!db.data().Open(proxy.through(db.address()), &error))
        return error.isEmpty() ? QStringLiteral("not opened") : error;
    sql::exec(QStringLiteral("CREATE TABLE notes (id integer)"));
    sql::exec(QStringLiteral("INSERT INTO notes (id) VALUES (1), (2)"));
    return QString();
}

// What every session of the program is set to, as the server reports it.
QStringList sessionSettings()
{
    QStringList out;
    for (const char* name :
         {"client_min_messages", "plan_cache_mode", "work_mem", "jit", "min_parallel_index_scan_size"})
        out << sql::scalar(QStringLiteral("SHOW ") + QLatin1String(name)).toString();
    return out;
}

const QStringList kSessionSettings = {QStringLiteral("warning"), QStringLiteral("force_custom_plan"),
                                      QStringLiteral("32MB"), QStringLiteral("off"), QStringLiteral("64kB")};

} // namespace

class TestReconnect : public QObject {
    Q_OBJECT
private slots:
    void theFirstStatementAfterADropWorks_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("added");
        QTest::newRow("read with values") << "read" << 0;
        QTest::newRow("read streamed") << "stream" << 0;
        QTest::newRow("lone write with values") << "insert" << 1;
        QTest::newRow("lone write without values") << "plain insert" << 1;
        QTest::newRow("transaction") << "transaction" << 1;
    }
    void theFirstStatementAfterADropWorks()
    {
        QFETCH(QString, action);
        QFETCH(int, added);
        if (!testOnPostgres())
            QSKIP("a SQLite file has no connection that can drop");
        TestDb db;
        PgProxy proxy(db.address());
        const QString refused = openWithTwoNotes(db, proxy);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        const int lostProcess = sql::pgServerProcess(db.db());
        QVERIFY(lostProcess > 0);
        QCOMPARE(sessionSettings(), kSessionSettings);

        proxy.dropAll();
        const std::function<int()> run = [&] {
            if (action == QLatin1String("read"))
                return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM notes WHERE id > :n"), {{"n", 0}}).toInt();
            if (action == QLatin1String("stream")) {
                QSqlQuery q = sql::execStreaming(QStringLiteral("SELECT id FROM notes ORDER BY id"));
                int rows = 0;
                while (q.next())
                    ++rows;
                return rows;
            }
            if (action == QLatin1String("insert"))
                return sql::execAffected(QStringLiteral("INSERT INTO notes (id) VALUES (:id)"), {{"id", 3}});
            if (action == QLatin1String("plain insert"))
                return sql::execAffected(QStringLiteral("INSERT INTO notes (id) VALUES (3)"));
            Transaction t;
            const int n = sql::execAffected(QStringLiteral("INSERT INTO notes (id) VALUES (:id)"), {{"id", 3}});
            t.commit();
            return n;
        };
        int result = -1;
        try {
            result = run();
        } catch (const DbError& e) {
            QFAIL(qPrintable(QStringLiteral("the first statement after the drop failed: ") + e.message()));
        }
        QCOMPARE(result, added == 0 ? 2 : 1);
        QCOMPARE(notes(), 2 + added);
        const int process = sql::pgServerProcess(db.db());
        QVERIFY(process > 0);
        QVERIFY(process != lostProcess);
        // The new session is set up as the first was.
        QCOMPARE(sessionSettings(), kSessionSettings);
    }

    // A server that falls silent on a COMMIT (it ran it; its answer never
    // comes and the link stays up): the save gives up after the bound, and
    // the look-up finds the save stored; without a look-up it is "unknown".
    // Every connection carries the system's bound on a dead link as well.
    void aCommitWithoutAnswerIsBoundedThenLookedUp_data()
    {
        QTest::addColumn<bool>("lookUp");
        QTest::newRow("looked up: stored") << true;
        QTest::newRow("no look-up: unknown") << false;
    }
    void aCommitWithoutAnswerIsBoundedThenLookedUp()
    {
        QFETCH(bool, lookUp);
        if (!testOnPostgres())
            QSKIP("a SQLite commit ends with its call");
        TestDb db;
        PgProxy proxy(db.address());
        QString error;
        QVERIFY2(db.data().Open(proxy.through(db.address()), &error), qPrintable(error));
        auto* conn = *static_cast<PGconn* const*>(db.db().driver()->handle().constData());
        QMap<QByteArray, QByteArray> options;
        PQconninfoOption* info = PQconninfo(conn);
        for (PQconninfoOption* o = info; o && o->keyword; ++o)
            options.insert(o->keyword, o->val ? o->val : "");
        PQconninfoFree(info);
        QCOMPARE(options.value("keepalives"), QByteArray("1"));
        QCOMPARE(options.value("keepalives_idle").toInt(), sql::kKeepaliveIdleS);
        QCOMPARE(options.value("tcp_user_timeout").toInt(), sql::kTcpUserTimeoutMs);
        QCOMPARE(options.value("connect_timeout").toInt(), sql::kConnectTimeoutS);

        sql::exec(QStringLiteral("CREATE TABLE notes (id integer)"));
        constexpr int bound = 1500;
        sql::setAnswerBound(bound);
        const auto back = qScopeGuard([] { sql::setAnswerBound(-1); });
        proxy.cutAt(QStringLiteral("COMMIT"), PgProxy::Cut::Swallowed);
        QElapsedTimer waited;
        waited.start();
        std::optional<DbError::Kind> failure;
        try {
            Transaction t;
            sql::exec(QStringLiteral("INSERT INTO notes (id) VALUES (7)"));
            if (lookUp)
                t.commit([] { return notes() == 1; });
            else
                t.commit();
        } catch (const DbError& e) {
            failure = e.kind();
        }
        QVERIFY(proxy.hasCut());
        QVERIFY2(waited.elapsed() >= bound, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(failure.has_value(), !lookUp);
        if (failure)
            QCOMPARE(*failure, DbError::Kind::Unknown);
        // The connection works on, on a new session.
        QCOMPARE(notes(), 1);
    }

    // The look-up after a lost COMMIT ends the lost session only: a session
    // that has its number since the server restarted (stood in for by one
    // whose start differs) is left working, and counts as "the lost one is
    // gone".
    void aLostSessionIsEndedByNumberAndStart_data()
    {
        QTest::addColumn<bool>("sameStart");
        QTest::newRow("the lost session itself") << true;
        QTest::newRow("another session under its number") << false;
    }
    void aLostSessionIsEndedByNumberAndStart()
    {
        QFETCH(bool, sameStart);
        if (!testOnPostgres())
            QSKIP("SQLite has no server sessions");
        TestDb db;
        const QString name = QStringLiteral("other-clerk");
        QVERIFY(openConnection(name, db.address(), false, nullptr));
        const auto drop = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
        {
            QSqlDatabase other = QSqlDatabase::database(name, false);
            const sql::PgSession session = sql::pgSession(other);
            QVERIFY(session.known());
            QCOMPARE(sql::pgSession(other).startedUs, session.startedUs); // read once, kept
            sql::PgSession lost = session;
            if (!sameStart)
                lost.startedUs -= 1000000; // the lost one started a second earlier
            QVERIFY(sql::endLostSession(db.db(), lost));
            const bool alive = sql::scalar(db.db(), QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p"),
                                           {{QStringLiteral("p"), session.process}})
                                   .toInt()
                               == 1;
            QCOMPARE(alive, !sameStart);
            if (!sameStart)
                QCOMPARE(sql::scalar(other, QStringLiteral("SELECT 1")).toInt(), 1);
            other.close();
        }
    }
    // What a statement does is the server's word, not its first word's: a
    // statement whose answer was lost runs again only where the server finds
    // it changes nothing (a change after a comment or at the end of a WITH
    // is not run twice), and a connection that may only be read has every
    // change refused by the server, in the connection's own words.
    void aChangeIsKnownByTheServersAnswer_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("changes");
        QTest::newRow("a change after a comment") << "/* note */ INSERT INTO notes (id) VALUES (5)" << true;
        QTest::newRow("a WITH that ends in a change")
            << "/* note */ WITH n(id) AS (SELECT 5) INSERT INTO notes (id) SELECT id FROM n" << true;
        QTest::newRow("a read after a comment") << "/* note */ SELECT COUNT(*) FROM notes" << false;
        QTest::newRow("a WITH that reads a table named like a change")
            << "/* note */ WITH updates(id) AS (SELECT id FROM notes) SELECT COUNT(*) FROM updates" << false;
    }
    void aChangeIsKnownByTheServersAnswer()
    {
        QFETCH(QString, statement);
        QFETCH(bool, changes);
        if (!testOnPostgres())
            QSKIP("SQLite's answer is asked before the statement runs (tst_db_opencheck)");
        TestDb db;
        PgProxy proxy(db.address());
        const QString refused = openWithTwoNotes(db, proxy);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));

        proxy.cutAt(QStringLiteral("/* note */"), PgProxy::Cut::AfterForwarding);
        try {
            QCOMPARE(sql::scalar(statement).toInt(), 2);
            QVERIFY(!changes);
        } catch (const DbError& e) {
            QVERIFY2(changes, qPrintable(e.message()));
            QVERIFY2(e.message().startsWith(QStringLiteral("与数据库服务器的连接中断过，现已重新连接，请再操作一次。")),
                     qPrintable(e.message()));
        }
        QVERIFY(proxy.hasCut());
        QCOMPARE(notes(), changes ? 3 : 2); // run once, by the server that got it before the cut
        // The session takes changes again after the statement run again.
        sql::exec(QStringLiteral("INSERT INTO notes (id) VALUES (6)"));
        QCOMPARE(notes(), changes ? 4 : 3);

        const QString reason = QStringLiteral("数据库服务器只允许读取。");
        sql::setReadOnly(db.db(), reason);
        const auto writable = qScopeGuard([&] { sql::setReadOnly(db.db(), QString()); });
        const int before = notes();
        try {
            sql::exec(statement);
            QVERIFY(!changes);
        } catch (const DbError& e) {
            QVERIFY(changes);
            QCOMPARE(e.message(), dbfault::refusal(reason));
        }
        QCOMPARE(notes(), before);
        sql::setReadOnly(db.db(), QString());
        sql::exec(statement);
        QCOMPARE(notes(), changes ? before + 1 : before);
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_db_reconnect.moc"
