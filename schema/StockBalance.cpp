#include "StockBalance.h"

#include "BillState.h"
#include "CatalogNames.h"
#include "ExactSums.h"
#include "Schema.h"
#include "TriggerSets.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace stockbalance {

namespace {

// The sum rounded to 9 decimals: SQLite rounds a REAL itself, PostgreSQL
// rounds numerics only. The sums themselves are exact decimals, so a kept
// row carries no trace of the lines that came and went.
QString round9(Dialect d, const QString& expr)
{
    return d == Dialect::PostgreSQL ? QStringLiteral("round((%1)::numeric, 9)::double precision").arg(expr)
                                    : QStringLiteral("ROUND(%1, 9)").arg(expr);
}

// "<key> = <folded row.text> AND ..." for one line's item.
QString itemOf(const QString& row)
{
    QStringList parts;
    for (const QString& t : TextColumns())
        parts << QStringLiteral("%1 = %2").arg(KeyOf(t), Folded(row + QLatin1Char('.') + t));
    return parts.join(QStringLiteral(" AND "));
}

QString keyList()
{
    return KeyColumns().join(QStringLiteral(", "));
}

QString allColumns()
{
    return (KeyColumns() + TextColumns() + SumColumns() + QStringList{LinesColumn()}).join(QStringLiteral(", "));
}

// A line's text as an item shows it: without its outer blanks.
QString shownOf(const QString& expression)
{
    return QStringLiteral("TRIM(COALESCE(%1, ''))").arg(expression);
}

// An item shows the first by code of the texts its lines came with (all
// alike but for letter case): "<text> = the lesser of the row's and the
// line's" for each text. `target` prefixes the row's columns.
QStringList firstTexts(Dialect d, const QString& target)
{
    QStringList set;
    for (const QString& t : TextColumns()) {
        set << (d == Dialect::PostgreSQL
                    ? QStringLiteral("%1 = LEAST(%2%1 COLLATE \"C\", excluded.%1 COLLATE \"C\")").arg(t, target)
                    : QStringLiteral("%1 = min(%1, excluded.%1)").arg(t));
    }
    return set;
}

// Takes a line out of its item's row and drops the row with its last line.
QStringList takeOut(Dialect d, const QString& row, const QString& only)
{
    QStringList set;
    for (const QString& s : SumColumns())
        set << QStringLiteral("%1 = %2").arg(
            s, round9(d, sql::ExactAdd(d, {s, QStringLiteral("-COALESCE(%1.%2, 0)").arg(row, s)})));
    set << QStringLiteral("%1 = %1 - 1").arg(LinesColumn());
    const QString where = itemOf(row) + only;
    return {QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(Table(), set.join(QStringLiteral(", ")), where),
            QStringLiteral("DELETE FROM %1 WHERE %2 <= 0 AND %3").arg(Table(), LinesColumn(), where)};
}

// Adds a line to its item's row, making the row when it is the first.
QString putIn(Dialect d, const QString& row, const QString& only)
{
    QStringList values;
    for (const QString& t : TextColumns())
        values << Folded(row + QLatin1Char('.') + t);
    for (const QString& t : TextColumns())
        values << shownOf(row + QLatin1Char('.') + t);
    for (const QString& s : SumColumns())
        values << round9(d, QStringLiteral("COALESCE(%1.%2, 0)").arg(row, s));
    values << QStringLiteral("1");
    QStringList set;
    const QString target = d == Dialect::PostgreSQL ? QStringLiteral("b.") : QString();
    for (const QString& s : SumColumns())
        set << QStringLiteral("%1 = %2").arg(s, round9(d, sql::ExactAdd(d, {target + s, QStringLiteral("excluded.") + s})));
    set << QStringLiteral("%1 = %2%1 + 1").arg(LinesColumn(), target);
    set << firstTexts(d, target);
    // SQLite reads "ON CONFLICT" after a bare SELECT as a join unless a
    // WHERE stands between them; the WHERE also carries the void test.
    return QStringLiteral("INSERT INTO %1%2 (%3) SELECT %4 WHERE TRUE%5 ON CONFLICT (%6) DO UPDATE SET %7")
        .arg(Table(), d == Dialect::PostgreSQL ? QStringLiteral(" AS b") : QString(), allColumns(),
             values.join(QStringLiteral(", ")), only, keyList(), set.join(QStringLiteral(", ")));
}

QString counting(const QString& row)
{
    return billstate::NotVoid(row + QStringLiteral(".FBillStatus"));
}

// The columns whose change moves a line between items or changes its sums
// (or, for a change of letter case or blanks only, changes nothing).
QStringList watched()
{
    return TextColumns() + SumColumns() + QStringList{QStringLiteral("FBillStatus")};
}

QString changed(Dialect d)
{
    const QString differs = d == Dialect::PostgreSQL ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT");
    QStringList parts;
    for (const QString& c : watched())
        parts << QStringLiteral("OLD.%1 %2 NEW.%1").arg(c, differs);
    return parts.join(QStringLiteral(" OR "));
}

QStringList sqliteTriggers()
{
    const Dialect d = Dialect::SQLite;
    const auto only = [](const QString& row) {
        return QStringLiteral(" AND ") + counting(row);
    };
    const auto body = [](const QStringList& statements) {
        return statements.join(QStringLiteral("; ")) + QLatin1Char(';');
    };
    const QString add = putIn(d, QStringLiteral("NEW"), only(QStringLiteral("NEW")));
    const QStringList take = takeOut(d, QStringLiteral("OLD"), only(QStringLiteral("OLD")));
    return {
        QStringLiteral("CREATE TRIGGER cqstockbill_onhand_insert AFTER INSERT ON cqstockbill BEGIN %1 END")
            .arg(body({add})),
        QStringLiteral("CREATE TRIGGER cqstockbill_onhand_delete AFTER DELETE ON cqstockbill BEGIN %1 END")
            .arg(body(take)),
        QStringLiteral(
            "CREATE TRIGGER cqstockbill_onhand_update AFTER UPDATE OF %1 ON cqstockbill WHEN %2 BEGIN %3 END")
            .arg(watched().join(QStringLiteral(", ")), changed(d), body(take + QStringList{add})),
    };
}

// The per-row form of databases made before the statement triggers: a line
// at a time. The upgrade replaces it (ReplaceRowTriggers).
QStringList rowTriggers()
{
    const Dialect d = Dialect::PostgreSQL;
    const QStringList take = takeOut(d, QStringLiteral("OLD"), QString());
    const QString function = QStringLiteral(R"(
CREATE OR REPLACE FUNCTION merlo_stockonhand() RETURNS trigger LANGUAGE plpgsql AS $f$
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    DELETE FROM %1;
    RETURN NULL;
  END IF;
  IF TG_OP <> 'INSERT' THEN
    IF %2 THEN
      %3;
      %4;
    END IF;
  END IF;
  IF TG_OP <> 'DELETE' THEN
    IF %5 THEN
      %6;
    END IF;
  END IF;
  RETURN NULL;
END
$f$)")
                                 .arg(Table(), counting(QStringLiteral("OLD")), take[0], take[1],
                                      counting(QStringLiteral("NEW")), putIn(d, QStringLiteral("NEW"), QString()));
    return {
        function,
        QStringLiteral("CREATE TRIGGER cqstockbill_onhand AFTER INSERT OR DELETE ON cqstockbill FOR EACH ROW "
                       "EXECUTE FUNCTION merlo_stockonhand()"),
        QStringLiteral("CREATE TRIGGER cqstockbill_onhand_update AFTER UPDATE OF %1 ON cqstockbill FOR EACH ROW "
                       "WHEN (%2) EXECUTE FUNCTION merlo_stockonhand()")
            .arg(watched().join(QStringLiteral(", ")), changed(d)),
        QStringLiteral("CREATE TRIGGER cqstockbill_onhand_truncate AFTER TRUNCATE ON cqstockbill FOR EACH STATEMENT "
                       "EXECUTE FUNCTION merlo_stockonhand()"),
    };
}

// PostgreSQL: one statement's lines at once, from its transition tables.
// The lines that count, each as its item's key and its figures, signed: +1
// for a line that came, -1 for one that went.
QString signedLines(const QString& table, int sign)
{
    QStringList cols;
    for (const QString& t : TextColumns())
        cols << QStringLiteral("%1 AS %2").arg(Folded(t), KeyOf(t));
    for (const QString& t : TextColumns())
        cols << QStringLiteral("%1 AS %2").arg(shownOf(t), t);
    const QString minus = sign < 0 ? QStringLiteral("-") : QString();
    for (const QString& s : SumColumns())
        cols << QStringLiteral("%1COALESCE(%2, 0)::numeric AS %2").arg(minus, s);
    cols << QStringLiteral("%1 AS %2").arg(sign).arg(LinesColumn());
    return QStringLiteral("SELECT %1 FROM %2 l WHERE %3")
        .arg(cols.join(QStringLiteral(", ")), table, counting(QStringLiteral("l")));
}

// Adds the net change of every item the statement touched to its row, in
// the key's order, so that two machines saving at once lock rows in the same
// order. The figures are summed as decimals: lines that cancel out leave an
// item exactly as it was, and an item whose lines and figures all cancel is
// not written at all (an update of other columns writes nothing).
QString applyNet(const QStringList& sources)
{
    const QString target = QStringLiteral("b");
    QStringList select, having, set;
    for (const QString& k : KeyColumns())
        select << k;
    // Each item's texts as the first by code of its lines'.
    for (const QString& t : TextColumns())
        select << QStringLiteral("MIN(%1 COLLATE \"C\")").arg(t);
    for (const QString& s : SumColumns()) {
        select << QStringLiteral("round(%1, 9)::double precision").arg(sql::ExactSum(Dialect::PostgreSQL, s));
        having << QStringLiteral("SUM(%1) <> 0").arg(s);
        set << QStringLiteral("%1 = round(%2.%1::numeric + excluded.%1::numeric, 9)::double precision").arg(s, target);
    }
    select << QStringLiteral("SUM(%1)").arg(LinesColumn());
    having << QStringLiteral("SUM(%1) <> 0").arg(LinesColumn());
    set << QStringLiteral("%1 = %2.%1 + excluded.%1").arg(LinesColumn(), target);
    set << firstTexts(Dialect::PostgreSQL, target + QLatin1Char('.'));
    return QStringLiteral("INSERT INTO %1 AS %2 (%3) SELECT %4 FROM (%5) m GROUP BY %6 HAVING %7 ORDER BY %6 "
                          "ON CONFLICT (%6) DO UPDATE SET %8")
        .arg(Table(), target, allColumns(), select.join(QStringLiteral(", ")),
             sources.join(QStringLiteral(" UNION ALL ")), keyList(), having.join(QStringLiteral(" OR ")),
             set.join(QStringLiteral(", ")));
}

// Drops the rows of the items that lost their last counting line; only items
// of lines that went can have.
QString dropEmptied(const QString& gone)
{
    QStringList keys;
    for (const QString& t : TextColumns())
        keys << Folded(QStringLiteral("o.") + t);
    return QStringLiteral("DELETE FROM %1 WHERE %2 <= 0 AND (%3) IN (SELECT %4 FROM %5 o)")
        .arg(Table(), LinesColumn(), keyList(), keys.join(QStringLiteral(", ")), gone);
}

// The statement triggers' function has a name of its own: an older copy of
// the program remakes merlo_stockonhand() with its per-line body whenever it
// misses one of its triggers, and must not reach the function these call.
const QString kNetFunction = QStringLiteral("merlo_stockonhand_net");
const QString kRowFunction = QStringLiteral("merlo_stockonhand");

const QString kCameTable = QStringLiteral("merlo_lines_came");
const QString kWentTable = QStringLiteral("merlo_lines_went");

QStringList postgresTriggers()
{
    const QString came = signedLines(kCameTable, 1);
    const QString went = signedLines(kWentTable, -1);
    const QString dropped = QStringLiteral(";\n    ") + dropEmptied(kWentTable);
    const QString function = triggersets::StatementFunction(kNetFunction, Table(), QString(), applyNet({came}),
                                                            applyNet({went}) + dropped,
                                                            applyNet({came, went}) + dropped);
    // The insert and update triggers carry the per-line set's names: an
    // older copy of the program opening this database finds every trigger
    // it knows and adds none of its own (see ReplaceRowTriggers).
    return QStringList{function}
           + triggersets::StatementTriggers(QStringLiteral("cqstockbill"), kNetFunction, kCameTable, kWentTable,
                                            TriggerNames(Dialect::PostgreSQL));
}

QString createTable(Dialect d)
{
    QStringList cols;
    for (const QString& k : KeyColumns())
        cols << k + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    for (const QString& t : TextColumns())
        cols << t + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    for (const QString& s : SumColumns())
        cols << s + QStringLiteral(" DOUBLE PRECISION NOT NULL DEFAULT 0");
    cols << LinesColumn() + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    cols << QStringLiteral("PRIMARY KEY (%1)").arg(keyList());
    // On SQLite the rows live in the key's order, sums beside the key: a
    // view reads them in that order without a second look-up per row.
    return QStringLiteral("CREATE TABLE %1 (%2)%3")
        .arg(Table(), cols.join(QStringLiteral(", ")),
             d == Dialect::SQLite ? QStringLiteral(" WITHOUT ROWID") : QString());
}

} // namespace

