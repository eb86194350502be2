// A bill's rows written: the header repeated on every line, the order
// figures and the save stamp with them, through one prepared statement.
#include "BillSave_p.h"

#include "BillFields.h"
#include "CellNumbers.h"
#include "OrderQuantities.h"
#include "SaveChecks.h"
#include "SaveStamp.h"
#include "Sql.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace bills {

namespace {

// SQLite keeps days as "yyyy-MM-dd" texts; the server takes the date itself.
QVariant dayValue(const QVariant& v, Dialect d)
{
    if (d != Dialect::SQLite || v.typeId() != QMetaType::QDate)
        return v;
    return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                      : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// The values of the header columns for every row of the bill, in order;
// FInterID and FEntryID are set per row.
QVariantList headerValues(const BillKind& kind, const BillDocument& doc, double amount, const QVariant& receiptDay)
{
    QVariantList v;
    for (const QString& h : BillStore::headerColumns(kind)) {
        if (sameName(h, fld::FINTERID) || sameName(h, fld::FENTRYID))
            v << QVariant();
        else if (sameName(h, QStringLiteral("ftype")))
            v << kind.ftype;
        else if (sameName(h, fld::FBILLNO))
            v << doc.billNo.trimmed();
        else if (sameName(h, fld::FDATE))
            v << (doc.date.isValid() ? QVariant(doc.date) : QVariant(QMetaType::fromType<QDate>()));
        else if (sameName(h, fld::FBILLSTATUS))
            v << doc.status.trimmed();
        else if (sameName(h, kAmountColumn))
            v << amount;
        else if (sameName(h, kReceiptDate))
            v << receiptDay;
        else
            v << doc.header(h).trimmed();
    }
    return v;
}

// The rows of a bill go in through one prepared statement. On the server
// each statement carries up to 50 rows: a 200-line bill is four round trips,
// not two hundred; SQLite, in the same process, is quickest one row at a time.
class LineInserter {
public:
    LineInserter(const BillKind& kind, const QList<SavedColumn>& lineColumns, const QStringList& extra)
        : m_table(kind.table), m_dialect(sql::dialectOf(sql::defaultDb())), kRows(m_dialect == Dialect::SQLite ? 1 : 50)
    {
        m_columns = BillStore::headerColumns(kind);
        for (const SavedColumn& c : lineColumns)
            m_columns << c.field;
        m_columns << extra;
    }

    void add(const QVariantList& values)
    {
        m_pending << values;
        if (m_pending.size() == kRows)
            flush();
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        const bool full = m_pending.size() == kRows;
        if (full && !m_full) {
            // The full-size statement is made once and stays prepared on the
            // connection from save to save: on SQLite it serves every row
            // (its seventy-odd columns were joined again for each), and the
            // server parses its thousands of values' places once.
            m_fullStatement = statementFor(kRows);
            m_full = sql::prepared(sql::defaultDb(), m_fullStatement);
        }
        const QString statement = full ? m_fullStatement : statementFor(int(m_pending.size()));
        if (!full) {
            m_tail = QSqlQuery(sql::defaultDb());
            if (!m_tail.prepare(statement))
                throw sql::failure(sql::defaultDb(), m_tail.lastError(), statement);
        }
        QSqlQuery& q = full ? *m_full : m_tail;
        int i = 0;
        for (const QVariantList& row : std::as_const(m_pending)) {
            for (const QVariant& v : row)
                q.bindValue(i++, dayValue(v, m_dialect));
        }
        m_pending.clear();
        if (!q.exec())
            throw sql::failure(sql::defaultDb(), q.lastError(), statement);
        q.finish(); // a kept statement holds nothing between saves
    }

private:
    QString statementFor(int rows) const
    {
        const QString one = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                            + QLatin1Char(')');
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(',')));
    }

    QString m_table;
    Dialect m_dialect;
    const int kRows;
    QStringList m_columns;
    QList<QVariantList> m_pending;
    std::shared_ptr<QSqlQuery> m_full; // kept with the connection's statements
    QSqlQuery m_tail;
    QString m_fullStatement;
};

