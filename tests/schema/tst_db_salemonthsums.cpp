// The sales the database keeps per customer, product and month (PostgreSQL
// only): after every kind of write to the sale lines they hold exactly what
// grouping the lines gives, a row going with its last line, and the upgrade
// makes and fills them once for an older database.

#include "DatabaseUpgrade.h"
#include "SaleMonthSums.h"
#include "TestDb.h"
#include "uniData.h"

#include <QSqlRecord>
#include <QtTest>

namespace {

// A row's sums and count of lines, NULL where the grouping gives NULL.
using Rows = QMap<QString, QVariantList>;

const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

bool keptHere()
{
    return sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL;
}

const char* const kPostgresOnly = "the sales per month are kept on PostgreSQL only";

// Rows keyed by month and texts (NULL apart from the empty text), read by
// `statement`: the key columns, then the sums and the count of lines.
Rows read(const QString& statement)
{
    const int keys = 1 + int(salemonthsums::TextColumns().size());
    Rows out;
    QSqlQuery q = sql::exec(statement);
    while (q.next()) {
        QStringList key;
        for (int i = 0; i < keys; ++i)
            key << (q.value(i).isNull() ? QStringLiteral("<null>") : QLatin1Char('[') + q.value(i).toString() + ']');
        QVariantList sums;
        for (int i = keys; i < q.record().count(); ++i)
            sums << (q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toDouble()));
        out.insert(key.join(QLatin1Char('|')), sums);
    }
    return out;
}

// The lines grouped as the table keeps them: NULL and '' one empty name,
// the sums exact.
Rows fromLines()
{
    QStringList texts;
    for (const QString& t : salemonthsums::TextColumns())
        texts << salemonthsums::EmptyNameOf(t);
    const QString month = salemonthsums::MonthOf(QStringLiteral("FDate"));
    return read(QStringLiteral("SELECT %1, %2, SUM(fqty::numeric), SUM(famount::numeric), %3, COUNT(*) "
                               "FROM cqsalebill WHERE FDate IS NOT NULL AND COALESCE(FBillStatus, '') <> '已作废' "
                               "GROUP BY %1, %2")
                    .arg(month, texts.join(QStringLiteral(", ")), salemonthsums::ProfitSum(Dialect::PostgreSQL)));
}

// The kept rows as the reports read their sums.
Rows kept()
{
    return read(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                    .arg(salemonthsums::MonthColumn(), salemonthsums::TextColumns().join(QStringLiteral(", ")),
                         salemonthsums::ShownSums().join(QStringLiteral(", ")), salemonthsums::LinesColumn(),
                         salemonthsums::Table()));
}

bool same(const QVariant& a, const QVariant& b, double tolerance)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return qAbs(a.toDouble() - b.toDouble()) <= tolerance;
}

QString shown(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toDouble(), 'g', 17);
}

// Every difference between the kept sums and the grouped lines beyond
// `tolerance`, one a line.
QString differences(double tolerance = 0)
{
    const Rows want = fromLines();
    const Rows have = kept();
    QStringList out;
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        if (!have.contains(it.key())) {
            out << QStringLiteral("missing ") + it.key();
            continue;
        }
        for (int i = 0; i < it->size(); ++i) {
            if (!same(have[it.key()][i], it->at(i), tolerance))
                out << QStringLiteral("%1 #%2: %3, not %4")
                           .arg(it.key())
                           .arg(i)
                           .arg(shown(have[it.key()][i]), shown(it->at(i)));
        }
    }
    for (auto it = have.cbegin(); it != have.cend(); ++it) {
        if (!want.contains(it.key()))
            out << QStringLiteral("left over ") + it.key();
    }
    return out.join(QLatin1Char('\n'));
}

// Lines of one note in one statement, as a save writes them: (line, customer,
// description, model, specification, unit, day, quantity, price, amount,
// cost, state).
struct Line {
    int entry;
    QVariant cs, name, model, spec, unit, day, qty, price, amount, cost, state;
};

