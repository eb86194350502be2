#include "LineLists.h"

#include "Connection.h"
#include "DbFaults.h"
#include "DistinctNames.h"
#include "Lookups.h"
#include "NameOrder.h"
#include "Sql.h"
#include "WordSearch.h"

#include <QSqlQuery>

#include <functional>

namespace bills {

namespace {

// What `read` lists, empty texts left out. `report`: a failing statement
// throws instead of giving the empty list.
QStringList listed(const std::function<QStringList()>& read, bool report)
{
    try {
        QStringList out = read();
        out.removeAll(QString());
        return out;
    } catch (const DbError& e) {
        if (report)
            throw;
        dbfault::passedOver(e);
        return {};
    }
}

QStringList listValues(const QString& statement, const Binds& binds, bool report)
{
    return listed(
        [&] {
            QStringList out;
            QSqlQuery q = sql::exec(statement, binds);
            while (q.next())
                out << FieldText(q.value(0));
            return out;
        },
        report);
}

bool isMemoField(const QString& f)
{
    if (f == QLatin1String("FDESCRIPTION"))
        return true;
    for (int i = 2; i <= 9; ++i)
        if (f == QStringLiteral("FDESCRIPTION%1").arg(i))
            return true;
    return false;
}

} // namespace

bool HasMemoList(const BillSettings& s, const QString& field)
{
    return s.memoMemory && isMemoField(field.toUpper());
}

QStringList LineListItems(const BillKind& kind, const BillSettings& s, const QString& field, const QString& name,
                          const QString& model)
{
    const QString f = field.toUpper();
    const auto values = [&kind](const QString& statement, const Binds& binds = {}) {
        return listValues(statement, binds, kind.reportLookupErrors);
    };
    // Table and columns below come from this code and the kinds table only.
    QString source;
    if (s.listSwitch == QLatin1String("1"))
        source = QStringLiteral("cqproduct");
    else if (s.listSwitch == QLatin1String("2"))
        source = kind.listTable;
    // The kind's own lines are read off the indexes their columns lead, a
    // seek a value, never by a DISTINCT over every line; the product master
    // is small and read as it is.
    const bool lines = source == kind.listTable;
    const auto walked = [&](const std::function<QStringList(const QSqlDatabase&)>& read) {
        return listed([&] { return read(sql::programConnection()); }, kind.reportLookupErrors);
    };
    if (f == QLatin1String("FNAME")) {
        if (source.isEmpty())
            return {};
        if (lines)
            return walked([&](const QSqlDatabase& db) {
                return sql::DistinctNonEmpty(db, source, QStringLiteral("fname"), names::NameKind::Goods);
            });
        return values(QStringLiteral("SELECT fname FROM (SELECT DISTINCT fname FROM %1) d ORDER BY %2")
                          .arg(source, sql::byGoodsName(QStringLiteral("fname"))));
    }
    if (f == QLatin1String("FXINGHAO")) {
        if (source.isEmpty())
            return {};
        const QString n = name.trimmed();
        if (lines && n.isEmpty())
            return walked([&](const QSqlDatabase& db) {
                return sql::DistinctNonEmpty(db, source, QStringLiteral("fxinghao"), names::NameKind::Goods);
            });
        // A name containing the typed one cannot be sought: the names are
        // walked and tested here, then the models of each kept one.
        if (lines)
            return walked([&](const QSqlDatabase& db) {
                return sql::DistinctWithin(db, source, QStringLiteral("fname"), sql::Containing(n),
                                           QStringLiteral("fxinghao"), names::NameKind::Goods);
            });
        if (n.isEmpty())
            return values(QStringLiteral("SELECT fxinghao FROM (SELECT DISTINCT fxinghao FROM %1) d ORDER BY %2")
                              .arg(source, sql::byGoodsName(QStringLiteral("fxinghao"))));
        return values(QStringLiteral("SELECT fxinghao FROM (SELECT DISTINCT fxinghao FROM %1 "
                                     "WHERE UPPER(fname) LIKE UPPER(:n) ESCAPE '!') d ORDER BY %2")
                          .arg(source, sql::byGoodsName(QStringLiteral("fxinghao"))),
                      {{QStringLiteral("n"), sql::ContainsPattern(n)}});
    }
    if (f == QLatin1String("FGUIGE")) {
        if (source.isEmpty())
            return {};
        const QString m = model.trimmed();
        if (lines && m.isEmpty())
            return walked(
                [&](const QSqlDatabase& db) { return sql::DistinctNonEmpty(db, source, QStringLiteral("fguige")); });
        if (lines)
            return walked([&](const QSqlDatabase& db) {
                return sql::DistinctWithinIgnoringCase(db, source, QStringLiteral("fxinghao"), m,
                                                       QStringLiteral("fguige"));
            });
        if (m.isEmpty())
            return values(QStringLiteral("SELECT DISTINCT fguige FROM %1 ORDER BY fguige").arg(source));
        return values(QStringLiteral("SELECT DISTINCT fguige FROM %1 WHERE %2 ORDER BY fguige")
                          .arg(source, sql::ciEq(QStringLiteral("fxinghao"), QStringLiteral("m"))),
                      {{QStringLiteral("m"), m}});
    }
    if (f == QLatin1String("FUNIT") || f == QLatin1String("FUNIT2"))
        return values(QStringLiteral("SELECT FName FROM cqUnit ORDER BY FItemID"));
    if (f == QLatin1String("FCOLOR"))
        return values(QStringLiteral("SELECT FName FROM cqColor ORDER BY FItemID"));
    if (f == QLatin1String("FPACK"))
        return values(QStringLiteral("SELECT FName FROM cqPack ORDER BY FItemID"));
    // Makers and remembered memos are the kind's lines' too; most lines
    // hold none, so their indexes keep only the non-empty ones.
    if (f == QLatin1String("FCOMPANY"))
        return walked([&](const QSqlDatabase& db) {
            return sql::DistinctNonEmpty(db, kind.listTable, QStringLiteral("fcompany"), names::NameKind::Person);
        });
    if (HasMemoList(s, f))
        return walked([&](const QSqlDatabase& db) { return sql::DistinctNonEmpty(db, kind.listTable, f.toLower()); });
    return {};
}

} // namespace bills
