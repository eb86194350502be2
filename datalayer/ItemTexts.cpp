#include "ItemTexts.h"

#include "CatalogNames.h"
#include "Lookups.h"
#include "StockBalance.h"

#include <QList>
#include <QSqlQuery>

namespace itemtexts {

namespace {

const QString kMends = QStringLiteral("merlo_mends");

// The product of a model and specification: the first by id whose pair is
// the typed pair without letter case (the index on the upper-cased pair
// serves it). `model` and `spec` are expressions.
QString productOf(const QString& model, const QString& spec)
{
    return QStringLiteral("(SELECT MIN(q.FModelID) FROM cqproduct q WHERE UPPER(q.FXinghao) = UPPER(%1) "
                          "AND UPPER(q.FGuige) = UPPER(%2))")
        .arg(model, spec);
}

// The texts of the stock lines that tell an item apart, as every grouping
// reads them: a missing or blank one is the empty text. The batch only
// loses its blanks: only the balance groups by it, reading NULL as empty,
// and automatic rows of notes without batches hold NULL there by the
// thousand.
int emptyBlankTexts(const QSqlDatabase& db)
{
    int changed = 0;
    for (const char* c : {"fxinghao", "fguige", "fname", "funit", "fstock", "fstockplace", "fcolor", "fpack"}) {
        changed += sql::exec(db, QStringLiteral(
                                     "UPDATE cqstockbill SET %1 = '' WHERE %1 IS NULL OR (%1 <> '' AND TRIM(%1) = '')")
                                     .arg(QString::fromLatin1(c)))
                       .numRowsAffected();
    }
    for (const char* c : {"fbatchno", "fbianma"}) {
        changed += sql::exec(db, QStringLiteral("UPDATE cqstockbill SET %1 = '' WHERE %1 <> '' AND TRIM(%1) = ''")
                                     .arg(QString::fromLatin1(c)))
                       .numRowsAffected();
    }
    return changed;
}

// Every line of `table` whose model and specification match a product but
// are stored otherwise takes the product's own texts.
int takeProductTexts(const QSqlDatabase& db, const QString& table)
{
    struct Pair {
        QVariant model, spec;
        QString ownModel, ownSpec;
    };
    QList<Pair> pairs;
    {
        // Each stored pair once, with its product's texts; read whole before
        // any update runs on the connection.
        QSqlQuery q = sql::exec(
            db,
            QStringLiteral(
                "SELECT g.fxinghao, g.fguige, p.FXinghao, p.FGuige FROM (SELECT g0.fxinghao, g0.fguige, %1 AS pid "
                "FROM (SELECT fxinghao, fguige FROM %2 WHERE fxinghao IS NOT NULL GROUP BY fxinghao, fguige) g0) g "
                "JOIN cqproduct p ON p.FModelID = g.pid")
                .arg(productOf(QStringLiteral("TRIM(g0.fxinghao)"), QStringLiteral("TRIM(COALESCE(g0.fguige, ''))")),
                     table));
        while (q.next()) {
            Pair p{q.value(0), q.value(1), FieldText(q.value(2)).trimmed(), FieldText(q.value(3)).trimmed()};
            if (p.model.toString().trimmed().isEmpty())
                continue;
            if (p.spec.isNull() || p.model.toString() != p.ownModel || p.spec.toString() != p.ownSpec)
                pairs << p;
        }
    }
    int changed = 0;
    for (const Pair& p : std::as_const(pairs)) {
        Binds b{{QStringLiteral("own_m"), p.ownModel},
                {QStringLiteral("own_s"), p.ownSpec},
                {QStringLiteral("m"), p.model}};
        QString spec = QStringLiteral("fguige IS NULL");
        if (!p.spec.isNull()) {
            spec = QStringLiteral("fguige = :s");
            b.insert(QStringLiteral("s"), p.spec);
        }
        changed += sql::exec(
                       db,
                       QStringLiteral("UPDATE %1 SET fxinghao = :own_m, fguige = :own_s WHERE fxinghao = :m AND %2")
                           .arg(table, spec),
                       b)
                       .numRowsAffected();
    }
    return changed;
}

} // namespace

QString MendName()
{
    return QStringLiteral("item-texts");
}

std::optional<std::pair<QString, QString>> ProductTexts(const QString& model, const QString& spec,
                                                        const QSqlDatabase& db)
{
    QSqlQuery q = sql::exec(
        db,
        QStringLiteral("SELECT FXinghao, FGuige FROM cqproduct WHERE %1 AND %2 ORDER BY FModelID LIMIT 1")
            .arg(sql::ciEq(QStringLiteral("FXinghao"), QStringLiteral("m")),
                 sql::ciEq(QStringLiteral("FGuige"), QStringLiteral("s"))),
        {{QStringLiteral("m"), model}, {QStringLiteral("s"), spec}});
    if (!q.next())
        return std::nullopt;
    return std::pair{FieldText(q.value(0)).trimmed(), FieldText(q.value(1)).trimmed()};
}

namespace {

// Makes the record of mends where it is missing; true when the mend is in it.
bool mendRecorded(const QSqlDatabase& db)
{
    if (!catalog::tableNames(db).contains(kMends))
        sql::exec(db, QStringLiteral("CREATE TABLE %1 (fname VARCHAR(100) NOT NULL PRIMARY KEY)").arg(kMends));
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE fname = :n").arg(kMends),
                       {{QStringLiteral("n"), MendName()}})
               .toInt()
           > 0;
}

void recordMend(const QSqlDatabase& db)
{
    sql::exec(db, QStringLiteral("INSERT INTO %1 (fname) VALUES (:n)").arg(kMends),
              {{QStringLiteral("n"), MendName()}});
}

} // namespace

void RecordMendDone(const QSqlDatabase& db)
{
    if (!mendRecorded(db))
        recordMend(db);
}

int MendItemTexts(const QSqlDatabase& db)
{
    const Dialect d = sql::dialectOf(db);
    if (mendRecorded(db))
        return 0;

    // The balance's triggers would move each mended line between items one
    // by one: they go, and come back with the balance filled afresh.
    const QSet<QString> tables = catalog::tableNames(db);
    for (const QString& trigger : stockbalance::TriggerNames(d)) {
        sql::exec(db, d == Dialect::PostgreSQL ? QStringLiteral("DROP TRIGGER IF EXISTS %1 ON cqstockbill").arg(trigger)
                                               : QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
    }
    int changed = emptyBlankTexts(db);
    for (const char* table : {"cqstockbill", "cqsalebill", "cqorderbill", "cqcgbill"}) {
        if (tables.contains(QString::fromLatin1(table)))
            changed += takeProductTexts(db, QString::fromLatin1(table));
    }
    stockbalance::AddMissing(db);
    recordMend(db);
    return changed + 1;
}

} // namespace itemtexts
