#include "SaleMonthSums.h"

#include "CatalogNames.h"
#include "Schema.h"
#include "TriggerSets.h"

#include <QSet>

namespace salemonthsums {

namespace {

// A line counts when it has a day and is not void (a line written without
// a state is not void).
QString counting(const QString& row)
{
    return QStringLiteral("%1.FDate IS NOT NULL AND COALESCE(%1.FBillStatus, '') <> '已作废'").arg(row);
}

// A line's own figures, NULL where it lacks one (the profit of a line
// without a quantity or price); the table adds 0 for it and counts only the
// lines that have it.
QStringList lineFigures(const QString& row)
{
    return {QStringLiteral("%1.fqty").arg(row), QStringLiteral("%1.famount").arg(row), LineProfit(row)};
}

QStringList keyColumns()
{
    return QStringList{MonthColumn()} + TextColumns();
}

QString keyList()
{
    return keyColumns().join(QStringLiteral(", "));
}

// The key as the unique index holds it: each text with whether it is NULL,
// so NULL and the empty text are two rows on every server version (a
// NULLS NOT DISTINCT index needs 15). ON CONFLICT names the same terms.
QString indexedKey()
{
    QStringList terms{MonthColumn()};
    for (const QString& t : TextColumns())
        terms << QStringLiteral("(COALESCE(%1, ''))").arg(t) << QStringLiteral("(%1 IS NULL)").arg(t);
    return terms.join(QStringLiteral(", "));
}

QString allColumns()
{
    return (keyColumns() + SumColumns() + CountColumns() + QStringList{LinesColumn()}).join(QStringLiteral(", "));
}

// The line's key values: its month and its texts as stored.
QStringList keyValues(const QString& row)
{
    QStringList out{MonthOf(row + QStringLiteral(".FDate"))};
    for (const QString& t : TextColumns())
        out << row + QLatin1Char('.') + t;
    return out;
}

// PostgreSQL: the lines of one statement (a transition table) that count,
// each as its row's key, its figures as decimals and whether it has each,
// signed: +1 for a line that came, -1 for one that went.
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
        cols << QStringLiteral("%1(COALESCE(%2, 0))::numeric AS %3").arg(minus, figures[i], SumColumns()[i]);
    for (int i = 0; i < CountColumns().size(); ++i)
        cols << QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE %2 END AS %3")
                    .arg(figures[i])
                    .arg(sign)
                    .arg(CountColumns()[i]);
    cols << QStringLiteral("%1 AS %2").arg(sign).arg(LinesColumn());
    return QStringLiteral("SELECT %1 FROM %2 l WHERE %3")
        .arg(cols.join(QStringLiteral(", ")), table, counting(QStringLiteral("l")));
}

// Adds each row's net change once, in the key's order (two machines saving
// at once lock rows in the same order). The statement's lines are netted as
// decimals: a row whose lines and figures all cancel out is not written (an
// update of other columns writes nothing), and only the net change meets
// the row's doubles. A sum no line has a figure for any more is set to 0,
// so what the edits left in its last places goes with it.
// The rows left without a line are then dropped by their place, found by
// the same statement.
QString applyNet(const QStringList& sources)
{
    QStringList select, having, set;
    select << keyColumns();
    for (const QString& s : SumColumns()) {
        select << QStringLiteral("SUM(%1)::double precision").arg(s);
        having << QStringLiteral("SUM(%1) <> 0").arg(s);
    }
    for (int i = 0; i < CountColumns().size(); ++i) {
        const QString& c = CountColumns()[i];
        select << QStringLiteral("SUM(%1)").arg(c);
        having << QStringLiteral("SUM(%1) <> 0").arg(c);
        set << QStringLiteral("%1 = CASE WHEN s.%2 + excluded.%2 = 0 THEN 0 ELSE s.%1 + excluded.%1 END")
                   .arg(SumColumns()[i], c)
            << QStringLiteral("%1 = s.%1 + excluded.%1").arg(c);
    }
    select << QStringLiteral("SUM(%1)").arg(LinesColumn());
    having << QStringLiteral("SUM(%1) <> 0").arg(LinesColumn());
    set << QStringLiteral("%1 = s.%1 + excluded.%1").arg(LinesColumn());
    return QStringLiteral("WITH up AS (INSERT INTO %1 AS s (%2) SELECT %3 FROM (%4) m GROUP BY %5 HAVING %6 "
                          "ORDER BY %5 ON CONFLICT (%9) DO UPDATE SET %7 RETURNING s.ctid, s.%8) "
                          "SELECT array_agg(ctid) FILTER (WHERE %8 <= 0) INTO gone FROM up;\n"
                          "  IF gone IS NOT NULL THEN DELETE FROM %1 WHERE ctid = ANY (gone); END IF")
        .arg(Table(), allColumns(), select.join(QStringLiteral(", ")), sources.join(QStringLiteral(" UNION ALL ")),
             keyList(), having.join(QStringLiteral(" OR ")), set.join(QStringLiteral(", ")), LinesColumn(),
             indexedKey());
}

const QString kFunction = QStringLiteral("merlo_salemonthsum");
const QString kCame = QStringLiteral("merlo_lines_came");
const QString kWent = QStringLiteral("merlo_lines_went");

QStringList postgresTriggers()
{
    const QString came = signedLines(kCame, 1);
    const QString went = signedLines(kWent, -1);
    const QString function = triggersets::StatementFunction(kFunction, Table(), QStringLiteral("gone tid[];"),
                                                            applyNet({came}), applyNet({went}), applyNet({came, went}));
    return QStringList{function}
           + triggersets::StatementTriggers(QStringLiteral("cqsalebill"), kFunction, kCame, kWent, TriggerNames());
}

QStringList createTable()
{
    QStringList cols{MonthColumn() + QStringLiteral(" TEXT NOT NULL")};
    for (const QString& t : TextColumns())
        cols << t + QStringLiteral(" TEXT");
    for (const QString& s : SumColumns())
        cols << s + QStringLiteral(" DOUBLE PRECISION NOT NULL DEFAULT 0");
    for (const QString& c : CountColumns())
        cols << c + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    cols << LinesColumn() + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    // NULL is a text of its own in the key, as in a grouping of the lines.
    return {QStringLiteral("CREATE TABLE %1 (%2)").arg(Table(), cols.join(QStringLiteral(", "))),
            QStringLiteral("CREATE UNIQUE INDEX ux_%1 ON %1 (%2)").arg(Table(), indexedKey())};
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

QString LineProfit(const QString& row)
{
    const QString r = row.isEmpty() ? QString() : row + QLatin1Char('.');
    return QStringLiteral("%1fqty * (%1fprice - COALESCE(%1FGRCB, 0))").arg(r);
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
        select << QStringLiteral("SUM(COALESCE(%1, 0))").arg(f);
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

int AddMissing(const QSqlDatabase& db)
{
    if (sql::dialectOf(db) != Dialect::PostgreSQL)
        return 0;
    const QStringList statements = CreateStatements(Dialect::PostgreSQL);
    int added = 0;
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
    }
    // The function made again when its body is not today's, every trigger
    // there and switched on: sums kept otherwise cannot be trusted.
    added += triggersets::MakeCurrent(db, statements.mid(2));
    if (added > 0) {
        sql::exec(db, QStringLiteral("DELETE FROM %1").arg(Table()));
        sql::exec(db, FillStatement());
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
