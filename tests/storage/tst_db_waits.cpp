// Every wait on another connection or on the server has a bound: a lock
// held by another connection is given up on after some seconds, told as
// another machine using those rows, nothing changed; a server that falls
// silent before or after any statement is a lost connection at the answer's
// bound, and the server ends the session it leaves inside a transaction, so
// its locks hold nobody else. Past a moment the wait is shown with its word.
// The bounds are made short here through their seams.
#include "DbFaults.h"
#include "PgConnection.h"
#include "PgProxy.h"
#include "ShownWait.h"
#include "Sql.h"
#include "SqlSession.h"
#include "TestDb.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

constexpr int kLockMs = 400;
constexpr int kAnswerMs = 600;
constexpr int kIdleMs = 700;

QStringList g_words;
std::function<void()> g_during; // at every step of a shown wait

// Short bounds for the sessions set up from now on, every shown wait's word
// noted (shown after a tenth of a second).
auto shortBounds()
{
    sql::setLockWaitBound(kLockMs);
    sql::setAnswerBound(kAnswerMs);
    sql::setIdleInTransactionBound(kIdleMs);
    sql::setShowWaitAfter(100);
    g_words.clear();
    g_during = {};
    sql::setWaitDisplay({[](const QString& word) { g_words << word; },
                         [] {
                             if (g_during)
                                 g_during();
                         },
                         [] {}});
    return qScopeGuard([] {
        g_during = {};
        sql::setLockWaitBound(-1);
        sql::setAnswerBound(-1);
        sql::setIdleInTransactionBound(-1);
        sql::setShowWaitAfter(-1);
        sql::setWaitDisplay({});
    });
}

int colorsNamed(const QString& name)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqcolor WHERE FName = :n"), {{QStringLiteral("n"), name}})
        .toInt();
}

void addColor(const QString& name, bool underTableLock)
{
    Transaction t;
    if (underTableLock)
        t.lock(QStringLiteral("cqcolor"));
    sql::exec(QStringLiteral("INSERT INTO cqcolor (FItemID, FName) VALUES (9102, :n)"), {{QStringLiteral("n"), name}});
    t.commit();
}

// Another machine's connection to the same database, bypassing any proxy.
class OtherMachine {
public:
    explicit OtherMachine(const QString& address)
    {
        QString error;
        m_ok = openConnection(kName, address, false, &error);
        if (!m_ok)
            qWarning("%s", qPrintable(error));
    }
    ~OtherMachine() { QSqlDatabase::removeDatabase(kName); }
    bool ok() const { return m_ok; }
    QSqlDatabase db() const { return QSqlDatabase::database(kName, false); }
    bool run(const QString& statement)
    {
        QSqlQuery q(db());
        return q.exec(statement);
    }
    // Sessions of the test's database waiting inside a transaction.
    int idleInTransaction()
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                              "AND state LIKE 'idle in transaction%' AND pid <> pg_backend_pid()"));
        return q.next() ? q.value(0).toInt() : -1;
    }

private:
    static constexpr const char* kName = "other-machine";
    bool m_ok = false;
};

} // namespace

