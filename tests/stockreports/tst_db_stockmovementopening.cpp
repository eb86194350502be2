// The receive-issue summary's figures against the stock lines themselves:
// the opening pair is the sum of every counting line before the period, the
// in and out pairs those of the period by each kind's direction, whatever the
// stored balance the statement reads them from went through (lines edited,
// moved across the start date, voided and deleted after they were written).
// The expected figures are worked out here from the lines read back one by
// one, for several warehouses, filters and periods; both ways the statement
// can read them (the balance, or every line) give them.
#include "BillParas.h"
#include "StockReportDefs.h"
#include "Sql.h"
#include "TestDb.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <cmath>
#include <optional>

namespace {

struct Line {
    int id;
    int ftype;
    QVariant day; // a QDate, or null: a line without a day
    QString stock;
    QString status;
    QString name, model, spec, unit;
    double qty, amount;
};

// Movements before, on and inside the period (May 2024) and after it, in
// three warehouses; a void line; an item whose lines cancel out before the
// period; one whose first line is inside it; one with a line without a day.
const QList<Line> kLines = {
    {1, 1, QDate(2024, 4, 10), "仓库1", "已审核", "电线", "BV", "2.5", "米", 100, 500},
    {2, 1, QDate(2024, 3, 1), "仓库2", "未审核", "电线", "BV", "2.5", "米", 40, 200},
    {3, 2, QDate(2024, 5, 1), "仓库1", "未审核", "电线", "BV", "2.5", "米", -30, -150},
    {4, 1, QDate(2024, 5, 31), "仓库1", "未审核", "电线", "BV", "2.5", "米", 20, 100},
    {5, 1, QDate(2024, 4, 1), "仓库1", "已作废", "电线", "BV", "2.5", "米", 999, 9990},
    {6, 1, QDate(2024, 4, 2), "仓库2", "未审核", "电线", "BV", "2.5", "米", 0.1, 0.35},
    {7, 1, QDate(2024, 4, 3), "仓库2", "未审核", "电线", "BV", "2.5", "米", 0.2, 0.7},
    {8, 1, QDate(2024, 5, 15), "仓库1", "未审核", "电缆", "RVV", "1", "米", 10, 30},
    {9, 2, QDate(2024, 6, 2), "仓库2", "未审核", "电缆", "RVV", "1", "米", -4, -12},
    {10, 1, QDate(2024, 4, 30), "仓库2", "未审核", "电缆", "KVV", "4", "米", 5, 25},
    {11, 2, QDate(2024, 4, 30), "仓库2", "未审核", "电缆", "KVV", "4", "米", -5, -25},
    {12, 11, QDate(2024, 1, 2), "仓库10", "未审核", "铜材", "YJV", "", "千克", 2.5, 7.25},
    {13, 12, QDate(2024, 5, 20), "仓库10", "未审核", "铜材", "YJV", "", "千克", -1, -2.9},
    {14, 11, QVariant(), "仓库10", "未审核", "铜材", "YJV", "", "千克", 3, 9},
    {15, 1, QDate(2024, 5, 2), "仓库1", "未审核", "电线", "RV", "1.5", "米", 6, 18},
};

void insert(const Line& l)
{
    sql::exec(QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fstock, FBillStatus, "
                             "fname, fxinghao, fguige, funit, fqty, famount) VALUES (:i, 1, :t, :b, :d, :s, :st, :n, "
                             ":x, :g, :u, :q, :a)"),
              {{QStringLiteral("i"), l.id},
               {QStringLiteral("t"), l.ftype},
               {QStringLiteral("b"), QStringLiteral("K%1").arg(l.id)},
               {QStringLiteral("d"), l.day},
               {QStringLiteral("s"), l.stock},
               {QStringLiteral("st"), l.status},
               {QStringLiteral("n"), l.name},
               {QStringLiteral("x"), l.model},
               {QStringLiteral("g"), l.spec},
               {QStringLiteral("u"), l.unit},
               {QStringLiteral("q"), l.qty},
               {QStringLiteral("a"), l.amount}});
}

// One row of the summary: the four pairs, a pair absent when no line gave it.
struct Figures {
    std::optional<double> qty0, amount0, qtyIn, amountIn, qtyOut, amountOut;
    double qty1 = 0, amount1 = 0;
};

void add(std::optional<double>& sum, double v)
{
    sum = sum.value_or(0) + v;
}

using Table = QMap<QString, Figures>;

