/*
 * Carries one delivery-note line over to a stock-out line. ReadSaleLine fetches the stored values
 * by key; WriteImportedLine then formats them, works out amount and weight for the open quantity
 * and adds the key as the link back. ImportMemo words the memo from the note number that was read
 * along with the line.
 */
#include "SaleLineImport.h"

#include "BillSettings.h"
#include "CellNumbers.h"
#include "ExactSums.h"
#include "LineArithmetic.h"
#include "LineValues.h"
#include "Lookups.h"
#include "Sql.h"

#include <QSqlQuery>

namespace saleimport {

namespace {

// Index i means the same in this list, in the first eight SELECT columns and in
// SaleLineValues::texts, so the three must change together.
const char* const kTexts[] = {"fbianma", "fname", "fxinghao", "fguige", "fcolor", "fpack", "funit", "fdescription"};

} // namespace

std::optional<SaleLineValues> ReadSaleLine(const LineKey& key)
{
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT fbianma, fname, fxinghao, fguige, fcolor, fpack, funit, fdescription, "
                       "%1 AS leftqty, fprice, FWeight, fbillno, fqty FROM cqsalebill WHERE FInterID = :i AND "
                       "FEntryID = :e")
            .arg(sql::ExactAdd({QStringLiteral("COALESCE(fqty, 0)"), QStringLiteral("-COALESCE(foutqty, 0)")})),
        {{QStringLiteral("i"), key.first}, {QStringLiteral("e"), key.second}});
    if (!q.next())
        return std::nullopt;
    SaleLineValues v;
    for (int i = 0; i < 8; ++i)
        v.texts[i] = FieldText(q.value(i));
    // Values are read by position: 8 is the computed leftqty, 12 the line's whole fqty. A NULL
    // figure becomes 0.
    v.open = q.value(8).toDouble();
    v.price = q.value(9).toDouble();
    v.weight = q.value(10).toDouble();
    v.billNo = FieldText(q.value(11));
    v.qty = q.value(12).toDouble();
    v.key = key;
    return v;
}

void WriteImportedLine(bills::LineValues& line, const SaleLineValues& v, const bills::BillSettings& s)
{
    const auto put = [&](const QString& field, const QString& text) {
        if (line.has(field))
            line.setText(field, text);
    };
    for (int i = 0; i < 8; ++i)
        put(QString::fromLatin1(kTexts[i]), v.texts[i]);
    using numbertext::ExactDecimal;
    // With 4 open of 10, price 2.5 and a line weight of 30, the amount is 4 * 2.5 = 10 and the
    // weight 30 * 4 / 10 = 12, before rounding.
    const ExactDecimal open = ExactDecimal::FromFigure(v.open);
    put(QStringLiteral("FQty"), bills::cellnum::write(v.open, s.qtyround));
    put(QStringLiteral("fprice"), bills::cellnum::write(v.price, s.priceround));
    // The stored numbers, not the rounded cells.
    put(QStringLiteral("FAMOUNT"), bills::cellnum::write(open * ExactDecimal::FromFigure(v.price), s.jineround));
    // What the open quantity weighs, not the whole note line.
    put(QStringLiteral("FWeight"), bills::cellnum::write(bills::WeightOfPart(ExactDecimal::FromFigure(v.weight),
                                                                             ExactDecimal::FromFigure(v.qty), open),
                                                         s.weighrround));
    put(QStringLiteral("FSaleInterID"), QString::number(v.key.first));
    put(QStringLiteral("FSaleEntryID"), QString::number(v.key.second));
}

QString ImportMemo(const QString& billNo)
{
    return QStringLiteral("从销售送货单:") + billNo + QStringLiteral("引用生成");
}

} // namespace saleimport
