// The print views: the bills' columns under the Chinese names the default
// print templates use, each bill's view whole and without prices or amounts.
#include "Schema.h"
#include "Schema_p.h"

namespace {

// Print views: Chinese column names that the default templates use.
struct ViewCol {
    // Put into the statement unquoted, so it may be a column or an expression such as ABS(fqty),
    // and PostgreSQL folds its letters to lower case.
    const char* expr;
    // Becomes the view's column name inside double quotes, so it must hold no double quote and
    // must not occur twice in one view; PostgreSQL refuses a repeated column name.
    const char* caption;
    int kind; // 0 always, 1 a price (left out by NoPrice), 2 an amount (left out by NoPriceNoAmount too)
};

// dropLevel 0 keeps every column, 1 leaves out prices, 2 prices and amounts.
QString viewSelect(const QList<ViewCol>& cols, int dropLevel)
{
    QStringList parts;
    for (const ViewCol& c : cols) {
        // Kind 0 is tested first because 0 <= 0 would otherwise drop every such column even at
        // level 0. At level 1 a price goes (1 <= 1) and an amount stays (2 <= 1 is false); at
        // level 2 both go.
        if (c.kind != 0 && c.kind <= dropLevel)
            continue;
        parts << QStringLiteral("%1 AS \"%2\"").arg(QString::fromUtf8(c.expr), QString::fromUtf8(c.caption));
    }
    return parts.join(QStringLiteral(", "));
}

QList<ViewCol> lineViewCols()
{
    // ABS makes a quantity, amount or weight stored as negative print without its sign; the price
    // is taken as stored. The captions belong to the views and need not match the grids': here
    // 产品名称 is fxinghao, while the seeded sale grid gives that caption to fname.
    QList<ViewCol> c = {
        {"FEntryID", "序号", 0},     {"fbianma", "产品编码", 0},      {"fname", "产品描述", 0},
        {"fxinghao", "产品名称", 0}, {"fguige", "规格", 0},           {"fcolor", "颜色", 0},
        {"fpack", "包装", 0},        {"fbatchno", "批号", 0},         {"funit", "单位", 0},
        {"ABS(fqty)", "数量", 0},    {"fprice", "单价", 1},           {"ABS(famount)", "金额", 2},
        {"ABS(fweight)", "重量", 0}, {"fdescription", "表格备注", 0}, {"ABS(FJIANQTY)", "件数", 0},
    };
    // Expression and caption alternate in one flat array. ViewCol keeps only the pointers, which
    // stay valid because string literals live as long as the program.
    static const char* g[] = {"fguige1", "规格1",   "fguige2", "规格2",   "fguige3",
                              "规格3",   "fguige4", "规格4",   "fguige5", "规格5"};
    // Steps over pairs: i = 4 gives fguige3 with 规格3. The bound is the array's length, so a pair
    // added above needs the bound raised by 2.
    for (int i = 0; i < 10; i += 2)
        c.append({g[i], g[i + 1], 0});
    static const char* lp[] = {"FLinkProperty1", "关联属性1",      "FLinkProperty2", "关联属性2",      "FLinkProperty3",
                               "关联属性3",      "FLinkProperty4", "关联属性4",      "FLinkProperty5", "关联属性5"};
    for (int i = 0; i < 10; i += 2)
        c.append({lp[i], lp[i + 1], 0});
    static const char* cq[] = {"ABS(FCQTY1)", "颜色1",       "ABS(FCQTY2)", "颜色2",        "ABS(FCQTY3)",
                               "颜色3",       "ABS(FCQTY4)", "颜色4",       "ABS(FCQTY5)",  "颜色5",
                               "ABS(FCQTY6)", "颜色6",       "ABS(FCQTY7)", "颜色7",        "ABS(FCQTY8)",
                               "颜色8",       "ABS(FCQTY9)", "颜色9",       "ABS(FCQTY10)", "颜色10"};
    // Twenty entries make ten pairs, which brings the shared line columns to 15 + 5 + 5 + 10 = 35.
    for (int i = 0; i < 20; i += 2)
        c.append({cq[i], cq[i + 1], 0});
    return c;
}

} // namespace