QString Table()
{
    return QStringLiteral("cqstockonhand");
}

const QStringList& TextColumns()
{
    // Model and specification lead: the searches seek them, and the
    // default view groups by a prefix of this order.
    static const QStringList t = {"fxinghao", "fguige",      "fname",  "funit", "fbatchno",
                                  "fstock",   "fstockplace", "fcolor", "fpack"};
    return t;
}

const QStringList& KeyColumns()
{
    static const QStringList k = [] {
        QStringList out;
        for (const QString& t : TextColumns())
            out << KeyOf(t);
        return out;
    }();
    return k;
}

QString KeyOf(const QString& textColumn)
{
    // fxinghao -> kxinghao
    return QLatin1Char('k') + textColumn.mid(1).toLower();
}

QString Folded(const QString& expression)
{
    return QStringLiteral("UPPER(TRIM(COALESCE(%1, '')))").arg(expression);
}

QString ShownText(Dialect d, const QString& expression)
{
    // The text keeps the database's own collation for the orders after it.
    return d == Dialect::PostgreSQL ? QStringLiteral("MIN(%1 COLLATE \"C\") COLLATE \"default\"").arg(expression)
                                    : QStringLiteral("MIN(%1)").arg(expression);
}

const QStringList& SumColumns()
{
    static const QStringList s = [] {
        QStringList out{QStringLiteral("fqty")};
        for (int i = 1; i <= 10; ++i)
            out << QStringLiteral("FCQTY%1").arg(i);
        out << QStringLiteral("FJIANQTY");
        // The amount: the movement summary's opening balance is this less
        // the rows of and after its period.
        out << QStringLiteral("famount");
        return out;
    }();
    return s;
}

