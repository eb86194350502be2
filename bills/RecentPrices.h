#pragma once
// The latest five dates and prices at which a product (model and
// specification, compared without letter case) was sold, optionally only to
// one customer, and how far the line's current price lies from the latest
// one. Every row of the bill table counts, whatever its kind or state.

#include <QString>

namespace bills {

struct RecentPriceQuery {
    QString table = QStringLiteral("cqsalebill"); // the bill table (a table of our schema)
    QString model;
    QString spec;
    QString currentPrice;
    QString customerMode; // SHOW5CUSPRICE: "0" every customer, "1" only `customer`, else nothing
    QString customer;     // the customer box as it stands (not trimmed)
    QString priceround = QStringLiteral("#0.00");
};

inline const QString RecentPricesCaption = QStringLiteral("近5次售价");
inline const QString RecentPricesHint = QStringLiteral("价格比率：(即时价格-最近价格)/最近价格");

// One line per row "yyyy-MM-dd【price】", then, when the current and latest
// prices are both given and neither is "0", an empty line and
// "价格比率【ratio%】". Empty when nothing was sold or the mode lists nothing.
QString RecentPricesText(const RecentPriceQuery& q);

} // namespace bills
