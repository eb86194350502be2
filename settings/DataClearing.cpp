/*
 * Turns a group into a list of DELETE statements and runs them in one transaction. Groups() is the
 * table behind the buttons and the question texts, while statementsOf holds the SQL, so a new
 * group needs an entry in both. The cut-off travels as the bind :to, which Clear fills in wherever
 * a statement mentions it. For sales and purchases the order of the statements matters, because
 * the automatic stock rows are found through the bills they came from.
 */
#include "DataClearing.h"

#include "BillParas.h"
#include "Sql.h"

namespace clearing {

namespace {

// Bills of a line table dated up to the cut-off: "FDate < :to" with the day
// after it, so a time of day on the cut-off day still counts.
const QString kUpTo = QStringLiteral(" WHERE FDate < :to");

// The automatic stock rows of a table's bills up to the cut-off: each of
// its kinds that moves stock may have written some, marked with the kind's
// type id and the bill's key (numbering rows, schema/BillParas).
QString automaticRowsOf(const QString& table)
{
    // Several kinds can share one table, so each adds its own bracketed condition and OR joins
    // them. The type id is tested together with the bill key because the key alone could also
    // match a row written for a bill of another table.
    QStringList kinds;
    for (const BillKindDef& k : billKinds()) {
        if (k.way == StockWay::None || k.table.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // The first arg fills %1 with the number; the three-string arg then fills %2 to %4 in one
        // pass, so a percent sign in a condition is not taken for a placeholder.
        kinds << QStringLiteral("(fautotypeid = %1 AND fautoid IN (SELECT %2 FROM %3 WHERE %4 AND FDate < :to))")
                     .arg(k.typeId)
                     .arg(k.idField, k.table, k.condition());
    }
    // Without a kind the statement would end after WHERE and be invalid SQL.
    Q_ASSERT(!kinds.isEmpty());
    return QStringLiteral("DELETE FROM ") + kStockTable + QStringLiteral(" WHERE ")
           + kinds.join(QStringLiteral(" OR "));
}

QStringList statementsOf(Group g)
{
    switch (g) {
    case Group::Products:
        return {QStringLiteral("DELETE FROM cqproduct"), QStringLiteral("DELETE FROM cqproductclass")};
    case Group::Partners:
        return {QStringLiteral("DELETE FROM picuslink")};
    case Group::Staff:
        return {QStringLiteral("DELETE FROM piperlink")};
    case Group::Stock:
        return {QStringLiteral("DELETE FROM cqstockbill") + kUpTo, QStringLiteral("DELETE FROM cqstockbillWJ") + kUpTo};
    case Group::Payments:
        return {QStringLiteral("DELETE FROM cqsaleshoukuan") + kUpTo, QStringLiteral("DELETE FROM cqcgfukuan") + kUpTo};
    case Group::Sales:
        // The automatic rows go before cqsalebill, since their subselect reads the bills; after
        // the bills were deleted it would find none and the stock rows would stay. Purchases keep
        // the same order.
        return {QStringLiteral("DELETE FROM cqsalequote") + kUpTo, QStringLiteral("DELETE FROM cqorderbill") + kUpTo,
                automaticRowsOf(QStringLiteral("cqsalebill")), QStringLiteral("DELETE FROM cqsalebill") + kUpTo};
    case Group::IncomeExpense:
        return {QStringLiteral("DELETE FROM piperfinance") + kUpTo, QStringLiteral("DELETE FROM cqcwaccount")};
    case Group::DeliveryTemplates:
        return {QStringLiteral("DELETE FROM cq_doc_template WHERE FGongneng = %1").arg(kindid::DeliveryNote)};
    case Group::Purchases:
        return {automaticRowsOf(QStringLiteral("cqcgbill")), QStringLiteral("DELETE FROM cqcgbill") + kUpTo};
    case Group::OperationLog:
        return {QStringLiteral("DELETE FROM piOperation")};
    }
    return {};
}

} // namespace

const QList<GroupInfo>& Groups()
{
    // Built once on first use and kept for the whole run, so the references handed out here and by
    // Info stay valid.
    static const QList<GroupInfo> groups = [] {
        struct R {
            Group g;
            const char* button;
            const char* caption;
            const char* word;
            bool dated;
        };
        const R rows[] = {
            {Group::Products, "b1", "清空 : 物料资料", "物料资料", false},
            {Group::Partners, "b2", "清空 : 商户资料", "商户资料", false},
            {Group::Staff, "b3", "清空 : 职员资料", "职员资料", false},
            {Group::Stock, "b10", "清空 : 仓存数据(含初始化)", "仓存数据", true},
            {Group::Payments, "b8", "清空 : 收付款数据(含初始化)", "收付款数据", true},
            {Group::Sales, "b7", "清空 : 销售数据", "销售数据", true},
            {Group::IncomeExpense, "b11", "清空 : 收入支出数据", "收入支出数据", true},
            {Group::DeliveryTemplates, "b4", "清空 : 送货单打印模板", "送货单打印模板", false},
            {Group::Purchases, "b12", "清空 : 采购数据", "采购数据", true},
            {Group::OperationLog, "bclearlog", "清空操作日志", "", false},
        };
        QList<GroupInfo> out;
        for (const R& r : rows)
            out.append(
                {r.g, QString::fromLatin1(r.button), QString::fromUtf8(r.caption), QString::fromUtf8(r.word), r.dated});
        return out;
    }();
    return groups;
}

const GroupInfo& Info(Group group)
{
    for (const GroupInfo& i : Groups()) {
        if (i.group == group)
            return i;
    }
    // Reached only by a value that is not in the table; the function returns a reference and so
    // must name some entry.
    return Groups().first();
}

QString Question(Group group)
{
    // The log has an empty word, which would leave gaps in the general sentence below.
    if (group == Group::OperationLog)
        return QStringLiteral("确实要清空操作日志吗？\n注意：清空操作日志后将不能查询到以前的操作记录！");
    const QString w = Info(group).word;
    return QStringLiteral("确实要清空") + w + QStringLiteral("吗？\n注意：所有") + w
           + QStringLiteral("被删除后将不可恢复，谨慎操作，建议先备份！");
}

void Clear(Group group, const QDate& cutOff)
{
    Transaction t;
    for (const QString& s : statementsOf(group)) {
        Binds binds;
        // The statement's text decides about the bind, not GroupInfo::dated, so undated statements
        // ignore the cut-off. With a cut-off on the 31st, :to is the 1st of the next month: a bill
        // of the 31st at 18:00 goes, one of the 1st at 00:00 stays.
        if (s.contains(QLatin1String(":to")))
            binds.insert(QStringLiteral("to"), cutOff.addDays(1));
        sql::exec(t.db(), s, binds);
    }
    t.commit();
}

} // namespace clearing
