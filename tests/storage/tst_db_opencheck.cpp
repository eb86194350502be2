// The open of a SQLite file whose check cannot finish before the login:
// what the open could not reach is checked in the background, and every
// write waits until that check has passed. A clean file's save then goes
// on; a damaged file's is refused in the damaged file's words, and nothing
// reaches the file.

#include "DamagedFiles.h"
#include "DbFaults.h"
#include "LateCheck.h"
#include "TestDb.h"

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
        damaged::fillWithProducts(db);
        const QString path = db.address();
        if (damaged)
            damaged::damageTheMiddle(path);
        const QByteArray before = damaged::hashOf(path);
        // The open reaches nothing of the file (a large one's partial check
        // stopping early), and the rest takes a while.
        dbfault::setOpenCheckBudget(0);
        dbfault::setLateCheckDelay(400);
        g_waits = Waits();
        dbfault::setCheckWait({[] { ++g_waits.begun; }, [] { ++g_waits.during; }, [] { ++g_waits.ended; }});
        const auto restore = qScopeGuard([] {
            dbfault::setOpenCheckBudget(-1);
            dbfault::setLateCheckDelay(0);
            dbfault::setCheckWait({});
        });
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
};

QTEST_GUILESS_MAIN(TestOpenCheck)
#include "tst_db_opencheck.moc"
