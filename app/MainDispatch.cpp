/*
 * Holds the fixed table behind the main window's buttons and menu items and answers lookups in it.
 * Small helpers fill one row each, a function per page and one for the menu list the rows, and
 * build() joins them. dispatchRows() keeps the table after the first call, dispatchRow() searches
 * it by control name, and openedClass() resolves a row that only clicks another. Nothing here
 * opens a window; the class names are keys for the code that does.
 */
#include "MainDispatch.h"

#include "BillKinds.h"
#include "PermissionCatalog.h"

namespace {

// Constructed at program start and copied into the rows, so dispatchRows() must not be called from
// another file's static initialiser, which may run first.
const QString kEnter = QStringLiteral("进入功能");
const QString kReport = QStringLiteral("进入报表");

// control, page, side, caption, class, permission, modal, log, logged caption, hidden, clicks
DispatchRow mdi(QString c, int page, bool side, QString cap, QString cls, int perm, QString log, QString logged = {},
                bool hidden = false)
{
    // Values go in by position: a field added to or moved in DispatchRow must be followed here, in
    // modal() and in the row written out in menuRows().
    return DispatchRow{c, page, side, cap, cls, perm, false, log, logged, hidden, {}};
}

DispatchRow modal(QString c, int page, bool side, QString cap, QString cls, int perm, QString log, QString logged = {})
{
    return DispatchRow{c, page, side, cap, cls, perm, true, log, logged, false, {}};
}

// A report window: its open right is its report module's, from the
// permission catalogue, as the window's own rights are.
DispatchRow reportRow(QString c, int page, bool side, QString cap, QString cls, QString log)
{
    // The right hangs on the class, not the button, so sr08 and fr04, which both open
    // TfrmRptSale08, test the same permission.
    const int perm = reportPermission(cls, kReportView);
    return mdi(c, page, side, cap, cls, perm, log);
}

// A bill kind's editor: its key and open right are the kind's registry row.
DispatchRow bill(QString c, int page, bool side, QString cap, int typeId, QString logged = {})
{
    // Precondition: typeId is a registered kind, since the result is dereferenced at once.
    const bills::BillKind& k = *bills::registeredKind(typeId);
    return mdi(c, page, side, cap, k.windowKey, k.permission(bills::action::View), kEnter, logged);
}

// Page 0: system maintenance
QList<DispatchRow> systemRows()
{
    // ini1 and nin2 open the same editors as cpc1 and cpc5 on the stock page, with the same
    // rights; their last argument makes the log name the bill instead of the button. The password
    // change has -1, so it opens without a test, unlike its administrators-only neighbours.
    return {
        mdi("j1", 0, false, "物料资料", "TfrmProduct", permissionOf(module::Products, right::View), kEnter),
        mdi("j2", 0, false, "商户资料", "TfrmCustomer", permissionOf(module::Partners, right::View), kEnter),
        mdi("j3", 0, false, "职员资料", "TfrmLinker", permissionOf(module::Staff, right::View), kEnter),
        mdi("j4", 0, false, "辅助设置", "TfrmAssistant", permissionOf(module::Assistant, right::View), kEnter),
        mdi("j5", 0, false, "财务设置", "Tfrmcwset", permissionOf(module::FinanceSettings, right::View), kEnter),
        mdi("j10", 0, false, "文档管理", "Tfrmdoc", permissionOf(module::Documents, right::View), kEnter),
        mdi("j11", 0, false, "公告管理", "Tfrmgg", permissionOf(module::Notices, right::View), kEnter),
        modal("ini4", 0, true, "清空系统内置的数据", "TfrmClearData", 0, kEnter),
        bill("ini1", 0, true, "产品盘点数据初始化", bills::ProductStockIn, "产品进仓"),
        bill("nin2", 0, true, "材料盘点数据初始化", bills::MaterialStockIn, "材料进库"),
        mdi("ini3", 0, true, "应收应付余额初始化", "TfrmINIyingshou",
            permissionOf(module::OpeningBalances, right::View), kEnter),
        modal("sys1", 0, true, "软件系统参数设置", "TFRMSYSSETTING", 0, kEnter),
        modal("sys2", 0, true, "用户以及权限管理", "TfrmUser", 0, kEnter),
        modal("sys4", 0, true, "修改登录用户密码", "TfrmModPWD", -1, kEnter),
    };
}

// Page 1: sales
QList<DispatchRow> salesRows()
{
    // sr11 is the one hidden row. It passes an empty logged caption only to reach the `hidden`
    // argument, so the log falls back on its caption.
    return {
        bill("x1", 1, false, "开送货单", bills::DeliveryNote),
        bill("x3", 1, false, "销售订单", bills::SalesOrder),
        bill("x2", 1, false, "销售退货", bills::SalesReturn),
        reportRow("x11", 1, false, "对账单", "TfrmRptSale11", kReport),
        mdi("x4", 1, false, "销售查单", "Tfrmsalebillmanagement", -1, kEnter),
        reportRow("sr01", 1, true, "客户销售汇总明细表", "TfrmRptSale01", kReport),
        reportRow("sr02", 1, true, "产品销售汇总明细表", "TfrmRptSale02", kReport),
        reportRow("sr20", 1, true, "业务员销售汇总明细表", "TfrmRptSale20", kReport),
        reportRow("sr22", 1, true, "业务员提成统计报表", "TfrmRptSale22", kReport),
        reportRow("sr21", 1, true, "司机送货汇总明细表", "TfrmRptSale21", kReport),
        reportRow("sr23", 1, true, "车号送货汇总明细表", "TfrmRptSale23", kReport),
        reportRow("sr03", 1, true, "客户-产品销售汇总表", "TfrmRptSale03", kReport),
        reportRow("sr04", 1, true, "产品-客户销售汇总表", "TfrmRptSale04", kReport),
        reportRow("sr05", 1, true, "客户销售ABC分析表", "TfrmRptSale05", kReport),
        reportRow("sr06", 1, true, "产品销售ABC分析表", "TfrmRptSale06", kReport),
        reportRow("sr07", 1, true, "销售订单统计分析表", "TfrmRptSale07", kReport),
        reportRow("sr08", 1, true, "客户应收账款统计表", "TfrmRptSale08", kReport),
        reportRow("sr10", 1, true, "销售利润统计分析表", "TfrmRptSale10", kReport),
        mdi("sr11", 1, true, "送货单收款情况表(X)", "TfrmSaleReport", -1, kReport, {}, true),
    };
}

// Page 2: stock
QList<DispatchRow> stockRows()
{
    return {
        bill("cpc1", 2, false, "产品进仓", bills::ProductStockIn),
        bill("cpc2", 2, false, "产品出仓", bills::ProductStockOut),
        bill("cpc5", 2, false, "材料进库", bills::MaterialStockIn),
        bill("cpc6", 2, false, "材料出库", bills::MaterialStockOut),
        mdi("cpc3", 2, false, "存货查询", "Tfrmquerystock", permissionOf(module::StockQuery, right::View), kEnter),
        mdi("cpc4", 2, false, "仓存查单", "Tfrmckcpbillmanagement", -1, kEnter),
        reportRow("ckcp01", 2, true, "物料收发存汇总表", "TfrmRptCKCP01", kReport),
        reportRow("ckcp02", 2, true, "产品进仓统计报表", "TfrmRptCKCP02", kReport),
        reportRow("ckcp03", 2, true, "产品出仓统计报表", "TfrmRptCKCP03", kReport),
        reportRow("ckcp05", 2, true, "材料进库统计报表", "TfrmRptCKCP05", kReport),
        reportRow("ckcp06", 2, true, "材料出库统计报表", "TfrmRptCKCP06", kReport),
        reportRow("ckcp04", 2, true, "库存存货警戒报表", "TfrmRptCKCP04", kReport),
    };
}

// Page 3: finance
QList<DispatchRow> financeRows()
{
    // fr04 and fr05 open the classes of sr08 and cg7, so a change to either report shows on two
    // pages.
    return {
        bill("f2", 3, false, "支出单", bills::ExpenseBill),
        bill("f1", 3, false, "收入单", bills::IncomeBill),
        bill("f3", 3, false, "销售收款", bills::SaleReceiptBill),
        bill("f5", 3, false, "采购付款", bills::SupplierPaymentBill),
        mdi("f4", 3, false, "财务查单", "Tfrmfinancebillmanagement", -1, kEnter),
        reportRow("fr01", 3, true, "帐户余额统计报表", "TfrmRptFinance01", kReport),
        reportRow("fr02", 3, true, "收入统计分析报表", "TfrmRptFinance02", kReport),
        reportRow("fr03", 3, true, "支出统计分析报表", "TfrmRptFinance03", kReport),
        reportRow("fr04", 3, true, "客户应收款统计表", "TfrmRptSale08", kReport),
        reportRow("fr05", 3, true, "供应商应付款统计", "TfrmRptProcure1256", kEnter),
    };
}

// Page 4: procurement
QList<DispatchRow> procureRows()
{
    return {
        bill("c3", 4, false, "采购进库", bills::ProcureIn),
        bill("c4", 4, false, "采购退货", bills::ProcureReturn),
        mdi("c5", 4, false, "采购查单", "TfrmProcureManagement", -1, kEnter),
        reportRow("cg1", 4, true, "供应商供货统计表", "TfrmRptProcure01", kEnter),
        reportRow("cg2", 4, true, "材料采购统计表", "TfrmRptProcure02", kEnter),
        reportRow("cg7", 4, true, "供应商应付款统计", "TfrmRptProcure1256", kEnter),
    };
}

// Menu items
QList<DispatchRow> menuRows()
{
    // xitong1 is written out because the helpers cannot set `clicks`. The logged captions repeat
    // those of sys2 and sys1, so the log reads the same from menu and button.
    return {
        mdi("nrizhi", -1, false, "操作日志", "TfrmOperationRecord", 0, kEnter),
        modal("nusermanagement", -1, false, "用户权限管理", "TfrmUser", 0, kEnter, "用户以及权限管理"),
        DispatchRow{"xitong1", -1, false, "系统参数设置", {}, 0, true, kEnter, "软件系统参数设置", false, "sys1"},
        modal("nabout", -1, false, "关于我们", "TFRMABOUT", -1, {}),
    };
}

QList<DispatchRow> build()
{
    // No control name occurs twice across these lists; a repeated one would be out of reach, as
    // the search stops at the first match.
    return systemRows() + salesRows() + stockRows() + financeRows() + procureRows() + menuRows();
}

} // namespace

