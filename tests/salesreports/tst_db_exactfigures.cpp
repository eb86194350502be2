// The sales statistics' figures against the exact sums of the lines: cases
// whose exact value ends in half a cent, then random writes of every kind
// with a fixed seed, on this engine. The expectation is worked out here from
// the lines as stored (each figure its 15-digit form, sums exact, rounded
// once), the same on both engines; on PostgreSQL every kept month row is
// held to the exact sums of its lines as well.

#include "ExactDecimal.h"
#include "NumberText.h"
#include "SaleMonthSums.h"
#include "SalesReportDefs.h"
#include "TestDb.h"

#include <QRandomGenerator>
#include <QtTest>

using numbertext::ExactDecimal;
using namespace salesrpt;

namespace {

struct Line {
    QVariant cs, name, model, spec, unit;
    QDate day;
    QVariant qty, price, amount, cost;
};

int g_entry = 0;

void insertLines(int id, const QList<Line>& lines, const QString& state = QStringLiteral("未审核"))
{
    for (const Line& l : lines)
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, fcs, fname, fxinghao, fguige, funit, FDate, fqty, fprice, "
                  "famount, FGRCB, FBillStatus) VALUES (:id, :e, :cs, :n, :m, :g, :u, :d, :q, :p, :a, :c, :s)",
                  {{"id", id}, {"e", ++g_entry}, {"cs", l.cs}, {"n", l.name}, {"m", l.model}, {"g", l.spec},
                   {"u", l.unit}, {"d", l.day}, {"q", l.qty}, {"p", l.price}, {"a", l.amount}, {"c", l.cost},
                   {"s", state}});
}

// A figure's exact sum over lines.
struct Sum {
    ExactDecimal value;
    void add(const QVariant& v)
    {
        if (v.isNull())
            return;
        value += ExactDecimal::FromFigure(v.toDouble());
    }
    void add(const ExactDecimal& v)
    {
        value += v;
    }
    // A figure no line has shows as 0, as the statistics show it.
    QString shown() const { return numbertext::Format(value.toDouble(), QStringLiteral("#0.00")); }
};

struct Sums {
    Sum qty, amount, profit;
};

QString nameOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The exact sums of the lines that count in from..to, per the texts of
// `keyFields` (NULL and '' one empty name).
QMap<QString, Sums> exactSums(const QStringList& keyFields, const QDate& from, const QDate& to)
{
    QMap<QString, Sums> out;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1, fqty, famount, fprice, FGRCB FROM cqsalebill WHERE "
                                           "COALESCE(FBillStatus, '') <> '已作废' AND FDate >= :f AND FDate < :t")
                                .arg(keyFields.join(QStringLiteral(", "))),
                            {{"f", from}, {"t", to.addDays(1)}});
    const int n = int(keyFields.size());
    while (q.next()) {
        QStringList key;
        for (int i = 0; i < n; ++i)
            key << nameOf(q.value(i));
        Sums& s = out[key.join(QLatin1Char('|'))];
        s.qty.add(q.value(n));
        s.amount.add(q.value(n + 1));
        const QVariant qty = q.value(n), price = q.value(n + 2), cost = q.value(n + 3);
        if (!qty.isNull() && !price.isNull())
            s.profit.add(ExactDecimal::FromFigure(qty.toDouble())
                         * (ExactDecimal::FromFigure(price.toDouble())
                            - (cost.isNull() ? ExactDecimal() : ExactDecimal::FromFigure(cost.toDouble()))));
    }
    return out;
}

struct Statistic {
    const char* name;
    std::function<const report::Definition&()> def;
    QStringList keys;
};

const QList<Statistic>& statistics()
{
    static const QList<Statistic> all = {
        {"客户-产品", []() -> const report::Definition& { return CustomerProduct(); },
         {"fcs", "fname", "fxinghao", "fguige", "funit"}},
        {"产品-客户", []() -> const report::Definition& { return ProductCustomer(); },
         {"fcs", "fname", "fxinghao", "fguige", "funit"}},
        {"客户", []() -> const report::Definition& { return KeySummary(Key::Customer, Source::Sales); }, {"fcs"}},
        {"产品", []() -> const report::Definition& { return ProductSummary(Source::Sales); },
         {"fname", "fxinghao", "fguige"}},
    };
    return all;
}