void insertNote(int id, const QList<Line>& lines)
{
    QStringList rows;
    Binds b{{"id", id}};
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        QStringList marks{":id"};
        const QList<QPair<const char*, QVariant>> values = {
            {"e", l.entry}, {"cs", l.cs}, {"n", l.name},  {"m", l.model},  {"g", l.spec}, {"u", l.unit},
            {"d", l.day},   {"q", l.qty}, {"p", l.price}, {"a", l.amount}, {"c", l.cost}, {"s", l.state}};
        for (const auto& [name, value] : values) {
            const QString mark = QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i);
            marks << QLatin1Char(':') + mark;
            b.insert(mark, value);
        }
        rows << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, fcs, fname, fxinghao, fguige, funit, FDate, "
                             "fqty, fprice, famount, FGRCB, FBillStatus) VALUES %1")
                  .arg(rows.join(QStringLiteral(", "))),
              b);
}

// Two notes of January and February: NULL beside the empty text, letter
// case and blanks as typed, a line without a cost and one without figures.
void seed()
{
    const QDate jan(2024, 1, 31);
    const QDate feb(2024, 2, 1);
    insertNote(1, {{1, "张记", "电线", "BV", "1.5", "米", jan, 10, 2.5, 25, 1.2, "未审核"},
                   {2, "张记", "电线", "bv", "1.5", "米", jan, 3, 2.6, 7.8, kNull, "未审核"},
                   {3, "张记", kNull, "BV", "1.5", "米", jan, 0.1, 0.7, 0.07, 0.3, "未审核"},
                   {4, "张记", "", "BV", "1.5 ", "米", jan, kNull, kNull, kNull, kNull, kNull},
                   {5, "张记", "电线", "BV", "1.5", "米", jan, 2, 2.5, 5, 1.2, "未审核"}});
    insertNote(2, {{1, kNull, "电线", "BV", "1.5", "米", feb, 4, 2.5, 10, 1.1, "已审核"},
                   {2, "", "电线", "BV", "1.5", "米", feb, 5, 2.5, 12.5, 1.1, "已审核"},
                   {3, "李氏", "电缆", "RV", "2.5", "卷", feb, 1, 300, 300, 280, ""}});
}

} // namespace

class TestSaleMonthSums : public QObject {
    Q_OBJECT

private slots:
    void keptAfterEveryWrite_data();
    void keptAfterEveryWrite();
    void manyEditsOfOneRowLeaveNoDrift();
    void twoEmptyingOneMonthWaitForNeither();
    void upgradeMakesAndFillsOnce();
    void periodSplitsIntoWholeMonthsAndDays_data();
    void periodSplitsIntoWholeMonthsAndDays();
};

