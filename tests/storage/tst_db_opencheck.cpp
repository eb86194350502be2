// The open of a SQLite file whose check cannot finish before the login:
// what the open could not reach is checked in the background, and every
// write waits until that check has passed. A clean file's save then goes
// on; a damaged file's is refused in the damaged file's words, and nothing
// reaches the file. The login's own work waits for nothing: what it reads
// writes nothing, and what it writes (an operation-log row too) is written
// once the check has passed.

#include "DamagedFiles.h"
#include "DatabaseUpgrade.h"
#include "DbFaults.h"
#include "LateCheck.h"
#include "Password.h"
#include "Permissions.h"
#include "ShownWait.h"
#include "TestDb.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>

namespace {

struct Waits {
    int begun = 0;
    int during = 0;
    int ended = 0;
};
Waits g_waits;

int colorsNamed(const QSqlDatabase& db, const QString& name)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM cqcolor WHERE FName = :n"),
                       {{QStringLiteral("n"), name}})
        .toInt();
}

// The open reaches nothing of the file (a large one's partial check stopping
// early), and the rest takes `ms`; every wait of a write is counted.
auto checkLeftPending(int ms)
{
    dbfault::setOpenCheckBudget(0);
    dbfault::setLateCheckDelay(ms);
    g_waits = Waits();
    sql::setWaitDisplay({[](const QString&) { ++g_waits.begun; }, [] { ++g_waits.during; }, [] { ++g_waits.ended; }});
    return qScopeGuard([] {
        dbfault::setOpenCheckBudget(-1);
        dbfault::setLateCheckDelay(0);
        sql::setWaitDisplay({});
    });
}

// The test's file filled with products, upgraded where asked (the products
// are written around the program), damaged in the middle where asked, and
// closed; its bytes as a digest.
QByteArray productsFile(TestDb& db, bool damaged, bool upgraded = false)
{
    damaged::fillWithProducts(db);
    if (upgraded && db.data().Open(db.address())) {
        UpgradeDatabase(db.db());
        db.data().Close();
    }
    if (damaged)
        damaged::damageTheMiddle(db.address());
    return damaged::hashOf(db.address());
}

qint64 logSize(const QString& path)
{
    return QFileInfo(path + QStringLiteral("-wal")).size();
}

int logRows(const QSqlDatabase& db)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FModule = '窗口'")).toInt();
}

QString storedPassword(const QSqlDatabase& db)
{
    return sql::scalar(db, QStringLiteral("SELECT FPassword FROM cq_user WHERE FUserName = '乙'")).toString();
}

} // namespace

class TestOpenCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (testOnPostgres())
            QSKIP("the check of a database file is SQLite's");
    }

    void aWriteWaitsForTheRestOfTheCheck_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a clean file: the save goes on") << false;
        QTest::newRow("a damaged file: the save is refused") << true;
    }
    void aWriteWaitsForTheRestOfTheCheck()
    {
        QFETCH(bool, damaged);
        TestDb db;
        const QString path = db.address();
        const QByteArray before = productsFile(db, damaged);
        const auto restore = checkLeftPending(400);
        QString error;
        QVERIFY2(db.data().Open(path, &error), qPrintable(error));
        QVERIFY(dbfault::stillChecking(db.data()));
        QVERIFY(sql::readOnlyReason(db.db()).isEmpty());

        // A read does not wait for the check.
        QCOMPARE(colorsNamed(db.db(), QStringLiteral("试色")), 0);
        QCOMPARE(g_waits.begun, 0);

        QString refused;
        try {
            Transaction t(db.db());
            sql::exec(db.db(), QStringLiteral("INSERT INTO cqcolor (FItemID, FName) VALUES (9001, '试色')"));
            t.commit();
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Damaged);
            QVERIFY(!e.details().isEmpty());
            refused = e.message();
        }
        // The save waited, the busy pointer and the word on screen, until
        // the check was over.
        QCOMPARE(g_waits.begun, 1);
        QVERIFY(g_waits.during > 0);
        QCOMPARE(g_waits.ended, 1);
        QVERIFY(!dbfault::stillChecking(db.data()));
        if (!damaged) {
            QCOMPARE(refused, QString());
            QCOMPARE(colorsNamed(db.db(), QStringLiteral("试色")), 1);
            QVERIFY(dbfault::lateDamage(db.data()).isEmpty());
            return;
        }
        QVERIFY(dbfault::isDamaged(db.db()));
        QCOMPARE(refused, dbfault::refusal(dbfault::damagedReason()));
        QCOMPARE(dbfault::lateDamage(db.data()).isEmpty(), false);
        // Every later write is refused at once, in the same words.
        QVERIFY_THROWS_EXCEPTION(DbError, Transaction(db.db()));
        QCOMPARE(g_waits.begun, 1);
        db.data().Close();
        QCOMPARE(damaged::hashOf(path), before);
    }

    // The login on a file whose check goes on: the password checked (an old
    // digest's stronger hash kept back), the upgrade of a current database,
    // a save that only reads. None of it waits for the check or writes a
    // byte; the stronger hash is stored once the check has passed, and never
    // into a file it finds damaged.
    void theLoginWaitsForNothing_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a clean file: the hash stored after the check") << false;
        QTest::newRow("a damaged file: nothing stored") << true;
    }
    void theLoginWaitsForNothing()
    {
        QFETCH(bool, damaged);
        TestDb db;
        const QString legacy = MD5DigestToStr(MD5String(QStringLiteral("abcd")));
        sql::exec(db.db(),
                  QStringLiteral("INSERT INTO cq_user (FUserName, FPassword, FValid, FIfAdmin) VALUES ('乙', :p, 1, 0)"),
                  {{QStringLiteral("p"), legacy}});
        const QString path = db.address();
        const QByteArray before = productsFile(db, damaged, true);
        // Long enough for the login's reads on a busy machine.
        const auto restore = checkLeftPending(2500);
        QString error;
        QVERIFY2(db.data().Open(path, &error), qPrintable(error));
        const qint64 log = logSize(path);

        const LoginOutcome login = Authenticate(QStringLiteral("乙"), QStringLiteral("abcd"));
        QVERIFY(login.ok);
        QCOMPARE(login.stored, legacy);
        QCOMPARE(UpgradeDatabase(db.db()).total(), 0);
        {
            Transaction t(db.db());
            QCOMPARE(colorsNamed(db.db(), QStringLiteral("试色")), 0);
            t.commit();
        }
        // The first window's operation-log row is the program's own
        // bookkeeping: kept, the window waiting for nothing.
        AddOperationLog(QStringLiteral("窗口"), QStringLiteral("打开"));
        QVERIFY(dbfault::stillChecking(db.data()));
        QCOMPARE(g_waits.begun, 0);
        QCOMPARE(logRows(db.db()), 0);
        QCOMPARE(damaged::hashOf(path), before);
        QCOMPARE(logSize(path), log);
        QCOMPARE(storedPassword(db.db()), legacy);

        QTRY_VERIFY_WITH_TIMEOUT(!dbfault::stillChecking(db.data()), 20000);
        if (!damaged) {
            QTRY_VERIFY(storedPassword(db.db()).startsWith(QLatin1String("$argon2id$")));
            QVERIFY(CheckPassword(QStringLiteral("abcd"), storedPassword(db.db())));
            QTRY_COMPARE(logRows(db.db()), 1);
            QCOMPARE(g_waits.begun, 0);
            return;
        }
        QTRY_VERIFY(dbfault::isDamaged(db.db()));
        // The check's end has been delivered after its damage.
        QTest::qWait(200);
        QCOMPARE(storedPassword(db.db()), legacy);
        QCOMPARE(logRows(db.db()), 0);
        db.data().Close();
        QCOMPARE(damaged::hashOf(path), before);
    }

    // A change is known by SQLite's own answer, not by its first word: a
    // change after a comment, a WITH that ends in a change and a PRAGMA that
    // sets what the file keeps wait for the check; a read after a comment or
    // a WITH that reads does not. The same answer refuses a change on a
    // connection that may only be read, and nothing reaches the file.
    void aChangeIsKnownByTheEnginesAnswer_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("changes");
        QTest::newRow("a change after a comment")
            << "/* 试色 */ INSERT INTO cqcolor (FItemID, FName) VALUES (9001, '试色')" << true;
        QTest::newRow("a change after a line comment")
            << "-- 试色\nINSERT INTO cqcolor (FItemID, FName) VALUES (9001, '试色')" << true;
        QTest::newRow("a WITH that ends in a change")
            << "WITH c(i, n) AS (SELECT 9001, '试色') INSERT INTO cqcolor (FItemID, FName) SELECT i, n FROM c" << true;
        QTest::newRow("a pragma that sets what the file keeps") << "PRAGMA user_version = 7" << true;
        QTest::newRow("a read after a comment") << "/* 试色 */ SELECT COUNT(*) FROM cqcolor" << false;
        QTest::newRow("a WITH that reads a table named like a change")
            << "WITH updates(n) AS (SELECT FName FROM cqcolor) SELECT COUNT(*) FROM updates" << false;
    }
    void aChangeIsKnownByTheEnginesAnswer()
    {
        QFETCH(QString, statement);
        QFETCH(bool, changes);
        TestDb db;
        const QString path = db.address();
        const QByteArray before = productsFile(db, false);
        {
            const auto restore = checkLeftPending(300);
            QString error;
            QVERIFY2(db.data().Open(path, &error), qPrintable(error));
            QVERIFY(dbfault::stillChecking(db.data()));
            sql::exec(db.db(), statement);
            QCOMPARE(g_waits.begun, changes ? 1 : 0);
            QCOMPARE(dbfault::stillChecking(db.data()), !changes);
            QTRY_VERIFY_WITH_TIMEOUT(!dbfault::stillChecking(db.data()), 20000);
            db.data().Close();
        }
        const QByteArray after = damaged::hashOf(path);
        QCOMPARE(after != before, changes);

        QVERIFY(db.data().Open(path));
        sql::setReadOnly(db.db(), QStringLiteral("数据库文件是只读的。"));
        const auto writable = qScopeGuard([&] { sql::setReadOnly(db.db(), QString()); });
        if (!changes) {
            sql::exec(db.db(), statement);
        } else {
            try {
                sql::exec(db.db(), statement);
                QFAIL("a change ran on a connection that may only be read");
            } catch (const DbError& e) {
                QCOMPARE(e.message(), dbfault::refusal(QStringLiteral("数据库文件是只读的。")));
            }
        }
        db.data().Close();
        QCOMPARE(damaged::hashOf(path), after);
    }
};

QTEST_GUILESS_MAIN(TestOpenCheck)
#include "tst_db_opencheck.moc"
