/*
 * Finds the cqsalebill lines with a quantity still open and lays them out as rows for a picker
 * grid. OpenSaleLineQuery builds the condition with its bound values, QueryOpenSaleLines has
 * orderimport run it, and LayOutRows turns the lines found into grouped rows, using LineCellsIn
 * for the cells and Shape for the form. The Column enum ties captions, cells and shape together,
 * so a column must be changed in all of them.
 */
#include "OpenSaleLines.h"

#include "ExactSums.h"
#include "NumberFormat.h"
#include "Sql.h"

namespace saleimport {

using orderimport::PickerRow;

// The condition and the binds grow side by side: each placeholder put into `where` needs its value
// in `binds`.
orderimport::OpenLineQuery OpenSaleLineQuery(int ftype, const QDate& from, const QDate& to, const QString& customer)
{
    Binds binds{{QStringLiteral("t"), ftype}};
    QString where = QStringLiteral("ftype = :t AND ") + sql::dayRange(QStringLiteral("FDate"), QStringLiteral("d"));
    sql::bindDayRange(binds, QStringLiteral("d"), from, to);
    // Returns are stored negative; a line never shipped from is wholly open.
    // One exact difference, so a line shipped in full is not left open by a
    // binary remainder.
    const QString open =
        sql::ExactAdd({QStringLiteral("ABS(COALESCE(fqty, 0))"), QStringLiteral("-COALESCE(foutqty, 0)")});
    where += QStringLiteral(" AND ") + open + QStringLiteral(" > 0");
    // A blank customer adds no condition, so the notes of all customers are found.
    if (!customer.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ") + sql::ciEq(QStringLiteral("fcs"), QStringLiteral("cs"));
        binds.insert(QStringLiteral("cs"), customer.trimmed());
    }
    // The same `open` expression filters the lines and supplies the figure listed, so the two
    // cannot disagree. A return with fqty -10 and foutqty 4 has 10 - 4 = 6 open.
    const orderimport::OpenLineSource notes{QStringLiteral("cqsalebill"), QStringLiteral("ABS(COALESCE(fqty, 0))"),
                                            open, QString(), QString()};
    return {notes, where, binds};
}

QList<SaleLine> QueryOpenSaleLines(int ftype, const QDate& from, const QDate& to, const QString& customer)
{
    return orderimport::QueryOpenLines(OpenSaleLineQuery(ftype, from, to, customer));
}

const QStringList& Captions()
{
    // One caption for each value of Column, in the enum's order. The list is built once, so the
    // returned reference stays valid.
    static const QStringList c{QString(),
                               QStringLiteral("INTERID"),
                               QStringLiteral("ENTRYID"),
                               QStringLiteral("选择"),
                               QStringLiteral("客户"),
                               QStringLiteral("日期"),
                               QStringLiteral("单号"),
                               QStringLiteral("合同号"),
                               QStringLiteral("产品名称"),
                               QStringLiteral("规格"),
                               QStringLiteral("颜色"),
                               QStringLiteral("包装"),
                               QStringLiteral("数量"),
                               QStringLiteral("分段"),
                               QStringLiteral("单位"),
                               QStringLiteral("未出数量")};
    return c;
}

orderimport::LineCells LineCellsIn(const QString& qtyPattern)
{
    // The id, check and customer columns are not set here; the header's static_assert holds them
    // at the positions orderimport expects.
    orderimport::LineColumns at;
    at.count = ColumnCount;
    at.date = ColDate;
    at.billNo = ColBillNo;
    at.contract = ColContract;
    at.model = ColModel;
    at.spec = ColSpec;
    at.colour = ColColour;
    at.pack = ColPack;
    at.qty = ColQty;
    at.fenduan = ColFenduan;
    at.unit = ColUnit;
    at.open = ColOpen;
    return orderimport::LineCellsAt(at, qtyPattern);
}

orderimport::RowShape Shape(const QString& qtyPattern, int footerDecimals)
{
    orderimport::RowShape shape;
    shape.columnCount = ColumnCount;
    shape.firstOnly = {ColCustomer, ColDate, ColBillNo, ColContract};
    shape.qtyCol = ColQty;
    shape.openCol = ColOpen;
    shape.subtotalQtyPattern = qtyPattern;
    shape.subtotalOpenPattern = qtyPattern;
    shape.footerDecimals = footerDecimals;
    shape.numberSubtotals = false;
    // Lines and subtotals share one pattern, so a subtotal reads like the figures above it; only
    // the footer has its own decimals.
    shape.lineQtyPattern = shape.lineOpenPattern = qtyPattern;
    return shape;
}

QList<PickerRow> LayOutRows(const QList<SaleLine>& lines, const QString& qtyPattern, int footerDecimals)
{
    const orderimport::LineCells cellsOf = LineCellsIn(qtyPattern);
    QList<orderimport::SourceLine> source;
    // Each line's cells go along with its note's interId, which marks the lines that belong to one
    // group.
    for (const SaleLine& l : lines)
        source << orderimport::SourceLine{l.interId, cellsOf(l)};
    return orderimport::LayOutGroupedRows(source, Shape(qtyPattern, footerDecimals));
}

QStringList CustomersOf(const QList<qint64>& interIds)
{
    return orderimport::DistinctCustomers(QStringLiteral("cqsalebill"), interIds);
}

} // namespace saleimport