class TestWaits : public QObject {
    Q_OBJECT
private slots:
    // Another connection holds what a save needs (SQLite: the file's write
    // lock; PostgreSQL: the table's key lock, or the row): the save gives up
    // at the bound with the sentence, changes nothing, and goes through once
    // the other lets go.
    void aLockHeldElsewhereIsGivenUpOn_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("the table's key lock") << QStringLiteral("key");
        QTest::newRow("the row") << QStringLiteral("row");
    }
    void aLockHeldElsewhereIsGivenUpOn()
    {
        QFETCH(QString, held);
        const auto bounds = shortBounds();
        TestDb db;
        QString error;
        QVERIFY2(db.data().Open(db.address(), &error), qPrintable(error));
        sql::exec(QStringLiteral("INSERT INTO cqcolor (FItemID, FName) VALUES (9101, '红')"));
        OtherMachine other(db.address());
        QVERIFY(other.ok());
        const bool pg = testOnPostgres();
        QVERIFY(other.run(pg ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")));
        if (pg && held == QLatin1String("key"))
            QVERIFY(other.run(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(lower('cqcolor')))")));
        else
            QVERIFY(other.run(QStringLiteral("UPDATE cqcolor SET FName = '红' WHERE FName = '红'")));

        const auto save = [&] {
            if (held == QLatin1String("key"))
                addColor(QStringLiteral("蓝"), true);
            else
                sql::exec(QStringLiteral("UPDATE cqcolor SET FName = '蓝' WHERE FName = '红'"));
        };
        QElapsedTimer waited;
        waited.start();
        std::optional<DbError> refused;
        try {
            save();
        } catch (const DbError& e) {
            refused = e;
        }
        const qint64 ms = waited.elapsed();
        QVERIFY2(refused, "the save went through a lock held elsewhere");
        QCOMPARE(refused->kind(), DbError::Kind::Busy);
        QCOMPARE(refused->message(), dbfault::busyText());
        QVERIFY2(ms >= kLockMs - 50 && ms < kLockMs + 3000, qPrintable(QString::number(ms)));
        QVERIFY2(!g_words.isEmpty(), "the wait was never shown");
        QCOMPARE(colorsNamed(QStringLiteral("蓝")), 0);

        QVERIFY(other.run(QStringLiteral("ROLLBACK")));
        save();
        QCOMPARE(colorsNamed(QStringLiteral("蓝")), 1);
        db.data().Close();
    }

    // A server that falls silent (the link stays up) before or after a
    // statement inside a save, or before its COMMIT: the save is a lost
    // connection at the answer's bound, nothing stored, and the server ends
    // the session left inside the transaction. After the COMMIT the look-up
    // finds what was stored (tst_db_reconnect).
    void aSilentServerIsGivenUpOn_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<int>("cut");
        QTest::newRow("silent before a statement") << QStringLiteral("INSERT") << int(PgProxy::Cut::Held);
        QTest::newRow("silent after a statement") << QStringLiteral("INSERT") << int(PgProxy::Cut::Swallowed);
        QTest::newRow("silent before the COMMIT") << QStringLiteral("COMMIT") << int(PgProxy::Cut::Held);
    }
    void aSilentServerIsGivenUpOn()
    {
        QFETCH(QString, head);
        QFETCH(int, cut);
        if (!testOnPostgres())
            QSKIP("a SQLite file has no server to fall silent");
        const auto bounds = shortBounds();
        TestDb db;
        PgProxy proxy(db.address());
        QString error;
        QVERIFY2(db.data().Open(proxy.through(db.address()), &error), qPrintable(error));
        OtherMachine other(db.address());
        QVERIFY(other.ok());

        proxy.cutAt(head, PgProxy::Cut(cut));
        QElapsedTimer waited;
        waited.start();
        std::optional<DbError::Kind> failure;
        try {
            Transaction t;
            sql::exec(QStringLiteral("INSERT INTO cqcolor (FItemID, FName) VALUES (9103, '紫')"));
            t.commit([] { return colorsNamed(QStringLiteral("紫")) == 1; });
        } catch (const DbError& e) {
            failure = e.kind();
        }
        const qint64 ms = waited.elapsed();
        QVERIFY(proxy.hasCut());
        QCOMPARE(failure, std::optional<DbError::Kind>(DbError::Kind::Lost));
        QVERIFY2(ms >= kAnswerMs - 50 && ms < kAnswerMs + 5000, qPrintable(QString::number(ms)));
        QVERIFY(g_words.contains(QStringLiteral("正在等待数据库服务器的回答，请稍候……")));
        // The program works on, on a new session; nothing was stored.
        QCOMPARE(colorsNamed(QStringLiteral("紫")), 0);
        // The session the silence left inside the transaction is ended by
        // the server: its locks hold nobody.
        QTRY_COMPARE_WITH_TIMEOUT(other.idleInTransaction(), 0, kIdleMs + 3000);
        QVERIFY(other.run(QStringLiteral("BEGIN")));
        QVERIFY(other.run(QStringLiteral("LOCK TABLE cqcolor IN EXCLUSIVE MODE NOWAIT")));
        QVERIFY(other.run(QStringLiteral("ROLLBACK")));
        db.data().Close();
    }

    // A slow link is no silent server: a large statement the server takes
    // slowly (and then works on, longer the larger it is), or rows that
    // still come, run past the answer's bound without being cut.
    void aSlowLinkIsNotSilence_data()
    {
        QTest::addColumn<bool>("largeStatement");
        QTest::newRow("a large statement taken slowly") << true;
        QTest::newRow("many rows coming slowly") << false;
    }
    void aSlowLinkIsNotSilence()
    {
        QFETCH(bool, largeStatement);
        if (!testOnPostgres())
            QSKIP("a SQLite file has no link");
        const auto bounds = shortBounds();
        // Room for a loaded machine's pauses, still well short of the link.
        constexpr int kBoundMs = 1000;
        sql::setAnswerBound(kBoundMs);
        TestDb db;
        PgProxy proxy(db.address());
        QString error;
        QVERIFY2(db.data().Open(proxy.through(db.address()), &error), qPrintable(error));
        constexpr int kBytes = 3 * 1024 * 1024;
        // A second and a half, passed on by the clock.
        proxy.trickle(2 * 1024 * 1024);
        QElapsedTimer took;
        took.start();
        if (largeStatement) {
            const QString text(kBytes, QLatin1Char('x'));
            QCOMPARE(sql::scalar(QStringLiteral("SELECT length(:t)"), {{QStringLiteral("t"), text}}).toInt(), kBytes);
        } else {
            QSqlQuery rows =
                sql::exec(QStringLiteral("SELECT repeat('x', 1024) FROM generate_series(1, %1)").arg(kBytes / 1024));
            int n = 0;
            while (rows.next())
                ++n;
            QCOMPARE(n, kBytes / 1024);
        }
        QVERIFY2(took.elapsed() > kBoundMs, "the link was not slow enough to show anything");
        proxy.trickle(0);
        db.data().Close();
    }

    // Another machine creating or upgrading the database holds it for its
    // whole run: a second run waits past the rows' bound (and past the
    // answer's, the server silent meanwhile), its own word shown, and goes
    // on once the first is done.
    void aSecondRunWaitsForTheFirst()
    {
        const auto bounds = shortBounds();
        // The first run works all along: the server does not end it.
        sql::setIdleInTransactionBound(-1);
        TestDb db;
        QString error;
        QVERIFY2(db.data().Open(db.address(), &error), qPrintable(error));
        OtherMachine other(db.address());
        QVERIFY(other.ok());
        const QString runLock = QStringLiteral("the-run");
        const bool pg = testOnPostgres();
        QVERIFY(other.run(pg ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")));
        if (pg)
            QVERIFY(other.run(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(lower('%1')))").arg(runLock)));
        constexpr int kFirstRunMs = 2 * (kLockMs + kAnswerMs);
        QElapsedTimer waited;
        waited.start();
        bool ended = false;
        QString shownWhenEnded;
        g_during = [&] {
            if (!ended && waited.elapsed() > kFirstRunMs) {
                shownWhenEnded = g_words.value(g_words.size() - 1);
                ended = other.run(QStringLiteral("COMMIT"));
            }
        };
        {
            Transaction t(db.data().connection(), runLock);
            sql::exec(QStringLiteral("INSERT INTO cqcolor (FItemID, FName) VALUES (9104, '灰')"));
            t.commit();
        }
        QVERIFY2(ended, qPrintable(QStringLiteral("%1 ms, %2").arg(waited.elapsed()).arg(g_words.join(QLatin1Char('|')))));
        QVERIFY2(waited.elapsed() >= kFirstRunMs, qPrintable(QString::number(waited.elapsed())));
        // While the other run holds it, the wait shows the run's own word, and
        // shows it once. On a busy machine a statement just before or after
        // the wait may be slow enough to show the answer's word as well.
        const QString runWord = QStringLiteral("另一台电脑正在建立或升级数据库，正在等它完成，请稍候……");
        QVERIFY2(shownWhenEnded == runWord, qPrintable(g_words.join(QLatin1Char('|'))));
        QCOMPARE(g_words.count(runWord), 1);
        QCOMPARE(colorsNamed(QStringLiteral("灰")), 1);
        db.data().Close();
    }
};

QTEST_MAIN(TestWaits)
#include "tst_db_waits.moc"
