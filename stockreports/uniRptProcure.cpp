/*
 * Describes the purchase reports as data for the shared report windows and registers a factory for
 * each under its window key. The supplier supply and material summaries run on TfrmRptSummary as
 * it is, told apart only by their Member. The payables report subclasses it to add a supplier
 * list, an opening period and its own row button. That button opens a ledger window whose
 * LedgerSpec takes its caption, empty-key text and export right from the payables Member, so both
 * windows share them.
 */
#include "uniRptProcure.h"

#include "BillKinds.h"
#include "GridLayouts.h"
#include "NameOrder.h"
#include "PermissionCatalog.h"
#include "ProcureReportDefs.h"
#include "SaleReportOpen.h"
#include "Sql.h"
#include "SysParas.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QDateEdit>

namespace procrpt {

void OpenPurchaseBill(QWidget* parent, const QString& id)
{
    salereport::OpenBillOfRows(parent, QStringLiteral("cqcgbill"), id);
}

void OpenSupplierPayment(QWidget* parent, const QString& id)
{
    salereport::OpenBillIn(parent, bills::SupplierPaymentBill, id);
}

// Built on the first call and kept for the life of the program. The window factory keeps this
// object's address, so it must stay a static and never become a temporary copy.
const salesrpt::Member& SupplyMember()
{
    static const salesrpt::Member m = [] {
        salesrpt::Member s;
        s.windowKey = QStringLiteral("TfrmRptProcure01");
        s.caption = QStringLiteral("供应商供货汇总表");
        s.title = QStringLiteral("  供应商供货汇总表");
        s.viewId = reportPermission(s.windowKey, kReportView);
        s.exportId = reportPermission(s.windowKey, kReportExport);
        s.filterLabel = QStringLiteral("供方名称:");
        s.objectName = QStringLiteral("edcs");
        s.detailKey = QStringLiteral("TfrmRptProcure01_Det");
        s.detailCaption = QStringLiteral("供应商供货明细表");
        s.detailLabel = QStringLiteral("供方名称:");
        s.emptyKey = QStringLiteral("必须输入【供方名称】！");
        s.summary = &SupplierSupply;
        s.detail = &SupplierSupplyDetail;
        s.listTable = QStringLiteral("cqcgbill");
        s.openLine = &OpenPurchaseBill;
        return s;
    }();
    return m;
}

const salesrpt::Member& MaterialMember()
{
    static const salesrpt::Member m = [] {
        salesrpt::Member s;
        s.windowKey = QStringLiteral("TfrmRptProcure02");
        s.caption = QStringLiteral("材料采购汇总表");
        s.title = QStringLiteral("  材料采购汇总表");
        s.viewId = reportPermission(s.windowKey, kReportView);
        s.exportId = reportPermission(s.windowKey, kReportExport);
        s.filter = salesrpt::Filter::Product;
        s.modelLabel = QStringLiteral("材料型号:");
        s.detailModelLabel = QStringLiteral("材料型号:");
        s.detailKey = QStringLiteral("TfrmRptProcure02_Det");
        s.detailCaption = QStringLiteral("材料采购明细表");
        s.emptyKey = QStringLiteral("必须输入【材料型号】！");
        // One text serves both fields, so this line has to stay below the one that sets emptyKey;
        // above it, emptyModel would be copied while still empty.
        s.emptyModel = s.emptyKey;
        s.emptySpec = QStringLiteral("必须输入【规格】！");
        s.summary = &MaterialPurchase;
        s.detail = &MaterialPurchaseDetail;
        s.listTable = QStringLiteral("cqcgbill");
        s.openLine = &OpenPurchaseBill;
        return s;
    }();
    return m;
}

const salesrpt::Member& PayablesMember()
{
    static const salesrpt::Member m = [] {
        salesrpt::Member s;
        s.windowKey = QStringLiteral("TfrmRptProcure1256");
        s.caption = QStringLiteral("供应商应付款统计表");
        s.title = QStringLiteral("  供应商应付款统计表");
        s.viewId = reportPermission(s.windowKey, kReportView);
        s.exportId = reportPermission(s.windowKey, kReportExport);
        s.filterLabel = QStringLiteral("供方名称:");
        s.objectName = QStringLiteral("edcs");
        s.sortable = false;
        s.detailKey = QStringLiteral("TfrmRptProcure1256_Det");
        s.detailCaption = QStringLiteral("应付款明细表(按供应商)");
        s.emptyKey = QStringLiteral("必须选择【供方名称】！");
        // Neither a detail query nor openLine is set here: TfrmRptProcure1256 overrides the row
        // button and opens the ledger, which brings its own build and open functions.
        s.summary = &Payables;
        s.listTable = QStringLiteral("cqcgbill");
        return s;
    }();
    return m;
}

namespace {

void fillSuppliers(QComboBox* box)
{
    QSqlQuery q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), QStringLiteral("供应商")}});
    QStringList items;
    while (q.next())
        items << q.value(0).toString();
    // clear() wipes the edit line, and addItems() on an empty box selects the first name.
    // Resetting the index to -1 and putting the text back keeps what the user typed; otherwise the
    // box would show a supplier nobody chose.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