QString LinesColumn()
{
    return QStringLiteral("flines");
}

QString GroupsStatistics()
{
    return QStringLiteral("cqstockonhand_groups");
}

QString StatisticsStatement()
{
    // PostgreSQL guesses a tenth as many items as rows for the default view's
    // grouping and then groups by hashing and sorts again, spilling to disk;
    // told how many there are, it sorts once and groups in order.
    return QStringLiteral("CREATE STATISTICS %1 (ndistinct) ON %2 FROM %3")
        .arg(GroupsStatistics(), KeyColumns().mid(0, 7).join(QStringLiteral(", ")), Table());
}

QString OrderIndexStatement()
{
    // Stock on hand lists the default view in the texts' plain order (their
    // bytes, whatever the server's collation) a page at a time: this index
    // hands the rows over in that order, so a page is read without sorting
    // every item. SQLite keeps the table itself in that order.
    QStringList keys;
    for (const QString& k : KeyColumns())
        keys << k + QStringLiteral(" COLLATE \"C\"");
    const QString on = QStringLiteral(" ON %1 (%2)").arg(Table(), keys.join(QStringLiteral(", ")));
    // The key itself, so unique too: the upgrade's index mending leaves
    // it to the balance, which makes it once its keys are there.
    return QStringLiteral("CREATE UNIQUE INDEX ")
           + schema::indexName(QStringLiteral("ux"), Table(), schema::indexCovers(on)) + on;
}

