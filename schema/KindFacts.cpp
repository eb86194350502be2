/*
 * Builds the list of thirteen bill kinds from five family functions, which the last function joins
 * and sorts by type id. An entry gives a kind's table, number prefix, module and window and, where
 * goods move, the warehouse and direction. Several kinds share a table, so it takes table and
 * ftype together to tell one from another. Nothing is cached here: each call builds a fresh list.
 * The entries use designated initializers, which C++ accepts only in the order in which
 * BillKindDef declares its members.
 */
#include "KindFacts.h"

#include "PermissionCatalog.h"

#include <algorithm>

// Every bill kind, one entry each, by family: what a kind is (numbering
// row, module, window key) and, for a stock kind, each choice that sets it
// apart. A kind named by code has its type id in `kindid`; everything else
// about it is read from here (bills/README.md, "To add a bill kind"). The
// entries' short names stay in a namespace of this file.
namespace kindentries {

using W = StockWay;
using G = Goods;
using P = StockParty;
using I = StockImport;
using S = StockShips;
using R = StockPricing;
using Print = StockPrint;
using T = TSysParas;

// The actions of a bill kind's module, and of a sales bill's (the
// salesman box).
QList<int> bill()
{
    using namespace right;
    // Shared by the four stock-editor kinds, both money kinds, the purchase return and the
    // supplier payment, so an action added here reaches all eight. DeliveryNote and ProcureIn
    // spell out their own lists and salesBill() repeats this one, so those must be changed
    // separately.
    return {View, Edit, Delete, Export, UnAudit, Void, Audit};
}
// The same actions as bill() with Salesman added; orders, customer receipts and sales returns take
// it.
QList<int> salesBill()
{
    using namespace right;
    return {View, Edit, Delete, Export, UnAudit, Void, Salesman, Audit};
}

// The product stock kinds: rows of cqstockbill, one stock editor.
QList<BillKindDef> productStockFacts()
{
    using namespace kindid;
    // These rows share cqstockbill with the material kinds; ftype 1 and 2 here against 11 and 12
    // there keeps the four apart. Of the four, only the outgoing product kind ships delivery
    // notes, and only the incoming one has a customer as its party. listSwitch is a pointer to a
    // member of TSysParas: the entry names a setting without holding its value, so reading it
    // takes a TSysParas object.
    return {
        {
            .typeId = ProductStockIn,
            .code = "pi",
            .name = "产品进仓单",
            .prefix = "JC-",
            .description = "产品进仓单据",
            .index = 8,
            .table = "cqstockbill",
            .ftype = 1,
            .warehouse = "成品仓库",
            .way = W::In,
            .goods = G::Product,
            .module = {1300, 4, "产品进仓", bill()},
            .windowKey = "TfrmInStockBill",
            .stock =
                StockChoices{
                    .lineLayout = "cqstockbill",
                    .party = P::Customer,
                    .styleCaption = "进仓类型:",
                    .styles = {"正常入库", "销售退货", "盘盈入库", "其他入库"},
                    .imports = I::None,
                    .ships = S::Nothing,
                    .pricing = R::Cost,
                    .listSwitch = &T::xsdqslzy,
                    .requiredFocus = "",
                    .print = Print::GoodsViews,
                },
        },
        {
            .typeId = ProductStockOut,
            .code = "po",
            .name = "产品出仓单",
            .prefix = "CC-",
            .description = "产品出仓单据",
            .index = 9,
            .table = "cqstockbill",
            .ftype = 2,
            .warehouse = "成品仓库",
            .way = W::Out,
            .goods = G::Product,
            .module = {1301, 4, "产品出仓", bill()},
            .windowKey = "TfrmOutStockBill",
            .stock =
                StockChoices{
                    .lineLayout = "cqstockbill",
                    .party = P::None,
                    .styleCaption = "出仓类型:",
                    .styles = {"正常出库", "销售出库", "盘亏出库", "其他出库"},
                    .imports = I::DeliveryLines,
                    .ships = S::DeliveryNotes,
                    .pricing = R::Cost,
                    .listSwitch = &T::xsdqslzy,
                    .requiredFocus = "",
                    .print = Print::GoodsViews,
                },
        },
    };
}

// The material stock kinds: rows of cqstockbill, one stock editor.
QList<BillKindDef> materialStockFacts()
{
    using namespace kindid;
    // lineLayout and table differ here: the rows belong to cqstockbill, but the layout is named
    // cqstockbillYCL, so neither string can stand in for the other. Both kinds use R::Purchase and
    // the switch cgdqslzy, where the product kinds have R::Cost and xsdqslzy. The outgoing kind
    // alone names a field in requiredFocus.
    return {
        {
            .typeId = MaterialStockIn,
            .code = "ci",
            .name = "材料进库单",
            .prefix = "CJ-",
            .description = "材料进库单据",
            .index = 10,
            .table = "cqstockbill",
            .ftype = 11,
            .warehouse = "原材仓库",
            .way = W::In,
            .goods = G::Material,
            .module = {1302, 4, "材料进库", bill()},
            .windowKey = "TfrmMaterialInStockBill",
            .stock =
                StockChoices{
                    .lineLayout = "cqstockbillYCL",
                    .party = P::None,
                    .styleCaption = "进库类型:",
                    .styles = {"正常进库", "采购进库", "盘盈进库", "其他进库"},
                    .imports = I::None,
                    .ships = S::Nothing,
                    .pricing = R::Purchase,
                    .listSwitch = &T::cgdqslzy,
                    .requiredFocus = "",
                    .print = Print::StoredRows,
                },
        },
        {
            .typeId = MaterialStockOut,
            .code = "co",
            .name = "材料出库单",
            .prefix = "CK-",
            .description = "材料出库单据",
            .index = 11,
            .table = "cqstockbill",
            .ftype = 12,
            .warehouse = "原材仓库",
            .way = W::Out,
            .goods = G::Material,
            .module = {1303, 4, "材料出库", bill()},
            .windowKey = "TfrmMaterialOutStockBill",
            .stock =
                StockChoices{
                    .lineLayout = "cqstockbillYCL",
                    .party = P::None,
                    .styleCaption = "出库类型:",
                    .styles = {"正常出库", "采购退货", "盘亏出库", "其他出库"},
                    .imports = I::DeliveryLines,
                    // Its lines keep their delivery-note links but ship nothing.
                    .ships = S::Nothing,
                    .pricing = R::Purchase,
                    .listSwitch = &T::cgdqslzy,
                    .requiredFocus = "fdepartment",
                    .print = Print::StoredRows,
                },
        },
    };
}

// The sales kinds, each with an editor of its own.
QList<BillKindDef> salesFacts()
{
    using namespace kindid;
    using namespace right;
    // No entry here sets .stock, so that member keeps its default. Delivery notes and sales
    // returns share cqsalebill: ftype 1 takes products out of the warehouse and ftype 2 brings
    // them back in. Orders and customer receipts move no goods and leave out warehouse, way and
    // goods. The .index values are independent of the order written: they run 2, 1, 4, 3.
    return {
        {
            .typeId = SalesOrder,
            .code = "sd",
            .name = "销售订单",
            .prefix = "XD-",
            .description = "客户的销售订单",
            .index = 2,
            .table = "cqorderbill",
            .ftype = 0,
            .module = {1101, 2, "销售订单", salesBill()},
            .windowKey = "TfrmOrderBill",
        },
        {
            .typeId = DeliveryNote,
            .code = "ss",
            .name = "送货单",
            .prefix = "XS-",
            .description = "销售送货单据",
            .index = 1,
            .table = "cqsalebill",
            .ftype = 1,
            .warehouse = "成品仓库",
            .way = W::Out,
            .goods = G::Product,
            .module = {1102,
                       2,
                       "销售送货",
                       {View, Edit, Delete, Export, UnAudit, Void, SignBack, Receipt, SeeAll, Salesman, Audit}},
            .windowKey = "TfrmSaleBill",
        },
        {
            .typeId = SaleReceiptBill,
            .code = "sk",
            .name = "销售收款单",
            .prefix = "SK-",
            .description = "客户收款单据",
            .index = 4,
            .table = "cqsaleshoukuan",
            .ftype = 1,
            .module = {1104, 2, "销售收款", salesBill()},
            .windowKey = "TfrmSaleShoukuan",
        },
        {
            .typeId = SalesReturn,
            .code = "st",
            .name = "销售退货单",
            .prefix = "XT-",
            .description = "客户退货单据",
            .index = 3,
            .table = "cqsalebill",
            .ftype = 2,
            .warehouse = "成品仓库",
            .way = W::In,
            .goods = G::Product,
            .module = {1103, 2, "销售退货", salesBill()},
            .windowKey = "TfrmSaleBillTuihuo",
        },
    };
}

// The purchase kinds, each with an editor of its own.
QList<BillKindDef> purchaseFacts()
{
    using namespace kindid;
    using namespace right;
    // The directions are the reverse of the sales side: in cqcgbill, ftype 1 brings material in
    // and ftype 2, the return, takes it out. The payment also has ftype 1 but lives in cqcgfukuan,
    // so an ftype says nothing without its table.
    return {
        {
            .typeId = ProcureIn,
            .code = "cg",
            .name = "采购进库单",
            .prefix = "CG-",
            .description = "采购进库单据",
            .index = 5,
            .table = "cqcgbill",
            .ftype = 1,
            .warehouse = "原材仓库",
            .way = W::In,
            .goods = G::Material,
            .module = {1202, 3, "采购入库", {View, Edit, Delete, Export, UnAudit, Void, Receipt, Audit}},
            .windowKey = "TfrmProcureBill",
        },
        {
            .typeId = SupplierPaymentBill,
            .code = "fk",
            .name = "采购付款单",
            .prefix = "FK-",
            .description = "供应商付款单据",
            .index = 7,
            .table = "cqcgfukuan",
            .ftype = 1,
            .module = {1204, 3, "采购付款", bill()},
            .windowKey = "TfrmProcureFukuan",
        },
        {
            .typeId = ProcureReturn,
            .code = "ct",
            .name = "采购退货单",
            .prefix = "CT-",
            .description = "采购退货单据",
            .index = 6,
            .table = "cqcgbill",
            .ftype = 2,
            .warehouse = "原材仓库",
            .way = W::Out,
            .goods = G::Material,
            .module = {1203, 3, "采购退货", bill()},
            .windowKey = "TfrmProcureBillTuihuo",
        },
    };
}

// The money kinds: one-row bills of one finance editor.
QList<BillKindDef> moneyFacts()
{
    using namespace kindid;
    // Income and expense share piperfinance and differ there by ftype 1 and 2. They are the only
    // entries to set idField; the other eleven rely on its default, so a change of that default
    // reaches those and not these two.
    return {
        {
            .typeId = IncomeBill,
            .code = "fs",
            .name = "收入单",
            .prefix = "SR-",
            .description = "其他收入单据",
            .index = 12,
            .table = "piperfinance",
            .idField = "FItemID",
            .ftype = 1,
            .module = {1600, 5, "收入单", bill()},
            .windowKey = "TfrmShouRuDan",
        },
        {
            .typeId = ExpenseBill,
            .code = "fz",
            .name = "支出单",
            .prefix = "ZC-",
            .description = "费用支出单据",
            .index = 13,
            .table = "piperfinance",
            .idField = "FItemID",
            .ftype = 2,
            .module = {1601, 5, "支出单", bill()},
            .windowKey = "TfrmZhiChuDan",
        },
    };
}

} // namespace kindentries

QList<BillKindDef> kindFacts()
{
    // Automatic stock rows take their own stock-bill number from the same
    // sequence, so they count like hand-made stock bills.
    using namespace kindentries;
    // A new family function has to join this sum, or its kinds are absent from the result. The
    // order of the terms does not matter, because the sort below replaces it.
    QList<BillKindDef> all = productStockFacts() + materialStockFacts() + salesFacts() + purchaseFacts() + moneyFacts();
    // std::sort does not keep equal elements in their order, so the result is fixed only while
    // each typeId is used once.
    std::sort(all.begin(), all.end(), [](const BillKindDef& a, const BillKindDef& b) { return a.typeId < b.typeId; });
    return all;
}
