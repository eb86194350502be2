#include "uniOrderBill.h"

#include "BillFields.h"
#include "BillParas.h"
#include "CustomerFillIn.h"
#include "HandlerGuard.h"
#include "RecentPricePanel.h"
#include "SaleBillPrint.h"
#include "SysParas.h"

namespace {

// The order prints through the chooser only, keeps no printed-by pair, and
// logs every request, also when the chooser printed nothing.
BillPrintProfile orderPrinting()
{
    BillPrintProfile p;
    p.gongneng = bills::SalesOrder;
    p.permission = bills::kindPermission(bills::SalesOrder, bills::action::Export);
    p.logModule = BillParas.name(kindid::SalesOrder);
    p.printedByTable.clear();
    p.designatedTemplate = false;
    p.logUnprinted = true;
    return p;
}

} // namespace

TfrmOrderBill::TfrmOrderBill(QWidget* parent, qint64 interId)
    : bills::BillEditor(*bills::billKind(bills::SalesOrder), parent)
{
    setObjectName(QStringLiteral("frmOrderBill"));
    setWindowTitle(QStringLiteral("销售订单"));
    installPrinting([this](QWidget* parent, qint64 interId, const QString& billNo, bool preview) {
        SaleBillPrintHooks hooks;
        hooks.runChooser = runChooser;
        const SaleBillPrintResult r = PrintBill(parent, orderPrinting(), QString::number(interId), billNo, preview,
                                                hooks);
        return PrintOutcome{r.printed, r.printedByWritten, r.printedBy, r.printedAt};
    });
    RunHandler(this, [this, interId] {
        FormShow();
        if (interId != 0) {
            l_InterID = interId;
            GetBillStatus();
        }
    });
}

void TfrmOrderBill::extraHeaderControls()
{
    customerFill = new bills::CustomerFillIn(ptitle, kind().table, this);
    customerFill->editing = [this] { return b_IfEdit; };
    customerFill->fillFromName = [](const QString& name) {
        return bills::FillContactFromName(name, SysParas.CSINFOSOURCE.trimmed(), QStringLiteral("cqorderbill"));
    };
    // The salesman always follows the customer; what the clerk typed into
    // phone, fax and address stays.
    customerFill->onlyIntoEmpty = {QStringLiteral("fcsphone"), QStringLiteral("fcsfax"), QStringLiteral("faddress")};
    // The order has no customer picker on its name box.
    customerFill->pickCustomer = nullptr;
    connect(customerFill, &bills::CustomerFillIn::filled, this, [this] { setDirty(true); });

    pjinqijiage = new bills::RecentPricePanel(advgrid, kind().table, [this] { return header(bills::fld::FCS); });
    pjinqijiage->reportErrors = kind().reportLookupErrors;
    pjinqijiage->setVisible(controller().settings().showRecentPrices);
    pjinqijiage->place();
    connect(advgrid, &StringGrid::currentCellChanged, this,
            [this](int col, int row, int, int) { advgridCellChanging(col, row); });
    // After the line arithmetic of the edited cell (connected before this).
    connect(advgrid, &StringGrid::cellValidate, this, [this](int col, int row) { advgridCellChanging(col, row); });
}

void TfrmOrderBill::advgridCellChanging(int newCol, int newRow)
{
    Q_UNUSED(newCol);
    if (!pjinqijiage || !controller().settings().showRecentPrices)
        return;
    pjinqijiage->showForRow(newRow);
}
