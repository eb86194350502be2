#include "RecentPrices.h"

#include "ExactDecimal.h"
#include "Lookups.h"
#include "NumberFormat.h"
#include "NumberText.h"
#include "Schema.h"
#include "Sql.h"

#include <QSqlQuery>

namespace bills {

namespace {

// A shown price; anything that is no number counts 0.
double number(const QString& t)
{
    return numbertext::Parse(t);
}

} // namespace

QString RecentPricesText(const RecentPriceQuery& rq)
{
    const QString mode = rq.customerMode.trimmed();
    if (mode != QLatin1String("0") && mode != QLatin1String("1"))
        return QString();
    if (!schema::isKnownTable(rq.table))
        throw DbError(QStringLiteral("未知的单据表：") + rq.table, QString());
    Binds b{{QStringLiteral("m"), rq.model}, {QStringLiteral("s"), rq.spec}};
    QString where = sql::ciEq(QStringLiteral("fxinghao"), QStringLiteral("m")) + QStringLiteral(" AND ")
                    + sql::ciEq(QStringLiteral("fguige"), QStringLiteral("s"));
    if (mode == QLatin1String("1")) {
        where += QStringLiteral(" AND ") + sql::ciEq(QStringLiteral("fcs"), QStringLiteral("c"));
        b.insert(QStringLiteral("c"), rq.customer);
    }
    // Same date and price once; two prices of one day both listed. Rows of
    // one date come highest price first, so the list does not depend on the
    // engine's whim.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT DISTINCT fdate, fprice FROM %1 WHERE %2 "
                                           "ORDER BY fdate DESC, fprice DESC LIMIT 5")
                                .arg(rq.table, where),
                            b);
    QString text;
    QString latest;
    bool first = true;
    while (q.next()) {
        const QDate day = sql::toDate(q.value(0));
        const QString price = FieldText(q.value(1));
        if (first) {
            latest = price.trimmed();
            first = false;
        }
        text += (day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : FieldText(q.value(0)))
                + QStringLiteral("【") + price + QStringLiteral("】\n");
    }
    const QString current = rq.currentPrice.trimmed();
    if (!current.isEmpty() && !latest.isEmpty() && current != QLatin1String("0") && latest != QLatin1String("0")) {
        using numbertext::ExactDecimal;
        const ExactDecimal l = ExactDecimal::FromFigure(number(latest));
        if (!l.isZero()) {
            // Exact, so a ratio ending in half a unit of the pattern rounds away from zero.
            const ExactDecimal ratio = (ExactDecimal::FromFigure(number(current)) - l) * ExactDecimal::FromWhole(100)
                                       / l;
            text += QStringLiteral("\n价格比率【") + FormatNumber(ratio.toDouble(), rq.priceround)
                    + QStringLiteral("%】");
        }
    }
    return text;
}

} // namespace bills
