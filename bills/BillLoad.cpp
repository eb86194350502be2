// Loading a stored bill into a document (BillStore::load).
#include "BillStore.h"

#include "BillFields.h"
#include "CellNumbers.h"
#include "Lookups.h"
#include "SaveStamp.h"
#include "Schema.h"
#include "Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace bills {

namespace {

// Line columns shown as stored.
QStringList copiedColumns()
{
    // A name in this list that the kind's table lacks is no error: loadBill() finds no such field
    // in the record and reads it as a null QVariant. One list can therefore serve tables with
    // different columns.
    QStringList c{QStringLiteral("finterid"),      QStringLiteral("fentryid"),      QStringLiteral("fbianma"),
                  QStringLiteral("fname"),         QStringLiteral("fxinghao"),      QStringLiteral("fguige"),
                  QStringLiteral("fcolor"),        QStringLiteral("fpack"),         QStringLiteral("ffenduan"),
                  QStringLiteral("funit"),         QStringLiteral("fcompany"),      QStringLiteral("fdescription"),
                  QStringLiteral("FQuoteInterID"), QStringLiteral("FQuoteEntryID"), QStringLiteral("FBatchNo"),
                  QStringLiteral("funit2"),        QStringLiteral("ftype"),         QStringLiteral("fstockplace"),
                  QStringLiteral("FSaleInterID"),  QStringLiteral("FSaleEntryID")};
    for (int i = 2; i <= 9; ++i)
        c << QStringLiteral("fdescription%1").arg(i);
    for (int i = 1; i <= 5; ++i)
        c << QStringLiteral("fguige%1").arg(i) << QStringLiteral("FLinkProperty%1").arg(i);
    return c;
}

// Chooses the decimals of a figure: the first four each take theirs from their own BillSettings
// value, General takes none from the settings.
enum class Pattern { Qty, Price, Amount, Weight, General };

// Line numbers shown only when not zero, in their pattern.
QList<QPair<QString, Pattern>> numberColumns()
{
    QList<QPair<QString, Pattern>> c{{QStringLiteral("fqty"), Pattern::Qty},
                                     {QStringLiteral("fprice"), Pattern::Price},
                                     {QStringLiteral("famount"), Pattern::Amount},
                                     {QStringLiteral("FGRCB"), Pattern::Price},
                                     {QStringLiteral("FWeight"), Pattern::Weight},
                                     {QStringLiteral("FZhekou"), Pattern::Amount},
                                     {QStringLiteral("FZhekouAmount"), Pattern::Amount},
                                     {QStringLiteral("FAmountBefore"), Pattern::Amount},
                                     {QStringLiteral("fqty2"), Pattern::Qty},
                                     {QStringLiteral("fprice2"), Pattern::Price},
                                     {QStringLiteral("FShuilv"), Pattern::General},
                                     {QStringLiteral("FJIANQTY"), Pattern::General}};
    for (int i = 1; i <= 4; ++i)
        c.append({QStringLiteral("FTDQty%1").arg(i), Pattern::Qty});
    for (int i = 1; i <= 10; ++i)
        c.append({QStringLiteral("FCQty%1").arg(i), Pattern::General});
    return c;
}

// Declared ahead because shown() ends in it; shown() only adds the rule that empties nulls and
// zeros.
QString shownAlways(const QVariant& v, Pattern p, const BillSettings& s);

QString shown(const QVariant& v, Pattern p, const BillSettings& s)
{
    if (v.isNull())
        return QString();
    // The stored value is tested, before any rounding: 0.004 is not emptied here even when the
    // pattern keeps two decimals. Text that does not convert to a number counts as 0 and is
    // emptied too.
    if (v.toDouble() == 0)
        return QString();
    return shownAlways(v, p, s);
}

// The figures of a kind that shows zeros (an order's price 0 reads "0.00").
bool alwaysShown(const QString& column)
{
    // FJIANQTY is the only one of these with Pattern::General, and loadBill() shows it as stored
    // instead of formatting it. The others go through shownAlways().
    static const QStringList c{QStringLiteral("fqty"),  QStringLiteral("fprice"),  QStringLiteral("famount"),
                               QStringLiteral("FGRCB"), QStringLiteral("FWeight"), QStringLiteral("FJIANQTY")};
    return c.contains(column, Qt::CaseInsensitive);
}

QString shownAlways(const QVariant& v, Pattern p, const BillSettings& s)
{
    // A null converts to 0 here, so a column that is always shown reads as a zero figure even
    // where the row holds null.
    const double d = v.toDouble();
    switch (p) {
    case Pattern::Qty:
        return cellnum::write(d, s.qtyround);
    case Pattern::Price:
        return cellnum::write(d, s.priceround);
    case Pattern::Amount:
        return cellnum::write(d, s.jineround);
    case Pattern::Weight:
        return cellnum::write(d, s.weighrround);
    case Pattern::General:
        break;
    }
    return cellnum::general(d);
}

} // namespace