void TestSaleMonthSums::keptAfterEveryWrite_data()
{
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("rows"); // the kept rows after the writes
    QTest::newRow("notes saved") << QStringList{} << 6;
    QTest::newRow("customer changed") << QStringList{"UPDATE cqsalebill SET fcs = '李氏' WHERE FInterID = 2"} << 6;
    QTest::newRow("goods texts changed")
        << QStringList{"UPDATE cqsalebill SET fxinghao = 'BV', fname = NULL WHERE FInterID = 1 AND FEntryID = 2",
                       "UPDATE cqsalebill SET funit = '卷', fguige = '' WHERE FInterID = 2 AND FEntryID = 3"}
        << 5;
    QTest::newRow("day moved across a month")
        << QStringList{"UPDATE cqsalebill SET FDate = '2024-02-01' WHERE FInterID = 1 AND FEntryID = 1",
                       "UPDATE cqsalebill SET FDate = '2023-12-31' WHERE FInterID = 2 AND FEntryID = 3"}
        << 7;
    QTest::newRow("day taken away") << QStringList{"UPDATE cqsalebill SET FDate = NULL WHERE FInterID = 2"} << 4;
    QTest::newRow("quantities and prices")
        << QStringList{"UPDATE cqsalebill SET fqty = fqty * 3, fprice = 0.3, famount = 1.1 WHERE FInterID = 1",
                       "UPDATE cqsalebill SET fqty = 7.77 WHERE FInterID = 1 AND FEntryID = 4"}
        << 6;
    QTest::newRow("costs run again") << QStringList{"UPDATE cqsalebill SET FGRCB = 0.9"} << 6;
    // A figure no line of a row has reads NULL, as the lines' grouping gives
    // it; with lines that have it, their sum alone.
    QTest::newRow("price taken away beside a priced line")
        << QStringList{"UPDATE cqsalebill SET fprice = NULL WHERE FInterID = 1 AND FEntryID = 5"} << 6;
    QTest::newRow("last priced line deleted")
        << QStringList{"UPDATE cqsalebill SET fprice = NULL WHERE FInterID = 1 AND FEntryID = 5",
                       "DELETE FROM cqsalebill WHERE FInterID = 1 AND FEntryID = 1"}
        << 6;
    QTest::newRow("last quantity taken away")
        << QStringList{"UPDATE cqsalebill SET fqty = NULL WHERE FInterID = 2 AND FEntryID = 3"} << 6;
    QTest::newRow("figures typed into a line without any")
        << QStringList{"UPDATE cqsalebill SET fqty = 2, fprice = 0 WHERE FInterID = 1 AND FEntryID = 4"} << 6;
    // Only the count of lines with a profit moves: a profit of 0 is not none.
    QTest::newRow("price 0 typed where none was")
        << QStringList{"UPDATE cqsalebill SET fprice = NULL WHERE FInterID = 1 AND FEntryID = 2",
                       "UPDATE cqsalebill SET fprice = 0 WHERE FInterID = 1 AND FEntryID = 2"}
        << 6;
    QTest::newRow("lines without a price saved")
        << QStringList{"INSERT INTO cqsalebill (FInterID, FEntryID, fcs, FDate, fqty, famount) "
                       "VALUES (3, 1, '王', '2024-03-05', 2, NULL), (3, 2, '王', '2024-03-09', NULL, 4)"}
        << 7;
    QTest::newRow("void") << QStringList{"UPDATE cqsalebill SET FBillStatus = '已作废' WHERE FInterID = 1"} << 2;
    QTest::newRow("void and back") << QStringList{"UPDATE cqsalebill SET FBillStatus = '已作废' WHERE FInterID = 2",
                                                  "UPDATE cqsalebill SET FBillStatus = '已审核' WHERE FInterID = 2"}
                                   << 6;
    QTest::newRow("note deleted") << QStringList{"DELETE FROM cqsalebill WHERE FInterID = 1"} << 2;
    QTest::newRow("line deleted") << QStringList{"DELETE FROM cqsalebill WHERE FInterID = 1 AND FEntryID = 5"} << 6;
    QTest::newRow("last line of a row deleted")
        << QStringList{"DELETE FROM cqsalebill WHERE FInterID = 1 AND FEntryID = 3"} << 5;
    // A save writes a stored note again: its rows deleted, its lines inserted.
    QTest::newRow("note saved again")
        << QStringList{"DELETE FROM cqsalebill WHERE FInterID = 2",
                       "INSERT INTO cqsalebill (FInterID, FEntryID, fcs, fxinghao, FDate, fqty, fprice, famount) "
                       "VALUES (2, 1, '李氏', 'RV', '2024-03-05', 2, 3, 6), (2, 2, '李氏', 'RV', '2024-03-06', 1, 3, 3)"}
        << 5;
    QTest::newRow("other columns only") << QStringList{"UPDATE cqsalebill SET fmemo = 'x', fdayin = '1'",
                                                       "UPDATE cqsalebill SET fqty = fqty"}
                                        << 6;
    QTest::newRow("everything deleted") << QStringList{"DELETE FROM cqsalebill"} << 0;
    // A statement that empties a month takes its rows away by the month;
    // the lines of the months it leaves something in are summed as ever.
    QTest::newRow("a month deleted beside a line of another")
        << QStringList{"DELETE FROM cqsalebill WHERE FInterID = 2 OR (FInterID = 1 AND FEntryID = 5)"} << 4;
    QTest::newRow("a month voided beside a line of another")
        << QStringList{"UPDATE cqsalebill SET FBillStatus = '已作废' WHERE FInterID = 2 OR (FInterID = 1 AND FEntryID = 2)"}
        << 3;
    QTest::newRow("a month's lines moved into another")
        << QStringList{"UPDATE cqsalebill SET FDate = '2024-03-01' WHERE FInterID = 2"} << 6;
    QTest::newRow("a month left with void lines alone")
        << QStringList{"UPDATE cqsalebill SET FBillStatus = '已作废' WHERE FInterID = 2 AND FEntryID = 1",
                       "DELETE FROM cqsalebill WHERE FInterID = 2 AND FEntryID > 1"}
        << 4;
}

