#include "OpenSaleLines.h"

#include "NumberFormat.h"
#include "Sql.h"

namespace saleimport {

using orderimport::PickerRow;

QList<SaleLine> QueryOpenSaleLines(int ftype, const QDate& from, const QDate& to, const QString& customer)
{
    Binds binds{{QStringLiteral("t"), ftype}};
    QString where = QStringLiteral("ftype = :t AND ") + sql::dayRange(QStringLiteral("FDate"), QStringLiteral("d"));
    sql::bindDayRange(binds, QStringLiteral("d"), from, to);
    // Returns are stored negative; a line never shipped from is wholly open.
    const QString open = QStringLiteral("(ABS(COALESCE(fqty, 0)) - COALESCE(foutqty, 0))");
    where += QStringLiteral(" AND ") + open + QStringLiteral(" > 0");
    if (!customer.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ") + sql::ciEq(QStringLiteral("fcs"), QStringLiteral("cs"));
        binds.insert(QStringLiteral("cs"), customer.trimmed());
    }
    const orderimport::OpenLineSource notes{QStringLiteral("cqsalebill"), QStringLiteral("ABS(COALESCE(fqty, 0))"),
                                            open, QString(), QString()};
    return orderimport::QueryOpenLines(notes, where, binds);
}

const QStringList& Captions()
{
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

QList<PickerRow> LayOutRows(const QList<SaleLine>& lines, const QString& qtyPattern, int footerDecimals)
{
    QList<orderimport::SourceLine> source;
    for (const SaleLine& l : lines) {
        orderimport::SourceLine s;
        s.interId = l.interId;
        s.cells = QList<QString>(ColumnCount);
        s.cells[ColInterId] = QString::number(l.interId);
        s.cells[ColEntryId] = QString::number(l.entryId);
        s.cells[ColCustomer] = l.customer;
        s.cells[ColDate] = l.date.isValid() ? l.date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        s.cells[ColBillNo] = l.billNo;
        s.cells[ColContract] = l.contractNo;
        s.cells[ColModel] = l.model;
        s.cells[ColSpec] = l.spec;
        s.cells[ColColour] = l.colour;
        s.cells[ColPack] = l.pack;
        s.cells[ColQty] = FormatNumber(l.qty, qtyPattern);
        s.cells[ColFenduan] = l.fenduan;
        s.cells[ColUnit] = l.unit;
        s.cells[ColOpen] = FormatNumber(l.open, qtyPattern);
        source << s;
    }
    orderimport::RowShape shape;
    shape.columnCount = ColumnCount;
    shape.firstOnly = {ColCustomer, ColDate, ColBillNo, ColContract};
    shape.qtyCol = ColQty;
    shape.openCol = ColOpen;
    shape.subtotalQtyPattern = qtyPattern;
    shape.subtotalOpenPattern = qtyPattern;
    shape.footerDecimals = footerDecimals;
    shape.numberSubtotals = false;
    return orderimport::LayOutGroupedRows(source, shape);
}

QStringList CustomersOf(const QList<qint64>& interIds)
{
    return orderimport::DistinctCustomers(QStringLiteral("cqsalebill"), interIds);
}

} // namespace saleimport
