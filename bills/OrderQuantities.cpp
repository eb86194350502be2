/*
 * Sets a delivery note against the order it names, product by product, and stores both figures on
 * the note's lines. ReadOrderFigures fills two hashes, one from cqorderbill and one from the notes
 * with a smaller FInterID, both under the text built by productKey. UpdateOrderQty starts from
 * these, adds the note's own sums through AddDelivered and writes the result back per product. The
 * own sums must be added exactly once, as the read stops short of the note itself.
 */
#include "OrderQuantities.h"

#include "ExactDecimal.h"
#include "ExactSums.h"
#include "FuncLibCommon.h"
#include "Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bills {

QString productKey(const QString& name, const QString& model, const QString& specification)
{
    // A separator no typed text holds: "AB"+"C" and "A"+"BC" stay apart.
    const QChar sep(0x1f);
    return name + sep + model + sep + specification;
}

// A product not met before starts at 0, because operator[] inserts it. The sum goes through
// decimals since 0.1 + 0.2 in doubles would give 0.30000000000000004 instead of 0.3.
void AddDelivered(OrderFigures& figures, const QString& key, double qty)
{
    double& delivered = figures.delivered[key];
    delivered = (numbertext::ExactDecimal::FromFigure(delivered) + numbertext::ExactDecimal::FromFigure(qty)).toDouble();
}

QVariant OrderFigures::orderQty(const QString& key) const
{
    const auto it = ordered.constFind(key);
    // A typed null keeps a product the order lacks apart from one ordered with quantity 0.
    return it == ordered.cend() ? QVariant(QMetaType::fromType<double>()) : QVariant(*it);
}

OrderFigures ReadOrderFigures(const QString& orderNo, qint64 billInterId, bool byOwnNumber)
{
    OrderFigures f;
    const QString no = orderNo.trimmed();
    if (no.isEmpty())
        return f;
    // An order line's texts count trimmed, as they were typed into the order.
    QSqlQuery o = sql::exec(QStringLiteral("SELECT fname, fxinghao, fguige, fqty FROM cqorderbill WHERE %1 = :no "
                                           "ORDER BY FInterID, FEntryID")
                                .arg(byOwnNumber ? QStringLiteral("fzbbillno") : QStringLiteral("fbillno")),
                            {{QStringLiteral("no"), no}});
    // insert replaces an earlier entry, so the sort order decides which line counts: lines of 5
    // and then 8 for one product give 8, not 13.
    while (o.next())
        f.ordered.insert(productKey(o.value(0).toString().trimmed(), o.value(1).toString().trimmed(),
                                    o.value(2).toString().trimmed()),
                         funclib::number(o.value(3)));
    // Void notes deliver nothing. "<> ''" names the index of the notes that
    // name an order: the whole column's index, nearly all empty numbers,
    // looks useless to the planner, which then read every earlier note.
    QSqlQuery s = sql::exec(QStringLiteral("SELECT fname, fxinghao, fguige, %1 FROM cqsalebill "
                                           "WHERE FOrderNo = :no AND FOrderNo <> '' AND FInterID < :id AND %2 "
                                           "GROUP BY fname, fxinghao, fguige")
                                .arg(sql::ExactSum(QStringLiteral("fqty")), funclib::notVoid()),
                            {{QStringLiteral("no"), no}, {QStringLiteral("id"), billInterId}});
    // Groups are added, not inserted: SQL groups NULL and '' apart, yet both read as empty text
    // here and share one key.
    while (s.next())
        AddDelivered(f, productKey(s.value(0).toString(), s.value(1).toString(), s.value(2).toString()),
                     funclib::number(s.value(3)));
    return f;
}

void UpdateOrderQty(const QString& orderNo, qint64 billInterId, bool byOwnNumber)
{
    const QString no = orderNo.trimmed();
    if (no.isEmpty() || billInterId <= 0)
        return;
    Transaction t;
    // Up to here only earlier notes count. With 30 delivered by them and 12 on this note, the loop
    // below brings the product to 42, and each of its lines on the note gets that total.
    OrderFigures f = ReadOrderFigures(no, billInterId, byOwnNumber);
    // The note's own lines count too, unless the note is void.
    QSqlQuery own = sql::exec(
        QStringLiteral("SELECT fname, fxinghao, fguige, %1 FROM cqsalebill "
                       "WHERE FInterID = :id AND FOrderNo = :no AND %2 GROUP BY fname, fxinghao, fguige")
            .arg(sql::ExactSum(QStringLiteral("fqty")), funclib::notVoid()),
        {{QStringLiteral("no"), no}, {QStringLiteral("id"), billInterId}});
    while (own.next())
        AddDelivered(f, productKey(own.value(0).toString(), own.value(1).toString(), own.value(2).toString()),
                     funclib::number(own.value(3)));
    // No void condition here: the lines of a void note are written too, with what the earlier
    // notes delivered.
    QSqlQuery products = sql::exec(QStringLiteral("SELECT DISTINCT fname, fxinghao, fguige FROM cqsalebill "
                                                  "WHERE FInterID = :id AND FOrderNo = :no"),
                                   {{QStringLiteral("no"), no}, {QStringLiteral("id"), billInterId}});
    // The products are read out completely before the first UPDATE, so no query is still stepping
    // through cqsalebill while its rows change.
    QList<QStringList> keys;
    while (products.next())
        keys << QStringList{products.value(0).toString(), products.value(1).toString(), products.value(2).toString()};
    for (const QStringList& k : keys) {
        const QString key = productKey(k[0], k[1], k[2]);
        // COALESCE is needed because a NULL text became '' in the key, and NULL = '' matches no
        // row. The delivered figure falls back to 0 for a product without any counted line, as on
        // a void first note.
        sql::exec(QStringLiteral("UPDATE cqsalebill SET FOrderQty = :oq, FOrderOutQty = :out WHERE FInterID = :id "
                                 "AND FOrderNo = :no AND COALESCE(fname, '') = :n AND COALESCE(fxinghao, '') = :m "
                                 "AND COALESCE(fguige, '') = :g"),
                  {{QStringLiteral("oq"), f.orderQty(key)},
                   {QStringLiteral("out"), f.delivered.value(key, 0.0)},
                   {QStringLiteral("id"), billInterId},
                   {QStringLiteral("no"), no},
                   {QStringLiteral("n"), k[0]},
                   {QStringLiteral("m"), k[1]},
                   {QStringLiteral("g"), k[2]}});
    }
    t.commit();
}

} // namespace bills
