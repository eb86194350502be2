#include "AutoStock.h"

#include "BillNumbers.h"
#include "Schema.h"
#include "Sql.h"

#include <QStringList>

namespace bills {

namespace {

// The figures that move with the sign: quantity, colour quantities, pieces,
// amount and weight. An empty figure is written as 0, never with a sign.
const char* const kSignedColumns[] = {"fqty",   "FCQTY1", "FCQTY2", "FCQTY3",  "FCQTY4",   "FCQTY5", "FCQTY6",
                                      "FCQTY7", "FCQTY8", "FCQTY9", "FCQTY10", "FJIANQTY", "FWeight"};

// Texts copied as stored.
const char* const kCopiedColumns[] = {"fguige1",        "fguige2",        "fguige3",        "fguige4",
                                      "fguige5",        "FLinkProperty1", "FLinkProperty2", "FLinkProperty3",
                                      "FLinkProperty4", "FLinkProperty5"};

// Texts that tell a stock item apart, copied as stored; a missing one is the
// empty text, as a typed stock bill stores it, so both fall into one item in
// every grouping.
const char* const kItemColumns[] = {"fxinghao", "fguige", "funit", "fstock", "fbatchno"};

// Texts trimmed, the empty text when nothing is left (never a lone blank,
// which every grouping would take for another item than a typed bill's "").
const char* const kTrimmedColumns[] = {"fbianma", "Fname", "fcolor", "fpack"};

QString signedValue(const QString& column, int sign)
{
    // "0 - x" rather than "-x": a stored 0 stays 0 and never becomes -0.
    return sign < 0 ? QStringLiteral("0 - COALESCE(s.%1, 0)").arg(column)
                    : QStringLiteral("COALESCE(s.%1, 0)").arg(column);
}

// One INSERT ... SELECT writes every row of the run: the lines are read and
// written by the database in one statement, whatever the bill's size.
QString insertStatement(const QString& sourceTable, const AutoStockRule& rule, bool withPrice)
{
    QStringList cols{QStringLiteral("finterid"), QStringLiteral("fentryid"), QStringLiteral("ftype"),
                     QStringLiteral("fbillno"),  QStringLiteral("fdate"),    QStringLiteral("FStyle")};
    QStringList vals{QStringLiteral(":stock_id"), QStringLiteral("s.fentryid"), QStringLiteral(":stock_kind"),
                     QStringLiteral(":stock_no"), QStringLiteral(":today"),     QStringLiteral(":style")};
    for (const char* c : kTrimmedColumns) {
        cols << QString::fromLatin1(c);
        vals << QStringLiteral("TRIM(COALESCE(s.%1, ''))").arg(QString::fromLatin1(c));
    }
    for (const char* c : kItemColumns) {
        cols << QString::fromLatin1(c);
        vals << QStringLiteral("COALESCE(s.%1, '')").arg(QString::fromLatin1(c));
    }
    for (const char* c : kCopiedColumns) {
        cols << QString::fromLatin1(c);
        vals << QStringLiteral("s.") + QString::fromLatin1(c);
    }
    for (const char* c : kSignedColumns) {
        cols << QString::fromLatin1(c);
        vals << signedValue(QString::fromLatin1(c), rule.sign);
    }
    if (withPrice) {
        cols << QStringLiteral("fprice") << QStringLiteral("famount");
        vals << QStringLiteral("COALESCE(s.fprice, 0)") << signedValue(QStringLiteral("famount"), rule.sign);
    }
    cols << QStringLiteral("fzhidan") << QStringLiteral("FSaleInterID") << QStringLiteral("FSaleEntryID")
         << QStringLiteral("FStockPlace") << QStringLiteral("fautoid") << QStringLiteral("fautotypeid")
         << QStringLiteral("FBillStatus") << QStringLiteral("fmemo");
    vals << QStringLiteral(":user") << QStringLiteral("s.FInterID") << QStringLiteral("s.FEntryID")
         << QStringLiteral("''") << QStringLiteral(":source_id") << QStringLiteral(":source_kind")
         << QStringLiteral(":status") << QStringLiteral(":memo");
    return QStringLiteral("INSERT INTO cqstockbill (%1) SELECT %2 FROM %3 s WHERE s.FInterID = :source_id")
        .arg(cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")), sourceTable);
}

} // namespace

namespace autostock {

QString MemoOf(const AutoStockRule& rule, const QString& sourceBillNo)
{
    return rule.memoPrefix + sourceBillNo + QStringLiteral("自动生成");
}

Written Write(const BillKind& kind, qint64 sourceId, const QString& sourceBillNo, bool withPrice,
              const QString& userName, const QDate& today, bool outQtyWritten)
{
    const AutoStockRule& rule = kind.autoStock;
    if (rule.autoTypeId == 0 || !schema::isKnownTable(kind.table))
        throw DbError(QStringLiteral("此单据没有自动生成的库存行。"), QString());
    Transaction t;
    Written w;
    // Id and number are drawn while the earlier rows still stand, so they
    // continue past them: every save gives the stock bill a fresh pair.
    w.stockInterId = t.nextKey(QStringLiteral("cqstockbill"), QStringLiteral("FInterID"));
    // Unique in the stock table across its four kinds, as a typed bill's.
    w.stockBillNo = PassNumbersOfOtherKinds(rule.numberKind, GetNewBillNo(rule.numberKind, QString()), true);
    const QString& source = kind.table;
    const Binds id{{QStringLiteral("id"), sourceId}};
    if (!outQtyWritten)
        sql::exec(QStringLiteral("UPDATE %1 SET FOutQty = fqty WHERE FInterID = :id").arg(source), id);
    Delete(rule.autoTypeId, sourceId);
    QSqlQuery q = sql::exec(insertStatement(source, rule, withPrice),
                            {{QStringLiteral("stock_id"), w.stockInterId},
                             {QStringLiteral("stock_kind"), rule.stockFtype},
                             {QStringLiteral("stock_no"), w.stockBillNo},
                             {QStringLiteral("today"), today},
                             {QStringLiteral("style"), rule.style},
                             {QStringLiteral("user"), userName.isNull() ? QStringLiteral("") : userName},
                             {QStringLiteral("source_id"), sourceId},
                             {QStringLiteral("source_kind"), rule.autoTypeId},
                             {QStringLiteral("status"), QStringLiteral("已审核")},
                             {QStringLiteral("memo"), MemoOf(rule, sourceBillNo)}});
    w.rows = q.numRowsAffected();
    t.commit();
    return w;
}

} // namespace autostock

} // namespace bills
