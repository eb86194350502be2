/*
 * Answers the ProductLookup calls from public containers that a test fills beforehand. Product
 * searches walk the list in order and return the first match, or nullopt when there is none.
 * Prices and costs come from hashes keyed by key(), and a missing entry gives a null string.
 */
#pragma once
// Products, prices and customers held in memory, for tests of the line
// arithmetic that need no database.

#include "ProductLookup.h"

#include <QHash>
#include <QList>
#include <QString>

namespace bills::test {

class FakeProducts : public ProductLookup {
public:
    QList<ProductRow> products;
    QHash<QString, QString> prices;   // "MODEL|SPEC" -> proposed price
    QHash<QString, QString> prices2;  // "MODEL|SPEC" -> last second price
    QHash<QString, QString> factors;  // customer -> FZHEKOU
    QHash<QString, QString> averages; // "MODEL|SPEC" -> average cost
    QHash<QString, qint32> barcodes;
    // Counts calls to the product and barcode searches, found or not; the price, factor and cost
    // calls leave it alone.
    int lookups = 0;

    std::optional<ProductRow> byId(qint32 id) override
    {
        ++lookups;
        for (const ProductRow& p : products)
            if (p.modelId == id)
                return p;
        return std::nullopt;
    }
    int countByCode(const QString& code) override
    {
        ++lookups;
        int n = 0;
        // Adds 1 per match, so two products sharing a code give 2, while byCode() would return the
        // first of them. Both compare case-sensitively, unlike byModel().
        for (const ProductRow& p : products)
            n += p.bianma == code;
        return n;
    }
    std::optional<ProductRow> byCode(const QString& code) override
    {
        ++lookups;
        for (const ProductRow& p : products)
            if (p.bianma == code)
                return p;
        return std::nullopt;
    }
    std::optional<ProductRow> byModel(const QString& m, const QString& s) override
    {
        ++lookups;
        for (const ProductRow& p : products)
            if (p.xinghao.compare(m, Qt::CaseInsensitive) == 0 && p.guige.compare(s, Qt::CaseInsensitive) == 0)
                return p;
        return std::nullopt;
    }
    std::optional<qint32> byBarcode(const QString& b) override
    {
        ++lookups;
        // value() alone would give 0 for an unknown barcode, the same as a stored 0.
        if (!barcodes.contains(b))
            return std::nullopt;
        return barcodes.value(b);
    }
    // The third argument is ignored, so a price cannot vary with it.
    QString price(const QString& m, const QString& s, const QString&) override { return prices.value(key(m, s)); }
    QString lastPrice2(const QString& m, const QString& s) override { return prices2.value(key(m, s)); }
    QString customerFactor(const QString& c) override { return factors.value(c); }
    QString averageCost(CostSource, const QString& m, const QString& s, int) override
    {
        return averages.value(key(m, s));
    }

    // Upper-cases both parts: "ab" and "1x" give "AB|1X". Fill the hashes through this or with
    // upper-case keys, since an entry under "ab|1x" is never found.
    static QString key(const QString& m, const QString& s) { return m.toUpper() + QLatin1Char('|') + s.toUpper(); }
};

} // namespace bills::test