// Each line's FOutQty set to its stored FQty, in its column when the
// layout saves one, else as one more column. False (nothing changed) when
// the lines leave FQty out: the table's own value for it is not known here.
bool writeOutQtyWithRows(const QList<SavedColumn>& lineColumns, QStringList& extra, QList<QVariantList>& lineValues)
{
    int qty = -1;
    int out = -1;
    for (int i = 0; i < lineColumns.size(); ++i) {
        if (sameName(lineColumns[i].field, QStringLiteral("FQTY")))
            qty = i;
        else if (sameName(lineColumns[i].field, QStringLiteral("FOutQty")))
            out = i;
    }
    if (qty < 0 || extra.contains(QStringLiteral("FOutQty"), Qt::CaseInsensitive))
        return false;
    if (out < 0) {
        extra << QStringLiteral("FOutQty");
        for (QVariantList& v : lineValues)
            v << v[qty];
    } else {
        for (QVariantList& v : lineValues)
            v[out] = v[qty];
    }
    return true;
}

// The order figures go in with the rows: what the order asked for, and
// what was delivered up to and including this note.
void addOrderFigures(SaveWork& w, QStringList& extra)
{
    extra << QStringLiteral("FOrderQty") << QStringLiteral("FOrderOutQty");
    const QString orderNo = w.work.header(QStringLiteral("forderno")).trimmed();
    // The note's own lines added to what went before it.
    OrderFigures figures = ReadOrderFigures(orderNo, w.work.interId, w.options.orderByOwnNumber);
    bool ok = true;
    QStringList keys;
    for (const BillLine& l : w.kept) {
        keys << productKey(l.text(fld::FNAME), l.text(fld::FXINGHAO), l.text(fld::FGUIGE));
        AddDelivered(figures, keys.last(), savechecks::cellValue(l.text(fld::FQTY), 'n', &ok).toDouble());
    }
    const QVariant none(QMetaType::fromType<double>());
    for (qsizetype i = 0; i < w.kept.size(); ++i) {
        if (orderNo.isEmpty())
            w.lineValues[i] << none << none;
        else
            w.lineValues[i] << figures.orderQty(keys[i]) << figures.delivered.value(keys[i], 0.0);
    }
}

} // namespace

// Every line as a row with the header and a new save stamp; the printing
// columns a re-save keeps go back.
void writeRows(SaveWork& w)
{
    const BillKind& kind = w.kind;
    BillDocument& work = w.work;
    QStringList extra;
    if (kind.followUps.orderQuantities)
        addOrderFigures(w, extra);

    // Every row carries the new save stamp.
    extra << savestamp::Column;
    work.stamp = savestamp::next(w.now, w.isNew ? QString() : work.stamp);
    for (QVariantList& v : w.lineValues)
        v << work.stamp;
    // A note that makes its stock rows has its lines wholly moved: the
    // quantity goes in with the rows rather than by rewriting the rows
    // just written (each rewritten row costs the server a new row version).
    w.outQtyWithRows = makesStockRows(kind, w.options) && writeOutQtyWithRows(w.lineColumns, extra, w.lineValues);

    QVariantList header = headerValues(kind, work, w.amount, w.receiptDay);
    LineInserter inserter(kind, w.lineColumns, extra);
    for (qsizetype i = 0; i < w.kept.size(); ++i) {
        header[0] = work.interId;
        header[1] = int(i + 1);
        inserter.add(header + w.lineValues[i]);
        w.kept[i].setText(fld::FINTERID, QString::number(work.interId));
        w.kept[i].setText(fld::FENTRYID, QString::number(i + 1));
    }
    inserter.flush();
    const Kept& stored = w.stored;
    if (!stored.printedAt.trimmed().isEmpty()) {
        sql::exec(QStringLiteral("UPDATE %1 SET fdayin = :by, fdayintime = :at WHERE FInterID = :id").arg(kind.table),
                  {{QStringLiteral("by"), stored.printedBy},
                   {QStringLiteral("at"), stored.printedAt},
                   {QStringLiteral("id"), work.interId}});
        work.setHeader(QStringLiteral("fdayin"), stored.printedBy);
        work.setHeader(QStringLiteral("fdayintime"), stored.printedAt);
    }
}

} // namespace bills
