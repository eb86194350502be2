/*
 * Turns compact column strings into the finder and statement grid layouts, and separately lists
 * the grid rows that the upgrade adds. build() reads one ListText item by item, asks zeroWidthAt()
 * about each position and returns a SeedLayout. layoutRows() builds the list on its first call and
 * keeps it; seedLayouts(), seedLayout() and layouttesting::addLayout() work on that one list. The
 * order of the items in a string becomes the column numbering, so moving an item means checking
 * the zero-width ranges beside it too. buildGridRows() fills a second static list, read through
 * upgradeGridRows().
 */
#include "SeedLayouts.h"

#include "BillParas.h"

// The column lists of the finder and statement layouts: "field=caption"
// items separated by ";", position n (from 1) being the column's FColID and
// findex; `zero` names the positions of width 0 (the others are 64 wide).

namespace {

// Holds no layout name, because one text can serve several layouts: kProcure is used for both the
// purchase and the return finder, and kStock for every stock kind.
struct ListText {
    // Single positions and inclusive ranges, separated by commas. In kOrder "1, 9-10, 20-37" gives
    // width 0 to the id, to fcolor and fpack, and to everything from FJIANQTY (20) to FCQTY10
    // (37).
    const char* zero;
    // Written as adjacent literals that the compiler joins, so each piece except the last must end
    // with ";" or its last item would merge with the first item of the next piece.
    const char* columns;
};

// 销售查单-送货单
const ListText kSaleBill = {
    "1, 33-84",
    "FInterID=ID; fbillno=单号; FBillStatus=状态; Fdate=送货日期; fcs=客户名称; fname=产品描述; fxinghao=产品名称; fguige=规格; "
    "fqty=送货数量; fprice=单价; funit=单位; famount=金额; fweight=重量; flirun=利润; FOrderQty=订单数量; FOrderOutQty=累计送货量; "
    "FTDQty1=推导性数量1; FTDQty2=推导性数量2; FTDQty3=推导性数量3; FTDQty4=推导性数量4; fdescription=表格备注; faddress=送货地址; fsiji=送货司机; fchepai=车牌号码; "
    "forderno=订单号码; fcontractno=合同号码; finvoiceno=发票号码; fzbbillno=自编单号; fzhidan=制单人; fyewuyuan=业务员; fmemo=单据备注; fzhidantime=制单时间; "
    "fmemo2=单据备注2; fmemo3=单据备注3; fmemo4=单据备注4; fmemo5=单据备注5; fmemo6=单据备注6; fmemo7=单据备注7; fmemo8=单据备注8; fmemo9=单据备注9; "
    "fdescription2=表格备注2; fdescription3=表格备注3; fdescription4=表格备注4; fdescription5=表格备注5; fdescription6=表格备注6; fdescription7=表格备注7; fdescription8=表格备注8; fdescription9=表格备注9; "
    "FLinkProperty1=关联属性1; FLinkProperty2=关联属性2; FLinkProperty3=关联属性3; FLinkProperty4=关联属性4; FLinkProperty5=关联属性5; fcsbianma=客户编码; fcsaddress=客户地址; fcsphone=客户电话; "
    "fcsfax=客户传真; fcslinker=客户联系人; FJIANQTY=件数; FBIANMA=产品编码; FZhekou=折扣; FZhekouAmount=折扣额; FAmountBefore=折前金额; fdayin=打印人; "
    "fdayintime=打印时间; FSTOCK=仓库; FPACK=包装; FCOLOR=颜色; FCQTY1=颜色1; FCQTY2=颜色2; FCQTY3=颜色3; FCQTY4=颜色4; "
    "FCQTY5=颜色5; FCQTY6=颜色6; FCQTY7=颜色7; FCQTY8=颜色8; FCQTY9=颜色9; FCQTY10=颜色10; fguige1=规格1; fguige2=规格2; "
    "fguige3=规格3; fguige4=规格4; fguige5=规格5; fshuilv=税率"};

// 销售查单-送货单2
const ListText kSaleBill2 = {
    "1, 25-39",
    "FInterID=ID; fbillno=单号; FBillStatus=状态; Fdate=日期; fcs=客户名称; fqty=送货数量; famount=金额; fweight=重量; "
    "FOrderQty=订单数量; FOrderOutQty=累计送货量; FTDQty1=推导性数量1; FTDQty2=推导性数量2; FTDQty3=推导性数量3; FTDQty4=推导性数量4; faddress=送货地址; fsiji=送货司机; "
    "fchepai=车牌号码; forderno=订单号码; fcontractno=合同号码; finvoiceno=发票号码; fzbbillno=自编单号; fzhidan=制单人; fyewuyuan=业务员; fmemo=单据备注; "
    "fmemo2=单据备注2; fmemo3=单据备注3; fmemo4=单据备注4; fmemo5=单据备注5; fmemo6=单据备注6; fmemo7=单据备注7; fmemo8=单据备注8; fmemo9=单据备注9; "
    "fzhidantime=制单时间; fcsbianma=客户编号; fcsaddress=客户地址; fcsphone=客户电话; fcsfax=客户传真; fcslinker=客户联系人; FJIANQTY=件数"};

// 销售查单-退货单
const ListText kSaleReturn = {
    "1, 9-10, 20-22",
    "FInterID=ID; fbillno=单号; FBillStatus=状态; Fdate=日期; fcs=客户名称; fname=产品描述; fxinghao=产品名称; fguige=规格; "
    "fcolor=颜色; fpack=包装; fqty=数量; fprice=单价; funit=单位; famount=金额; fdescription=表格备注; fzhidan=制单人; "
    "fyewuyuan=业务员; fzbbillno=自编单号; fmemo=单据备注; FJIANQTY=件数; FBIANMA=产品编码; FCSBIANMA=客户编码"};

// 销售查单-退货单2
const ListText kSaleReturn2 = {
    "1",
    "FInterID=ID; fbillno=单号; FBillStatus=状态; Fdate=日期; fcs=客户名称; fqty=数量; famount=金额; fzhidan=制单人; "
    "fyewuyuan=业务员; fzbbillno=自编单号; fmemo=单据备注"};

// 销售查单-订单
const ListText kOrder = {
    "1, 9-10, 20-37",
    "FInterID=ID; fbillno=单号; FBillStatus=状态; Fdate=日期; fcs=客户名称; fname=产品描述; fxinghao=产品名称; fguige=规格; "
    "fcolor=颜色; fpack=包装; fqty=数量; fprice=单价; funit=单位; famount=金额; fdescription=表格备注; fzhidan=制单人; "
    "fyewuyuan=业务员; fzbbillno=自编单号; fmemo=单据备注; FJIANQTY=件数; FOUTQTY=已送货数量; FNOOUTQTY=未送货数量; FBIANMA=产品编码; FDescription2=表格备注2; "
    "FDescription3=表格备注3; FDescription4=表格备注4; FDescription5=表格备注5; FCQTY1=颜色1; FCQTY2=颜色2; FCQTY3=颜色3; FCQTY4=颜色4; FCQTY5=颜色5; "
    "FCQTY6=颜色6; FCQTY7=颜色7; FCQTY8=颜色8; FCQTY9=颜色9; FCQTY10=颜色10"};

// 销售查单-订单2
const ListText kOrder2 = {
    "1, 12-14",
    "FInterID=ID; fbillno=单号; FBillStatus=状态; Fdate=日期; fcs=客户名称; fqty=数量; famount=金额; fzhidan=制单人; "
    "fyewuyuan=业务员; fzbbillno=自编单号; fmemo=单据备注; FOUTQTY=已送货数量; FNOOUTQTY=未送货数量; FJIANQTY=件数"};

// cqsaleshoukuan: the receipt lists; the id first and the amount seventh,
// where the lists read them.
const ListText kSaleReceipts = {
    "1",
    "FInterID=ID; fbillno=单号; fdate=收款日期; fcs=客户名称; faccount=收款帐户; fstyle=收款方式; famount=收款金额; "
    "FBillStatus=状态; foutstockno=送货单号; fcontractno=合同号; FInvoiceNo=发票号; fyewuyuan=业务员; fjingshou=经手人; "
    "fzhidan=制单人; fmemo=备注"};

// cqcgfukuan: the payment lists; the id first and the amount eighth.
const ListText kSupplierPayments = {
    "1",
    "FInterID=ID; fbillno=单号; fdate=付款日期; fcs=供方名称; faccount=付款帐户; fstyle=付款方式; FBillStatus=状态; "
    "famount=付款金额; finstockno=采购单号; FInvoiceNo=发票号; fyewuyuan=业务员; fjingshou=经手人; fzhidan=制单人; fmemo=备注"};

// piperfinance: the income and expense voucher lists; the id first and the amount sixth.
const ListText kVouchers = {
    "1", "FItemID=ID; fbillno=单号; fdate=日期; fstyle=收支项目; faccount=银行账号; famount=金额; FBillStatus=状态; "
         "fjingshou=经手人; fzhidan=制单人; fzbbillno=自编单号; fmemo=备注"};

// 仓存查单-<the stock kind's name>, one per stock kind
const ListText kStock = {
    "1, 11-12, 24-25",
    "FInterID=ID; fbillno=单号; FBillStatus=状态; Fdate=日期; fstock=仓库; fdepartment=部门; fuse=用途; fname=产品描述; "
    "fxinghao=产品名称; fguige=规格; fcolor=颜色; fpack=包装; fqty=数量; fprice=单价; funit=单位; famount=金额; "
    "FBatchNo=批号; FStockPlace=仓位; fdescription=表格备注; fzhidan=制单人; fjingshou=经手人; fzbbillno=自编单号; fmemo=单据备注; FBIANMA=产品编码; "
    "FJIANQTY=件数"};

// 仓存查单-<the stock kind's name>2
const ListText kStock2 = {
    "1",
    "FInterID=ID; fbillno=单号; FBillStatus=状态; Fdate=日期; fstock=仓库; fdepartment=部门; fuse=用途; fqty=数量; "
    "famount=金额; fzhidan=制单人; fjingshou=经手人; fzbbillno=自编单号; fmemo=单据备注"};

// 采购查单-采购入库单, 采购查单-采购退货单
const ListText kProcure = {
    "1, 20-21",
    "FInterID=ID; fbillno=单号; FBillStatus=状态; Fdate=日期; fcs=供方名称; fname=材料名称; fxinghao=型号; fguige=规格; "
    "fqty=数量; fprice=单价; funit=单位; famount=金额; fweight=重量; fdescription=表格备注; finvoiceno=发票号码; fzbbillno=自编单号; "
    "fzhidan=制单人; fyewuyuan=业务员; fmemo=单据备注; FBIANMA=产品编码; FJIANQTY=件数"};

// 采购查单-采购入库单2, 采购查单-采购退货单2
const ListText kProcure2 = {
    "1",
    "FInterID=ID; fbillno=单号; FBillStatus=状态; Fdate=日期; fcs=供方名称; fqty=数量; famount=金额; fweight=重量; "
    "finvoiceno=发票号码; fzbbillno=自编单号; fzhidan=制单人; fyewuyuan=业务员; fmemo=单据备注"};

// 销售对账单
const ListText kStatement = {
    "1, 33-72",
    "FInterID=ID; fbillno=系统单号; FBillStatus=状态; Fdate=送货日期; fcs=客户名称; fname=产品描述; fxinghao=产品名称; fguige=规格; "
    "fqty=送货数量; fprice=单价; funit=单位; famount=金额; fweight=重量; fsalesyle=送/退; FOrderQty=订单数量; FOrderOutQty=累计送货量; "
    "FTDQty1=推导性数量1; FTDQty2=推导性数量2; FTDQty3=推导性数量3; FTDQty4=推导性数量4; fdescription=表格备注; faddress=送货地址; fsiji=送货司机; fchepai=车牌号码; "
    "forderno=订单号码; fcontractno=合同号码; finvoiceno=发票号码; fzbbillno=自编单号; fzhidan=制单人; fyewuyuan=业务员; fmemo=单据备注; fzhidantime=制单时间; "
    "fmemo2=单据备注2; fmemo3=单据备注3; fmemo4=单据备注4; fmemo5=单据备注5; fmemo6=单据备注6; fmemo7=单据备注7; fmemo8=单据备注8; fmemo9=单据备注9; "
    "fdescription2=表格备注2; fdescription3=表格备注3; fdescription4=表格备注4; fdescription5=表格备注5; fdescription6=表格备注6; fdescription7=表格备注7; fdescription8=表格备注8; fdescription9=表格备注9; "
    "FLinkProperty1=关联属性1; FLinkProperty2=关联属性2; FLinkProperty3=关联属性3; FLinkProperty4=关联属性4; FLinkProperty5=关联属性5; fcsbianma=客户编码; fcsaddress=客户地址; fcsphone=客户电话; "
    "fcsfax=客户传真; fcslinker=客户联系人; ftype=BILLTYPE; FJIANQTY=件数; FBIANMA=产品编码; FZhekou=折扣; FZhekouAmount=折扣额; FAmountBefore=折前金额; "
    "fdayin=打印人; fdayintime=打印时间; fguige1=规格1; fguige2=规格2; fguige3=规格3; fguige4=规格4; fguige5=规格5; fshuilv=税率"};
// Parses the range text again for each column; the lists are short and are built once, so nothing
// is cached. An empty text has no parts and gives false for every position.
bool zeroWidthAt(const QString& ranges, int position)
{
    for (const QString& part : ranges.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        // A lone number splits into one element, so first() and last() are the same: "1" becomes
        // 1..1 and "33-84" becomes 33..84. Text that is not a number converts to 0, which matches
        // no column by itself because positions start at 1.
        const int from = ends.first().toInt();
        const int to = ends.last().toInt();
        if (position >= from && position <= to)
            return true;
    }
    return false;
}

// Copies the name and all texts into QStrings, so the caller's char buffers need to live only
// until the call returns.
SeedLayout build(const char* name, const ListText& list)
{
    SeedLayout l;
    l.name = QString::fromUtf8(name);
    const QString zero = QString::fromUtf8(list.zero);
    int position = 0;
    // Empty items are skipped before the position is counted, so a ";" that ends the text adds no
    // column and no gap in the numbering.
    for (const QString& item : QString::fromUtf8(list.columns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        ++position;
        // The trims remove the blank that follows each ";" in the lists. For kSaleBill the second
        // item " fbillno=单号" becomes field fbillno, caption 单号, width 64, while item 33, fmemo2,
        // falls in "33-84" and gets width 0.
        l.columns.append({item.left(eq).trimmed(), item.mid(eq + 1).trimmed(), zeroWidthAt(zero, position) ? 0 : 64});
    }
    return l;
}

} // namespace

namespace {

// Returns the list itself and not a copy, and it can be changed through the reference: addLayout()
// relies on this so that its layout appears in every later walk and lookup.
QList<SeedLayout>& layoutRows()
{
    // A function-local static is filled on the first call, so billKinds() is not called while the
    // program's global objects are still being set up.
    static QList<SeedLayout> layouts = [] {
        QList<SeedLayout> l = {
            build("销售查单-送货单", kSaleBill),    build("销售查单-送货单2", kSaleBill2),
            build("销售查单-退货单", kSaleReturn),  build("销售查单-退货单2", kSaleReturn2),
            build("销售查单-订单", kOrder),         build("销售查单-订单2", kOrder2),
            build("采购查单-采购入库单", kProcure), build("采购查单-采购入库单2", kProcure2),
            build("采购查单-采购退货单", kProcure), build("采购查单-采购退货单2", kProcure2),
            build("销售对账单", kStatement),        build("cqsaleshoukuan", kSaleReceipts),
            build("cqcgfukuan", kSupplierPayments), build("piperfinance", kVouchers),
        };
        // Every stock kind's finder lists the stock lines under its own name
        // (bills/BillKinds: "仓存查单-" + its name): its numbering row brings
        // them.
        for (const BillKindDef& k : billKinds()) {
            // Only kinds whose table is kStockTable get a finder here; sale, order and purchase
            // layouts are named one by one above.
            if (k.table.compare(kStockTable, Qt::CaseInsensitive) != 0)
                continue;
            const QByteArray name = (QStringLiteral("仓存查单-") + k.name).toUtf8();
            // Two layouts per kind: the line finder under the plain name and the bill finder under
            // the same name with "2" added. The joined name is a temporary that lives to the end
            // of this statement, long enough because build() copies it.
            l << build(name.constData(), kStock) << build((name + "2").constData(), kStock2);
        }
        return l;
    }();
    return layouts;
}

} // namespace

// Gives the callers a read-only view in seeding order. Later additions show up through the same
// reference, so the list should not be extended while someone is looping over it.
const QList<SeedLayout>& seedLayouts()
{
    return layoutRows();
}

void layouttesting::addLayout(const SeedLayout& l)
{
    // Names must be unique because seedLayout() returns the first match, so a second layout of the
    // same name could not be found by name. The check exists only in builds with assertions on.
    Q_ASSERT(!seedLayout(l.name));
    layoutRows().append(l);
}

// Searches from the front for an exact name, letter case included, and returns null when there is
// none. The pointer leads into the shared list, so do not keep it across addLayout(), which may
// move the elements.
const SeedLayout* seedLayout(const QString& name)
{
    for (const SeedLayout& l : seedLayouts()) {
        if (l.name == name)
            return &l;
    }
    return nullptr;
}

namespace {

// Lists the rows in ascending step order. Column numbers are given by hand, so a new row needs a
// number that its layout does not use yet in this list or in the layout's own columns.
QList<UpgradeGridRow> buildGridRows()
{
    QList<UpgradeGridRow> rows;
    const auto add = [&](int step, const char* layout, const QString& field, const QString& caption, int colId,
                         const char* editor = "") {
        rows.append({step, QString::fromUtf8(layout), field, caption, colId, QString::fromUtf8(editor)});
    };
    // field1..fieldN at colId from, from+1, ...
    const auto range = [&](int step, const char* layout, const char* field, const char* caption, int first, int last,
                           int from, const char* editor = "") {
        // Both ends are included, and the column number moves with i from `from`, not from i
        // itself. For FDescription 2 to 5 starting at 42 it gives FDescription2 at 42,
        // FDescription3 at 43 and so on to FDescription5 at 45.
        for (int i = first; i <= last; ++i)
            add(step, layout, QString::fromUtf8(field) + QString::number(i),
                QString::fromUtf8(caption) + QString::number(i), from + i - first, editor);
    };
    const QString jian = QStringLiteral("FJIANQTY");
    const QString jianCaption = QStringLiteral("件数");

    // Takes columns 45 to 49 of "cqsalebill", FLinkProperty1 to FLinkProperty5.
    range(4, "cqsalebill", "FLinkProperty", "关联属性", 1, 5, 45);
    range(6, "cqorderbill", "FLinkProperty", "关联属性", 1, 5, 37);
    range(6, "cqorderbill", "FDescription", "表格备注", 2, 5, 42);
    range(6, "cqstockbill", "FLinkProperty", "关联属性", 1, 5, 32);
    range(6, "cqstockbill", "FDescription", "表格备注", 2, 5, 40);
    add(6, "cqsalebill", jian, jianCaption, 60, "edFloat");
    // Fits between the neighbouring ranges of "cqorderbill": FLinkProperty uses 37-41,
    // FDescription 42-45, this row 46, and the FTDQty rows of step 14 use 47-50.
    add(6, "cqorderbill", jian, jianCaption, 46, "edFloat");
    add(12, "cqstockbill", jian, jianCaption, 44);
    add(12, "cqstockbillYCL", jian, jianCaption, 40);
    add(12, "cqcgbill", jian, jianCaption, 38);
    add(12, "QUERYSTOCK", jian, jianCaption, 23);
    range(14, "cqorderbill", "FTDQty", "推导性数量", 1, 4, 47, "edFloat");
    // The one layout here that is also in seedLayouts(). Its list kOrder ends at position 37, so
    // these four rows take 38 to 41 and do not collide with it. Adding a column to kOrder would
    // take number 38 and clash.
    range(14, "销售查单-订单", "FTDQty", "推导性数量", 1, 4, 38);
    return rows;
}

} // namespace

// Built once and then constant. seed::holdsOnlyUpgradeRows() reads it to tell rows of the upgrade
// from a layout's own, so a row missing here would make a layout look customised.
const QList<UpgradeGridRow>& upgradeGridRows()
{
    static const QList<UpgradeGridRow> rows = buildGridRows();
    return rows;
}