// Every difference between a statistic's rows and the exact sums, one a line.
QString differences(const Statistic& st, const QDate& from, const QDate& to)
{
    report::Filters f;
    f.from = from;
    f.to = to;
    const report::Table t = report::Run(st.def(), f, report::Patterns());
    QMap<QString, Sums> want = exactSums(st.keys, from, to);
    QStringList out;
    int rows = 0;
    for (int r = 0; r < t.rows.size(); ++r) {
        if (t.rows[r].kind != report::Row::Kind::Data)
            continue;
        ++rows;
        QStringList key;
        for (const QString& k : st.keys)
            key << t.cell(r, k);
        const QString k = key.join(QLatin1Char('|'));
        if (!want.contains(k)) {
            out << QStringLiteral("%1: row %2 not among the lines").arg(QString::fromUtf8(st.name), k);
            continue;
        }
        const Sums& s = want[k];
        const QStringList have = {t.cell(r, "fqty"), t.cell(r, "famount"), t.cell(r, "flirun")};
        const QStringList exact = {s.qty.shown(), s.amount.shown(), s.profit.shown()};
        if (have != exact)
            out << QStringLiteral("%1 %2: %3, exact %4")
                       .arg(QString::fromUtf8(st.name), k, have.join(QLatin1Char('/')), exact.join(QLatin1Char('/')));
    }
    if (rows != want.size())
        out << QStringLiteral("%1: %2 rows for %3 groups").arg(QString::fromUtf8(st.name)).arg(rows).arg(want.size());
    return out.join(QLatin1Char('\n'));
}

// PostgreSQL: every kept row against the exact sums of its month's lines.
QString keptDifferences()
{
    if (sql::dialectOf(sql::defaultDb()) != Dialect::PostgreSQL)
        return QString();
    QStringList texts;
    for (const QString& t : salemonthsums::TextColumns())
        texts << salemonthsums::EmptyNameOf(t) + QStringLiteral(" AS ") + t;
    const QString lines =
        QStringLiteral("SELECT %1 AS fmonth, %2, SUM(fqty::numeric) AS fqty, SUM(famount::numeric) AS famount, "
                       "%3 AS flirun, COUNT(*) AS flines FROM cqsalebill WHERE FDate IS NOT NULL AND "
                       "COALESCE(FBillStatus, '') <> '已作废' GROUP BY 1, 2, 3, 4, 5, 6")
            .arg(salemonthsums::MonthOf(QStringLiteral("FDate")), texts.join(QStringLiteral(", ")),
                 salemonthsums::ProfitSum(Dialect::PostgreSQL));
    QStringList same;
    for (const QString& k : QStringList{"fmonth"} + salemonthsums::TextColumns())
        same << QStringLiteral("k.%1 = l.%1").arg(k);
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT COALESCE(k.fmonth, l.fmonth), COALESCE(k.fcs, l.fcs) FROM (SELECT fmonth, %1, %2, "
                       "flines FROM cqsalemonthsum) k FULL JOIN (SELECT fmonth, %5, fqty, famount, flirun, flines "
                       "FROM (%3) g) l ON %4 WHERE k.flines IS DISTINCT FROM l.flines OR k.fqty IS DISTINCT FROM "
                       "l.fqty OR k.famount IS DISTINCT FROM l.famount OR k.flirun IS DISTINCT FROM l.flirun")
            .arg(salemonthsums::TextColumns().join(QStringLiteral(", ")),
                 salemonthsums::ShownSums().join(QStringLiteral(", ")), lines, same.join(QStringLiteral(" AND ")),
                 salemonthsums::TextColumns().join(QStringLiteral(", "))));
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestExactFigures : public QObject {
    Q_OBJECT
private slots:
    void halfCentCases();
    void randomWritesKeepEveryFigureExact();
};

// Lines whose exact figures end in half a cent, in groups of their own; a
// note added and deleted in the month; big and small figures in one group;
// NULL and '' one customer.
void TestExactFigures::halfCentCases()
{
    TestDb db;
    const QDate day(2024, 3, 5);
    insertLines(1, {
        // profit 0.5 × 0.01 = 0.005
        {"甲", "线", "BV", "1", "米", day, 0.5, 10.21, 5.1, 10.2},
        // profit 1.5 × (4.35 − 1.2) = 4.725: the prices' difference is a few units off in binary
        {"乙", "线", "BV", "1", "米", day, 1.5, 4.35, 6.525, 1.2},
        // quantities of three decimals summing to half a unit of the last decimal shown
        {"丙", "线", "BV", "1", "米", day, 0.001, 1, 0.001, QVariant()},
        {"丙", "线", "BV", "1", "米", day, 0.004, 1, 0.004, QVariant()},
        // a big and a small figure in one group: 1e9 + 0.005 − 1e9
        {"丁", "线", "BV", "1", "米", day, 1, 1000000000, 1000000000, 0},
        {"丁", "线", "BV", "1", "米", day, 1, 0.005, 0.005, 0},
        {"丁", "线", "BV", "1", "米", day, -1, 1000000000, -1000000000, 0},
        // no price: no profit (shown 0), not a loss of 6
        {"戊", "线", "BV", "1", "米", day, 3, QVariant(), 0, 2},
        // NULL and '' one customer: 0.0025 + 0.0025
        {QVariant(), "线", "BV", "1", "米", day, 0.25, 0.01, 0.0025, 0},
        {"", "线", "BV", "1", "米", day, 0.25, 0.01, 0.0025, 0},
    });
    // A mistyped note of a million metres saved and deleted beside the first line.
    insertLines(2, {{"甲", "线", "BV", "1", "米", day, 1000000, 10.210000015, 1, 10.2}});
    sql::exec("DELETE FROM cqsalebill WHERE FInterID = 2");

    report::Filters f;
    f.from = QDate(2024, 3, 1);
    f.to = QDate(2024, 3, 31);
    const report::Table t = report::Run(CustomerProduct(), f, report::Patterns());
    QMap<QString, QString> shown;
    for (int r = 0; r < t.rows.size(); ++r) {
        if (t.rows[r].kind == report::Row::Kind::Data)
            shown.insert(t.cell(r, "fcs"),
                         QStringList{t.cell(r, "fqty"), t.cell(r, "famount"), t.cell(r, "flirun")}.join('/'));
    }
    const QMap<QString, QString> exact = {
        {"甲", "0.50/5.10/0.01"}, {"乙", "1.50/6.53/4.73"},        {"丙", "0.01/0.01/0.01"},
        {"丁", "1.00/0.01/0.01"}, {"戊", "3.00/0.00/0.00"},            {"", "0.50/0.01/0.01"},
    };
    QCOMPARE(shown, exact);
    // Both the lines and the kept months (PostgreSQL) give these.
    f.from = QDate(2024, 3, 2);
    QCOMPARE(differences(statistics().first(), f.from, f.to), QString());
    QCOMPARE(keptDifferences(), QString());
}

