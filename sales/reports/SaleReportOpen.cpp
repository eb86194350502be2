/*
 * Opens a bill's editor from a report row, with openIn as the common last step. OpenBillIn goes
 * there with the kind its caller names and drops the result; OpenBillOfRows first finds the kind
 * from the row's ftype and returns whether an editor opened.
 */
#include "SaleReportOpen.h"

#include "BillKinds.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "Schema.h"
#include "Sql.h"
#include "window/ReportWindow.h"

namespace salereport {

namespace {

bool openIn(QWidget* parent, const bills::BillKind* kind, const QString& id)
{
    // Tested before the right, so a user is not told of a missing right for an editor that cannot
    // open.
    if (!kind || kind->windowKey.isEmpty() || !CanOpenWindow(kind->windowKey)) {
        MsgBox::information(parent, kNotProvided);
        return false;
    }
    if (!HasPermission(kind->permission(bills::action::View))) {
        MsgBox::information(parent, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return false;
    }
    return OpenWindowByKey(parent, kind->windowKey, {{QStringLiteral("l_InterID"), id}});
}

} // namespace

void OpenBillIn(QWidget* parent, int typeId, const QString& id)
{
    openIn(parent, bills::registeredKind(typeId), id);
}

bool OpenBillOfRows(QWidget* parent, const QString& table, const QString& id)
{
    // A table name cannot be bound and goes into the SQL text, so only names the schema knows
    // pass; the id is bound.
    if (!schema::isKnownTable(table))
        return false;
    const QVariant ftype = sql::scalar(QStringLiteral("SELECT ftype FROM %1 WHERE FInterID = :id LIMIT 1").arg(table),
                                       {{QStringLiteral("id"), id.toLongLong()}});
    if (ftype.isNull())
        return false; // gone meanwhile, or no bill at all
    const bills::BillKind* kind = bills::kindOfRows(table, ftype.toInt());
    // An ftype without a kind returns false silently: the null test keeps openIn from showing its
    // message.
    return kind && openIn(parent, kind, id);
}

bool OpenSaleBill(QWidget* parent, const QString& id)
{
    return OpenBillOfRows(parent, QStringLiteral("cqsalebill"), id);
}

void OpenOrderBill(QWidget* parent, const QString& id)
{
    OpenBillIn(parent, bills::SalesOrder, id);
}

void OpenSaleReceipt(QWidget* parent, const QString& id)
{
    OpenBillIn(parent, bills::SaleReceiptBill, id);
}

int ExportPermission()
{
    return reportPermission(QStringLiteral("TfrmRptSale11"), kReportExport);
}

} // namespace salereport
