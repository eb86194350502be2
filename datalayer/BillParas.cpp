/*
 * Holds the fixed table of bill kinds and fills the global BillParas with their stored prefixes
 * and display names. LoadBillTypes reads the type rows, finds each row's kind through billKind,
 * and writes through the member pointers that the kind carries. Until it has run, the strings in
 * BillParas are empty, though the kind definitions can be used at once.
 */
#include "BillParas.h"

#include "Sql.h"

TBillParas BillParas;

QString BillKindDef::billNoSql() const
{
    // For kind 103 this gives "select max(FInterID) from cqsalebill where ftype=1".
    return QStringLiteral("select max(%1) from %2 where %3").arg(idField, table, condition);
}

const QList<BillKindDef>& billKinds()
{
    // Automatic stock rows take their own stock-bill number from the same
    // sequence, so they count like hand-made stock bills.
    using B = TBillParas;
    // Built on the first call and constant afterwards, so pointers handed out by billKind stay
    // valid while the program runs. Kinds that share a table are told apart by ftype; the order
    // table holds one kind, and its "1=1" keeps the where clause complete.
    static const QList<BillKindDef> kinds = {
        {1, "pi", "产品进仓单", "JC-", "产品进仓单据", 8, "cqstockbill", "FInterID", "ftype=1", &B::BillPrefix_pi,
         &B::BillName_pi, "成品仓库"},
        {2, "po", "产品出仓单", "CC-", "产品出仓单据", 9, "cqstockbill", "FInterID", "ftype=2", &B::BillPrefix_po,
         &B::BillName_po, "成品仓库"},
        {11, "ci", "材料进库单", "CJ-", "材料进库单据", 10, "cqstockbill", "FInterID", "ftype=11", &B::BillPrefix_ci,
         &B::BillName_ci, "原材仓库"},
        {12, "co", "材料出库单", "CK-", "材料出库单据", 11, "cqstockbill", "FInterID", "ftype=12", &B::BillPrefix_co,
         &B::BillName_co, "原材仓库"},
        {102, "sd", "销售订单", "XD-", "客户的销售订单", 2, "cqorderbill", "FInterID", "1=1", &B::BillPrefix_sd,
         &B::BillName_sd},
        {103, "ss", "送货单", "XS-", "销售送货单据", 1, "cqsalebill", "FInterID", "ftype=1", &B::BillPrefix_ss,
         &B::BillName_ss, "成品仓库"},
        {104, "sk", "销售收款单", "SK-", "客户收款单据", 4, "cqsaleshoukuan", "FInterID", "ftype=1", &B::BillPrefix_sk,
         &B::BillName_sk},
        {105, "st", "销售退货单", "XT-", "客户退货单据", 3, "cqsalebill", "FInterID", "ftype=2", &B::BillPrefix_st,
         &B::BillName_st, "成品仓库"},
        {112, "cg", "采购进库单", "CG-", "采购进库单据", 5, "cqcgbill", "FInterID", "ftype=1", &B::BillPrefix_cg,
         &B::BillName_cg, "原材仓库"},
        {113, "fk", "采购付款单", "FK-", "供应商付款单据", 7, "cqcgfukuan", "FInterID", "ftype=1", &B::BillPrefix_fk,
         &B::BillName_fk},
        {114, "ct", "采购退货单", "CT-", "采购退货单据", 6, "cqcgbill", "FInterID", "ftype=2", &B::BillPrefix_ct,
         &B::BillName_ct, "原材仓库"},
        {150, "fs", "收入单", "SR-", "其他收入单据", 12, "piperfinance", "FItemID", "ftype=1", &B::BillPrefix_fs,
         &B::BillName_fs},
        {151, "fz", "支出单", "ZC-", "费用支出单据", 13, "piperfinance", "FItemID", "ftype=2", &B::BillPrefix_fz,
         &B::BillName_fz},
    };
    return kinds;
}

const BillKindDef* billKind(int typeId)
{
    for (const BillKindDef& k : billKinds()) {
        if (k.typeId == typeId)
            return &k;
    }
    return nullptr;
}

void LoadBillTypes(const QSqlDatabase& db)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("select FTypeID, FPrefix, FCaptionName from cqStockBillType"));
    while (q.next()) {
        bool ok = false;
        const int id = q.value(0).toInt(&ok);
        const BillKindDef* k = ok ? billKind(id) : nullptr;
        if (!k)
            continue;
        // The member pointers pick the target: a row with id 103 sets BillPrefix_ss and
        // BillName_ss. A kind without a row keeps its previous values.
        BillParas.*(k->prefixField) = q.value(1).toString();
        BillParas.*(k->nameField) = q.value(2).toString();
    }
}

void LoadBillTypes()
{
    LoadBillTypes(sql::defaultDb());
}
