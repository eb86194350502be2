/*
 * Describes the sales orders in cqorderbill as a source of open lines and gives the picker its
 * columns, captions and row layout. OpenOrderLineQuery turns dates and search words into a table,
 * a condition and named binds; QueryOpenOrderLines hands that to QueryOpenLines, and LayOutRows
 * turns the lines into texts and has LayOutGroupedRows group them. The Column enum ties captions,
 * cells and shape together, so a column that moves has to move in all of them.
 */
#include "OpenOrderLines.h"

#include "Lookups.h"
#include "NameOrder.h"
#include "NumberFormat.h"
#include "Sql.h"
#include "WordSearch.h"

#include <QSqlQuery>

namespace orderimport {

const QStringList& SearchColumns()
{
    static const QStringList c{
        QStringLiteral("FCS"),       QStringLiteral("fmemo"),       QStringLiteral("fdescription"),
        QStringLiteral("faddress"),  QStringLiteral("fcontractno"), QStringLiteral("fzbbillno"),
        QStringLiteral("fyewuyuan"), QStringLiteral("fzhidan"),     QStringLiteral("fjingshou"),
        QStringLiteral("FBillNo"),   QStringLiteral("FName"),       QStringLiteral("FBianma"),
        QStringLiteral("FXinghao"),  QStringLiteral("FGuige")};
    return c;
}

// Collects the condition as SQL text and its values as named binds without running anything, so
// the result can serve a full read or be narrowed to a page of bills. With 100 ordered, 30
// delivered leaves 70 and the line is listed; 100 or 120 delivered leaves 0 or -20 and it is not.
OpenLineQuery OpenOrderLineQuery(const QDate& from, const QDate& to, const QString& words)
{
    Binds binds;
    QString where = sql::dayRange(QStringLiteral("FDate"), QStringLiteral("d"));
    // The prefix has to be the one given to dayRange, because the placeholders in the condition
    // and the bound values meet through it.
    sql::bindDayRange(binds, QStringLiteral("d"), from, to);
    // A line whose delivered quantity was never recorded is wholly open.
    const QString open = QStringLiteral("(COALESCE(fqty, 0) - COALESCE(foutqty, 0))");
    where += QStringLiteral(" AND ") + open + QStringLiteral(" > 0");
    // An empty search adds no condition, so the dates and the open quantity alone decide.
    const sql::WordSearch search = sql::BuildWordSearch(words, SearchColumns());
    if (!search.isEmpty()) {
        where += QStringLiteral(" AND ") + search.condition;
        binds.insert(search.binds);
    }
    // Filled by position: table, quantity, open quantity, own number, delivery date. The open
    // quantity is the very expression the condition tests, so the shown figure and the selection
    // agree.
    const OpenLineSource orders{QStringLiteral("cqorderbill"), QStringLiteral("fqty"), open,
                                QStringLiteral("fzbbillno"), QStringLiteral("fjhdate")};
    return {orders, where, binds};
}

QList<OrderLine> QueryOpenOrderLines(const QDate& from, const QDate& to, const QString& words)
{
    return QueryOpenLines(OpenOrderLineQuery(from, to, words));
}

const QStringList& Captions()
{
    // One caption per Column value in the enum's order; the first is empty because column 0 holds
    // the row numbers.
    static const QStringList c{QString(),
                               QStringLiteral("INTERID"),
                               QStringLiteral("ENTRYID"),
                               QStringLiteral("选择"),
                               QStringLiteral("客户"),
                               QStringLiteral("日期"),
                               QStringLiteral("系统单号"),
                               QStringLiteral("自编单号"),
                               QStringLiteral("合同号"),
                               QStringLiteral("产品名称"),
                               QStringLiteral("规格"),
                               QStringLiteral("颜色"),
                               QStringLiteral("包装"),
                               QStringLiteral("数量"),
                               QStringLiteral("分段"),
                               QStringLiteral("交货日期"),
                               QStringLiteral("单位"),
                               QStringLiteral("未出数量")};
    return c;
}

LineCells LineCellsIn(const QString& qtyPattern)
{
    // The ids and the customer are put into fixed kPick columns by LineCellsAt, so they need no
    // entry here.
    LineColumns at;
    at.count = ColumnCount;
    at.date = ColDate;
    at.billNo = ColBillNo;
    at.ownNo = ColOwnNo;
    at.contract = ColContract;
    at.model = ColModel;
    at.spec = ColSpec;
    at.colour = ColColour;
    at.pack = ColPack;
    at.qty = ColQty;
    at.fenduan = ColFenduan;
    at.deliveryDate = ColDeliveryDate;
    at.unit = ColUnit;
    at.open = ColOpen;
    return LineCellsAt(at, qtyPattern);
}

RowShape Shape(const QString& qtyPattern, const QString& pricePattern, int footerDecimals)
{
    RowShape shape;
    shape.columnCount = ColumnCount;
    // These cells are blanked from an order's second line on.
    shape.firstOnly = {ColCustomer, ColDate, ColBillNo, ColOwnNo, ColContract};
    shape.qtyCol = ColQty;
    shape.openCol = ColOpen;
    shape.subtotalQtyPattern = qtyPattern;
    shape.subtotalOpenPattern = pricePattern;
    shape.footerDecimals = footerDecimals;
    // Has to match the pattern LineCellsIn writes the cells with: PagedPickerRows rounds the
    // figures with these two patterns before summing, and the subtotals would otherwise differ
    // from the lines shown above them.
    shape.lineQtyPattern = shape.lineOpenPattern = qtyPattern;
    return shape;
}

QList<PickerRow> LayOutRows(const QList<OrderLine>& lines, const QString& qtyPattern, const QString& pricePattern,
                            int footerDecimals)
{
    const LineCells cellsOf = LineCellsIn(qtyPattern);
    QList<SourceLine> source;
    // The order id travels beside the texts because the grouping compares it between neighbours;
    // the lines must already stand order by order, as QueryOpenOrderLines returns them.
    for (const OrderLine& l : lines)
        source << SourceLine{l.interId, cellsOf(l)};
    return LayOutGroupedRows(source, Shape(qtyPattern, pricePattern, footerDecimals));
}

QStringList CustomersOf(const QList<qint64>& interIds)
{
    return orderimport::DistinctCustomers(QStringLiteral("cqorderbill"), interIds);
}

QStringList CustomerNames()
{
    QStringList out;
    QSqlQuery q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), QStringLiteral("客户")}});
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

} // namespace orderimport
