/*
 * Lists delivery notes from the sales lines, one row per note, and marks chosen notes as signed
 * back. The query gathers its conditions and bound values side by side, then groups the lines.
 * Signing back works on note ids alone and reads each state again inside one transaction. Both
 * take the table name from the registered delivery note kind.
 */
#include "SaleBatch.h"

#include "BillKinds.h"
#include "BillStates.h"
#include "ExactSums.h"
#include "FuncLibCommon.h"
#include "Lookups.h"
#include "NameOrder.h"
#include "Permissions.h"
#include "Sql.h"
#include "SysParas.h"

#include <QSqlQuery>

namespace salebatch {

QString Title(Mode mode)
{
    return mode == Mode::Print ? QStringLiteral("批量打印 - 送货单") : QStringLiteral("批量签回 - 送货单");
}

namespace {

const bills::BillKind& deliveryNote()
{
    return *bills::registeredKind(bills::DeliveryNote);
}

} // namespace

QList<BatchBill> QueryBills(Mode mode, const QDate& from, const QDate& to, const QString& customer)
{
    const bills::BillKind& note = deliveryNote();
    Binds binds;
    QString where = funclib::notVoid() + QStringLiteral(" AND FType = %1 AND ").arg(note.ftype)
                    + sql::dayRange(QStringLiteral("FDate"), QStringLiteral("d"));
    sql::bindDayRange(binds, QStringLiteral("d"), from, to);
    // A null status counts as not signed back: without COALESCE the comparison would yield NULL
    // and the WHERE would drop the note.
    if (mode == Mode::SignBack)
        where += QStringLiteral(" AND COALESCE(FBillStatus, '') <> '已签回'");
    const QString cs = customer.trimmed();
    if (!cs.isEmpty()) {
        where += QStringLiteral(" AND ") + sql::ciEq(QStringLiteral("fcs"), QStringLiteral("cs"));
        binds.insert(QStringLiteral("cs"), cs);
    }
    if (!HasPermission(bills::kindPermission(note.typeId, bills::action::SeeAll))) {
        where += QStringLiteral(" AND ") + sql::ciEq(QStringLiteral("fzhidan"), QStringLiteral("maker"));
        binds.insert(QStringLiteral("maker"), SysParas.UserName);
    }
    // Each line repeats the header fields, so grouping by them leaves one row per note with its
    // quantity and amount summed. The loop below reads the columns by position, 0 to 7, so both
    // must change together.
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FInterID, FDate, FBillNo, FBillStatus, FCS, %3, %4, FMemo "
                       "FROM %1 WHERE %2 "
                       "GROUP BY FInterID, FDate, FBillNo, FBillStatus, FCS, FMemo ORDER BY FInterID")
            .arg(note.table, where, sql::ExactSum(QStringLiteral("FQty")), sql::ExactSum(QStringLiteral("FAmount"))),
        binds);
    QList<BatchBill> out;
    while (q.next()) {
        BatchBill b;
        b.interId = q.value(0).toLongLong();
        b.date = sql::toDate(q.value(1));
        b.billNo = FieldText(q.value(2));
        b.status = FieldText(q.value(3));
        b.customer = FieldText(q.value(4));
        b.qty = q.value(5).toDouble();
        b.amount = q.value(6).toDouble();
        b.memo = FieldText(q.value(7));
        out << b;
    }
    return out;
}

QStringList CustomerNames()
{
    QStringList out = sql::DistinctNames(deliveryNote().table, QStringLiteral("fcs"));
    out.removeAll(QString());
    return out;
}

int SignBack(const QList<qint64>& ids)
{
    // No ids means no transaction and no lock.
    if (ids.isEmpty())
        return 0;
    int signedBack = 0;
    Transaction t;
    // Saves and the state commands hold the same lock: between the reading
    // and the update nobody changes the note.
    const QString table = deliveryNote().table;
    t.lock(table);
    for (qint64 id : ids) {
        const QString state = bills::storedState(table, id);
        if (state != QStringLiteral("未审核") && state != QStringLiteral("已审核"))
            continue;
        // Matching on FInterID alone sets the state on every line of the note; lines with
        // different states would fall into separate groups in QueryBills.
        sql::exec(QStringLiteral("UPDATE %1 SET FBillStatus = '已签回' WHERE FInterID = :id").arg(table),
                  {{QStringLiteral("id"), id}});
        ++signedBack;
    }
    t.commit();
    return signedBack;
}

} // namespace salebatch