namespace schema {

QStringList viewStatements()
{
    // SchemaMend compares these texts with what a database holds, so an edit to a statement, even
    // to its spacing, makes the upgrade drop and create that view again.
    QStringList out;
    const auto addTriple = [&](const QString& base, const QString& from, const QList<ViewCol>& cols) {
        // The three views differ only in the drop level, so a column added to a list reaches all
        // of them unless its kind keeps it out.
        out << QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3").arg(base, viewSelect(cols, 0), from);
        out << QStringLiteral("CREATE VIEW %1NoPrice AS SELECT %2 FROM %3").arg(base, viewSelect(cols, 1), from);
        out << QStringLiteral("CREATE VIEW %1NoPriceNoAmount AS SELECT %2 FROM %3")
                   .arg(base, viewSelect(cols, 2), from);
    };

    // Prices and amounts occur both here and among the line columns. The NoPrice view therefore
    // loses fprice and fprice2, and the NoPriceNoAmount view also loses famount, FZhekouAmount and
    // FAmountBefore, five in all. Discount and tax rate are kind 0 and stay.
    QList<ViewCol> sale = {
        {"FInterID", "单据内码", 0},
        {"fbillno", "单据编号", 0},
        {"fzbbillno", "自编单号", 0},
        {"FDate", "送货日期", 0},
        {"fcs", "客户名称", 0},
        {"fcsbianma", "客户编码", 0},
        {"faddress", "送货地址", 0},
        {"fcsaddress", "客户地址", 0},
        {"fcsphone", "客户电话", 0},
        {"fcsfax", "客户传真", 0},
        {"fcslinker", "客户联系人", 0},
        {"fzhidan", "制单人", 0},
        {"fzhidantime", "制单时间", 0},
        {"fyewuyuan", "业务员", 0},
        {"fjingshou", "经手人", 0},
        {"fmemo", "单据备注", 0},
        {"FMemo2", "单据备注2", 0},
        {"FMemo3", "单据备注3", 0},
        {"FMemo4", "单据备注4", 0},
        {"FMemo5", "单据备注5", 0},
        {"forderno", "订单号码", 0},
        {"fcontractno", "合同号码", 0},
        {"finvoiceno", "发票号码", 0},
        {"fpaystyle", "付款方式", 0},
        {"fsiji", "送货司机", 0},
        {"fchepai", "车牌号码", 0},
        {"fstock", "仓库", 0},
        {"fdayin", "打印人", 0},
        {"fdayintime", "打印时间", 0},
        {"FBillStatus", "单据状态", 0},
        {"ffenduan", "分段", 0},
        {"fcompany", "进货厂家", 0},
        {"FZhekou", "折扣", 0},
        {"ABS(FZhekouAmount)", "折扣额", 2},
        {"ABS(FAmountBefore)", "折前金额", 2},
        {"FShuilv", "税率", 0},
        {"funit2", "单位2", 0},
        {"ABS(fqty2)", "数量2", 0},
        {"fprice2", "单价2", 1},
        {"FOrderQty", "订单数量", 0},
        {"FOrderOutQty", "累计送货量", 0},
        {"fdescription2", "表格备注2", 0},
        {"fdescription3", "表格备注3", 0},
    };
    addTriple(QStringLiteral("pntSaleBill"), QStringLiteral("cqsalebill"), sale + lineViewCols());

    // These 19 columns have no price or amount among them, so with the 35 line columns the three
    // views have 54, 53 and 52.
    QList<ViewCol> order = {
        {"FInterID", "单据内码", 0},    {"fbillno", "单据编号", 0},     {"fzbbillno", "自编单号", 0},
        {"FDate", "订单日期", 0},       {"fcs", "客户名称", 0},         {"fcontractno", "合同号码", 0},
        {"faddress", "送货地址", 0},    {"fcsphone", "客户电话", 0},    {"fcsfax", "客户传真", 0},
        {"fzhidan", "制单人", 0},       {"fyewuyuan", "业务员", 0},     {"fjingshou", "经手人", 0},
        {"fmemo", "单据备注", 0},       {"FBillStatus", "单据状态", 0}, {"ffenduan", "分段", 0},
        {"fcompany", "进货厂家", 0},    {"fjhdate", "交货日期", 0},     {"FOutQty", "已送货数量", 0},
        {"FNoOutQty", "未送货数量", 0},
    };
    addTriple(QStringLiteral("pntOrderBill"), QStringLiteral("cqorderbill"), order + lineViewCols());

    // The view has no WHERE clause, so lines of every ftype are in it, with the type printed as a
    // column of its own.
    QList<ViewCol> stock = {
        {"FInterID", "单据内码", 0}, {"fbillno", "单据编号", 0},     {"fzbbillno", "自编单号", 0},
        {"FDate", "单据日期", 0},    {"ftype", "单据类型", 0},       {"FStyle", "出入库类型", 0},
        {"fcs", "往来单位", 0},      {"fdepartment", "部门", 0},     {"fstock", "仓库", 0},
        {"fuse", "用途", 0},         {"fzhidan", "制单人", 0},       {"fjingshou", "经手人", 0},
        {"fmemo", "单据备注", 0},    {"FBillStatus", "单据状态", 0}, {"FStockPlace", "仓位", 0},
    };
    addTriple(QStringLiteral("pntStockBill"), QStringLiteral("cqstockbill"), stock + lineViewCols());

    // Each row prints as a form with a single line, hence the constant 1 as its line number. Rows
    // of another ftype are left out, and the amount keeps its sign.
    out << QStringLiteral(
        "CREATE VIEW pntSaleShouKuan AS SELECT FInterID AS \"单据内码\", 1 AS \"序号\", fbillno AS \"单据编号\", "
        "fzbbillno AS \"自编单号\", fdate AS \"收款日期\", fcs AS \"客户名称\", fcsbianma AS \"客户编码\", "
        "faccount AS \"收款账号\", foutstockno AS \"送货单号\", FInvoiceNo AS \"发票号码\", "
        "fcontractno AS \"合同号码\", fstyle AS \"收款方式\", famount AS \"收款金额\", fzhidan AS \"制单人\", "
        "fjingshou AS \"经手人\", fyewuyuan AS \"业务员\", fmemo AS \"备注\", FBillStatus AS \"单据状态\" "
        "FROM cqsaleshoukuan WHERE ftype = 1");
    // Any ftype other than 1, null included, prints as 支出. The word carries the direction, so the
    // amount is printed without a sign.
    out << QStringLiteral(
        "CREATE VIEW pntPiperFinance AS SELECT FItemID AS \"单据内码\", 1 AS \"序号\", fbillno AS \"单据编号\", "
        "fzbbillno AS \"自编单号\", fdate AS \"单据日期\", CASE WHEN ftype = 1 THEN '收入' ELSE '支出' END AS \"收支类型\", "
        "fstyle AS \"收支项目\", faccount AS \"账号\", ABS(famount) AS \"金额\", fzhidan AS \"制单人\", "
        "fjingshou AS \"经手人\", fmemo AS \"备注\", FBillStatus AS \"单据状态\" FROM piperfinance");
    // A blank form prints the header and parameters over an empty detail.
    out << QStringLiteral("CREATE VIEW piNullPntTable AS SELECT 0 AS \"序号\" FROM cqcompanyinfo WHERE 1 = 0");
    // FItemID is given twice, as the key and as FIndex, so the index follows the order of the ids.
    out << QStringLiteral("CREATE VIEW pntTemplate AS SELECT FItemID, FGongneng AS FGongnengID, FName AS FFileName, "
                          "FDescription, FItemID AS FIndex FROM cq_doc_template");
    return out;
}

QStringList viewNames()
{
    // Kept by hand beside viewStatements(): three names for each of the three addTriple calls,
    // then the four single views, 13 in the order they are created. A view added there needs its
    // name here at the same place.
    return {QStringLiteral("pntSaleBill"),
            QStringLiteral("pntSaleBillNoPrice"),
            QStringLiteral("pntSaleBillNoPriceNoAmount"),
            QStringLiteral("pntOrderBill"),
            QStringLiteral("pntOrderBillNoPrice"),
            QStringLiteral("pntOrderBillNoPriceNoAmount"),
            QStringLiteral("pntStockBill"),
            QStringLiteral("pntStockBillNoPrice"),
            QStringLiteral("pntStockBillNoPriceNoAmount"),
            QStringLiteral("pntSaleShouKuan"),
            QStringLiteral("pntPiperFinance"),
            QStringLiteral("piNullPntTable"),
            QStringLiteral("pntTemplate")};
}

} // namespace schema
