/*
 * Answers product, price and cost questions with single SELECTs and keeps no state between calls.
 * The look-ups by id, code and model differ only in their condition and share first(), so a
 * product reads the same whichever way it was found. Figures are handed out as text, where an
 * empty string stands for no answer, while a missing product is nullopt.
 */
#include "ProductLookup.h"

#include "ExactDecimal.h"
#include "ExactSums.h"
#include "FuncLibCommon.h"
#include "Lookups.h"
#include "Prices.h"
#include "Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace bills {

using numbertext::ExactDecimal;

namespace {

// The order is fixed: first() reads these columns by position, 0 to 16, with the five link
// properties at 7 to 11. A column added in the middle shifts every later index there.
const QString kColumns = QStringLiteral(
    "FModelID, FBianma, FName, FXinghao, FGuige, FUnit, FUnit2, FLinkProperty1, FLinkProperty2, "
    "FLinkProperty3, FLinkProperty4, FLinkProperty5, FCBPrice, FJIANQTY, FWeight, FProcurePrice, FFactoryPrice");

// The condition is pasted into the statement as SQL, so callers pass only fixed text with
// placeholders and put values in the binds. When several products match, the lowest FModelID wins,
// which keeps the answer the same from call to call.
std::optional<ProductRow> first(const QString& condition, const Binds& binds)
{
    QSqlQuery q = sql::exec(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM cqproduct WHERE ") + condition
                                + QStringLiteral(" ORDER BY FModelID LIMIT 1"),
                            binds);
    if (!q.next())
        return std::nullopt;
    ProductRow p;
    p.modelId = q.value(0).toInt();
    p.bianma = FieldText(q.value(1));
    p.name = FieldText(q.value(2));
    p.xinghao = FieldText(q.value(3));
    p.guige = FieldText(q.value(4));
    p.unit = FieldText(q.value(5));
    p.unit2 = FieldText(q.value(6));
    for (int i = 0; i < 5; ++i)
        p.linkProperty[i] = FieldText(q.value(7 + i));
    p.cbPrice = FieldText(q.value(12));
    p.jianQty = FieldText(q.value(13));
    p.weight = FieldText(q.value(14));
    p.procurePrice = FieldText(q.value(15));
    p.factoryPrice = FieldText(q.value(16));
    return p;
}

} // namespace

std::optional<ProductRow> DbProductLookup::byId(qint32 modelId)
{
    return first(QStringLiteral("FModelID = :id"), {{QStringLiteral("id"), modelId}});
}

// Lets a caller notice a code shared by several products, which byCode does not show because it
// returns just one of them.
int DbProductLookup::countByCode(const QString& code)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(FModelID) FROM cqproduct WHERE FBianma = :code"),
                       {{QStringLiteral("code"), code}})
        .toInt();
}

std::optional<ProductRow> DbProductLookup::byCode(const QString& code)
{
    return first(QStringLiteral("FBianma = :code"), {{QStringLiteral("code"), code}});
}

std::optional<ProductRow> DbProductLookup::byModel(const QString& model, const QString& specification)
{
    return first(sql::ciEq(QStringLiteral("FXinghao"), QStringLiteral("m")) + QStringLiteral(" AND ")
                     + sql::ciEq(QStringLiteral("FGuige"), QStringLiteral("s")),
                 {{QStringLiteral("m"), model}, {QStringLiteral("s"), specification}});
}

std::optional<qint32> DbProductLookup::byBarcode(const QString& barcode)
{
    const QVariant v = sql::scalar(
        QStringLiteral("SELECT FModelID FROM cqproduct WHERE ftiaoma = :b ORDER BY FModelID LIMIT 1"),
        {{QStringLiteral("b"), barcode}});
    // Without this test a barcode of no product would turn into id 0 through toInt.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

QString DbProductLookup::price(const QString& model, const QString& specification, const QString& customer)
{
    return GetProductPrice(model, specification, customer);
}

QString DbProductLookup::lastPrice2(const QString& model, const QString& specification)
{
    return GetLastPrice2(model, specification);
}

// Rows with FParentID 0 are passed over, and the name is compared without letter case. Of several
// rows with the same name the one with the lowest FItemID answers.
QString DbProductLookup::customerFactor(const QString& customer)
{
    return FieldText(
        sql::scalar(QStringLiteral("SELECT FZHEKOU FROM picuslink WHERE FParentID <> 0 AND %1 ORDER BY FItemID LIMIT 1")
                        .arg(sql::ciEq(QStringLiteral("fname"), QStringLiteral("cs"))),
                    {{QStringLiteral("cs"), customer}}));
}

// Divides summed amounts by summed quantities instead of averaging prices: 10 units for 100 and 30
// units for 180 give 280 / 40 = 7, where the mean of the two prices would be 8.
QString DbProductLookup::averageCost(CostSource source, const QString& model, const QString& specification, int top)
{
    if (top <= 0)
        return QString();
    // Receipt lines only: purchase stock-in (cqcgbill ftype 1) or product
    // stock-in (cqstockbill ftype 1), the latest bills first. Both sums are
    // exact and divided here, so both engines give the same figure.
    const QString table = source == CostSource::Purchases ? QStringLiteral("cqcgbill") : QStringLiteral("cqstockbill");
    // The limit sits in the inner SELECT so that it picks the lines before they are summed; on the
    // outer one it would only limit the single row of totals.
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT %1, %2 FROM (SELECT FAmount, FQTY FROM %3 WHERE FType = 1 AND %4 AND %5 "
                       "ORDER BY FInterID DESC LIMIT :top) t")
            .arg(sql::ExactSum(QStringLiteral("FAmount")), sql::ExactSum(QStringLiteral("FQTY")), table,
                 sql::ciEq(QStringLiteral("FXinghao"), QStringLiteral("m")),
                 sql::ciEq(QStringLiteral("FGuige"), QStringLiteral("s"))),
        {{QStringLiteral("m"), model}, {QStringLiteral("s"), specification}, {QStringLiteral("top"), top}});
    // Sums over no lines still come back as one row holding NULLs, so the null tests, not next(),
    // recognise a product without receipts.
    if (!q.next() || q.value(0).isNull() || q.value(1).isNull())
        return QString();
    const auto amount = ExactDecimal::FromFigure(funclib::number(q.value(0)));
    const auto quantity = ExactDecimal::FromFigure(funclib::number(q.value(1)));
    // Quantities can cancel out, as 5 and -5 do, and there is then no average to divide out.
    if (quantity.isZero())
        return QString();
    return FieldText((amount / quantity).toDouble());
}

} // namespace bills
