#include "OpenOrderLines.h"

#include "Lookups.h"
#include "NumberFormat.h"
#include "Sql.h"
#include "WordSearch.h"

#include <QSqlQuery>

namespace orderimport {

const QStringList& SearchColumns()
{
    static const QStringList c{QStringLiteral("FCS"),        QStringLiteral("fmemo"),     QStringLiteral("fdescription"),
                               QStringLiteral("faddress"),   QStringLiteral("fcontractno"), QStringLiteral("fzbbillno"),
                               QStringLiteral("fyewuyuan"),  QStringLiteral("fzhidan"),   QStringLiteral("fjingshou"),
                               QStringLiteral("FBillNo"),    QStringLiteral("FName"),     QStringLiteral("FBianma"),
                               QStringLiteral("FXinghao"),   QStringLiteral("FGuige")};
    return c;
}

QList<OrderLine> QueryOpenOrderLines(const QDate& from, const QDate& to, const QString& words)
{
    Binds binds;
    QString where = sql::dayRange(QStringLiteral("FDate"), QStringLiteral("d"));
    sql::bindDayRange(binds, QStringLiteral("d"), from, to);
    // A line whose delivered quantity was never recorded is wholly open.
    where += QStringLiteral(" AND (COALESCE(fqty, 0) - COALESCE(foutqty, 0)) > 0");
    const sql::WordSearch search = sql::BuildWordSearch(words, SearchColumns());
    if (!search.isEmpty()) {
        where += QStringLiteral(" AND ") + search.condition;
        binds.insert(search.binds);
    }
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FInterID, FEntryID, fcs, FDate, fbillno, fzbbillno, fcontractno, fxinghao, fguige, "
                       "fcolor, fpack, fqty, ffenduan, fjhdate, funit, "
                       "(COALESCE(fqty, 0) - COALESCE(foutqty, 0)) AS leftqty "
                       "FROM cqorderbill WHERE %1 ORDER BY FInterID ASC, FEntryID ASC")
            .arg(where),
        binds);
    QList<OrderLine> out;
    while (q.next()) {
        OrderLine l;
        l.interId = q.value(0).toLongLong();
        l.entryId = q.value(1).toLongLong();
        l.customer = FieldText(q.value(2));
        l.date = sql::toDate(q.value(3));
        l.billNo = FieldText(q.value(4));
        l.ownNo = FieldText(q.value(5));
        l.contractNo = FieldText(q.value(6));
        l.model = FieldText(q.value(7));
        l.spec = FieldText(q.value(8));
        l.colour = FieldText(q.value(9));
        l.pack = FieldText(q.value(10));
        l.qty = q.value(11).toDouble();
        l.fenduan = FieldText(q.value(12));
        l.deliveryDate = sql::toDate(q.value(13));
        l.unit = FieldText(q.value(14));
        l.open = q.value(15).toDouble();
        out << l;
    }
    return out;
}

const QStringList& Captions()
{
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

namespace {

QString dayText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

PickerRow blankRow(PickerRow::Kind kind)
{
    PickerRow r;
    r.kind = kind;
    for (int c = 0; c < ColumnCount; ++c)
        r.cells << QString();
    return r;
}

} // namespace

QList<PickerRow> LayOutRows(const QList<OrderLine>& lines, const QString& qtyPattern, const QString& pricePattern,
                            int footerDecimals)
{
    QList<PickerRow> rows;
    double orderQty = 0, orderOpen = 0, allQty = 0, allOpen = 0;
    const auto closeOrder = [&] {
        PickerRow s = blankRow(PickerRow::Kind::Subtotal);
        s.cells[ColNo] = QString::number(rows.size() + 1);
        s.cells[ColCustomer] = QStringLiteral("本单小计");
        if (orderQty != 0)
            s.cells[ColQty] = FormatNumber(orderQty, qtyPattern);
        if (orderOpen != 0)
            s.cells[ColOpen] = FormatNumber(orderOpen, pricePattern);
        rows << s;
        orderQty = orderOpen = 0;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const OrderLine& l = lines[i];
        const bool firstOfOrder = i == 0 || lines[i - 1].interId != l.interId;
        if (i > 0 && firstOfOrder)
            closeOrder();
        PickerRow r = blankRow(PickerRow::Kind::Line);
        r.cells[ColNo] = QString::number(rows.size() + 1);
        r.cells[ColInterId] = QString::number(l.interId);
        r.cells[ColEntryId] = QString::number(l.entryId);
        if (firstOfOrder) {
            r.cells[ColCustomer] = l.customer;
            r.cells[ColDate] = dayText(l.date);
            r.cells[ColBillNo] = l.billNo;
            r.cells[ColOwnNo] = l.ownNo;
            r.cells[ColContract] = l.contractNo;
        }
        r.cells[ColModel] = l.model;
        r.cells[ColSpec] = l.spec;
        r.cells[ColColour] = l.colour;
        r.cells[ColPack] = l.pack;
        r.cells[ColQty] = FormatNumber(l.qty, qtyPattern);
        r.cells[ColFenduan] = l.fenduan;
        r.cells[ColDeliveryDate] = dayText(l.deliveryDate);
        r.cells[ColUnit] = l.unit;
        r.cells[ColOpen] = FormatNumber(l.open, qtyPattern);
        rows << r;
        // The sums read the shown texts, as the grid holds them.
        orderQty += ParseNumber(r.cells[ColQty]);
        orderOpen += ParseNumber(r.cells[ColOpen]);
        allQty += ParseNumber(r.cells[ColQty]);
        allOpen += ParseNumber(r.cells[ColOpen]);
    }
    if (lines.isEmpty())
        rows << blankRow(PickerRow::Kind::Empty);
    else
        closeOrder();
    PickerRow f = blankRow(PickerRow::Kind::Footer);
    f.cells[ColCustomer] = QStringLiteral("所有合计");
    f.cells[ColQty] = QString::number(allQty, 'f', footerDecimals);
    f.cells[ColOpen] = QString::number(allOpen, 'f', footerDecimals);
    rows << f;
    return rows;
}

QStringList CustomersOf(const QList<qint64>& interIds)
{
    if (interIds.isEmpty())
        return {};
    Binds binds;
    QStringList marks;
    for (int i = 0; i < interIds.size(); ++i) {
        const QString name = QStringLiteral("i%1").arg(i);
        marks << QLatin1Char(':') + name;
        binds.insert(name, interIds[i]);
    }
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT DISTINCT fcs FROM cqorderbill WHERE FInterID IN (%1)").arg(marks.join(QLatin1Char(','))),
        binds);
    QStringList out;
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

QStringList CustomerNames()
{
    QStringList out;
    QSqlQuery q = sql::exec(QStringLiteral(
        "SELECT DISTINCT fname FROM picuslink WHERE FTYPE = '客户' AND FParentID <> 0 AND FHide = 0 ORDER BY fname"));
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

} // namespace orderimport