// An item as the balance tells items apart: letter case and outer blanks
// aside (a line's bv is the item BV).
QString keyOf(const QSqlQuery& q)
{
    QStringList k;
    for (const char* c : {"fname", "fxinghao", "fguige", "funit"})
        k << q.value(QString::fromLatin1(c)).toString().trimmed().toUpper();
    return k.join(QLatin1Char('|'));
}

// The figures from the lines as stored now, read one by one.
Table fromLines(const report::Filters& f)
{
    const QList<int> in = stockFtypes(StockWay::In);
    const QList<int> out = stockFtypes(StockWay::Out);
    const QString stock = f.extra.value(QStringLiteral("stock")).toString();
    const QString model = f.extra.value(QStringLiteral("xinghao")).toString();
    Table t;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT * FROM cqstockbill"));
    while (q.next()) {
        if (q.value(QStringLiteral("FBillStatus")).toString() == QStringLiteral("已作废"))
            continue;
        if (!stock.isEmpty() && q.value(QStringLiteral("fstock")).toString() != stock)
            continue;
        if (!model.isEmpty() && !q.value(QStringLiteral("fxinghao")).toString().contains(model, Qt::CaseInsensitive))
            continue;
        Figures& r = t[keyOf(q)];
        const QVariant stored = q.value(QStringLiteral("FDate"));
        const QDate day = stored.isNull() ? QDate() : stored.toDate();
        const double qty = q.value(QStringLiteral("fqty")).toDouble();
        const double amount = q.value(QStringLiteral("famount")).toDouble();
        const int ftype = q.value(QStringLiteral("ftype")).toInt();
        if (!day.isValid())
            continue;
        if (day < f.from) {
            add(r.qty0, qty);
            add(r.amount0, amount);
        } else if (day <= f.to && in.contains(ftype)) {
            add(r.qtyIn, qty);
            add(r.amountIn, amount);
        } else if (day <= f.to && out.contains(ftype)) {
            add(r.qtyOut, qty);
            add(r.amountOut, amount);
        }
    }
    for (Figures& r : t) {
        r.qty1 = r.qty0.value_or(0) + r.qtyIn.value_or(0) - std::abs(r.qtyOut.value_or(0));
        r.amount1 = r.amount0.value_or(0) + r.amountIn.value_or(0) - std::abs(r.amountOut.value_or(0));
        if (r.qtyOut)
            r.qtyOut = std::abs(*r.qtyOut);
        if (r.amountOut)
            r.amountOut = std::abs(*r.amountOut);
    }
    return t;
}

// The figures the summary's statement gives, every item kept: its own
// statement, or the one from the given source.
Table fromReport(const report::Filters& f, std::optional<stockrpt::MovementSource> source = {})
{
    const report::Query query = source ? stockrpt::StockMovementQuery(f, *source)
                                       : stockrpt::StockMovement(false).query(f);
    QSqlQuery q = sql::exec(query.statement, query.binds);
    const auto figure = [&q](const char* c) {
        const QVariant v = q.value(QString::fromLatin1(c));
        return v.isNull() ? std::optional<double>() : std::optional<double>(v.toDouble());
    };
    Table t;
    while (q.next()) {
        // An item twice would show as an item the lines do not have.
        const QString key = keyOf(q);
        Figures& r = t[t.contains(key) ? key + QStringLiteral(" (again)") : key];
        r.qty0 = figure("fqty0");
        r.amount0 = figure("famount0");
        r.qtyIn = figure("fqtyin");
        r.amountIn = figure("famountin");
        r.qtyOut = figure("fqtyout");
        r.amountOut = figure("famountout");
        r.qty1 = q.value(QStringLiteral("fqty1")).toDouble();
        r.amount1 = q.value(QStringLiteral("famount1")).toDouble();
    }
    return t;
}

QString shown(const std::optional<double>& v)
{
    return v ? QString::number(*v, 'f', 6) : QStringLiteral("(empty)");
}

QString shown(double v)
{
    return QString::number(v, 'f', 6);
}

