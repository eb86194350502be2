#include "BillParas.h"

#include "Sql.h"

#include <QSet>
#include <QSqlQuery>

TBillParas BillParas;

QString BillKindDef::billNoSql() const
{
    return QStringLiteral("select max(%1) from %2 where %3").arg(idField, table, condition);
}

namespace {

// One numbering row; its rows' condition follows from the ftype.
BillKindDef numberingRow(int typeId, const char* code, const char* name, const char* prefix, const char* description,
                         int index, const char* table, const char* idField, int ftype, const char* warehouse = "",
                         StockWay way = StockWay::None, Goods goods = Goods::None)
{
    return {typeId,
            QString::fromLatin1(code),
            QString::fromUtf8(name),
            QString::fromLatin1(prefix),
            QString::fromUtf8(description),
            index,
            QString::fromLatin1(table),
            QString::fromLatin1(idField),
            ftype,
            ftype ? QStringLiteral("ftype=%1").arg(ftype) : QStringLiteral("1=1"),
            QString::fromUtf8(warehouse),
            way,
            goods};
}

QList<BillKindDef>& numberingRows()
{
    // Automatic stock rows take their own stock-bill number from the same
    // sequence, so they count like hand-made stock bills.
    static QList<BillKindDef> kinds = [] {
        using W = StockWay;
        using G = Goods;
        using namespace kindid;
        QList<BillKindDef> k = {
            numberingRow(ProductStockIn, "pi", "产品进仓单", "JC-", "产品进仓单据", 8, "cqstockbill", "FInterID", 1,
                         "成品仓库", W::In, G::Product),
            numberingRow(ProductStockOut, "po", "产品出仓单", "CC-", "产品出仓单据", 9, "cqstockbill", "FInterID", 2,
                         "成品仓库", W::Out, G::Product),
            numberingRow(MaterialStockIn, "ci", "材料进库单", "CJ-", "材料进库单据", 10, "cqstockbill", "FInterID", 11,
                         "原材仓库", W::In, G::Material),
            numberingRow(MaterialStockOut, "co", "材料出库单", "CK-", "材料出库单据", 11, "cqstockbill", "FInterID", 12,
                         "原材仓库", W::Out, G::Material),
            numberingRow(SalesOrder, "sd", "销售订单", "XD-", "客户的销售订单", 2, "cqorderbill", "FInterID", 0),
            numberingRow(DeliveryNote, "ss", "送货单", "XS-", "销售送货单据", 1, "cqsalebill", "FInterID", 1,
                         "成品仓库", W::Out, G::Product),
            numberingRow(SaleReceiptBill, "sk", "销售收款单", "SK-", "客户收款单据", 4, "cqsaleshoukuan", "FInterID",
                         1),
            numberingRow(SalesReturn, "st", "销售退货单", "XT-", "客户退货单据", 3, "cqsalebill", "FInterID", 2,
                         "成品仓库", W::In, G::Product),
            numberingRow(ProcureIn, "cg", "采购进库单", "CG-", "采购进库单据", 5, "cqcgbill", "FInterID", 1, "原材仓库",
                         W::In, G::Material),
            numberingRow(SupplierPaymentBill, "fk", "采购付款单", "FK-", "供应商付款单据", 7, "cqcgfukuan", "FInterID",
                         1),
            numberingRow(ProcureReturn, "ct", "采购退货单", "CT-", "采购退货单据", 6, "cqcgbill", "FInterID", 2,
                         "原材仓库", W::Out, G::Material),
            numberingRow(IncomeBill, "fs", "收入单", "SR-", "其他收入单据", 12, "piperfinance", "FItemID", 1),
            numberingRow(ExpenseBill, "fz", "支出单", "ZC-", "费用支出单据", 13, "piperfinance", "FItemID", 2),
        };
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
        if (k.typeId == typeId)
            return &k;
    }
    return nullptr;
}

QList<int> stockFtypes(StockWay way)
{
    QList<int> out;
    for (const BillKindDef& k : billKinds()) {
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

void addNumberingRow(const BillKindDef& k)
{
    Q_ASSERT(!billKind(k.typeId));
    Q_ASSERT(numberingRows().size() < numberingRows().capacity());
    numberingRows().append(k);
}

} // namespace kindtesting

void LoadBillTypes(const QSqlDatabase& db)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("select FTypeID, FPrefix, FCaptionName from cqStockBillType"));
    while (q.next()) {
        bool ok = false;
        const int id = q.value(0).toInt(&ok);
        if (!ok || !billKind(id))
            continue;
        BillParas.prefixes.insert(id, q.value(1).toString());
        BillParas.names.insert(id, q.value(2).toString());
    }
}

void LoadBillTypes()
{
    LoadBillTypes(sql::defaultDb());
}
