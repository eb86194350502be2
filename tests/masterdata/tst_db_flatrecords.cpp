// The record helper behind the partner and staff stores: the same write and
// list on both tables, and no table name but a known one.

#include "FlatRecords.h"
#include "PartnerTestKit.h"
#include "TestDb.h"

#include <QtTest>

// Runs one set of record functions against two tables and expects the same results from both, then
// checks that a table name outside the known ones raises DbError. A data function hands each table
// name to the same test body, which seeds a class and a record, inserts a second record, lists
// both, reloads the new one and edits it. The later steps rely on the earlier ones: the edit works
// on the id of the row just inserted.
class TestFlatRecords : public QObject {
    Q_OBJECT

private slots:
    void writesListsAndReadsEitherTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("partners") << QStringLiteral("picuslink");
        QTest::newRow("staff") << QStringLiteral("piperlink");
    }

    void writesListsAndReadsEitherTable()
    {
        QFETCH(QString, table);
        TestDb db;
        kit::addClass(table, 1, QStringLiteral("甲"));
        kit::addRecord(table, 1, QStringLiteral("先有"), 4);
        // The keys go in as FName and FMemo and answer to fname and fmemo, and the values lose
        // their outer blanks.
        const flatrecords::Values v = flatrecords::Normalised(
            {{QStringLiteral("FName"), QStringLiteral("  新人 ")}, {QStringLiteral("FMemo"), QStringLiteral(" 备注")}});
        QCOMPARE(v.value(QStringLiteral("fname")), QStringLiteral("新人"));
        const QStringList cols{QStringLiteral("fparentid"), QStringLiteral("fname"), QStringLiteral("fmemo"),
                               QStringLiteral("fadddate"),  QStringLiteral("fhide"), QStringLiteral("findex")};
        // Values holds no order number: the seeded record has 4, so the insert itself must work
        // out 5.
        flatrecords::Write(table, cols, v, true, 0, 1, QDate(2024, 3, 9));
        QSqlQuery q = flatrecords::Visible(table, {QStringLiteral("FName"), QStringLiteral("findex")},
                                           QStringLiteral("FParentID = :p"), {{QStringLiteral("p"), 1}},
                                           QStringLiteral("findex asc"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        QCOMPARE(rows, (QStringList{QStringLiteral("先有/4"), QStringLiteral("新人/5")}));

        // The highest id is the new record's only while nothing else is inserted in between.
        const int id = sql::scalar(QStringLiteral("select max(FItemID) from %1").arg(table)).toInt();
        flatrecords::Values stored = flatrecords::Load(table, id);
        QCOMPARE(stored.value(QStringLiteral("fmemo")), QStringLiteral("备注"));
        QCOMPARE(stored.value(QStringLiteral("fadddate")), QStringLiteral("2024-03-09"));
        QVERIFY(!flatrecords::Load(table, id, QStringLiteral("fmemo")).contains(QStringLiteral("fmemo")));

        // An edit writes the given columns only; the date and the order stay.
        flatrecords::Write(table, {QStringLiteral("fparentid"), QStringLiteral("fname")},
                           {{QStringLiteral("fname"), QStringLiteral("改名")}}, false, id, 1, QDate(2030, 1, 1));
        stored = flatrecords::Load(table, id);
        QCOMPARE(stored.value(QStringLiteral("fname")), QStringLiteral("改名"));
        // The edit was handed 2030-01-01; without fadddate among its columns that date is ignored.
        QCOMPARE(stored.value(QStringLiteral("fadddate")), QStringLiteral("2024-03-09"));
        QCOMPARE(stored.value(QStringLiteral("findex")), QStringLiteral("5"));
        QVERIFY(flatrecords::Load(table, id + 100).isEmpty());
    }

    void refusesAnUnknownTable()
    {
        TestDb db;
        // The text begins with a known table, so only a comparison of the whole name refuses it.
        QVERIFY_THROWS_EXCEPTION(DbError, flatrecords::Load(QStringLiteral("picuslink; drop table x"), 1));
        QVERIFY_THROWS_EXCEPTION(DbError, flatrecords::Visible(QStringLiteral("nosuch"), {}, QStringLiteral("1 = 1"),
                                                               {}, QStringLiteral("FItemID")));
    }
};

QTEST_GUILESS_MAIN(TestFlatRecords)
#include "tst_db_flatrecords.moc"
