// The statements that create the schema on either engine: the tables with
// their defaults and keys, their indexes, PostgreSQL's numbering of
// automatic ids, the print views and the stock balance.
#include "Schema.h"
#include "Schema_p.h"

#include "SaleMonthSums.h"
#include "StockBalance.h"

#include <QHash>

namespace {

// PostgreSQL numbers database-numbered ids the way SQLite and the old engine
// did: largest plus one, under the table's key lock (the same lock that
// Transaction::nextKey takes), so explicit and automatic ids never collide.
const char* kPgAutoNumber = R"(
CREATE OR REPLACE FUNCTION merlo_autonumber() RETURNS trigger LANGUAGE plpgsql AS $f$
DECLARE
  col text := TG_ARGV[0];
  v bigint;
BEGIN
  IF (to_jsonb(NEW) ->> col) IS NULL THEN
    PERFORM pg_advisory_xact_lock(hashtext(lower(TG_TABLE_NAME)));
    EXECUTE format('SELECT COALESCE(MAX(%I), 0) + 1 FROM %I', col, TG_TABLE_NAME) INTO v;
    NEW := jsonb_populate_record(NEW, jsonb_build_object(col, v));
  END IF;
  RETURN NEW;
END
$f$)";

} // namespace

namespace schema {

QStringList createStatements(Dialect d, bool withAddedColumns)
{
    QStringList out;
    if (d == Dialect::PostgreSQL)
        out << QString::fromUtf8(kPgAutoNumber);

    for (const TableDef& t : tables()) {
        QHash<QString, QString> defaults;
        for (const QString& def : t.defaults) {
            const int eq = def.indexOf(QLatin1Char('='));
            QString expr = def.mid(eq + 1);
            if (expr == QLatin1String("now"))
                expr = d == Dialect::PostgreSQL ? QStringLiteral("LOCALTIMESTAMP")
                                                : QStringLiteral("(datetime('now','localtime'))");
            defaults.insert(def.left(eq).toUpper(), expr);
        }
        QStringList cols;
        for (const ColumnDef& c : t.columns) {
            if (c.upgradeStep > 0 && !withAddedColumns)
                continue;
            QString col = c.name + QLatin1Char(' ') + sqlType(c, d);
            if (c.name.compare(t.autoKey, Qt::CaseInsensitive) == 0 && d == Dialect::SQLite)
                col = c.name + QStringLiteral(" INTEGER PRIMARY KEY");
            else if (c.name.compare(t.autoKey, Qt::CaseInsensitive) == 0)
                col += QStringLiteral(" PRIMARY KEY");
            const QString def = defaults.value(c.name.toUpper());
            if (!def.isEmpty())
                col += QStringLiteral(" DEFAULT ") + def;
            cols << col;
        }
        QString create = QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
        if (d == Dialect::PostgreSQL && !t.pgStorage.isEmpty())
            create += QStringLiteral(" WITH (%1)").arg(t.pgStorage);
        out << create;
        if (d == Dialect::PostgreSQL && !t.autoKey.isEmpty()) {
            out << QStringLiteral("CREATE TRIGGER %1_autonumber BEFORE INSERT ON %1 FOR EACH ROW "
                                  "EXECUTE FUNCTION merlo_autonumber('%2')")
                       .arg(t.name, t.autoKey.toLower());
        }
        // Each index is named by what it covers (indexName), as the
        // catalogue gives it back.
        const auto index = [&](const QString& kind, const QString& head, const QString& terms,
                                const QString& where = QString()) {
            const QString on = QStringLiteral(" ON %1 (%2)%3").arg(t.name, terms, where);
            return head + QLatin1Char(' ') + schema::indexName(kind, t.name, schema::indexCovers(on)) + on;
        };
        for (const QStringList& k : t.uniqueKeys)
            out << index(QStringLiteral("ux"), QStringLiteral("CREATE UNIQUE INDEX"), k.join(QLatin1Char(',')));
        for (QStringList k : t.indexes) {
            const QString where = k.last().startsWith(QLatin1String("where ")) ? QLatin1Char(' ') + k.takeLast()
                                                                               : QString();
            // An older file gets an index over columns the upgrade adds
            // only once the upgrade has added them.
            bool older = false;
            for (const ColumnDef& c : t.columns)
                older = older || (!withAddedColumns && c.upgradeStep > 0 && k.contains(c.name, Qt::CaseInsensitive));
            if (older)
                continue;
            out << index(QStringLiteral("ix"), QStringLiteral("CREATE INDEX"), k.join(QLatin1Char(',')), where);
        }
        if (d == Dialect::PostgreSQL) {
            for (const QString& k : t.pgIndexes)
                out << index(QStringLiteral("px"), QStringLiteral("CREATE INDEX"), k);
        }
        if (d == Dialect::SQLite) {
            for (const QString& k : t.sqliteIndexes)
                out << index(QStringLiteral("lx"), QStringLiteral("CREATE INDEX"), k);
        }
    }
    if (withAddedColumns) {
        for (const QString& v : viewStatements()) {
            out << v;
            if (d == Dialect::PostgreSQL)
                out << viewComment(v);
        }
        // The stored balance reads every summed column, FJIANQTY among
        // them, so an older file gets it from the upgrade.
        out += stockbalance::CreateStatements(d);
        out += salemonthsums::CreateStatements(d);
    }
    return out;
}

} // namespace schema
