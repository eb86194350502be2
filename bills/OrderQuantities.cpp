#include "OrderQuantities.h"

#include "FuncLibCommon.h"
#include "Sql.h"

namespace bills {

namespace {

// A product is its name, model and specification as stored; a missing text
// is the same as an empty one.
QString sameProduct(const QString& a, const QString& b)
{
    QStringList parts;
    for (const char* c : {"FName", "FXinghao", "FGuige"})
        parts << QStringLiteral("COALESCE(%1.%3, '') = COALESCE(%2.%3, '')").arg(a, b, QString::fromLatin1(c));
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

void UpdateOrderQty(const QString& orderNo, qint64 billInterId, bool byOwnNumber)
{
    const QString no = orderNo.trimmed();
    if (no.isEmpty() || billInterId <= 0)
        return;
    const Binds b{{QStringLiteral("no"), no}, {QStringLiteral("id"), billInterId}};
    Transaction t;
    // The order line of the same product; of two such lines the later one
    // counts. An order line's names are compared trimmed, as they are typed.
    const QString orderColumn = byOwnNumber ? QStringLiteral("fzbbillno") : QStringLiteral("fbillno");
    sql::exec(QStringLiteral("UPDATE cqsalebill SET FOrderQty = (SELECT COALESCE(o.fqty, 0) FROM cqorderbill o "
                             "WHERE o.%1 = :no AND TRIM(COALESCE(o.FName, '')) = COALESCE(cqsalebill.FName, '') "
                             "AND TRIM(COALESCE(o.FXinghao, '')) = COALESCE(cqsalebill.FXinghao, '') "
                             "AND TRIM(COALESCE(o.FGuige, '')) = COALESCE(cqsalebill.FGuige, '') "
                             "ORDER BY o.FInterID DESC, o.FEntryID DESC LIMIT 1) "
                             "WHERE FInterID = :id AND FOrderNo = :no")
                  .arg(orderColumn),
              b);
    // Void notes deliver nothing.
    sql::exec(QStringLiteral("UPDATE cqsalebill SET FOrderOutQty = (SELECT SUM(s.fqty) FROM cqsalebill s "
                             "WHERE s.FOrderNo = :no AND s.FInterID <= :id AND %1 AND %2) "
                             "WHERE FInterID = :id AND FOrderNo = :no")
                  .arg(sameProduct(QStringLiteral("s"), QStringLiteral("cqsalebill")), funclib::notVoid(QStringLiteral("s"))),
              b);
    t.commit();
}

} // namespace bills
