/*
 * Reads one order line by its key and turns it into the start of a delivery note. ReadImportHeader
 * gives the texts for the note's head, and WriteImportedLine fills one note line through
 * LineValues. Both read cqorderbill afresh, so the values are those stored at the time of the
 * import and not the texts of the picker. A line that is not found is no error in either: texts
 * come out empty and figures zero.
 */
#include "OrderLineImport.h"

#include "BillSettings.h"
#include "CellNumbers.h"
#include "ExactSums.h"
#include "LineArithmetic.h"
#include "LineValues.h"
#include "Lookups.h"
#include "Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orderimport {

namespace {

// The names i and e are the placeholders of both SELECT statements below.
Binds keyBinds(const LineKey& key)
{
    return {{QStringLiteral("i"), key.first}, {QStringLiteral("e"), key.second}};
}

// Copied as the order line holds them.
const QStringList& plainFields()
{
    // Built on the first call and shared afterwards. The loops add numbered names, FLINKPROPERTY1
    // and fguige1 up to 5, FCQTY1 to 10 and FTDQty1 to 4.
    static const QStringList f = [] {
        QStringList l{QStringLiteral("fbianma"),      QStringLiteral("fname"),   QStringLiteral("fxinghao"),
                      QStringLiteral("fguige"),       QStringLiteral("fcolor"),  QStringLiteral("fpack"),
                      QStringLiteral("ffenduan"),     QStringLiteral("funit"),   QStringLiteral("fcompany"),
                      QStringLiteral("fdescription"), QStringLiteral("fbatchno")};
        for (int i = 1; i <= 5; ++i)
            l << QStringLiteral("FLINKPROPERTY%1").arg(i) << QStringLiteral("fguige%1").arg(i);
        for (int i = 1; i <= 10; ++i)
            l << QStringLiteral("FCQTY%1").arg(i);
        for (int i = 1; i <= 4; ++i)
            l << QStringLiteral("FTDQty%1").arg(i);
        return l;
    }();
    return f;
}

} // namespace

ImportHeader ReadImportHeader(const LineKey& key, const QString& generalOrderNo)
{
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT fcs, faddress, fmemo, fyewuyuan, fbillno, fzbbillno FROM cqorderbill "
                       "WHERE FInterID = :i AND FEntryID = :e"),
        keyBinds(key));
    ImportHeader h;
    // The lambda below asks the query for a value only when there is a row, so a missing order
    // line leaves the texts empty.
    const bool found = q.next();
    const auto text = [&](int i) { return found ? FieldText(q.value(i)) : QString(); };
    h.customer = text(0);
    h.address = text(1);
    h.memo = text(2);
    h.salesman = text(3);
    // For "0" and "1" orderNo is set even when the text is empty, which differs from leaving it
    // unset: only the unset state tells the caller to keep its box as it is.
    if (generalOrderNo == QLatin1String("0"))
        h.orderNo = text(4);
    else if (generalOrderNo == QLatin1String("1"))
        h.orderNo = text(5);
    return h;
}

void WriteImportedLine(bills::LineValues& line, const LineKey& key, const bills::BillSettings& s)
{
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT *, %1 AS leftqty FROM cqorderbill WHERE FInterID = :i AND FEntryID = :e")
            .arg(sql::ExactAdd({QStringLiteral("COALESCE(fqty, 0)"), QStringLiteral("-COALESCE(foutqty, 0)")})),
        keyBinds(key));
    const bool found = q.next();
    const QSqlRecord rec = q.record();
    // A missing row and a missing column both give a null value, which the figures below read as
    // 0.
    const auto value = [&](const QString& field) -> QVariant {
        if (!found)
            return QVariant();
        const int i = rec.indexOf(field);
        return i < 0 ? QVariant() : q.value(i);
    };
    const auto put = [&](const QString& field, const QString& text) {
        if (line.has(field))
            line.setText(field, text);
    };
    // Texts are copied without formatting; the quantities, price, cost and weight below are
    // written in the patterns of the settings.
    for (const QString& f : plainFields())
        put(f, FieldText(value(f)));
    using numbertext::ExactDecimal;
    // Figures become decimals before any arithmetic, so the product and the weight share are not
    // worked out in binary fractions.
    const auto figure = [&](const QString& field) { return ExactDecimal::FromFigure(value(field).toDouble()); };
    const ExactDecimal open = figure(QStringLiteral("leftqty"));
    const ExactDecimal price = figure(QStringLiteral("fprice"));
    put(QStringLiteral("FQty"), bills::cellnum::write(open, s.qtyround));
    put(QStringLiteral("fprice"), bills::cellnum::write(price, s.priceround));
    // Multiplies the stored values, not the rounded cells: 3 open at 1.234 make 3.702, whereas a
    // price first cut to 1.23 would make 3.69.
    put(QStringLiteral("FAMOUNT"), bills::cellnum::write(open * price, s.jineround));
    // The link comes from the key and not from the row read, so it does not depend on the row
    // being found.
    put(QStringLiteral("FQuoteInterID"), QString::number(key.first));
    put(QStringLiteral("FQuoteEntryID"), QString::number(key.second));
    put(QStringLiteral("FGRCB"), bills::cellnum::write(value(QStringLiteral("FGRCB")).toDouble(), s.priceround));
    // What the open quantity weighs: rolls not on this note are not on its truck.
    const ExactDecimal weight = bills::WeightOfPart(figure(QStringLiteral("FWeight")), figure(QStringLiteral("fqty")),
                                                    open);
    // The stored weight belongs to the whole ordered quantity: a weight of 50 for 10 ordered with
    // 4 open gives 20.
    put(QStringLiteral("FWeight"), bills::cellnum::write(weight, s.weighrround));
}

} // namespace orderimport