// Runs one query and builds the document from its rows: the first row decides whether the bill
// belongs to the kind and supplies the header, then every row, the first included, becomes a line.
LoadOutcome BillStore::loadBill(const BillKind& kind, qint64 interId, const BillSettings& settings)
{
    LoadOutcome out;
    out.document = BillDocument(kind.typeId);
    // The table name is put into the SQL as text, since a name cannot be bound like the id, so it
    // must be a known table before the statement is built.
    if (!schema::isKnownTable(kind.table) || interId <= 0)
        return out;
    // The order matters twice: it sets the order of the lines and decides which row the header is
    // read from.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT * FROM %1 WHERE FInterID = :id ORDER BY fentryid").arg(kind.table),
                            {{QStringLiteral("id"), interId}});
    // Used for field names and positions only; the values come from the query's current row.
    const QSqlRecord rec = q.record();
    const auto stored = [&](const QString& column) {
        const int i = rec.indexOf(column);
        return i < 0 ? QVariant() : q.value(i);
    };
    // A stock-out bill's figures are stored negative and shown positive.
    const auto at = [&](const QString& column) {
        // With storedSign -1 a stored quantity of -5 is returned as 5. A null is passed through
        // unturned, since negating it would make it a number and lose the difference between empty
        // and zero.
        const QVariant v = stored(column);
        if (kind.storedSign >= 0 || v.isNull() || !signedColumns().contains(column, Qt::CaseInsensitive))
            return v;
        return QVariant(-v.toDouble());
    };
    const QStringList copied = copiedColumns();
    const auto numbers = numberColumns();
    BillDocument& doc = out.document;
    bool first = true;
    while (q.next()) {
        if (first) {
            first = false;
            // A return stored in the same table is not opened as a delivery note.
            if (kind.ftype != 0 && rec.indexOf(QStringLiteral("ftype")) >= 0
                && at(QStringLiteral("ftype")).toInt() != kind.ftype) {
                // Returns before any header field or line is filled, so the document carries
                // nothing but its type id. The check is skipped for a kind with ftype 0 and for a
                // table without that column.
                out.refusal = {QStringLiteral("此单据不是%1，不能在这里打开！").arg(kind.displayNameText()), QString(),
                               false};
                return out;
            }
            doc.interId = interId;
            for (const QString& h : headerColumns(kind))
                doc.setHeader(h, FieldText(at(h)));
            doc.setHeader(QStringLiteral("fdayintime"), FieldText(at(QStringLiteral("fdayintime"))));
            doc.billNo = FieldText(at(fld::FBILLNO));
            doc.date = sql::toDate(at(fld::FDATE));
            doc.status = FieldText(at(fld::FBILLSTATUS));
            // Read through stored(), not at(), so the stamp keeps its stored form whatever the
            // kind's sign rules are.
            doc.stamp = FieldText(stored(savestamp::Column));
            const QDate receiptDay = sql::toDate(at(QStringLiteral("FSelfShoukuanDate")));
            doc.setHeader(QStringLiteral("FSelfShoukuanDate"),
                          receiptDay.isValid() ? receiptDay.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        }
        BillLine& line = doc.addLine();
        for (const QString& c : copied)
            line.setText(c, FieldText(at(c)));
        for (const auto& n : numbers) {
            const bool always = kind.zeroFiguresShown && alwaysShown(n.first);
            // The value has already been through at(), so a field named both in storedNegated and
            // in signedColumns() would be turned twice for a kind with storedSign -1: -5 to 5 and
            // back to -5. Zero is left alone, as negating it gives a negative zero.
            QVariant v = at(n.first);
            // A figure stored with the sign turned shows as typed.
            if (kind.storedNegatedField(n.first) && !v.isNull() && v.toDouble() != 0)
                v = -v.toDouble();
            if (always && n.second == Pattern::General)
                line.setText(n.first, FieldText(v));
            else
                line.setText(n.first, always ? shownAlways(v, n.second, settings) : shown(v, n.second, settings));
        }
        // Other kinds get no text set for this column at all.
        if (kind.zeroFiguresShown && rec.indexOf(QStringLiteral("fjhdate")) >= 0)
            line.setText(QStringLiteral("fjhdate"), FieldText(at(QStringLiteral("fjhdate"))));
    }
    // The flag is cleared by the first row, so an id without rows leaves found false.
    out.found = !first;
    return out;
}

} // namespace bills