QStringList CreateStatements(Dialect d)
{
    if (d == Dialect::PostgreSQL)
        return QStringList{createTable(d), StatisticsStatement(), OrderIndexStatement()} + postgresTriggers();
    return QStringList{createTable(d)} + sqliteTriggers();
}

QStringList TriggerNames(Dialect d)
{
    if (d == Dialect::PostgreSQL)
        return {QStringLiteral("cqstockbill_onhand"), QStringLiteral("cqstockbill_onhand_delete"),
                QStringLiteral("cqstockbill_onhand_update"), QStringLiteral("cqstockbill_onhand_truncate")};
    return {QStringLiteral("cqstockbill_onhand_insert"), QStringLiteral("cqstockbill_onhand_delete"),
            QStringLiteral("cqstockbill_onhand_update")};
}

QString FillStatement(Dialect d)
{
    QStringList select, group;
    for (const QString& t : TextColumns()) {
        select << Folded(t);
        group << Folded(t);
    }
    for (const QString& t : TextColumns())
        select << ShownText(d, shownOf(t));
    for (const QString& s : SumColumns())
        select << round9(d, QStringLiteral("COALESCE(%1, 0)").arg(sql::ExactSum(d, s)));
    select << QStringLiteral("COUNT(*)");
    return QStringLiteral(
               "INSERT INTO %1 (%2) SELECT %3 FROM cqstockbill WHERE %4 GROUP BY %5")
        .arg(Table(), allColumns(), select.join(QStringLiteral(", ")), billstate::NotVoid(QStringLiteral("FBillStatus")),
             group.join(QStringLiteral(", ")));
}

