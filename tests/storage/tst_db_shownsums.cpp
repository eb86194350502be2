// The database's sums of shown figures against the program's own rounding:
// every figure rounded half away from zero on its 15-digit form, whether
// PostgreSQL takes it the short way (as a double) or as a numeric near one
// half, or SQLite through the program's own function; a text there fails the
// sum, so the caller adds the lines itself.

#include "NumberFormat.h"
#include "RowsFoundFirst.h"
#include "ShownSums.h"
#include "Sql.h"
#include "TestDb.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

qint64 shownUnits(double figure, int decimals)
{
    return std::llround(ShownFigure(figure, decimals) * std::pow(10.0, decimals));
}

} // namespace

class TestDbShownSums : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        sql::exec(QStringLiteral("CREATE TEMPORARY TABLE figures (k INTEGER, x DOUBLE PRECISION)"));
    }
    void cleanupTestCase() { m_db.reset(); }

    void oneFigure_data()
    {
        QTest::addColumn<double>("figure");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<qint64>("units");
        QTest::newRow("1.005 is a half on its 15 digits") << 1.005 << 2 << qint64(101);
        QTest::newRow("2.675 likewise") << 2.675 << 2 << qint64(268);
        QTest::newRow("negatives round away from zero") << -2.675 << 2 << qint64(-268);
        QTest::newRow("an exact binary half") << 0.125 << 2 << qint64(13);
        QTest::newRow("just below a half on 17 digits") << 1.0049999999999999 << 2 << qint64(101);
        QTest::newRow("the double below one half") << 0.49999999999999994 << 0 << qint64(1);
        QTest::newRow("a half at no decimals") << -0.5 << 0 << qint64(-1);
        QTest::newRow("three decimals") << 0.0005 << 3 << qint64(1);
        QTest::newRow("four decimals") << 12.34565 << 4 << qint64(123457);
        QTest::newRow("a plain amount") << 1234.56 << 2 << qint64(123456);
        QTest::newRow("beyond the short way (1e9 units)") << 99999999.995 << 2 << qint64(10000000000);
        QTest::newRow("large and not near a half") << 123456789012.3 << 2 << qint64(12345678901230);
        QTest::newRow("tiny") << 1e-20 << 2 << qint64(0);
        QTest::newRow("zero") << 0.0 << 2 << qint64(0);
    }
    void oneFigure()
    {
        QFETCH(double, figure);
        QFETCH(int, decimals);
        QFETCH(qint64, units);
        QCOMPARE(shownUnits(figure, decimals), units); // the program's own figure
        sql::exec(QStringLiteral("DELETE FROM figures"));
        sql::exec(QStringLiteral("INSERT INTO figures (k, x) VALUES (1, :x)"), {{QStringLiteral("x"), figure}});
        QSqlQuery q = sql::exec(QStringLiteral("SELECT x, %1 FROM figures GROUP BY k, x")
                                    .arg(sql::ShownUnitsSum(QStringLiteral("x"), decimals)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), figure); // stored as bound
        QCOMPARE(std::llround(q.value(1).toDouble()), units);
    }

    // Many lines of prices times quantities, both signs, and NULLs: the
    // server's sum per bill is the sum of the figures each line shows, and
    // over the lines a condition keeps, of theirs alone.
    void sumsOfBills()
    {
        sql::exec(QStringLiteral("DELETE FROM figures"));
        QRandomGenerator rnd(11);
        QHash<int, qint64> expected;
        QHash<int, qint64> positive;
        {
            Transaction t;
            for (int i = 0; i < 4000; ++i) {
                const int bill = int(rnd.bounded(200));
                const double qty = (rnd.bounded(2) ? 1 : -1) * (1 + rnd.bounded(100000) / 1000.0);
                const double price = rnd.bounded(100000) / 1000.0;
                const QVariant x = i % 97 == 0 ? QVariant() : QVariant(qty * price);
                sql::exec(QStringLiteral("INSERT INTO figures (k, x) VALUES (:k, :x)"),
                          {{QStringLiteral("k"), bill}, {QStringLiteral("x"), x}});
                expected[bill] += x.isNull() ? 0 : shownUnits(qty * price, 2);
                positive[bill] += x.isNull() || qty * price <= 0 ? 0 : shownUnits(qty * price, 2);
            }
            t.commit();
        }
        QSqlQuery q = sql::exec(QStringLiteral("SELECT k, %1, %2 FROM figures GROUP BY k")
                                    .arg(sql::ShownUnitsSum(QStringLiteral("x"), 2),
                                         sql::ShownUnitsSumWhere(QStringLiteral("x > 0"), QStringLiteral("x"), 2)));
        int bills = 0;
        while (q.next()) {
            ++bills;
            QCOMPARE(std::llround(q.value(1).toDouble()), expected.value(q.value(0).toInt()));
            QCOMPARE(std::llround(q.value(2).toDouble()), positive.value(q.value(0).toInt()));
        }
        QCOMPARE(bills, expected.size());
    }

    void aTextIsNoFigure()
    {
        if (testOnPostgres())
            QSKIP("a PostgreSQL figure column holds no text");
        sql::exec(QStringLiteral("DELETE FROM figures"));
        sql::exec(QStringLiteral("INSERT INTO figures (k, x) VALUES (1, 2.5), (1, 'abc')"));
        QVERIFY_THROWS_EXCEPTION(DbError, sql::exec(QStringLiteral("SELECT k, %1 FROM figures GROUP BY k")
                                                        .arg(sql::ShownUnitsSum(QStringLiteral("x"), 2))));
    }

    // SQLite's footer in one step per line gives what a SUM of shown units
    // per figure and a count per test give: the figures as their cells show
    // them (none where no line holds one), the lines holding a plain figure
    // other than 0 (a text counts), the lines where a value is a text.
    void footerSumsAsTheSums()
    {
        if (testOnPostgres())
            QSKIP("a function of SQLite connections");
        sql::exec(QStringLiteral("DELETE FROM figures"));
        const QList<QVariant> xs = {1.005, 2.675, -2.675,       0.125, QVariant(),
                                    0,     0.0,   99999999.995, 7,     QStringLiteral("1x")};
        int k = 0;
        for (const QVariant& x : xs)
            sql::exec(QStringLiteral("INSERT INTO figures (k, x) VALUES (:k, :x)"),
                      {{QStringLiteral("k"), ++k}, {QStringLiteral("x"), x}});
        const QString numbers = QStringLiteral("typeof(x) <> 'text'");
        const QString nothing = QStringLiteral("CASE WHEN k < 0 THEN x END");
        QSqlQuery q = sql::exec(
            QStringLiteral(
                "SELECT %1('23h0t', CASE WHEN %2 THEN x END, CASE WHEN %2 THEN -x END, x, %3, x), "
                "%4, %5, COUNT(CASE WHEN x <> 0 THEN 1 END), COUNT(%3), COUNT(CASE WHEN typeof(x) = 'text' THEN 1 END) "
                "FROM figures")
                .arg(QLatin1String(sql::kFooterSumsFunction), numbers, nothing,
                     sql::ShownUnitsSum(QStringLiteral("CASE WHEN %1 THEN x END").arg(numbers), 2),
                     sql::ShownUnitsSum(QStringLiteral("CASE WHEN %1 THEN -x END").arg(numbers), 3)));
        QVERIFY(q.next());
        const std::vector<sql::FooterSum> sums = sql::FooterSums(q.value(0).toByteArray(), "23h0t").sums;
        QCOMPARE(int(sums.size()), 5);
        QCOMPARE(sums[0].units, q.value(1).toLongLong());
        QCOMPARE(sums[0].lines, 8);
        QCOMPARE(sums[1].units, q.value(2).toLongLong());
        QCOMPARE(sums[2].lines, q.value(3).toLongLong());
        QCOMPARE(sums[3].lines, q.value(4).toLongLong());
        QCOMPARE(sums[3].lines, 0);
        QCOMPARE(sums[4].lines, q.value(5).toLongLong());
        QCOMPARE(sums[4].lines, 1);
        // A text among the figures fails it, as it fails the SUM.
        QVERIFY_THROWS_EXCEPTION(
            DbError,
            sql::exec(QStringLiteral("SELECT %1('2', x) FROM figures").arg(QLatin1String(sql::kFooterSumsFunction))));
        // Kinds that do not match the values, or no argument at all, fail it.
        for (const char* args : {"", "'22', x", "'x', x"})
            QVERIFY_THROWS_EXCEPTION(DbError,
                                     sql::exec(QStringLiteral("SELECT %1(%2) FROM figures")
                                                   .arg(QLatin1String(sql::kFooterSumsFunction), QLatin1String(args))));
        // Over no line, nothing.
        q = sql::exec(
            QStringLiteral("SELECT %1('2', x) FROM figures WHERE k < 0").arg(QLatin1String(sql::kFooterSumsFunction)));
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        // Keyed, each bill's figures apart as a grouped SUM gives them; a key
        // that is no whole number sums no bill apart.
        const QString figure = QStringLiteral("CASE WHEN %1 THEN x END").arg(numbers);
        q = sql::exec(QStringLiteral("SELECT %1('20k', %2, -%2, k % 3) FROM figures")
                          .arg(QLatin1String(sql::kFooterSumsFunction), figure));
        QVERIFY(q.next());
        const sql::FooterBlob keyed = sql::FooterSums(q.value(0).toByteArray(), "20k");
        QVERIFY(keyed.bills.has_value());
        QCOMPARE(keyed.bills->figures, 2);
        QSqlQuery grouped = sql::exec(QStringLiteral("SELECT k % 3, %1, %2 FROM figures GROUP BY k % 3")
                                          .arg(sql::ShownUnitsSum(figure, 2), sql::ShownUnitsSum(QStringLiteral("-") + figure, 0)));
        int bills = 0;
        while (grouped.next()) {
            const auto at = std::find(keyed.bills->keys.cbegin(), keyed.bills->keys.cend(), grouped.value(0).toLongLong());
            QVERIFY(at != keyed.bills->keys.cend());
            const size_t b = size_t(at - keyed.bills->keys.cbegin());
            QCOMPARE(keyed.bills->units[2 * b], grouped.value(1).toLongLong());
            QCOMPARE(keyed.bills->units[2 * b + 1], grouped.value(2).toLongLong());
            ++bills;
        }
        QCOMPARE(int(keyed.bills->keys.size()), bills);
        q = sql::exec(QStringLiteral("SELECT %1('2k', %2, CASE WHEN k = 4 THEN 'x' ELSE k END) FROM figures")
                          .arg(QLatin1String(sql::kFooterSumsFunction), figure));
        QVERIFY(q.next());
        const sql::FooterBlob unkeyed = sql::FooterSums(q.value(0).toByteArray(), "2k");
        QVERIFY(!unkeyed.bills.has_value());
        QCOMPARE(unkeyed.sums[0].units, keyed.sums[0].units);
    }

    // SQLite's count of each bill's lines beside the footer's sums: every
    // key once, in the order first met, with all its lines wherever they
    // lie among the others'; nothing over no line, nor where a key is no
    // whole number (the lines are then counted by the program).
    void billLines_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("counts");
        QTest::newRow("no line") << QString() << QString();
        QTest::newRow("one bill") << QStringLiteral("7,7,7") << QStringLiteral("7:3");
        QTest::newRow("bills together") << QStringLiteral("3,3,1,2,2,2") << QStringLiteral("3:2 1:1 2:3");
        QTest::newRow("a bill's lines apart") << QStringLiteral("5,9,5,9,9,4,5") << QStringLiteral("5:3 9:3 4:1");
        QTest::newRow("keys beyond 32 bits and below 0")
            << QStringLiteral("9000000000,-2,9000000000,0") << QStringLiteral("9000000000:2 -2:1 0:1");
    }
    void billLines()
    {
        QFETCH(QString, keys);
        QFETCH(QString, counts);
        if (testOnPostgres())
            QSKIP("a function of SQLite connections");
        sql::exec(QStringLiteral("DELETE FROM figures"));
        int order = 0;
        for (const QString& key : keys.split(QLatin1Char(','), Qt::SkipEmptyParts))
            sql::exec(QStringLiteral("INSERT INTO figures (k, x) VALUES (:k, :x)"),
                      {{QStringLiteral("k"), key.toLongLong()}, {QStringLiteral("x"), ++order}});
        // The lines in their order of insertion, as a scan gives them.
        QSqlQuery q = sql::exec(QStringLiteral("SELECT %1(k) FROM (SELECT k FROM figures ORDER BY x LIMIT -1)")
                                    .arg(QLatin1String(sql::kBillLinesFunction)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).isNull(), keys.isEmpty());
        QStringList got;
        for (const sql::BillLineCount& c : sql::BillLineCounts(q.value(0).toByteArray()))
            got << QStringLiteral("%1:%2").arg(c.key).arg(c.lines);
        QCOMPARE(got.join(QLatin1Char(' ')), counts);
    }

    void billLinesTakeWholeNumberKeysOnly()
    {
        if (testOnPostgres())
            QSKIP("a function of SQLite connections");
        sql::exec(QStringLiteral("DELETE FROM figures"));
        sql::exec(QStringLiteral("INSERT INTO figures (k, x) VALUES (4, 1), (4, 2), (5, 3)"));
        // The second line's key a text, a fraction, none.
        for (const char* other : {"'12'", "1.5", "NULL"}) {
            QSqlQuery q = sql::exec(QStringLiteral("SELECT %1(CASE WHEN x = 2 THEN %2 ELSE k END) FROM figures")
                                        .arg(QLatin1String(sql::kBillLinesFunction), QLatin1String(other)));
            QVERIFY(q.next());
            QVERIFY2(q.value(0).isNull(), other);
        }
    }

    // Rows split into equal shares by rowid: each share after the first
    // starts at the rowid its place in the sorted rowids gives; nothing
    // over fewer rows than shares, nor for a rowid that is no whole number.
    void rowSplits_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("shares");
        QTest::addColumn<QString>("splits");
        QTest::newRow("ten rows in three") << QStringLiteral("10,1,7,4,2,9,3,8,6,5") << 3 << QStringLiteral("4 7");
        QTest::newRow("four in four") << QStringLiteral("40,-3,9000000000,0") << 4 << QStringLiteral("0 40 9000000000");
        QTest::newRow("fewer rows than shares") << QStringLiteral("1,2") << 3 << QString();
        QTest::newRow("one share") << QStringLiteral("1,2,3") << 1 << QString();
        QTest::newRow("a row no whole number") << QStringLiteral("1,2.5,3,4") << 2 << QString();
    }
    void rowSplits()
    {
        QFETCH(QString, rows);
        QFETCH(int, shares);
        QFETCH(QString, splits);
        if (testOnPostgres())
            QSKIP("a function of SQLite connections");
        QSqlQuery q = sql::exec(
            QStringLiteral("SELECT %1(value, :n) FROM json_each(:rows)").arg(QLatin1String(sql::kRowSplitsFunction)),
            {{QStringLiteral("n"), shares}, {QStringLiteral("rows"), '[' + rows + ']'}});
        QVERIFY(q.next());
        QStringList got;
        for (qint64 at : sql::RowSplits(q.value(0).toByteArray()))
            got << QString::number(at);
        QCOMPARE(q.value(0).isNull(), splits.isEmpty());
        QCOMPARE(got.join(QLatin1Char(' ')), splits);
    }

    // A footer shared out among read connections by rows adds up to the
    // footer one connection sums; where one cannot see what the program's
    // connection sees (a transaction open) or a share fails (a text among
    // the figures), nothing, and the caller sums it itself.
    void footerSharedOutByRows()
    {
        if (testOnPostgres())
            QSKIP("read connections to a SQLite file");
        sql::exec(QStringLiteral("DELETE FROM cqsalebill"));
        {
            Transaction t;
            for (int i = 1; i <= 41; ++i)
                sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fqty, FJIANQTY) "
                                         "VALUES (:b, :e, :t, :q, :j)"),
                          {{QStringLiteral("b"), i / 4},
                           {QStringLiteral("e"), i % 4},
                           {QStringLiteral("t"), i % 5 == 0 ? 2 : 1},
                           {QStringLiteral("q"), i % 7 == 0 ? QVariant() : QVariant(i * 1.005)},
                           {QStringLiteral("j"), i == 30 ? QVariant(2) : QVariant()}});
            t.commit();
        }
        const auto cleanUp = qScopeGuard([] { sql::exec(QStringLiteral("DELETE FROM cqsalebill")); });
        const QString footer = QStringLiteral("SELECT %1('2h', fqty, FJIANQTY) FROM cqsalebill WHERE ftype = :t")
                                   .arg(QLatin1String(sql::kFooterSumsFunction));
        const Binds binds{{QStringLiteral("t"), 1}};
        QSqlQuery q = sql::exec(footer, binds);
        QVERIFY(q.next());
        const std::vector<sql::FooterSum> whole = sql::FooterSums(q.value(0).toByteArray(), "2h").sums;
        QCOMPARE(int(whole.size()), 2);
        const QString shared = footer + QStringLiteral(" AND ") + sql::RowShare();
        for (int shares = 2; shares <= 5; ++shares) {
            q = sql::exec(QStringLiteral("SELECT %1(rowid, :n) FROM cqsalebill WHERE ftype = :t")
                              .arg(QLatin1String(sql::kRowSplitsFunction)),
                          {{QStringLiteral("n"), shares}, {QStringLiteral("t"), 1}});
            QVERIFY(q.next());
            const std::vector<qint64> splits = sql::RowSplits(q.value(0).toByteArray());
            QCOMPARE(int(splits.size()), shares - 1);
            const std::optional<std::vector<QByteArray>> blobs = sql::ReadSharesAtOnce(shared, binds, splits);
            QVERIFY(blobs.has_value());
            QCOMPARE(int(blobs->size()), shares);
            std::vector<sql::FooterSum> added(2, sql::FooterSum{0, 0});
            for (const QByteArray& blob : *blobs) {
                const std::vector<sql::FooterSum> part = sql::FooterSums(blob, "2h").sums;
                QCOMPARE(int(part.size()), 2);
                for (size_t i = 0; i < added.size(); ++i)
                    added[i] = {added[i].lines + part[i].lines, added[i].units + part[i].units};
            }
            for (size_t i = 0; i < added.size(); ++i) {
                QCOMPARE(added[i].lines, whole[i].lines);
                QCOMPARE(added[i].units, whole[i].units);
            }
        }
        const std::vector<qint64> halves{20};
        QVERIFY(sql::ReadSharesAtOnce(shared, binds, halves).has_value());
        {
            Transaction t;
            sql::exec(QStringLiteral("UPDATE cqsalebill SET fqty = 1 WHERE FInterID = 3"));
            QVERIFY(!sql::ReadSharesAtOnce(shared, binds, halves).has_value());
        }
        sql::exec(QStringLiteral("UPDATE cqsalebill SET fqty = '3kg' WHERE FInterID = 9"));
        QVERIFY(!sql::ReadSharesAtOnce(shared, binds, halves).has_value());
        QVERIFY_THROWS_EXCEPTION(DbError, sql::exec(footer, binds));
    }

    // On PostgreSQL a footer's row is read aside, on a connection of its
    // own, while the program's connection goes on: the same row as the
    // program's connection reads; nothing where that connection has a
    // transaction open or the statement fails (the caller then reads it),
    // nor on SQLite.
    void rowReadAside()
    {
        sql::exec(QStringLiteral("DELETE FROM cqsalebill"));
        const auto cleanUp = qScopeGuard([] { sql::exec(QStringLiteral("DELETE FROM cqsalebill")); });
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, FDate, fqty) VALUES "
                                 "(1, 1, 1, '2024-06-03', 2.5), (1, 2, 1, '2024-06-04', 1.25), "
                                 "(2, 1, 1, '2024-07-01', 9), (3, 1, 2, '2024-06-05', 4)"));
        const QString statement = QStringLiteral(
            "SELECT SUM(fqty) AS merlo_sum0, COUNT(*) AS merlo_lines FROM cqsalebill "
            "WHERE ftype = :t AND FDate >= :from AND FDate < :to");
        const Binds binds{{QStringLiteral("t"), 1},
                          {QStringLiteral("from"), QDate(2024, 6, 1)},
                          {QStringLiteral("to"), QDate(2024, 7, 1)}};
        std::optional<QSqlRecord> row = sql::RowAside(statement, binds).row();
        if (!testOnPostgres()) {
            QVERIFY(!row.has_value());
            return;
        }
        QVERIFY(row.has_value());
        QCOMPARE(row->value(QStringLiteral("merlo_sum0")).toDouble(), 3.75);
        QCOMPARE(row->value(QStringLiteral("merlo_lines")).toInt(), 2);
        {
            Transaction t;
            sql::exec(QStringLiteral("UPDATE cqsalebill SET fqty = 1 WHERE FInterID = 1"));
            QVERIFY(!sql::RowAside(statement, binds).row().has_value());
        }
        QVERIFY(!sql::RowAside(statement + QStringLiteral(" AND no_such_column = 1"), binds).row().has_value());
        // Read while the program's connection runs its own statement.
        sql::RowAside aside(statement, binds);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toInt(), 4);
        row = aside.row();
        QVERIFY(row.has_value());
        QCOMPARE(row->value(QStringLiteral("merlo_lines")).toInt(), 2);
        // The connection aside weighs helper processes dearer than the
        // program's own does: a month's sum is read by one process there.
        const QString setupCost = QStringLiteral("SELECT current_setting('parallel_setup_cost')::float8 AS cost");
        row = sql::RowAside(setupCost, {}).row();
        QVERIFY(row.has_value());
        QVERIFY(row->value(QStringLiteral("cost")).toDouble() >= 100000);
        QVERIFY(sql::scalar(setupCost).toDouble() < 100000);
    }

private:
    std::unique_ptr<TestDb> m_db;
};

QTEST_GUILESS_MAIN(TestDbShownSums)
#include "tst_db_shownsums.moc"
