#include "uniSaleBill.h"

#include "HandlerGuard.h"
#include "SaleBillPrint.h"

#include <QToolButton>

TfrmSaleBill::TfrmSaleBill(QWidget* parent, qint64 interId)
    : bills::BillEditor(*bills::billKind(bills::DeliveryNote), parent)
{
    setObjectName(QStringLiteral("frmSaleBill"));
    setWindowTitle(QStringLiteral("销售(送货)单"));
    installPrinting([](QWidget* parent, qint64 interId, const QString& billNo, bool preview) {
        const SaleBillPrintResult r = PrintSaleBill(parent, QString::number(interId), billNo, preview);
        return PrintOutcome{r.printed, r.printedByWritten, r.printedBy, r.printedAt};
    });
    spImport->setEnabled(true);
    spImport->setToolTip(QStringLiteral("从订单引入"));
    connect(spImport, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { spImportClick(); }); });
    // As a visible child window it shows while it is created; openers then
    // set l_InterID and call GetBillStatus again.
    RunHandler(this, [this, interId] {
        FormShow();
        if (interId != 0) {
            l_InterID = interId;
            GetBillStatus();
        }
    });
}
