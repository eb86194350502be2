#include "SaleReportOpen.h"

#include "MsgBox.h"
#include "Permissions.h"
#include "Sql.h"
#include "window/ReportWindow.h"

namespace salereport {

void OpenBillWindow(QWidget* parent, const QString& key, int permission, const QString& id)
{
    if (key.isEmpty() || !CanOpenWindow(key)) {
        MsgBox::information(parent, kNotProvided);
        return;
    }
    if (!HasPermission(permission)) {
        MsgBox::information(parent, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return;
    }
    OpenWindowByKey(parent, key, {{QStringLiteral("l_InterID"), id}});
}

void OpenSaleBill(QWidget* parent, const QString& id)
{
    const QVariant ftype = sql::scalar(QStringLiteral("SELECT ftype FROM cqsalebill WHERE FInterID = :id LIMIT 1"),
                                       {{QStringLiteral("id"), id.toLongLong()}});
    switch (ftype.isNull() ? 0 : ftype.toInt()) {
    case 1: OpenBillWindow(parent, QStringLiteral("TfrmSaleBill"), 110210, id); break;
    case 2: OpenBillWindow(parent, QStringLiteral("TfrmSaleBillTuihuo"), 110310, id); break;
    default: break; // gone meanwhile, or no sales bill at all
    }
}

void OpenOrderBill(QWidget* parent, const QString& id)
{
    OpenBillWindow(parent, QStringLiteral("TfrmOrderBill"), 110110, id);
}

void OpenSaleReceipt(QWidget* parent, const QString& id)
{
    OpenBillWindow(parent, QStringLiteral("TfrmSaleShoukuan"), 110410, id);
}

} // namespace salereport