// Random saves, saves again, voids and back, deletes, days moved across
// months and the year's end, renames (to NULL and '' too) and rolled-back
// writes; then every statistic over whole months, part months at both ends
// and across the year's end equals the exact sums of the lines.
void TestExactFigures::randomWritesKeepEveryFigureExact()
{
    TestDb db;
    QRandomGenerator random(90);
    const QList<QVariant> customers = {"甲", "乙", "丙", QVariant(), ""};
    const QList<QVariant> names = {"线", "缆", QVariant(), ""};
    const QList<double> qtys = {0.5, 1.5, 12.345, 3, 0.001, 1000000, -2.5};
    const QList<double> prices = {10.21, 4.35, 0.01, 1.1, 3.000000015};
    const QList<double> costs = {10.2, 1.2, 0, 1.203, 2.675};
    const auto pick = [&](const auto& list) { return list[int(random.bounded(int(list.size())))]; };
    const auto day = [&] { return QDate(2023, 11, 1).addDays(random.bounded(120)); };
    const auto line = [&] {
        const double q = pick(qtys), p = pick(prices);
        return Line{pick(customers), pick(names), "BV", "1.5", "米", day(),
                    q, random.bounded(10) == 0 ? QVariant() : QVariant(p),
                    double(qint64(q * p * 100)) / 100, random.bounded(5) == 0 ? QVariant() : QVariant(pick(costs))};
    };
    int notes = 0;
    for (int step = 0; step < 160; ++step) {
        const int kind = int(random.bounded(8));
        const int note = notes > 0 ? 1 + int(random.bounded(notes)) : 0;
        if (kind <= 2 || note == 0) {
            QList<Line> lines;
            for (int i = int(random.bounded(1, 5)); i > 0; --i)
                lines << line();
            insertLines(++notes, lines);
        } else if (kind == 3) {
            // Saved again: its lines deleted and written anew, in one transaction.
            Transaction t(db.db());
            sql::exec("DELETE FROM cqsalebill WHERE FInterID = :id", {{"id", note}});
            insertLines(note, {line(), line()});
            t.commit();
        } else if (kind == 4) {
            sql::exec("UPDATE cqsalebill SET FBillStatus = CASE WHEN FBillStatus = '已作废' THEN '已审核' ELSE '已作废' END "
                      "WHERE FInterID = :id",
                      {{"id", note}});
        } else if (kind == 5) {
            sql::exec("DELETE FROM cqsalebill WHERE FInterID = :id", {{"id", note}});
        } else if (kind == 6) {
            sql::exec("UPDATE cqsalebill SET FDate = :d, fcs = :cs WHERE FInterID = :id",
                      {{"d", day()}, {"cs", pick(customers)}, {"id", note}});
        } else {
            Transaction t(db.db());
            insertLines(++notes, {line()});
            sql::exec("DELETE FROM cqsalebill WHERE FInterID = :id", {{"id", note}});
            // Left without a commit: rolled back.
        }
    }
    QCOMPARE(keptDifferences(), QString());
    const QList<QPair<QDate, QDate>> periods = {
        {QDate(2023, 12, 1), QDate(2024, 1, 31)},  // whole months across the year's end
        {QDate(2023, 11, 15), QDate(2024, 2, 10)}, // part months at both ends
        {QDate(2023, 12, 20), QDate(2023, 12, 31)}, // days of one month
    };
    for (const Statistic& st : statistics()) {
        for (const auto& [from, to] : periods)
            QCOMPARE(differences(st, from, to), QString());
    }
}

QTEST_GUILESS_MAIN(TestExactFigures)
#include "tst_db_exactfigures.moc"