// Every item with the same pairs, each present or absent alike, the figures
// equal to the sixth decimal.
void compareTables(const Table& report, const Table& lines)
{
    QCOMPARE(report.keys(), lines.keys());
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const Figures& r = report[it.key()];
        const Figures& l = it.value();
        const QString item = it.key();
        const auto pair = [&item](const char* what, const QString& got, const QString& want) {
            QVERIFY2(
                got == want,
                qPrintable(
                    QStringLiteral("%1 %2: %3, the lines give %4").arg(item, QString::fromLatin1(what), got, want)));
        };
        pair("opening quantity", shown(r.qty0), shown(l.qty0));
        pair("opening amount", shown(r.amount0), shown(l.amount0));
        pair("quantity in", shown(r.qtyIn), shown(l.qtyIn));
        pair("amount in", shown(r.amountIn), shown(l.amountIn));
        pair("quantity out", shown(r.qtyOut), shown(l.qtyOut));
        pair("amount out", shown(r.amountOut), shown(l.amountOut));
        pair("closing quantity", shown(r.qty1), shown(l.qty1));
        pair("closing amount", shown(r.amount1), shown(l.amount1));
    }
}

} // namespace

class TestStockMovementOpening : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        sql::exec(QStringLiteral("DELETE FROM cqstockbill"));
        for (const Line& l : kLines)
            insert(l);
    }

    void figuresAreTheLines_data();
    void figuresAreTheLines();
    void openingFollowsEditedLines_data() { figuresAreTheLines_data(); }
    void openingFollowsEditedLines();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestStockMovementOpening::figuresAreTheLines_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("model");
    const QDate may(2024, 5, 1);
    const QDate mayEnd(2024, 5, 31);
    QTest::newRow("May, every warehouse") << may << mayEnd << QString() << QString();
    QTest::newRow("May, 仓库1") << may << mayEnd << QStringLiteral("仓库1") << QString();
    QTest::newRow("May, 仓库2") << may << mayEnd << QStringLiteral("仓库2") << QString();
    QTest::newRow("May, 仓库10") << may << mayEnd << QStringLiteral("仓库10") << QString();
    QTest::newRow("May, model bv in any case") << may << mayEnd << QString() << QStringLiteral("bv");
    QTest::newRow("one day, the start date of May") << may << may << QStringLiteral("仓库1") << QString();
    QTest::newRow("before every line") << QDate(2023, 1, 1) << QDate(2023, 12, 31) << QString() << QString();
    QTest::newRow("after every line") << QDate(2024, 7, 1) << QDate(2024, 7, 31) << QString() << QString();
    QTest::newRow("from the day of the cancelling lines")
        << QDate(2024, 4, 30) << QDate(2024, 5, 10) << QString() << QString();
}

void TestStockMovementOpening::figuresAreTheLines()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, stock);
    QFETCH(QString, model);
    report::Filters f;
    f.from = from;
    f.to = to;
    f.extra.insert(QStringLiteral("stock"), stock);
    f.extra.insert(QStringLiteral("xinghao"), model);
    const Table lines = fromLines(f);
    QVERIFY(!lines.isEmpty());
    compareTables(fromReport(f), lines);
    // A period that begins long ago reads every line instead: the same figures.
    compareTables(fromReport(f, stockrpt::MovementSource::Balance), lines);
    compareTables(fromReport(f, stockrpt::MovementSource::Lines), lines);
}

// Lines written, then changed as saves, voids and deletes change them: a
// line moved from inside the period to before it, another's amount and
// model changed, one voided, one deleted, one added on the start date.
void TestStockMovementOpening::openingFollowsEditedLines()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, stock);
    QFETCH(QString, model);
    sql::exec(QStringLiteral("UPDATE cqstockbill SET FDate = :d WHERE FInterID = 4"),
              {{QStringLiteral("d"), QDate(2024, 4, 20)}});
    sql::exec(QStringLiteral("UPDATE cqstockbill SET famount = 480, fxinghao = 'bv' WHERE FInterID = 1"));
    sql::exec(QStringLiteral("UPDATE cqstockbill SET FBillStatus = '已作废' WHERE FInterID = 8"));
    sql::exec(QStringLiteral("DELETE FROM cqstockbill WHERE FInterID = 2"));
    insert({16, 11, QDate(2024, 5, 1), "仓库10", "未审核", "铜材", "YJV", "", "千克", 4, 11.6});
    report::Filters f;
    f.from = from;
    f.to = to;
    f.extra.insert(QStringLiteral("stock"), stock);
    f.extra.insert(QStringLiteral("xinghao"), model);
    const Table lines = fromLines(f);
    QVERIFY(!lines.isEmpty());
    compareTables(fromReport(f), lines);
    // A period that begins long ago reads every line instead: the same figures.
    compareTables(fromReport(f, stockrpt::MovementSource::Balance), lines);
    compareTables(fromReport(f, stockrpt::MovementSource::Lines), lines);
}

QTEST_MAIN(TestStockMovementOpening)
#include "tst_db_stockmovementopening.moc"