QStringList RowTriggerStatements()
{
    return rowTriggers();
}

QStringList RowTriggerNames()
{
    return {QStringLiteral("cqstockbill_onhand"), QStringLiteral("cqstockbill_onhand_update")};
}

int ReplaceRowTriggers(const QSqlDatabase& db)
{
    if (sql::dialectOf(db) != Dialect::PostgreSQL)
        return 0;
    // The balance's triggers on the stock lines: those named as ours and
    // any that calls one of our functions, each with its kind and function.
    struct Trigger {
        QString name;
        QString quoted;
        bool perRow;
        QString function;
    };
    QList<Trigger> found;
    QSqlQuery q = sql::exec(
        db,
        QStringLiteral("SELECT t.tgname, quote_ident(t.tgname), (t.tgtype & 1) = 1, p.proname FROM pg_trigger t "
                       "JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_proc p ON p.oid = t.tgfoid "
                       "WHERE c.relname = 'cqstockbill' AND c.relnamespace = "
                       "(SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND NOT t.tgisinternal "
                       "AND (t.tgname LIKE 'cqstockbill\\_onhand%' OR p.proname IN (:row, :net))"),
        {{QStringLiteral("row"), kRowFunction}, {QStringLiteral("net"), kNetFunction}});
    while (q.next())
        found.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toBool(), q.value(3).toString()});

    // An older trigger is one per row, or one that calls the per-line
    // function (whatever its name: an older copy of the program may have
    // remade that function under triggers of ours).
    int dropped = 0;
    QSet<QString> left;
    for (const Trigger& t : found) {
        if (!t.perRow && t.function != kRowFunction) {
            left << t.name;
            continue;
        }
        sql::exec(db, QStringLiteral("DROP TRIGGER %1 ON cqstockbill").arg(t.quoted));
        ++dropped;
    }
    if (sql::scalar(db,
                    QStringLiteral("SELECT to_regprocedure(:f) IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                                   "pg_trigger WHERE tgfoid = to_regprocedure(:g))"),
                    {{QStringLiteral("f"), kRowFunction + QStringLiteral("()")},
                     {QStringLiteral("g"), kRowFunction + QStringLiteral("()")}})
            .toBool())
        sql::exec(db, QStringLiteral("DROP FUNCTION %1()").arg(kRowFunction));

    // A balance kept by exactly the whole per-line set, nothing else of
    // ours beside it, stays as it is: the statement triggers take over
    // inside the same transaction. Anything else cannot be trusted (a part
    // missing, or statement triggers that ran the per-line body); AddMissing
    // then makes the triggers and fills it afresh.
    const QSet<QString> perLineSet{QStringLiteral("cqstockbill_onhand"), QStringLiteral("cqstockbill_onhand_update"),
                                   QStringLiteral("cqstockbill_onhand_truncate")};
    QSet<QString> all;
    for (const Trigger& t : found)
        all << t.name;
    bool whole = all == perLineSet && catalog::tableNames(db).contains(Table());
    for (const Trigger& t : found) {
        if (t.name != QLatin1String("cqstockbill_onhand_truncate") && !t.perRow)
            whole = false;
    }
    if (!whole)
        return dropped;
    for (const QString& s : postgresTriggers()) {
        if (!s.startsWith(QLatin1String("CREATE TRIGGER")) || !left.contains(s.section(QLatin1Char(' '), 2, 2)))
            sql::exec(db, s);
    }
    return dropped;
}

