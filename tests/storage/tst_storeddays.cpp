// Days and times read back from what the engines store: SQLite hands over
// text ("yyyy-MM-dd", with or without a time), PostgreSQL typed values.

#include "Sql.h"

#include <QtTest>

// Puts one table of stored values through both sql::toDate and sql::toDateTime, so the two must
// agree on the day and on what cannot be read. Qt Test pairs readsTheDay with its table by the
// _data suffix and runs it once per row.
class TestStoredDays : public QObject {
    Q_OBJECT
private slots:
    void readsTheDay_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        const QDate may8(2024, 5, 8);
        // A day stored without a time reads as midnight, QTime(0, 0), which is valid, unlike the
        // null QTime().
        QTest::newRow("plain day") << QVariant(QStringLiteral("2024-05-08")) << may8 << QTime(0, 0);
        QTest::newRow("outer blanks") << QVariant(QStringLiteral(" 2024-05-08 ")) << may8 << QTime(0, 0);
        QTest::newRow("leap day") << QVariant(QStringLiteral("2024-02-29")) << QDate(2024, 2, 29) << QTime(0, 0);
        // 30 February must give an invalid day, not roll over to 1 March. The rows down to "null"
        // expect the same; their QTime() only fills the column.
        QTest::newRow("no such day") << QVariant(QStringLiteral("2024-02-30")) << QDate() << QTime();
        QTest::newRow("month 13") << QVariant(QStringLiteral("2024-13-01")) << QDate() << QTime();
        QTest::newRow("slashes") << QVariant(QStringLiteral("2024/05/08")) << QDate() << QTime();
        QTest::newRow("letters") << QVariant(QStringLiteral("2024-0a-08")) << QDate() << QTime();
        QTest::newRow("empty") << QVariant(QString()) << QDate() << QTime();
        QTest::newRow("null") << QVariant() << QDate() << QTime();
        QTest::newRow("day and time") << QVariant(QStringLiteral("2024-05-08 13:45:10")) << may8 << QTime(13, 45, 10);
        QTest::newRow("day T time") << QVariant(QStringLiteral("2024-05-08T23:59:59")) << may8 << QTime(23, 59, 59);
        QTest::newRow("milliseconds") << QVariant(QStringLiteral("2024-05-08 07:05:03.250")) << may8
                                      << QTime(7, 5, 3, 250);
        QTest::newRow("typed day") << QVariant(may8) << may8 << QTime(0, 0);
        // A typed value with a time must still give its bare day through sql::toDate.
        QTest::newRow("typed time") << QVariant(QDateTime(may8, QTime(9, 30))) << may8 << QTime(9, 30);
    }
    void readsTheDay()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QCOMPARE(sql::toDate(stored), day);
        const QDateTime read = sql::toDateTime(stored);
        QCOMPARE(read.isValid(), day.isValid());
        // For an unreadable value, being invalid is enough: its date and time parts are not
        // compared.
        if (day.isValid()) {
            QCOMPARE(read.date(), day);
            QCOMPARE(read.time(), time);
        }
    }
};

QTEST_GUILESS_MAIN(TestStoredDays)
#include "tst_storeddays.moc"
