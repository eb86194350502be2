#include "SourceLineRows.h"

#include "Lookups.h"
#include "NumberFormat.h"
#include "Schema.h"
#include "Sql.h"

#include <QSqlQuery>

namespace orderimport {

namespace {

PickerRow blankRow(PickerRow::Kind kind, int columns)
{
    PickerRow r;
    r.kind = kind;
    for (int c = 0; c < columns; ++c)
        r.cells << QString();
    return r;
}

} // namespace

QList<PickerRow> LayOutGroupedRows(const QList<SourceLine>& lines, const RowShape& shape)
{
    QList<PickerRow> rows;
    double billQty = 0, billOpen = 0, allQty = 0, allOpen = 0;
    const auto closeBill = [&] {
        PickerRow s = blankRow(PickerRow::Kind::Subtotal, shape.columnCount);
        if (shape.numberSubtotals)
            s.cells[kPickNo] = QString::number(rows.size() + 1);
        s.cells[kPickLabel] = QStringLiteral("本单小计");
        if (billQty != 0)
            s.cells[shape.qtyCol] = FormatNumber(billQty, shape.subtotalQtyPattern);
        if (billOpen != 0)
            s.cells[shape.openCol] = FormatNumber(billOpen, shape.subtotalOpenPattern);
        rows << s;
        billQty = billOpen = 0;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const SourceLine& l = lines[i];
        const bool firstOfBill = i == 0 || lines[i - 1].interId != l.interId;
        if (i > 0 && firstOfBill)
            closeBill();
        PickerRow r = blankRow(PickerRow::Kind::Line, shape.columnCount);
        for (int c = 0; c < shape.columnCount && c < l.cells.size(); ++c)
            r.cells[c] = l.cells[c];
        r.cells[kPickNo] = QString::number(rows.size() + 1);
        if (!firstOfBill) {
            for (int c : shape.firstOnly)
                r.cells[c].clear();
        }
        rows << r;
        // The sums read the shown texts, as the grid holds them.
        const double q = ParseNumber(r.cells[shape.qtyCol]);
        const double o = ParseNumber(r.cells[shape.openCol]);
        billQty += q;
        billOpen += o;
        allQty += q;
        allOpen += o;
    }
    if (lines.isEmpty())
        rows << blankRow(PickerRow::Kind::Empty, shape.columnCount);
    else
        closeBill();
    PickerRow f = blankRow(PickerRow::Kind::Footer, shape.columnCount);
    f.cells[kPickLabel] = QStringLiteral("所有合计");
    f.cells[shape.qtyCol] = QString::number(allQty, 'f', shape.footerDecimals);
    f.cells[shape.openCol] = QString::number(allOpen, 'f', shape.footerDecimals);
    rows << f;
    return rows;
}

QList<OpenLine> QueryOpenLines(const OpenLineSource& source, const QString& where, const Binds& binds)
{
    QStringList columns{QStringLiteral("FInterID"), QStringLiteral("FEntryID"), QStringLiteral("fcs"),
                        QStringLiteral("FDate"), QStringLiteral("fbillno")};
    if (!source.ownNo.isEmpty())
        columns << source.ownNo;
    columns << QStringLiteral("fcontractno") << QStringLiteral("fxinghao") << QStringLiteral("fguige")
            << QStringLiteral("fcolor") << QStringLiteral("fpack") << source.qty << QStringLiteral("ffenduan");
    if (!source.deliveryDate.isEmpty())
        columns << source.deliveryDate;
    columns << QStringLiteral("funit") << source.open;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY FInterID ASC, FEntryID ASC")
                                .arg(columns.join(QStringLiteral(", ")), source.table, where),
                            binds);
    QList<OpenLine> out;
    while (q.next()) {
        int column = 0;
        const auto next = [&q, &column] { return q.value(column++); };
        OpenLine l;
        l.interId = next().toLongLong();
        l.entryId = next().toLongLong();
        l.customer = FieldText(next());
        l.date = sql::toDate(next());
        l.billNo = FieldText(next());
        if (!source.ownNo.isEmpty())
            l.ownNo = FieldText(next());
        l.contractNo = FieldText(next());
        l.model = FieldText(next());
        l.spec = FieldText(next());
        l.colour = FieldText(next());
        l.pack = FieldText(next());
        l.qty = next().toDouble();
        l.fenduan = FieldText(next());
        if (!source.deliveryDate.isEmpty())
            l.deliveryDate = sql::toDate(next());
        l.unit = FieldText(next());
        l.open = next().toDouble();
        out << l;
    }
    return out;
}

QStringList DistinctCustomers(const QString& table, const QList<qint64>& interIds)
{
    if (interIds.isEmpty() || !schema::isKnownTable(table))
        return {};
    Binds binds;
    QStringList marks;
    for (int i = 0; i < interIds.size(); ++i) {
        const QString name = QStringLiteral("i%1").arg(i);
        marks << QLatin1Char(':') + name;
        binds.insert(name, interIds[i]);
    }
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT DISTINCT fcs FROM %1 WHERE FInterID IN (%2)").arg(table, marks.join(QLatin1Char(','))),
        binds);
    QStringList out;
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

} // namespace orderimport