void TestSaleMonthSums::keptAfterEveryWrite()
{
    QFETCH(QStringList, writes);
    QFETCH(int, rows);
    TestDb db;
    if (!keptHere())
        QSKIP(kPostgresOnly);
    seed();
    {
        Transaction t(db.db());
        for (const QString& w : writes)
            sql::exec(w);
        t.commit();
    }
    QCOMPARE(differences(), QString());
    QCOMPARE(kept().size(), rows);
    // The same when the writes are run one transaction each.
    sql::exec("DELETE FROM cqsalebill");
    seed();
    for (const QString& w : writes)
        sql::exec(w);
    QCOMPARE(differences(), QString());
}

// Figures of many decimals added and taken away again and again, and a
// mistyped note of a million metres saved and deleted beside a line whose
// profit ends in half a cent: the kept sums stay the lines' own exactly.
void TestSaleMonthSums::manyEditsOfOneRowLeaveNoDrift()
{
    TestDb db;
    if (!keptHere())
        QSKIP(kPostgresOnly);
    seed();
    const QList<double> figures = {0.1, 1.0 / 3, 123456.789, 0.7, 2.675, 1e-7, 99999.99};
    for (int i = 0; i < 200; ++i) {
        const double q = figures[i % figures.size()];
        sql::exec("UPDATE cqsalebill SET fqty = :q, famount = :a, FGRCB = :c WHERE FInterID = 1 AND FEntryID = 1",
                  {{"q", q}, {"a", q * 2.5}, {"c", figures[(i + 3) % figures.size()]}});
    }
    sql::exec("UPDATE cqsalebill SET fqty = 10, famount = 25, FGRCB = 1.2 WHERE FInterID = 1 AND FEntryID = 1");
    QCOMPARE(differences(), QString());
    const QString row = QStringLiteral(" FROM cqsalemonthsum WHERE fcs = '李氏' AND fmonth = '2024-02'");
    const double qty = sql::scalar("SELECT fqty FROM cqsalemonthsum WHERE fcs = '张记' AND fname = '电线' AND "
                                   "fxinghao = 'BV' AND fguige = '1.5'")
                           .toDouble();
    QCOMPARE(qty, 12.0);
    sql::exec("UPDATE cqsalebill SET fqty = 0.5, fprice = 10.21, FGRCB = 10.2 WHERE FInterID = 2 AND FEntryID = 3");
    insertNote(
        9, {{1, "李氏", "电缆", "RV", "2.5", "卷", QDate(2024, 2, 9), 1000000, 3.000000015, 3000000.015, 3, "未审核"}});
    sql::exec("DELETE FROM cqsalebill WHERE FInterID = 9");
    QCOMPARE(differences(), QString());
    QVERIFY2(sql::scalar("SELECT flirun = 0.005" + row).toBool(),
             qPrintable(sql::scalar("SELECT flirun::text" + row).toString()));
}

// Two transactions that each wrote into a month and then take away every
// line of it they see: the first does not wait for the second's end (it
// would wait for good were the second to wait for its lines), and the kept
// sums end as the lines' own.
void TestSaleMonthSums::twoEmptyingOneMonthWaitForNeither()
{
    TestDb db;
    if (!keptHere())
        QSKIP(kPostgresOnly);
    seed();
    const QString february = QStringLiteral("DELETE FROM cqsalebill WHERE FDate >= '2024-02-01' AND FDate < '2024-03-01'");
    {
        QSqlDatabase first = QSqlDatabase::cloneDatabase(db.db(), QStringLiteral("first"));
        QSqlDatabase second = QSqlDatabase::cloneDatabase(db.db(), QStringLiteral("second"));
        QVERIFY(first.open());
        QVERIFY(second.open());
        int id = 11;
        for (const QSqlDatabase& c : {first, second}) {
            sql::exec(c, QStringLiteral("BEGIN"));
            // A wait the fault would make fails the test instead of holding it.
            sql::exec(c, QStringLiteral("SET LOCAL lock_timeout = '2s'"));
            sql::exec(c,
                      QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, fcs, fname, FDate, fqty, fprice, "
                                     "famount, FBillStatus) VALUES (:id, 1, :cs, '电线', '2024-02-03', 2, 1.5, 3, "
                                     "'未审核')"),
                      {{"id", id}, {"cs", QStringLiteral("客户%1").arg(id)}});
            ++id;
        }
        sql::exec(first, february);
        sql::exec(first, QStringLiteral("COMMIT"));
        sql::exec(second, february);
        sql::exec(second, QStringLiteral("COMMIT"));
        first.close();
        second.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first"));
    QSqlDatabase::removeDatabase(QStringLiteral("second"));
    QCOMPARE(differences(), QString());
    QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqsalemonthsum WHERE fmonth = '2024-02'").toInt(), 0);
    QCOMPARE(kept().size(), 4);
}