LedgerSpec payableLedger()
{
    LedgerSpec s;
    s.objectName = QStringLiteral("frmRptProcure1256_Det");
    s.caption = PayablesMember().detailCaption;
    s.label = QStringLiteral("供方名称:");
    s.partnerType = QStringLiteral("供应商");
    // The purchase amount goes under the out caption and the payment under the in caption, the
    // reverse of how the goods move.
    s.outCaption = QStringLiteral("入库(采购)金额");
    s.inCaption = QStringLiteral("付款金额");
    s.emptyKey = PayablesMember().emptyKey;
    s.exportId = PayablesMember().exportId;
    s.build = &BuildPayableLedger;
    s.openBill = &OpenPurchaseBill;
    s.openMoney = &OpenSupplierPayment;
    return s;
}

} // namespace

void RegisterProcureReportWindows()
{
    // The lambda copies the pointer m, not a reference to the loop variable, so it stays valid
    // when the factory runs long after the loop has ended.
    for (const salesrpt::Member* m : {&SupplyMember(), &MaterialMember()})
        RegisterWindow(m->windowKey, [m](QWidget* owner) { return new TfrmRptSummary(*m, owner); });
    RegisterWindow(QStringLiteral("TfrmRptProcure1256"), [](QWidget* owner) { return new TfrmRptProcure1256(owner); });
}

} // namespace procrpt

// ---- 供应商应付款统计表

TfrmRptProcure1256::TfrmRptProcure1256(QWidget* parent) : TfrmRptSummary(procrpt::PayablesMember(), parent)
{
    setObjectName(QStringLiteral("frmRptProcure1256"));
    // Called here because a virtual call reaches this class's currentDefinition() only once the
    // base part is built; the base constructor could not reach it.
    LayOutColumns(*advgrid, currentDefinition().columns, 3);
}

const report::Definition& TfrmRptProcure1256::currentDefinition() const
{
    return procrpt::Payables();
}

void TfrmRptProcure1256::FormShow()
{
    if (width() < 794)
        resize(794, height());
    procrpt::fillSuppliers(edcs);
    const QDate today = QDate::currentDate();
    // With a setting of 30 on 10 February of a leap year, the period runs from 11 January to 29
    // February. Blank or non-numeric text converts to 0, so the period then starts today. The
    // dates must be set before the search below.
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()),
             QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
    sbsearchClick();
}

void TfrmRptProcure1256::advgridButtonClick(int row)
{
    const QString name = cellOf(QStringLiteral("fname"), row);
    if (name.isEmpty())
        return;
    // Created without a parent, so it is a top-level window that does not close with this one.
    // Supplier and period are filled in before show(), so whatever runs on showing already finds
    // them.
    auto* w = new TfrmRptProcure1256_Det(nullptr);
    w->edcs->setEditText(name);
    w->setDates(dtpfrom->date(), dtpto->date());
    m_lastDetail = w;
    w->show();
    w->raise();
}

// ---- 应付款明细表(按供应商)

TfrmRptProcure1256_Det::TfrmRptProcure1256_Det(QWidget* parent) : TfrmRptLedger(procrpt::payableLedger(), parent) {}
