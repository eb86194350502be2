#include "ItemTexts.h"

#include "CatalogNames.h"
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
// are stored otherwise takes the product's own model and specification, and
// a line without a name (NULL or blank) the product's name. A stored name is
// never rewritten: the clerk typed it, and a printed bill shows it.
int takeProductTexts(const QSqlDatabase& db, const QString& table)
{
    struct Stored {
        QVariant model, spec, name;
        OwnTexts own;
        bool fillName = false;
    };
    QList<Stored> stored;
    {
        // Each stored set of texts once, with its product's texts; read
        // whole before any update runs on the connection.
        QSqlQuery q = sql::exec(
            db,
            QStringLiteral("SELECT g.fxinghao, g.fguige, g.fname, p.FName, p.FXinghao, p.FGuige FROM (SELECT "
                           "g0.fxinghao, g0.fguige, g0.fname, %1 AS pid FROM (SELECT fxinghao, fguige, fname "
                           "FROM %2 WHERE fxinghao IS NOT NULL GROUP BY fxinghao, fguige, fname) g0) g "
                           "JOIN cqproduct p ON p.FModelID = g.pid")
                .arg(productOf(QStringLiteral("TRIM(g0.fxinghao)"), QStringLiteral("TRIM(COALESCE(g0.fguige, ''))")),
                     table));
        while (q.next()) {
            Stored s{
                q.value(0),
                q.value(1),
                q.value(2),
                {FieldText(q.value(3)).trimmed(), FieldText(q.value(4)).trimmed(), FieldText(q.value(5)).trimmed()}};
            if (s.model.toString().trimmed().isEmpty())
                continue;
            s.fillName = s.name.toString().trimmed().isEmpty() && (s.name.isNull() || s.name.toString() != s.own.name);
            if (s.spec.isNull() || s.model.toString() != s.own.model || s.spec.toString() != s.own.spec || s.fillName)
                stored << s;
        }
    }
    // A NULL is matched as NULL, the stored text as itself.
    const auto matching = [](const QString& column, const QVariant& value, const QString& bind, Binds& b) -> QString {
        if (value.isNull())
            return column + QStringLiteral(" IS NULL");
        b.insert(bind, value);
        return QStringLiteral("%1 = :%2").arg(column, bind);
    };
    int changed = 0;
    for (const Stored& s : std::as_const(stored)) {
        Binds b{{QStringLiteral("own_m"), s.own.model}, {QStringLiteral("own_s"), s.own.spec}, {QStringLiteral("m"), s.model}};
        QString set = QStringLiteral("fxinghao = :own_m, fguige = :own_s");
        if (s.fillName) {
            set += QStringLiteral(", fname = :own_n");
            b.insert(QStringLiteral("own_n"), s.own.name);
        }
        const QString spec = matching(QStringLiteral("fguige"), s.spec, QStringLiteral("s"), b);
        const QString name = matching(QStringLiteral("fname"), s.name, QStringLiteral("n"), b);
        changed += sql::exec(db,
                             QStringLiteral("UPDATE %1 SET %2 WHERE fxinghao = :m AND %3 AND %4").arg(table, set, spec, name),
                             b)
                       .numRowsAffected();
    }
    return changed;
}

} // namespace

QString MendName()
{
    // "item-texts" was the mend before it filled empty names too; a database
    // mended by it is mended again for them.
    return QStringLiteral("item-names");
}

std::optional<OwnTexts> ProductTexts(const QString& model, const QString& spec, const QSqlDatabase& db)
{
    QSqlQuery q = sql::exec(
        db,
        QStringLiteral("SELECT FName, FXinghao, FGuige FROM cqproduct WHERE %1 AND %2 ORDER BY FModelID LIMIT 1")
            .arg(sql::ciEq(QStringLiteral("FXinghao"), QStringLiteral("m")),
                 sql::ciEq(QStringLiteral("FGuige"), QStringLiteral("s"))),
        {{QStringLiteral("m"), model}, {QStringLiteral("s"), spec}});
    if (!q.next())
        return std::nullopt;
    return OwnTexts{FieldText(q.value(0)).trimmed(), FieldText(q.value(1)).trimmed(), FieldText(q.value(2)).trimmed()};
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
