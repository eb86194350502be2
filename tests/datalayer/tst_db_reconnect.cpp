// A PostgreSQL connection dropped while the program stood idle (the server
// restarted, the link went down): whatever the first statement after it is,
// it runs at the first try on a new session, and a write runs once.
#include "PgConnection.h"
#include "PgProxy.h"
#include "Sql.h"
#include "TestDb.h"

#include <QtTest>

#include <functional>

namespace {

// Cuts a live PostgreSQL session through a proxy and checks how the next statement fares. Each
// data row names one kind of statement; the test opens the database through the proxy, stores two
// rows, drops the connections and runs that statement. It then compares the statement's result,
// the number of rows stored and the server process behind the session, which must differ from the
// one noted before the drop.
int notes()
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt();
}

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
        QString error;
        QVERIFY2(db.data().Open(proxy.through(db.address()), &error), qPrintable(error));
        // No key on id, so a write run twice would show as an extra row instead of failing.
        sql::exec(QStringLiteral("CREATE TABLE notes (id integer)"));
        sql::exec(QStringLiteral("INSERT INTO notes (id) VALUES (1), (2)"));
        // Must be read before the drop, since the last check compares the new session with it.
        const int lostProcess = sql::pgServerProcess(db.db());
        QVERIFY(lostProcess > 0);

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
        // Reads add nothing and give the two stored rows; each write reports its one affected row.
        QCOMPARE(result, added == 0 ? 2 : 1);
        // For a write this is 2 + 1 = 3; a lost write would leave 2 and a repeated one 4.
        QCOMPARE(notes(), 2 + added);
        const int process = sql::pgServerProcess(db.db());
        QVERIFY(process > 0);
        // A different process shows the session is new, so the statement did not just run on a
        // connection the drop had missed.
        QVERIFY(process != lostProcess);
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_db_reconnect.moc"
