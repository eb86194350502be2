#include "SaleReportOpen.h"

#include "MsgBox.h"
#include "Permissions.h"
#include "Sql.h"
#include "window/ReportWindow.h"

namespace salereport {

namespace {

bool openIn(QWidget* parent, const QString& key, int permission, const QString& id)
{
    if (key.isEmpty() || !CanOpenWindow(key)) {
        MsgBox::information(parent, kNotProvided);
        return false;
    }
    if (!HasPermission(permission)) {
        MsgBox::information(parent, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return false;
    }
    return OpenWindowByKey(parent, key, {{QStringLiteral("l_InterID"), id}});
}

} // namespace

void OpenBillIn(QWidget* parent, const QString& key, int permission, const QString& id)
{
    openIn(parent, key, permission, id);
}

bool OpenSaleBill(QWidget* parent, const QString& id)
{
    const QVariant ftype = sql::scalar(QStringLiteral("SELECT ftype FROM cqsalebill WHERE FInterID = :id LIMIT 1"),
                                       {{QStringLiteral("id"), id.toLongLong()}});
    switch (ftype.isNull() ? 0 : ftype.toInt()) {
    case 1:
        return openIn(parent, QStringLiteral("TfrmSaleBill"), 110210, id);
    case 2:
        return openIn(parent, QStringLiteral("TfrmSaleBillTuihuo"), 110310, id);
    default:
        return false; // gone meanwhile, or no sales bill at all
    }
}

void OpenOrderBill(QWidget* parent, const QString& id)
{
    OpenBillIn(parent, QStringLiteral("TfrmOrderBill"), 110110, id);
}

void OpenSaleReceipt(QWidget* parent, const QString& id)
{
    OpenBillIn(parent, QStringLiteral("TfrmSaleShoukuan"), 110410, id);
}

} // namespace salereport
