/*
 * Voids or deletes, in one statement each, the cqstockbill rows carrying a source bill's kind and
 * id.
 */
#include "AutoStockRows.h"

#include "Sql.h"

namespace bills::autostock {

int SetStatus(int autoTypeId, qint64 sourceId, const QString& status)
{
    return sql::execAffected(
        QStringLiteral("UPDATE cqstockbill SET FBillStatus = :status "
                       "WHERE fautotypeid = :kind AND fautoid = :id"),
        {{QStringLiteral("status"), status}, {QStringLiteral("kind"), autoTypeId}, {QStringLiteral("id"), sourceId}});
}

int Delete(int autoTypeId, qint64 sourceId)
{
    // Without the kind test, rows made by another kind's bill with the same id would go too.
    return sql::execAffected(QStringLiteral("DELETE FROM cqstockbill WHERE fautotypeid = :kind AND fautoid = :id"),
                             {{QStringLiteral("kind"), autoTypeId}, {QStringLiteral("id"), sourceId}});
}

} // namespace bills::autostock