int AddMissing(const QSqlDatabase& db, triggersets::Changes* changes)
{
    const Dialect d = sql::dialectOf(db);
    const bool pg = d == Dialect::PostgreSQL;
    const QSet<QString> tables = catalog::tableNames(db);
    int added = 0;
    const QStringList statements = CreateStatements(d);
    const auto dropTriggers = [&] {
        const QSet<QString> triggers = triggersets::NamesOn(db, QStringLiteral("cqstockbill"));
        for (const QString& name : TriggerNames(d)) {
            if (triggers.contains(name))
                sql::exec(
                    db,
                    QStringLiteral("DROP TRIGGER %1%2").arg(name, pg ? QStringLiteral(" ON cqstockbill") : QString()));
        }
    };
    bool made = !tables.contains(Table());
    if (!made) {
        // A balance keyed by the texts as stored (letter case and outer
        // blanks telling items apart) is made again, keyed as items are
        // told apart now, and filled afresh with its triggers.
        const QSqlRecord have = sql::exec(db, QStringLiteral("SELECT * FROM %1 WHERE 1 = 2").arg(Table())).record();
        if (have.indexOf(KeyColumns().first()) < 0) {
            dropTriggers();
            sql::exec(db, QStringLiteral("DROP TABLE %1").arg(Table()));
            made = true;
        }
    }
    if (made) {
        sql::exec(db, statements.first());
        ++added;
    } else {
        // A balance made before a sum was kept gets the column; the
        // triggers that did not keep it are made again and it is filled
        // afresh below.
        const QSqlRecord have = sql::exec(db, QStringLiteral("SELECT * FROM %1 WHERE 1 = 2").arg(Table())).record();
        bool widened = false;
        for (const QString& s : SumColumns()) {
            if (have.indexOf(s) >= 0) // names compare without letter case
                continue;
            sql::exec(
                db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 DOUBLE PRECISION NOT NULL DEFAULT 0").arg(Table(), s));
            widened = true;
            ++added;
        }
        if (widened)
            dropTriggers();
    }
    // The statistics and the order's index alone need no fresh balance.
    int statistics = 0;
    if (pg
        && !catalog::lowerNames(db, QStringLiteral("SELECT stxname FROM pg_statistic_ext"))
                .contains(GroupsStatistics())) {
        sql::exec(db, StatisticsStatement());
        statistics = 1;
    }
    if (pg) {
        const QString order = schema::indexCovers(OrderIndexStatement());
        bool held = false;
        for (const catalog::HeldIndex& i : catalog::indexes(db, Table()))
            held = held || (i.unique && i.covers == order);
        if (!held) {
            sql::exec(db, OrderIndexStatement());
            ++statistics;
        }
    }
    // The function made again when its body is not today's, every trigger
    // there, as written today and switched on: a balance kept otherwise
    // cannot be trusted.
    QStringList triggerStatements = statements.mid(1);
    triggerStatements.removeAll(StatisticsStatement());
    triggerStatements.removeAll(OrderIndexStatement());
    const triggersets::Changes current = triggersets::MakeCurrent(db, triggerStatements);
    if (changes)
        *changes += current;
    added += current.total();
    if (added > 0)
        triggersets::Refill(db, Table(), FillStatement(d), QStringLiteral("库存余额"), changes);
    if (pg && added + statistics > 0)
        sql::exec(db, QStringLiteral("ANALYZE %1").arg(Table()));
    return added + statistics;
}

} // namespace stockbalance
