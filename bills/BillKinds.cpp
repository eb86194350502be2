/*
 * Builds the registry of bill kinds and answers look-ups in it. On first use registryRows walks
 * the global ::billKinds() entries and turns each into a BillKind: stock entries through
 * stockKind, the others through a function found by type id. All of these take their shared facts
 * from the entry through numbered. billKinds, billKind and stockKinds show only the kinds with
 * lines, while registeredKind, kindOfRows and kindPermission also see the one-row finance kinds.
 * Callers receive pointers into the registry, so its rows must stay where they are once built.
 */
#include "BillKinds.h"

#include "BillFields.h"
#include "PermissionCatalog.h"
#include "Permissions.h"

#include <QHash>

#include <functional>

namespace bills {

namespace {

// What a kind is comes from its entry (schema/KindFacts.cpp): table, key,
// ftype, fixed and display name, the warehouse it starts at and remembers
// under its type id, which way it moves which goods, its module and the
// window key its editor opens by.
void numbered(BillKind& k, int typeId)
{
    // Set before the look-up, so it is the one fact a kind still has when no entry is found in a
    // build without asserts.
    k.typeId = typeId;
    const BillKindDef* def = ::billKind(typeId);
    Q_ASSERT(def);
    if (!def)
        return;
    k.windowKey = def->windowKey;
    k.module = def->module.id;
    k.table = def->table;
    k.keyColumn = def->idField;
    k.ftype = def->ftype;
    k.fixedName = def->name;
    k.defaultWarehouse = def->warehouse;
    // A kind without a starting warehouse gets an empty key, and BillController then neither reads
    // nor writes a remembered one.
    k.stockMemoryKey = def->warehouse.isEmpty() ? QString() : QString::number(typeId);
    k.way = def->way;
    k.goods = def->goods;
}

QList<HeaderField> deliveryNoteHeader()
{
    using C = HeaderControl;
    return {
        {"edBillNo", "fbillno", 1, "送货单号:", C::FixedEdit, 1},
        {"edcs", "fcs", 2, "客户名称:", C::Combo, 1},
        {"edcsbianma", "fcsbianma", 0, "客户编码", C::Combo, 1},
        {"edcsaddress", "fcsaddress", 3, "客户地址:", C::Edit, 1},
        {"edcsphone", "fcsphone", 4, "联系电话:", C::Edit, 1},
        {"edcslinker", "fcslinker", 5, "联系人:", C::Edit, 1},
        {"edzbbillno", "fzbbillno", 6, "自编单号:", C::Edit, 1},
        {"edorderno", "forderno", 7, "订单号码:", C::Edit, 1},
        {"edcontractno", "fcontractno", 8, "合同号码:", C::Edit, 1},
        {"edinvoiceno", "finvoiceno", 9, "发票号码:", C::Edit, 1},
        {"eddate", "fdate", 10, "送货日期:", C::Date, 1},
        {"edstock", "fstock", 11, "出货仓库:", C::List, 1},
        {"edmemo", "fmemo", 12, "单据备注:", C::Edit, 1},
        {"eddayin", "fdayin", 13, "打印人员:", C::DisabledEdit, 1},
        {"edcsfax", "fcsfax", 14, "客户传真:", C::Edit, 2},
        {"edzhidan", "fzhidan", 15, "制单人员:", C::DisabledEdit, 2},
        {"edpaystyle", "fpaystyle", 16, "付款方式:", C::Combo, 2},
        {"edyewuyuan", "fyewuyuan", 17, "业务人员:", C::Combo, 2},
        {"edsiji", "fsiji", 18, "送货司机:", C::Combo, 2},
        {"edchepai", "fchepai", 20, "车牌:", C::Combo, 2},
        {"edaddress", "faddress", 19, "送货地址:", C::Combo, 2},
        {"edmemo2", "FMemo2", 21, "备注1:", C::Edit, 3},
        {"edmemo3", "FMemo3", 22, "备注2:", C::Edit, 3},
        {"edmemo4", "FMemo4", 23, "备注3:", C::Edit, 3},
        {"edmemo5", "FMemo5", 24, "备注4:", C::Edit, 3},
    };
}

// Starts from the defaults of BillKind and sets what the delivery note does differently; members
// not named here keep their defaults.
BillKind deliveryNote()
{
    BillKind k;
    numbered(k, DeliveryNote);
    k.lineLayout = QStringLiteral("cqsalebill");
    k.captionLayout = QStringLiteral("送货单表头文字");
    k.numberWithCustomerCode = true;
    k.newBillTitle = QStringLiteral("编辑");
    k.hasDefaultCustomer = true;
    k.foldingHeader = true;
    k.signBack = true;
    k.salesmanRight = true;
    k.copyCommands = true;
    k.layoutCommands = true;
    k.math = LineMath::Discounted;
    k.prices = PriceFrom::Sales;
    k.listTable = QStringLiteral("cqsalebill");
    // A member pointer names the setting without reading it, so the registry, though built once,
    // does not freeze the setting's value.
    k.listSwitch = &TSysParas::xsdqslzy;
    k.memoMemory = &TSysParas::REMSALEMEMO;
    // These values are positional: they follow the declared order of the members, so adding or
    // moving a member there changes what each one means.
    k.followUps = {true, true, true, true};
    // The :: matters: it reaches the global entry table. The billKind of this namespace would
    // enter registryRows again while its static list is still being built, which C++ leaves
    // undefined. The stock-out kind must have an entry, as its ftype is read straight from it. The
    // sign -1 turns a delivered 5 into -5 in stock, matching stock-out rows, which are stored
    // negative.
    k.autoStock = {DeliveryNote,
                   ::billKind(ProductStockOut)->ftype,
                   ProductStockOut,
                   QStringLiteral("销售出库"),
                   QStringLiteral("由销售送货单:"),
                   -1,
                   &TSysParas::SSHAUTO,
                   &TSysParas::SSHAUTOPRICE};
    k.header = deliveryNoteHeader();
    k.states.quotesOrders = true;
    k.states.deleteWord = QStringLiteral("销售(送货)单");
    k.finder = {QStringLiteral("销售送货单"), QStringLiteral("销售查单-送货单")};
    return k;
}

QList<HeaderField> salesOrderHeader()
{
    using C = HeaderControl;
    return {
        {"edBillNo", "fbillno", 0, "系统单号:", C::FixedEdit, 1},
        {"edcs", "fcs", 0, "客户名称:", C::Combo, 1},
        {"edaddress", "faddress", 0, "客户地址:", C::Edit, 1},
        {"edcsphone", "fcsphone", 0, "客户电话:", C::Edit, 1},
        {"edcsfax", "fcsfax", 0, "客户传真:", C::Edit, 1},
        {"edzbbillno", "fzbbillno", 0, "自编单号:", C::Edit, 1},
        {"edcontractno", "fcontractno", 0, "合同号:", C::Combo, 1},
        {"eddate", "fdate", 0, "日期:", C::Date, 1},
        {"edmemo", "fmemo", 0, "备注:", C::Edit, 1},
        {"edzhidan", "fzhidan", 0, "制单人:", C::DisabledEdit, 1},
        {"edyewuyuan", "fyewuyuan", 0, "业务员:", C::Combo, 1},
    };
}

BillKind salesOrder()
{
    BillKind k;
    numbered(k, SalesOrder);
    k.shortTotalCaptions = true;
    k.lineLayout = QStringLiteral("cqorderbill");
    k.numberWithCustomerCode = false;
    k.newBillTitle = QStringLiteral("新增");
    k.hasDefaultCustomer = true;
    k.foldingHeader = false;
    k.signBack = false;
    k.salesmanRight = true;
    k.copyCommands = false;
    k.layoutCommands = true;
    k.math = LineMath::Simple;
    k.prices = PriceFrom::Sales;
    k.productEntry = ProductEntry::KeptDiscount;
    k.listTable = QStringLiteral("cqorderbill");
    k.listSwitch = &TSysParas::xsdqslzy;
    // Makes followUpsOf add updateOwnDelivered, which recomputes the order's delivered quantities
    // after its rows were written again.
    k.followUps.ownDeliveredQty = true;
    k.header = salesOrderHeader();
    // The columns of salesOrderHeader plus FInterID, FEntryID and FBillStatus, which have no box
    // there. A new box concerns both lists.
    k.storedHeader = {QStringLiteral("FInterID"),    QStringLiteral("FEntryID"), QStringLiteral("fbillno"),
                      QStringLiteral("fzbbillno"),   QStringLiteral("FDate"),    QStringLiteral("fcs"),
                      QStringLiteral("fcontractno"), QStringLiteral("faddress"), QStringLiteral("fcsphone"),
                      QStringLiteral("fcsfax"),      QStringLiteral("fzhidan"),  QStringLiteral("fyewuyuan"),
                      QStringLiteral("FBillStatus"), QStringLiteral("fmemo")};
    k.quotedLinesFixed = true;
    k.reportConversionErrors = true;
    k.zeroFiguresShown = true;
    k.reportLookupErrors = true;
    k.states.deleteWord = QStringLiteral("销售订单");
    k.finder = {QStringLiteral("销售订单"), QStringLiteral("销售查单-订单")};
    return k;
}

QList<HeaderField> salesReturnHeader()
{
    using C = HeaderControl;
    return {
        {"edBillNo", "fbillno", 0, "系统单号:", C::FixedEdit, 1},
        {"edcs", "fcs", 0, "客户名称:", C::Combo, 1},
        {"edaddress", "faddress", 0, "客户地址:", C::Edit, 1},
        {"edcsphone", "fcsphone", 0, "客户电话:", C::Edit, 1},
        {"edcsfax", "fcsfax", 0, "客户传真:", C::Edit, 1},
        {"edzbbillno", "fzbbillno", 0, "自编单号:", C::Edit, 1},
        {"eddate", "fdate", 0, "日期:", C::Date, 1},
        {"edstock", "fstock", 0, "仓库:", C::List, 1},
        {"edmemo", "fmemo", 0, "备注:", C::Edit, 1},
        {"edzhidan", "fzhidan", 0, "制单人:", C::DisabledEdit, 1},
        {"edyewuyuan", "fyewuyuan", 0, "业务员:", C::Combo, 1},
        {"edsiji", "fsiji", 0, "司机:", C::Combo, 1},
    };
}

// A return is a delivery note with the signs turned: stored negative, shown
// positive, and its stock rows bring the goods back in.
BillKind salesReturn()
{
    BillKind k;
    numbered(k, SalesReturn);
    k.shortTotalCaptions = true;
    k.lineLayout = QStringLiteral("cqsalebill");
    k.numberWithCustomerCode = false;
    k.newBillTitle = QStringLiteral("新增");
    k.hasDefaultCustomer = true;
    k.foldingHeader = false;
    k.signBack = false;
    k.salesmanRight = true;
    k.copyCommands = false;
    k.layoutCommands = false;
    k.math = LineMath::Returned;
    k.prices = PriceFrom::Sales;
    k.productEntry = ProductEntry::FactoryPrice;
    k.listTable = QStringLiteral("cqsalebill");
    k.listSwitch = &TSysParas::xsdqslzy;
    k.memoMemory = &TSysParas::REMSALEMEMO;
    // The source figures are already negative here, so the sign -1 makes them positive: a return
    // of 3 is stored as -3 and enters stock as 3.
    k.autoStock = {SalesReturn,
                   ::billKind(ProductStockIn)->ftype,
                   ProductStockIn,
                   QStringLiteral("销售退货"),
                   QStringLiteral("由销售退货单:"),
                   -1,
                   &TSysParas::STHAUTO,
                   &TSysParas::STHAUTOPRICE};
    k.header = salesReturnHeader();
    k.storedHeader = {QStringLiteral("FInterID"), QStringLiteral("FEntryID"),    QStringLiteral("ftype"),
                      QStringLiteral("fbillno"),  QStringLiteral("fzbbillno"),   QStringLiteral("FDate"),
                      QStringLiteral("fcs"),      QStringLiteral("faddress"),    QStringLiteral("fcsphone"),
                      QStringLiteral("fcsfax"),   QStringLiteral("fzhidan"),     QStringLiteral("fyewuyuan"),
                      QStringLiteral("fmemo"),    QStringLiteral("FBillStatus"), QStringLiteral("fstock"),
                      QStringLiteral("fsiji")};
    // Quantities, weights and amounts turn, prices do not, so amount still agrees with quantity
    // times price: 3 pieces at 10 are stored as -3, 10 and -30.
    k.storedNegated = {QStringLiteral("FQTY"),         QStringLiteral("FQTY2"),   QStringLiteral("FJIANQTY"),
                       QStringLiteral("FAMOUNT"),      QStringLiteral("FWEIGHT"), QStringLiteral("FZHEKOUAMOUNT"),
                       QStringLiteral("FAMOUNTBEFORE")};
    // Adds FCQTY1 to FCQTY10, the colour quantities, which have to turn together with FQTY.
    for (int i = 1; i <= 10; ++i)
        k.storedNegated << fld::colourQty(i);
    k.reportConversionErrors = true;
    k.states.deleteWord = QStringLiteral("销售退货单");
    k.finder = {QStringLiteral("销售退货单"), QStringLiteral("销售查单-退货单")};
    return k;
}

// Shared by all stock kinds; the party decides whether there is a customer box, and the caption of
// the last field comes from the kind's entry.
QList<HeaderField> stockHeader(StockParty party, const QString& styleCaption)
{
    using C = HeaderControl;
    QList<HeaderField> h{
        {"eddepartment", "fdepartment", 1, "部门:", C::Combo, 1},
        {"edstock", "fstock", 2, "仓库:", C::List, 1},
        {"edBillNo", "fbillno", 3, "系统单号:", C::Edit, 1},
        {"eduse", "fuse", 4, "用途:", C::Combo, 1},
    };
    // The fields after this one keep their numbers either way, so without a customer the sequence
    // goes from 4 to 6.
    if (party == StockParty::Customer)
        h.append({"edcs", "fcs", 5, "客户:", C::Combo, 1});
    h.append({"edmemo", "fmemo", 6, "备注:", C::Edit, 1});
    h.append({"edzbbillno", "fzbbillno", 7, "自编单号:", C::Edit, 1});
    h.append({"eddate", "fdate", 8, "日期:", C::Date, 1});
    // The bottom bar's fields: the editor moves them under the grid.
    h.append({"edzhidan", "fzhidan", 9, "制单人:", C::DisabledEdit, 1});
    h.append({"edjingshou", "fjingshou", 10, "经手人:", C::Combo, 1});
    h.append({"cbstyle", "FStyle", 11, styleCaption, C::List, 1});
    return h;
}

// The header columns a stock bill's rows repeat, the customer's only where
// the kind has the box.
QStringList stockStoredHeader(StockParty party)
{
    // The order and the party test mirror what stockKind needs: the fcs column appears here
    // exactly when stockHeader makes its box, so both must be called with the same party.
    QStringList h{QStringLiteral("FInterID"), QStringLiteral("FEntryID"), QStringLiteral("ftype")};
    if (party == StockParty::Customer)
        h << QStringLiteral("fcs");
    h << QStringLiteral("fbillno") << QStringLiteral("fzbbillno") << QStringLiteral("FDate")
      << QStringLiteral("fdepartment") << QStringLiteral("fstock") << QStringLiteral("fzhidan")
      << QStringLiteral("fjingshou") << QStringLiteral("fmemo") << QStringLiteral("FBillStatus")
      << QStringLiteral("FStyle") << QStringLiteral("fuse");
    return h;
}

} // namespace

// What every stock kind is, and what its entry chooses: rows of one table
// told apart by ftype, numbers unique over the whole table, made by hand or
// by another bill's save; stock-out figures stored negative.
BillKind stockKind(const BillKindDef& def)
{
    Q_ASSERT(def.stock);
    // If an entry without stock choices gets past the assert in a release build, default choices
    // are used instead of reading an empty optional.
    const StockChoices row = def.stock.value_or(StockChoices{});
    BillKind k;
    // Has to run before the lines below that use fixedName or stockSign, since it supplies the
    // name and the way the goods move.
    numbered(k, def.typeId);
    k.lineLayout = row.lineLayout;
    k.shortTotalCaptions = true;
    k.newBillTitle = QStringLiteral("新增");
    k.layoutCommands = true;
    k.math = LineMath::Stock;
    k.prices = PriceFrom::Cost;
    // Only kinds priced as purchases get this pair: the setting that switches the price look-up
    // and the product field it reads. The others keep the default of stockPrices.
    if (row.pricing == StockPricing::Purchase)
        k.stockPrices = {&BillSettings::AutoGetJH, &ProductRow::procurePrice};
    k.listTable = kStockTable;
    k.listSwitch = row.listSwitch;
    k.header = stockHeader(row.party, row.styleCaption);
    k.storedHeader = stockStoredHeader(row.party);
    // The customer column exists only with this party, so there is nothing to carry into a new
    // bill otherwise.
    if (row.party == StockParty::Customer)
        k.keptOnNew = {QStringLiteral("fcs")};
    k.reportConversionErrors = true;
    k.zeroFiguresShown = true;
    k.requiredColumn = QStringLiteral("fstock");
    k.requiredText = QStringLiteral("必须选择【仓库】！");
    k.requiredFocus = row.requiredFocus;
    // Follows from the way set by numbered: a stock-out of 5 is stored as -5, a stock-in of 5 as
    // 5.
    k.storedSign = k.stockSign();
    k.stockStyles = row.styles;
    k.importsDeliveryLines = row.imports == StockImport::DeliveryLines;
    // One choice feeds two flags: this one makes followUpsOf add the step that updates the shipped
    // delivery notes after a save, the next serves the state changes. They are set from the same
    // test so that they cannot disagree.
    k.followUps.shippedQty = row.ships == StockShips::DeliveryNotes;
    k.states.shipsSales = row.ships == StockShips::DeliveryNotes;
    k.states.deleteWord = k.fixedName;
    k.states.partyColumn = QStringLiteral("fstock");
    k.states.goneText = QStringLiteral("单据不存在，可能已被删除。");
    k.states.automaticLocked = true;
    k.states.byKindRows = true;
    // An audited or signed-back bill is refused before the delete right is asked.
    k.finder = {k.fixedName, QStringLiteral("仓存查单-") + k.fixedName, true};
    if (row.print == StockPrint::StoredRows)
        k.printDetailTable = kStockTable;
    return k;
}

namespace {

QList<HeaderField> procureHeader()
{
    using C = HeaderControl;
    return {
        {"edcs", "fcs", 1, "供方名称:", C::Combo, 1},
        {"edBillNo", "fbillno", 2, "系统单号:", C::Edit, 1},
        {"edzbbillno", "fzbbillno", 3, "自编单号:", C::Edit, 1},
        {"edstock", "fstock", 4, "仓库:", C::List, 1},
        {"eddate", "FDate", 5, "日期:", C::Date, 1},
        {"edInvoiceno", "finvoiceno", 6, "发票号:", C::Edit, 1},
        {"edcheck", "fcheck", 7, "检验结果:", C::Edit, 1},
        {"edmemo", "fmemo", 8, "备注:", C::Edit, 1},
        {"edzhidan", "fzhidan", 9, "制单人:", C::DisabledEdit, 1},
        {"edjingshou", "fjingshou", 10, "经手人:", C::Combo, 1},
        {"edyewuyuan", "fyewuyuan", 11, "业务员:", C::Combo, 1},
    };
}

// Purchase stock-in (112): cqcgbill rows of ftype 1 beside the returns
// (ftype 2); its save can write the purchase price back to the product and
// books the lines into material stock (kind 11 rows, CRKAUTO).
BillKind procureIn()
{
    BillKind k;
    numbered(k, ProcureIn);
    k.lineLayout = QStringLiteral("cqcgbill");
    k.numberWithCustomerCode = false;
    k.newBillTitle = QStringLiteral("新增");
    k.hasDefaultCustomer = false;
    k.foldingHeader = false;
    k.signBack = false;
    k.copyCommands = false;
    k.layoutCommands = true;
    k.math = LineMath::Purchase;
    k.prices = PriceFrom::Purchase;
    k.listTable = QStringLiteral("cqcgbill");
    k.listSwitch = &TSysParas::cgdqslzy;
    k.followUps.purchasePrice = true;
    // The sign is 1 because purchases are stored positive and stock-in rows are too: 5 bought
    // enter material stock as 5. As in deliveryNote, the :: avoids entering the registry while it
    // is being built.
    k.autoStock = {ProcureIn,
                   ::billKind(MaterialStockIn)->ftype,
                   MaterialStockIn,
                   QStringLiteral("采购进库"),
                   QStringLiteral("由采购进库单:"),
                   1,
                   &TSysParas::CRKAUTO,
                   &TSysParas::CRKAUTOPRICE};
    k.header = procureHeader();
    k.storedHeader = {QStringLiteral("FInterID"),   QStringLiteral("FEntryID"),  QStringLiteral("ftype"),
                      QStringLiteral("fbillno"),    QStringLiteral("fzbbillno"), QStringLiteral("fcheck"),
                      QStringLiteral("finvoiceno"), QStringLiteral("FDate"),     QStringLiteral("fcs"),
                      QStringLiteral("fstock"),     QStringLiteral("fzhidan"),   QStringLiteral("fjingshou"),
                      QStringLiteral("fyewuyuan"),  QStringLiteral("fmemo"),     QStringLiteral("FBillStatus")};
    k.reportConversionErrors = true;
    k.requiredColumn = QStringLiteral("fcs");
    k.requiredText = QStringLiteral("必须选择【供方名称】！");
    // The supplier is the main required column; the warehouse is demanded as well, with its own
    // text, because the stock rows need a place to go.
    k.alsoRequired = {{QStringLiteral("fstock"), QStringLiteral("必须选择【仓库】！")}};
    k.partyType = QStringLiteral("供应商");
    k.keptOnNew = {QStringLiteral("fstock"), QStringLiteral("fyewuyuan")};
    k.states.deleteWord = QStringLiteral("采购入库单");
    k.states.goneText = QStringLiteral("单据不存在，可能已被删除。");
    k.finder = {QStringLiteral("采购入库单"), QStringLiteral("采购查单-采购入库单")};
    return k;
}

// Purchase return (114): the stock-in bill's table, layout and header with
// its figures stored negative and shown positive; its save books the goods
// out of material stock (kind 12 rows, CTHAUTO) with the stored signs, and
// never touches the products' purchase prices.
BillKind procureReturn()
{
    // Takes over everything from the stock-in bill, header and required columns included, so what
    // follows must name each difference.
    BillKind k = procureIn();
    // Replaces the type id and all facts taken from the entry, among them ftype, names, way and
    // module; without it the return would pass for a stock-in bill.
    numbered(k, ProcureReturn);
    k.shortTotalCaptions = true;
    k.followUps.purchasePrice = false;
    // The sign stays 1 since the figures are stored negative already: a return of 4 is stored as
    // -4 and goes into material stock as -4, which takes the goods out.
    k.autoStock = {ProcureReturn,
                   ::billKind(MaterialStockOut)->ftype,
                   MaterialStockOut,
                   QStringLiteral("采购退货"),
                   QStringLiteral("由采购退货单:"),
                   1,
                   &TSysParas::CTHAUTO,
                   &TSysParas::CTHAUTOPRICE};
    // Must follow the second call of numbered; taken earlier, it would be the sign of the stock-in
    // bill.
    k.storedSign = k.stockSign();
    k.states.deleteWord = QStringLiteral("采购退货单");
    k.finder = {QStringLiteral("采购退货单"), QStringLiteral("采购查单-采购退货单")};
    return k;
}

// A one-row finance bill (FinanceEditor): no lines, no automatic rows; the
// editor's own texts live in finance/FinanceKinds.
BillKind oneRowKind(int typeId, const char* party)
{
    BillKind k;
    numbered(k, typeId);
    // Keeps the kind out of billKinds, billKind and stockKinds; registeredKind and kindOfRows
    // still find it.
    k.lines = false;
    // The recent list's grid layout.
    k.lineLayout = k.table;
    k.states.deleteWord = k.fixedName;
    k.states.partyColumn = QString::fromLatin1(party);
    k.finder.caption = k.fixedName;
    return k;
}

// Payments have no print view: their row is the print data.
BillKind supplierPayment()
{
    BillKind k = oneRowKind(SupplierPaymentBill, "fcs");
    k.printsOwnRow = true;
    return k;
}

} // namespace

namespace {

QList<BillKind>& registryRows()
{
    // The function runs once, at the first call, and the list then lives until the program ends.
    // Nothing called from it may ask this registry for a kind.
    static QList<BillKind> kinds = [] {
        // The kinds whose editors differ, each by its own function; every
        // stock kind is made from its entry alone.
        const QHash<int, std::function<BillKind()>> own{
            {SalesOrder, salesOrder},
            {DeliveryNote, deliveryNote},
            {SaleReceiptBill, [] { return oneRowKind(SaleReceiptBill, "fcs"); }},
            {SalesReturn, salesReturn},
            {ProcureIn, procureIn},
            {SupplierPaymentBill, supplierPayment},
            {ProcureReturn, procureReturn},
            {IncomeBill, [] { return oneRowKind(IncomeBill, "faccount"); }},
            {ExpenseBill, [] { return oneRowKind(ExpenseBill, "faccount"); }},
        };
        QList<BillKind> k;
        for (const BillKindDef& def : ::billKinds()) {
            // A new entry that is not a stock kind needs a function in the table above. Without
            // asserts, an entry with neither is passed over and its type id stays unknown to the
            // registry.
            Q_ASSERT(def.stock || own.contains(def.typeId));
            // The stock test comes first, so an entry with stock choices is built by stockKind
            // even if the table above also names its id.
            if (def.stock)
                k << stockKind(def);
            else if (own.contains(def.typeId))
                k << own.value(def.typeId)();
        }
        // A test's kinds are appended in place: the rows handed out so far
        // stay where they are.
        k.reserve(64);
        return k;
    }();
    return kinds;
}

// The line kinds' view, rebuilt when a test's kind joins the registry.
LineKinds& lineKindsView()
{
    // Starts empty and is filled by viewLineKinds, so readers go through billKinds, which sees to
    // that first.
    static LineKinds kinds{{}};
    return kinds;
}

void viewLineKinds()
{
    // Collects pointers, not copies, which stay good only while the registry list does not
    // reallocate.
    QList<const BillKind*> lines;
    for (const BillKind& k : registryRows())
        if (k.lines)
            lines.append(&k);
    // Assigns into the same object, so a reference got earlier from billKinds shows the new
    // content.
    lineKindsView() = LineKinds(std::move(lines));
}

} // namespace

const QList<BillKind>& kindRegistry()
{
    return registryRows();
}

// A plain search by id that includes the one-row kinds; an unknown id gives nullptr, which callers
// have to test.
const BillKind* registeredKind(int typeId)
{
    for (const BillKind& k : kindRegistry())
        if (k.typeId == typeId)
            return &k;
    return nullptr;
}

const BillKind* kindOfRows(const QString& table, int ftype)
{
    // The first match in registry order wins, and a kind with ftype 0 takes rows of its table
    // whatever their ftype. For cqcgbill with ftype 2 the stock-in kind (ftype 1) is passed over
    // and the purchase return is found.
    for (const BillKind& k : kindRegistry())
        if (k.table.compare(table, Qt::CaseInsensitive) == 0 && (k.ftype == 0 || k.ftype == ftype))
            return &k;
    return nullptr;
}

qint32 kindPermission(int typeId, int action)
{
    const BillKind* k = registeredKind(typeId);
    // An unknown kind falls back to AdminOnly, so a wrong type id narrows access instead of
    // opening it.
    return k ? permissionOf(k->module, action) : AdminOnly;
}

const LineKinds& billKinds()
{
    // The static serves only to run viewLineKinds once, before the first reader sees the view; its
    // value is never used.
    static const bool viewed = [] {
        viewLineKinds();
        return true;
    }();
    Q_UNUSED(viewed);
    return lineKindsView();
}

void testing::addStockKind(const BillKindDef& entry)
{
    // The id must be new both to this registry and to the global entries, since look-ups by id
    // return the first match.
    Q_ASSERT(!registeredKind(entry.typeId) && !::billKind(entry.typeId));
    Q_ASSERT(entry.typeId >= TestKindsFrom && entry.module.id >= TestModulesFrom);
    // There must be room left of the reserved 64 rows: an append beyond the capacity would move
    // the list and leave the pointers already handed out dangling.
    Q_ASSERT(registryRows().size() < registryRows().capacity());
    // Builds registry and view before the entry joins the global ones. Without asserts nothing
    // above has done so, and a registry first built after addKind could pick the entry up itself
    // and then receive it a second time from the append.
    billKinds();
    kindtesting::addKind(entry);
    registryRows().append(stockKind(entry));
    // The view holds pointers gathered earlier and would not show the appended kind without being
    // rebuilt.
    viewLineKinds();
}

const BillKind* billKind(int typeId)
{
    const BillKind* k = registeredKind(typeId);
    // A one-row finance kind gives nullptr here just as an unknown id does; use registeredKind
    // where both must be told apart.
    return k && k->lines ? k : nullptr;
}

QList<const BillKind*> stockKinds()
{
    QList<const BillKind*> kinds;
    // Membership is decided by the table, not by a flag, and the pointers refer to the registry's
    // own rows.
    for (const BillKind& k : billKinds())
        if (k.table.compare(kStockTable, Qt::CaseInsensitive) == 0)
            kinds << &k;
    return kinds;
}

} // namespace bills

namespace bills::fld {

// The number is put in as given, without a range check: 3 gives FGUIGE3, and 0 would give a name
// that no constant has. The three functions below work the same way.
QString guigePart(int i)
{
    return QStringLiteral("FGUIGE%1").arg(i);
}
QString colourQty(int i)
{
    return QStringLiteral("FCQTY%1").arg(i);
}
QString derivedQty(int i)
{
    return QStringLiteral("FTDQTY%1").arg(i);
}
QString linkProperty(int i)
{
    return QStringLiteral("FLINKPROPERTY%1").arg(i);
}

} // namespace bills::fld
