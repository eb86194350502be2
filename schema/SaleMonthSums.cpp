#include "SaleMonthSums.h"

#include "BillState.h"
#include "CatalogNames.h"
#include "ExactSums.h"
#include "Schema.h"
#include "TriggerSets.h"

#include <QSet>

namespace salemonthsums {

namespace {

// A line counts when it has a day and is not void.
QString counting(const QString& row)
{
    return QStringLiteral("%1.FDate IS NOT NULL AND %2").arg(row, billstate::NotVoid(row + QStringLiteral(".FBillStatus")));
}

// The same for a line of a statement that is still to be summed: not in a
// month the statement emptied (the trigger's `months`, see emptyMonths).
QString summed(const QString& row)
{
    return QStringLiteral("%1 AND %2 <> ALL (months)").arg(counting(row), MonthOf(row + QStringLiteral(".FDate")));
}

// A line's own figures as exact decimals, NULL where it lacks one (the
// profit of a line without a quantity or price); the table adds 0 for it
// and counts only the lines that have it.
QStringList lineFigures(const QString& row)
{
    return {QStringLiteral("%1.fqty::numeric").arg(row), QStringLiteral("%1.famount::numeric").arg(row),
            LineProfit(Dialect::PostgreSQL, row)};
}

QStringList keyColumns()
{
    return QStringList{MonthColumn()} + TextColumns();
}

QString keyList()
{
    return keyColumns().join(QStringLiteral(", "));
}

QString allColumns()
{
    return (keyColumns() + SumColumns() + CountColumns() + QStringList{LinesColumn()}).join(QStringLiteral(", "));
}

// The line's key values: its month and its texts, an empty text for none.
QStringList keyValues(const QString& row)
{
    QStringList out{MonthOf(row + QStringLiteral(".FDate"))};
    for (const QString& t : TextColumns())
        out << EmptyNameOf(row + QLatin1Char('.') + t);
    return out;
}

// PostgreSQL: the lines of one statement (a transition table) that count,
// each as its row's key, its figures and whether it has each, signed: +1
// for a line that came, -1 for one that went.
QString signedLines(const QString& table, int sign)
{
    QStringList cols;
    const QStringList keys = keyColumns();
    const QStringList values = keyValues(QStringLiteral("l"));
    for (int i = 0; i < keys.size(); ++i)
        cols << QStringLiteral("%1 AS %2").arg(values[i], keys[i]);
    const QString minus = sign < 0 ? QStringLiteral("-") : QString();
    const QStringList figures = lineFigures(QStringLiteral("l"));
    for (int i = 0; i < SumColumns().size(); ++i)
        cols << QStringLiteral("%1COALESCE(%2, 0) AS %3").arg(minus, figures[i], SumColumns()[i]);
    for (int i = 0; i < CountColumns().size(); ++i)
        cols << QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE %2 END AS %3")
                    .arg(figures[i])
                    .arg(sign)
                    .arg(CountColumns()[i]);
    cols << QStringLiteral("%1 AS %2").arg(sign).arg(LinesColumn());
    return QStringLiteral("SELECT %1 FROM %2 l WHERE %3")
        .arg(cols.join(QStringLiteral(", ")), table, summed(QStringLiteral("l")));
}

// The statement's lines netted per row: a row whose lines and figures all
// cancel out (an update of other columns) is not there.
QString netRows(const QStringList& sources)
{
    QStringList select, having;
    select << keyColumns();
    for (const QString& s : SumColumns() + CountColumns() + QStringList{LinesColumn()}) {
        select << QStringLiteral("SUM(%1) AS %1").arg(s);
        having << QStringLiteral("SUM(%1) <> 0").arg(s);
    }
    return QStringLiteral("SELECT %1 FROM (%2) m GROUP BY %3 HAVING %4")
        .arg(select.join(QStringLiteral(", ")), sources.join(QStringLiteral(" UNION ALL ")), keyList(),
             having.join(QStringLiteral(" OR ")));
}

QString sameKey(const QString& a, const QString& b)
{
    QStringList terms;
    for (const QString& k : keyColumns())
        terms << QStringLiteral("%1.%3 = %2.%3").arg(a, b, k);
    return terms.join(QStringLiteral(" AND "));
}

// Lines that came (alone or with some that went): each row's net change is
// added once, in the key's order (two machines saving at once lock rows in
// the same order), the sums exact decimals, so a row holds the exact sums
// of its lines after any sequence of writes. The rows left without a line
// are then dropped.
QString applyNet(const QStringList& sources)
{
    QStringList set;
    for (const QString& c : SumColumns() + CountColumns() + QStringList{LinesColumn()})
        set << QStringLiteral("%1 = s.%1 + excluded.%1").arg(c);
    return QStringLiteral("WITH up AS (INSERT INTO %1 AS s (%2) %3 ORDER BY %4 ON CONFLICT (%4) DO UPDATE SET %5 "
                          "RETURNING s.ctid, s.%6) "
                          "SELECT array_agg(ctid) FILTER (WHERE %6 <= 0) INTO gone FROM up;\n"
                          "  IF gone IS NOT NULL THEN DELETE FROM %1 WHERE ctid = ANY (gone); END IF")
        .arg(Table(), allColumns(), netRows(sources), keyList(), set.join(QStringLiteral(", ")), LinesColumn());
}

// Lines that only went (a delete): the rows every line of which went are
// deleted by a count of lines per row alone, with no figure summed (a
// year's delete empties whole rows); only when some lines went from rows
// that keep others are those lines' figures netted and taken off.
QString applyGone(const QString& table)
{
    const QStringList keys = keyColumns();
    const QStringList values = keyValues(QStringLiteral("l"));
    QStringList cols, lineKey;
    for (int i = 0; i < keys.size(); ++i) {
        cols << QStringLiteral("%1 AS %2").arg(values[i], keys[i]);
        lineKey << QStringLiteral("s.%1 = %2").arg(keys[i], values[i]);
    }
    QStringList set;
    for (const QString& c : SumColumns() + CountColumns() + QStringList{LinesColumn()})
        set << QStringLiteral("%1 = s.%1 + n.%1").arg(c);
    QStringList positions;
    for (int i = 1; i <= keys.size(); ++i)
        positions << QString::number(i);
    // By position: a name would be the line's own column, NULL apart from ''.
    const QString counted = QStringLiteral("SELECT %1, COUNT(*) AS went FROM %2 l WHERE %3 GROUP BY %4")
                                .arg(cols.join(QStringLiteral(", ")), table, summed(QStringLiteral("l")),
                                     positions.join(QStringLiteral(", ")));
    const QString kept = QStringLiteral("(%1) AND EXISTS (SELECT 1 FROM %2 s WHERE %3)")
                             .arg(summed(QStringLiteral("l")), Table(), lineKey.join(QStringLiteral(" AND ")));
    QString rest = signedLines(table, -1);
    rest.replace(QStringLiteral("WHERE ") + summed(QStringLiteral("l")), QStringLiteral("WHERE ") + kept);
    return QStringLiteral("WITH d AS (DELETE FROM %1 s USING (%2) c WHERE %3 AND s.%4 <= c.went RETURNING s.%4) "
                          "SELECT COALESCE(SUM(%4), 0) INTO emptied FROM d;\n"
                          "  IF emptied < (SELECT COUNT(*) FROM %5 l WHERE %6) THEN\n"
                          "    UPDATE %1 s SET %7 FROM (%8) n WHERE %9;\n"
                          "  END IF")
        .arg(Table(), counted, sameKey(QStringLiteral("s"), QStringLiteral("c")), LinesColumn(), table,
             summed(QStringLiteral("l")), set.join(QStringLiteral(", ")), netRows({rest}),
             sameKey(QStringLiteral("s"), QStringLiteral("n")));
}

const QString kFunction = QStringLiteral("merlo_salemonthsum");
const QString kCame = QStringLiteral("merlo_lines_came");
const QString kWent = QStringLiteral("merlo_lines_went");

// The months the statement's counting lines are in, with their net count
// (lines that came less lines that went), in `touched` and `nets`; each
// month then held against another statement emptying it (emptyMonths) until
// the transaction ends.
QString touchMonths(const QStringList& tables)
{
    QStringList counts;
    for (const QString& t : tables) {
        counts << QStringLiteral(
                      "SELECT date_trunc('month', l.FDate) AS d, %1COUNT(*) AS n FROM %2 l WHERE %3 GROUP BY 1")
                      .arg(t == kWent ? QStringLiteral("-") : QString(), t, counting(QStringLiteral("l")));
    }
    return QStringLiteral("SELECT COALESCE(array_agg(m ORDER BY m), '{}'), COALESCE(array_agg(n ORDER BY m), '{}') "
                          "INTO touched, nets FROM (SELECT to_char(d, 'YYYY-MM') AS m, SUM(n) AS n FROM (%1) u "
                          "GROUP BY d) w;\n"
                          "  PERFORM pg_advisory_xact_lock_shared(hashtext('%2'), replace(m, '-', '')::int) "
                          "FROM unnest(touched) m")
        .arg(counts.join(QStringLiteral(" UNION ALL ")), Table());
}

// The months among `among` the statement leaves without a counting line:
// their rows' line counts and its net count add up to none.
QString emptiedOf(const QString& among)
{
    return QStringLiteral("SELECT COALESCE(array_agg(t.m ORDER BY t.m), '{}') INTO months FROM unnest(touched, nets) "
                          "t(m, n) WHERE t.m = ANY (%1) AND t.n < 0 AND t.n + (SELECT COALESCE(SUM(s.%2), 0) FROM %3 s "
                          "WHERE s.%4 = t.m) <= 0")
        .arg(among, LinesColumn(), Table(), MonthColumn());
}

// Lines that went, alone or with some that came: a month the statement
// leaves without a counting line (a year deleted, a month voided) has its
// rows taken away by the month, none of its lines summed; the other months'
// lines are then summed by `apply`. The month is held alone first and found
// empty again: a save into it from another machine meanwhile keeps it. A
// month another open transaction has written into is not waited for (two
// such transactions emptying it would each wait for the other): its lines
// are summed away with the other months'.
QString emptyMonths(const QString& apply)
{
    return emptiedOf(QStringLiteral("touched"))
           + QStringLiteral(";\n"
                            "  IF months <> '{}' THEN\n"
                            "    SELECT COALESCE(array_agg(m ORDER BY m), '{}') INTO months FROM unnest(months) m "
                            "WHERE pg_try_advisory_xact_lock(hashtext('%1'), replace(m, '-', '')::int);\n"
                            "    %2;\n"
                            "    IF months <> '{}' THEN DELETE FROM %1 WHERE %3 = ANY (months); END IF;\n"
                            "  END IF;\n"
                            "  IF cardinality(months) < cardinality(touched) THEN\n  %4;\n  END IF")
                 .arg(Table(), emptiedOf(QStringLiteral("months")), MonthColumn(), apply);
}

QStringList postgresTriggers()
{
    const QString came = signedLines(kCame, 1);
    const QString went = signedLines(kWent, -1);
    const QString function = triggersets::StatementFunction(
        kFunction, Table(),
        QStringLiteral(
            "gone tid[];\n  emptied bigint;\n  months text[] := '{}';\n  touched text[];\n  nets numeric[];"),
        touchMonths({kCame}) + QStringLiteral(";\n  ") + applyNet({came}),
        touchMonths({kWent}) + QStringLiteral(";\n  ") + emptyMonths(applyGone(kWent)),
        touchMonths({kWent, kCame}) + QStringLiteral(";\n  ") + emptyMonths(applyNet({came, went})));
    return QStringList{function}
           + triggersets::StatementTriggers(QStringLiteral("cqsalebill"), kFunction, kCame, kWent, TriggerNames());
}

QStringList createTable()
{
    QStringList cols{MonthColumn() + QStringLiteral(" TEXT NOT NULL")};
    for (const QString& t : TextColumns())
        cols << t + QStringLiteral(" TEXT NOT NULL");
    for (const QString& s : SumColumns())
        cols << s + QStringLiteral(" NUMERIC NOT NULL DEFAULT 0");
    for (const QString& c : CountColumns())
        cols << c + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    cols << LinesColumn() + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    // A text without one is kept as the empty text: one empty name.
    return {QStringLiteral("CREATE TABLE %1 (%2)").arg(Table(), cols.join(QStringLiteral(", "))),
            QStringLiteral("CREATE UNIQUE INDEX ux_%1 ON %1 (%2)").arg(Table(), keyList())};
}

} // namespace

QString Table()
{
    return QStringLiteral("cqsalemonthsum");
}

const QStringList& TextColumns()
{
    static const QStringList t = {"fcs", "fname", "fxinghao", "fguige", "funit"};
    return t;
}

const QStringList& SumColumns()
{
    static const QStringList s = {"fqty", "famount", "flirun"};
    return s;
}

const QStringList& CountColumns()
{
    static const QStringList c = {"fqtylines", "famountlines", "flirunlines"};
    return c;
}

QStringList ShownSums()
{
    QStringList out;
    for (int i = 0; i < SumColumns().size(); ++i)
        out << QStringLiteral("CASE WHEN %1 > 0 THEN %2 END AS %2").arg(CountColumns()[i], SumColumns()[i]);
    return out;
}

QString MonthColumn()
{
    return QStringLiteral("fmonth");
}

QString LinesColumn()
{
    return QStringLiteral("flines");
}

QString LineProfit(Dialect d, const QString& row)
{
    const QString r = row.isEmpty() ? QString() : row + QLatin1Char('.');
    return sql::ExactMargin(d, r + QStringLiteral("fqty"), r + QStringLiteral("fprice"), r + QStringLiteral("FGRCB"));
}

QString ProfitSum(Dialect d, const QString& row)
{
    const QString r = row.isEmpty() ? QString() : row + QLatin1Char('.');
    return sql::ExactMarginSum(d, r + QStringLiteral("fqty"), r + QStringLiteral("fprice"),
                               r + QStringLiteral("FGRCB"));
}

QVariant ProfitOf(const QVariant& qty, const QVariant& price, const QVariant& cost)
{
    return sql::MarginOf(qty, price, cost);
}

QString EmptyNameOf(const QString& text)
{
    return QStringLiteral("COALESCE(%1, '')").arg(text);
}

QString MonthOf(const QString& dayColumn)
{
    return QStringLiteral("to_char(%1, 'YYYY-MM')").arg(dayColumn);
}

QString MonthKey(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

QStringList CreateStatements(Dialect d)
{
    return d == Dialect::PostgreSQL ? createTable() + postgresTriggers() : QStringList{};
}

QStringList TriggerNames()
{
    return {QStringLiteral("cqsalebill_monthsum_insert"), QStringLiteral("cqsalebill_monthsum_delete"),
            QStringLiteral("cqsalebill_monthsum_update"), QStringLiteral("cqsalebill_monthsum_truncate")};
}

QString FillStatement()
{
    QStringList select = keyValues(QStringLiteral("l"));
    const QStringList figures = lineFigures(QStringLiteral("l"));
    for (const QString& f : figures)
        select << QStringLiteral("COALESCE(SUM(%1), 0)").arg(f);
    for (const QString& f : figures)
        select << QStringLiteral("COUNT(%1)").arg(f);
    select << QStringLiteral("COUNT(*)");
    QStringList group;
    for (int i = 1; i <= keyColumns().size(); ++i)
        group << QString::number(i);
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM cqsalebill l WHERE %4 GROUP BY %5")
        .arg(Table(), allColumns(), select.join(QStringLiteral(", ")), counting(QStringLiteral("l")),
             group.join(QStringLiteral(", ")));
}

namespace {

// A table of an earlier make: sums kept as doubles (which carry the trace of
// every edit) and NULL apart from the empty text.
bool earlierMake(const QSqlDatabase& db)
{
    return sql::scalar(db, QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_schema = "
                                          "current_schema() AND table_name = '%1' AND column_name = '%2'")
                               .arg(Table(), SumColumns().first()))
               .toString()
           != QLatin1String("numeric");
}

} // namespace

int AddMissing(const QSqlDatabase& db, triggersets::Changes* changes)
{
    if (sql::dialectOf(db) != Dialect::PostgreSQL)
        return 0;
    const QStringList statements = CreateStatements(Dialect::PostgreSQL);
    int added = 0;
    // A table of doubles from before the sums were exact is made again.
    if (catalog::tableNames(db).contains(Table()) && earlierMake(db))
        sql::exec(db, QStringLiteral("DROP TABLE %1").arg(Table()));
    if (!catalog::tableNames(db).contains(Table())) {
        sql::exec(db, statements[0]);
        ++added;
    }
    // Without its key every save of sale lines fails (the triggers'
    // ON CONFLICT names it): made again over the emptied table.
    bool keyed = false;
    const QString key = schema::indexCovers(statements[1]);
    for (const catalog::HeldIndex& i : catalog::indexes(db, Table()))
        keyed = keyed || (i.unique && i.covers == key);
    if (!keyed) {
        sql::exec(db, QStringLiteral("DELETE FROM %1").arg(Table()));
        sql::exec(db, statements[1]);
        ++added;
        if (changes)
            ++changes->keys;
    }
    // The function made again when its body is not today's, every trigger
    // there and switched on: sums kept otherwise cannot be trusted.
    const triggersets::Changes current = triggersets::MakeCurrent(db, statements.mid(2));
    if (changes)
        *changes += current;
    added += current.total();
    if (added > 0) {
        triggersets::Refill(db, Table(), FillStatement(), QStringLiteral("按月销售汇总"), changes);
        sql::exec(db, QStringLiteral("ANALYZE %1").arg(Table()));
    }
    return added;
}

PeriodParts SplitPeriod(const QDate& from, const QDate& to)
{
    PeriodParts p;
    if (!from.isValid() || !to.isValid() || from > to)
        return p;
    const QDate first = from.day() == 1 ? from : QDate(from.year(), from.month(), 1).addMonths(1);
    const QDate afterLast = to.addDays(1).day() == 1 ? to.addDays(1) : QDate(to.year(), to.month(), 1);
    if (first >= afterLast) {
        p.days.append({from, to});
        return p;
    }
    p.firstMonth = MonthKey(first);
    p.lastMonth = MonthKey(afterLast.addMonths(-1));
    if (from < first)
        p.days.append({from, first.addDays(-1)});
    if (afterLast <= to)
        p.days.append({afterLast, to});
    return p;
}

} // namespace salemonthsums
