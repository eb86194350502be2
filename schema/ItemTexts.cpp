/*
 * Finds a product's own name, model and specification for a typed line, and marks the old one-time
 * mends as done. The two functions share no state: the lookup only reads cqproduct, while the
 * other writes only to merlo_mends.
 */
#include "ItemTexts.h"

#include "CatalogNames.h"

#include <QSqlQuery>

namespace itemtexts {

namespace {

const QString kMends = QStringLiteral("merlo_mends");

// The names the earlier copies recorded their mend under: "item-texts"
// before it filled empty names, then "item-names".
const QStringList& mendNames()
{
    static const QStringList names{QStringLiteral("item-texts"), QStringLiteral("item-names")};
    return names;
}

} // namespace

std::optional<OwnTexts> ProductTexts(const QString& model, const QString& spec, const QSqlDatabase& db)
{
    // Several products can match once letter case is ignored; ordering by FModelID makes the
    // lowest id win on every call.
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

int StopMends(const QSqlDatabase& db)
{
    if (!catalog::tableNames(db).contains(kMends))
        sql::exec(db, QStringLiteral("CREATE TABLE %1 (fname VARCHAR(100) NOT NULL PRIMARY KEY)").arg(kMends));
    int added = 0;
    for (const QString& name : mendNames()) {
        const Binds b{{QStringLiteral("n"), name}};
        // Checking first keeps a repeated run off the primary key. With "item-texts" already
        // recorded, only "item-names" is inserted and the result is 1.
        if (sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE fname = :n").arg(kMends), b).toInt() > 0)
            continue;
        sql::exec(db, QStringLiteral("INSERT INTO %1 (fname) VALUES (:n)").arg(kMends), b);
        ++added;
    }
    return added;
}

} // namespace itemtexts