// An older database without the table: the upgrade makes it with its
// triggers and fills it from the lines, once; a lost trigger is made again
// and the sums filled afresh.
void TestSaleMonthSums::upgradeMakesAndFillsOnce()
{
    TestDb db(TestDb::Kind::Created);
    if (!keptHere())
        QSKIP(kPostgresOnly);
    const QStringList triggers = salemonthsums::TriggerNames();
    for (const QString& name : triggers)
        sql::exec(QStringLiteral("DROP TRIGGER %1 ON cqsalebill").arg(name));
    sql::exec("DROP TABLE cqsalemonthsum");
    seed();

    // The table, its key and the triggers (their function is there as today's).
    QCOMPARE(UpgradeDatabase().monthSums, 2 + int(triggers.size()));
    QCOMPARE(differences(), QString());
    QCOMPARE(kept().size(), 6);
    QCOMPARE(UpgradeDatabase().total(), 0);

    sql::exec(QStringLiteral("DROP TRIGGER %1 ON cqsalebill").arg(triggers.last()));
    sql::exec("DELETE FROM cqsalebill WHERE FInterID = 1 AND FEntryID = 4");
    sql::exec("UPDATE cqsalemonthsum SET fqty = 1000");
    QCOMPARE(UpgradeDatabase().monthSums, 1);
    QCOMPARE(differences(), QString());
    // Kept from then on.
    sql::exec("DELETE FROM cqsalebill WHERE FInterID = 2 AND FEntryID = 3");
    QCOMPARE(differences(), QString());
}

void TestSaleMonthSums::periodSplitsIntoWholeMonthsAndDays_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("months"); // "first..last", empty: none
    QTest::addColumn<QString>("days");   // "from..to" pairs joined by spaces
    QTest::newRow("a year") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << "2024-01..2024-12"
                            << "";
    QTest::newRow("ragged both ends") << QDate(2024, 1, 15) << QDate(2024, 4, 10) << "2024-02..2024-03"
                                      << "2024-01-15..2024-01-31 2024-04-01..2024-04-10";
    QTest::newRow("to a month's last day") << QDate(2023, 12, 31) << QDate(2024, 2, 29) << "2024-01..2024-02"
                                           << "2023-12-31..2023-12-31";
    QTest::newRow("inside one month") << QDate(2024, 2, 2) << QDate(2024, 2, 28) << ""
                                      << "2024-02-02..2024-02-28";
    QTest::newRow("two part months") << QDate(2024, 1, 20) << QDate(2024, 2, 10) << ""
                                     << "2024-01-20..2024-02-10";
    QTest::newRow("one whole month") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << "2024-02..2024-02"
                                     << "";
    QTest::newRow("backwards") << QDate(2024, 3, 1) << QDate(2024, 2, 1) << ""
                               << "";
}

void TestSaleMonthSums::periodSplitsIntoWholeMonthsAndDays()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, months);
    QFETCH(QString, days);
    const salemonthsums::PeriodParts p = salemonthsums::SplitPeriod(from, to);
    QCOMPARE(p.hasMonths() ? p.firstMonth + ".." + p.lastMonth : QString(), months);
    QStringList shown;
    for (const auto& [a, b] : p.days)
        shown << a.toString(Qt::ISODate) + ".." + b.toString(Qt::ISODate);
    QCOMPARE(shown.join(' '), days);
}

QTEST_GUILESS_MAIN(TestSaleMonthSums)
#include "tst_db_salemonthsums.moc"