const QList<DispatchRow>& dispatchRows()
{
    // Built once and never changed, so references and row pointers handed out stay valid for the
    // rest of the run.
    static const QList<DispatchRow> rows = build();
    return rows;
}

const DispatchRow* dispatchRow(const QString& control)
{
    // The match is exact and case-sensitive; an unknown name gives null, which callers must test
    // for.
    for (const DispatchRow& r : dispatchRows()) {
        if (r.control == control)
            return &r;
    }
    return nullptr;
}

QString openedClass(const DispatchRow& row)
{
    if (row.clicks.isEmpty())
        return row.windowClass;
    // Only one link is followed, so `clicks` must name a row with a class of its own: xitong1
    // leads to sys1 and gives TFRMSYSSETTING. An unknown name gives an empty string.
    const DispatchRow* target = dispatchRow(row.clicks);
    return target ? target->windowClass : QString();
}

QString pageHeading(int page)
{
    static const char* h[] = {"基础资料", "销售管理", "仓存管理", "财务管理", "采购管理"};
    // The bound 5 is the length of the list and must grow with it. Page 1 gives 销售管理; the -1 of a
    // menu item gives an empty string.
    return page >= 0 && page < 5 ? QString::fromUtf8(h[page]) : QString();
}

QString sideHeading(int page)
{
    static const char* h[] = {"系统维护", "销售报表", "仓存报表", "财务报表", "采购报表"};
    // Indexed as in pageHeading(), so a new page needs an entry at the same place in both lists.
    return page >= 0 && page < 5 ? QString::fromUtf8(h[page]) : QString();
}
