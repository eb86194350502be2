#pragma once
// What the line arithmetic and the product entry look up: products by id,
// code, model and specification or barcode, proposed prices, the customer's
// price factor and the recent average cost. The editor uses the database
// implementation; the arithmetic itself never runs a statement.

#include <QString>

#include <optional>

namespace bills {

struct ProductRow {
    qint32 modelId = 0;
    QString bianma, name, xinghao, guige, unit, unit2;
    QString linkProperty[5];
    QString cbPrice;      // FCBPrice as text ("" when null)
    QString factoryPrice; // FFactoryPrice as text ("" when null)
    QString jianQty;      // FJIANQTY: quantity per piece
    QString weight;       // FWeight: weight per unit of quantity
    QString procurePrice; // FProcurePrice: the purchase price
};

// Where the unit cost of a newly entered product comes from.
enum class CostSource { Purchases, StockIn };

class ProductLookup {
public:
    virtual ~ProductLookup() = default;
    virtual std::optional<ProductRow> byId(qint32 modelId) = 0;
    // Products carrying the code (exact text).
    virtual int countByCode(const QString& code) = 0;
    virtual std::optional<ProductRow> byCode(const QString& code) = 0;
    // The product of a model and specification, compared without letter case.
    virtual std::optional<ProductRow> byModel(const QString& model, const QString& specification) = 0;
    // The product whose barcode is exactly the text.
    virtual std::optional<qint32> byBarcode(const QString& barcode) = 0;
    // Proposed price and latest second price of a product for a customer.
    virtual QString price(const QString& model, const QString& specification, const QString& customer) = 0;
    virtual QString lastPrice2(const QString& model, const QString& specification) = 0;
    // The customer's price factor (FZHEKOU of picuslink), "" when unknown.
    virtual QString customerFactor(const QString& customer) = 0;
    // Quantity-weighted average price of the latest `top` receipt lines of
    // the product; "" when there are none.
    virtual QString averageCost(CostSource source, const QString& model, const QString& specification, int top) = 0;
};

// The database answers, every value bound.
class DbProductLookup : public ProductLookup {
public:
    std::optional<ProductRow> byId(qint32 modelId) override;
    int countByCode(const QString& code) override;
    std::optional<ProductRow> byCode(const QString& code) override;
    std::optional<ProductRow> byModel(const QString& model, const QString& specification) override;
    std::optional<qint32> byBarcode(const QString& barcode) override;
    QString price(const QString& model, const QString& specification, const QString& customer) override;
    QString lastPrice2(const QString& model, const QString& specification) override;
    QString customerFactor(const QString& customer) override;
    QString averageCost(CostSource source, const QString& model, const QString& specification, int top) override;
};

} // namespace bills
