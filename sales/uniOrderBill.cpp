#include "uniOrderBill.h"

#include "HandlerGuard.h"

TfrmOrderBill::TfrmOrderBill(QWidget* parent, qint64 interId)
    : bills::BillEditor(*bills::billKind(bills::SalesOrder), parent)
{
    setObjectName(QStringLiteral("frmOrderBill"));
    setWindowTitle(QStringLiteral("销售订单"));
    RunHandler(this, [this, interId] {
        FormShow();
        if (interId != 0) {
            l_InterID = interId;
            GetBillStatus();
        }
    });
}
