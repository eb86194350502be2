#include "DeliveredQty.h"

#include "ExactSums.h"
#include "FuncLibCommon.h"
#include "Sql.h"

#include <QList>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

// Delivered and open quantity in one pass: the sum is taken once per order
// line (a second copy of it in the same update costs the server ten times
// the first, and a second update doubles the dead rows of every refresh).
// "<> 0" names the quoting lines' own index, which holds all the sum needs:
// where most notes quote nothing, the statistics make the plain index of
// the pair look useless and SQLite read every line for each order line
// (seconds a save on a million lines). An order id of 0 is nobody's.
// What is left to deliver of an order line, one exact difference.
QString openQty(const QString& ordered, const QString& delivered)
{
    return sql::ExactAdd({QStringLiteral("COALESCE(%1, 0)").arg(ordered), QLatin1Char('-') + delivered});
}

QString orderUpdate()
{
    const QString delivered = QStringLiteral("COALESCE(%1, 0)").arg(sql::ExactSum(QStringLiteral("s.fqty")));
    return QStringLiteral("UPDATE cqorderbill SET (FOutQty, FNoOutQty) = (SELECT %1, %2 FROM cqsalebill s "
                          "WHERE s.FQuoteInterID = cqorderbill.FInterID AND s.FQuoteEntryID = cqorderbill.FEntryID "
                          "AND s.FQuoteInterID <> 0 AND %3)")
        .arg(delivered, openQty(QStringLiteral("cqorderbill.fqty"), delivered), funclib::notVoid(QStringLiteral("s")));
}

QString shippedUpdate()
{
    return QStringLiteral("UPDATE cqsalebill SET FOutQty = COALESCE((SELECT %1 FROM cqstockbill k "
                          "WHERE k.FSaleInterID = cqsalebill.FInterID AND k.FSaleEntryID = cqsalebill.FEntryID "
                          "AND k.ftype = 2 AND %2), 0)")
        .arg(sql::ExactSum(QStringLiteral("ABS(k.fqty)")), funclib::notVoid(QStringLiteral("k")));
}

QSet<qint64> idSet(const QString& statement, const Binds& binds)
{
    QSet<qint64> out;
    QSqlQuery q = sql::exec(statement, binds);
    while (q.next())
        out.insert(q.value(0).toLongLong());
    return out;
}

// Every order line at once: the non-void quoting lines are summed once,
// grouped by the order line they quote, and every order line whose figures
// differ takes its sum from there (a line that nobody quotes, 0); a line
// already right is not written again (on PostgreSQL every written row is a
// new row version and index entries). Only quoting lines are read, from
// their own index that holds what the sum needs, so the recompute does not
// read the whole delivery-note table; asking the sum line by line instead is
// a subquery for each order line, which PostgreSQL runs per line. An order
// id of 0 is nobody's: 0 is what a line that quotes nothing carries.
QString allOrdersUpdate()
{
    const QString open = openQty(QStringLiteral("cqorderbill.fqty"), QStringLiteral("d.q"));
    return QStringLiteral("UPDATE cqorderbill SET FOutQty = d.q, FNoOutQty = %1 "
                          "FROM (SELECT o.FInterID AS oi, o.FEntryID AS oe, COALESCE(s.q, 0) AS q FROM cqorderbill o "
                          "LEFT JOIN (SELECT FQuoteInterID AS qi, FQuoteEntryID AS qe, %2 AS q FROM cqsalebill "
                          "WHERE FQuoteInterID <> 0 AND %3 GROUP BY FQuoteInterID, FQuoteEntryID) s "
                          "ON s.qi = o.FInterID AND s.qe = o.FEntryID) d "
                          "WHERE cqorderbill.FInterID = d.oi AND cqorderbill.FEntryID = d.oe "
                          "AND (cqorderbill.FOutQty IS DISTINCT FROM d.q "
                          "OR cqorderbill.FNoOutQty IS DISTINCT FROM %1)")
        .arg(open, sql::ExactSum(QStringLiteral("fqty")), funclib::notVoid());
}

} // namespace

void UpdateOrderOutQty()
{
    Transaction t;
    sql::exec(allOrdersUpdate());
    // A line without its keys matches no quoting line.
    sql::exec(QStringLiteral("UPDATE cqorderbill SET FOutQty = 0, FNoOutQty = COALESCE(fqty, 0) "
                             "WHERE (FInterID IS NULL OR FEntryID IS NULL) "
                             "AND (FOutQty IS DISTINCT FROM 0 OR FNoOutQty IS DISTINCT FROM COALESCE(fqty, 0))"));
    t.commit();
}

void UpdateOrderOutQty(const QSet<qint64>& orderInterIds)
{
    if (orderInterIds.isEmpty())
        return;
    QList<qint64> ids(orderInterIds.cbegin(), orderInterIds.cend());
    std::sort(ids.begin(), ids.end());
    Transaction t;
    // A bill quotes a handful of orders; chunks keep the statement small anyway.
    constexpr qsizetype chunk = 500;
    for (qsizetype from = 0; from < ids.size(); from += chunk) {
        QStringList holders;
        Binds b;
        for (qsizetype i = from; i < qMin(ids.size(), from + chunk); ++i) {
            const QString name = QStringLiteral("o%1").arg(i - from);
            holders << QLatin1Char(':') + name;
            b.insert(name, ids[i]);
        }
        sql::exec(orderUpdate() + QStringLiteral(" WHERE FInterID IN (%1)").arg(holders.join(QLatin1Char(','))), b);
    }
    t.commit();
}

QSet<qint64> OrdersQuotedBy(qint64 saleInterId)
{
    return idSet(
        QStringLiteral("SELECT DISTINCT FQuoteInterID FROM cqsalebill WHERE FInterID = :id AND FQuoteInterID > 0"),
        {{QStringLiteral("id"), saleInterId}});
}

void UpdateSaleOutQty(qint64 saleInterId)
{
    Transaction t;
    sql::exec(shippedUpdate() + QStringLiteral(" WHERE FInterID = :id"), {{QStringLiteral("id"), saleInterId}});
    t.commit();
}

void UpdateAllSaleOutQty()
{
    Transaction t;
    sql::exec(shippedUpdate());
    t.commit();
}

QSet<qint64> SaleBillsShippedBy(qint64 stockInterId)
{
    return idSet(QStringLiteral("SELECT DISTINCT FSaleInterID FROM cqstockbill WHERE FInterID = :id AND ftype = 2 "
                                "AND FSaleInterID > 0"),
                 {{QStringLiteral("id"), stockInterId}});
}
