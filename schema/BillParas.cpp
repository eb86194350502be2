/*
 * Serves the bill kinds from one list, built from kindFacts() at first use, and keeps
 * cqStockBillType in step with it. AddMissingBillTypes writes the rows a database lacks, and
 * LoadBillTypes reads the stored prefixes and names into the global BillParas. Rows inserted after
 * a load reach BillParas only with the next load.
 */
#include "BillParas.h"

#include "KindFacts.h"
#include "PermissionCatalog.h"
#include "Sql.h"

#include <QSet>
#include <QSqlQuery>

TBillParas BillParas;

QString BillKindDef::billNoSql() const
{
    // For FInterID, cqstockbill and ftype 2 this gives "select max(FInterID) from cqstockbill
    // where ftype=2".
    return QStringLiteral("select max(%1) from %2 where %3").arg(idField, table, condition());
}

namespace {

QList<BillKindDef>& numberingRows()
{
    static QList<BillKindDef> kinds = [] {
        QList<BillKindDef> k = kindFacts();
        // A test's kinds are appended in place: the rows handed out so far
        // stay where they are.
        k.reserve(64);
        return k;
    }();
    return kinds;
}

} // namespace

const QList<BillKindDef>& billKinds()
{
    return numberingRows();
}

const BillKindDef* billKind(int typeId)
{
    for (const BillKindDef& k : billKinds()) {
        // The pointer leads into the shared list and stays good because the list is never moved.
        if (k.typeId == typeId)
            return &k;
    }
    return nullptr;
}

int moduleOfKind(int typeId)
{
    const BillKindDef* k = billKind(typeId);
    return k ? k->module.id : 0;
}

QList<int> stockFtypes(StockWay way)
{
    QList<int> out;
    for (const BillKindDef& k : billKinds()) {
        // A kind counts only with an ftype of its own and rows in the stock table; sales kinds
        // move stock too but live elsewhere.
        if (k.way == way && k.ftype != 0 && k.table.compare(kStockTable, Qt::CaseInsensitive) == 0)
            out << k.ftype;
    }
    return out;
}

QStringList billTypeColumns()
{
    return {QStringLiteral("FTypeID"),      QStringLiteral("FName"),
            QStringLiteral("FCaptionName"), QStringLiteral("FPrefix"),
            QStringLiteral("FDescription"), QStringLiteral("FHide"),
            QStringLiteral("FIndex"),       QStringLiteral("FBillNoSQL"),
            QStringLiteral("FTableName"),   QStringLiteral("FInterIDFieldByName")};
}

QVariantList billTypeRow(const BillKindDef& k)
{
    // The values must follow the order of billTypeColumns, since AddMissingBillTypes pairs them by
    // position, :c0 to :c9.
    return {k.typeId, k.name, k.name, k.prefix, k.description, 0, k.index, k.billNoSql(), k.table, k.idField};
}

int AddMissingBillTypes(const QSqlDatabase& db)
{
    const QStringList columns = billTypeColumns();
    QStringList names;
    for (int i = 0; i < columns.size(); ++i)
        names << QStringLiteral(":c%1").arg(i);
    const QString insert = QStringLiteral("insert into cqStockBillType (%1) values (%2)")
                               .arg(columns.join(QLatin1Char(',')), names.join(QLatin1Char(',')));
    // The kinds the database has, read once.
    QSet<qint64> present;
    QSqlQuery q = sql::exec(db, QStringLiteral("select FTypeID from cqStockBillType"));
    while (q.next())
        present.insert(q.value(0).toLongLong());
    int added = 0;
    for (const BillKindDef& k : billKinds()) {
        if (present.contains(k.typeId))
            continue;
        // Noted at once, so a type id listed twice is inserted once.
        present.insert(k.typeId);
        const QVariantList values = billTypeRow(k);
        Binds b;
        for (int i = 0; i < values.size(); ++i)
            b.insert(QStringLiteral("c%1").arg(i), values[i]);
        sql::exec(db, insert, b);
        ++added;
    }
    return added;
}

namespace kindtesting {

void addKind(const BillKindDef& k)
{
    Q_ASSERT(!billKind(k.typeId));
    // Growing past the reserved room would move the list and leave pointers from billKind
    // dangling.
    Q_ASSERT(numberingRows().size() < numberingRows().capacity());
    numberingRows().append(k);
    cataloguetesting::kindsChanged();
}

} // namespace kindtesting

void LoadBillTypes(const QSqlDatabase& db)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("select FTypeID, FPrefix, FCaptionName from cqStockBillType"));
    while (q.next()) {
        bool ok = false;
        const int id = q.value(0).toInt(&ok);
        // An id that is not a number or names no known kind is passed over.
        if (!ok || !billKind(id))
            continue;
        // Replaces an earlier value, so loading again picks up changed prefixes and names.
        BillParas.prefixes.insert(id, q.value(1).toString());
        BillParas.names.insert(id, q.value(2).toString());
    }
}

void LoadBillTypes()
{
    LoadBillTypes(sql::defaultDb());
}
