/*
 * Prints or previews one stock bill. PrintStockBill() turns away users without the export
 * permission and bills not yet saved, then fills the chooser, runs it and writes the log row.
 * StockBillDetailQuery() supplies the chooser's query, and the hooks can replace its modal exec().
 */
#include "StockBillPrint.h"

#include "BillKinds.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "HandlerGuard.h"
#include "PrintParaFields.h"
#include "uniBillPrintSelect.h"

StockBillPrintHooks& stockBillPrintHooks()
{
    // Built on the first call and shared by reference from then on. PrintStockBill() does not read
    // it by itself: a caller has to pass it as `hooks`.
    static StockBillPrintHooks hooks;
    return hooks;
}

QString StockBillDetailQuery(const bills::BillKind& kind)
{
    if (kind.printDetailTable.isEmpty())
        return QString();
    // The table name is the kind row's own, never input.
    return QStringLiteral("select ") + GetPrintParaFields() + QStringLiteral(" * from ") + kind.printDetailTable
           + QStringLiteral(" where FInterID = :id order by FEntryID");
}

bool PrintStockBill(QWidget* parent, const bills::BillKind& kind, qint64 interId, const QString& billNo, bool preview,
                    const StockBillPrintHooks& hooks)
{
    if (!HasPermission(kind.permission(bills::action::Export))) {
        MsgBox::information(parent, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return false;
    }
    if (interId <= 0) {
        MsgBox::information(parent, QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return false;
    }
    // Set only once the chooser has returned, so an exception on the way leaves it false.
    bool printed = false;
    RunHandler(parent, [&] {
        Tfrmbillprintselect chooser(parent);
        chooser.l_DATASQL = StockBillDetailQuery(kind);
        // `:id` occurs only in a non-empty query, so the bind goes with it.
        if (!chooser.l_DATASQL.isEmpty())
            chooser.l_DATABINDS = {{QStringLiteral("id"), interId}};
        chooser.l_InterID = QString::number(interId);
        chooser.l_GongnengID = kind.typeId;
        chooser.l_IfPreview = preview ? 1 : 0;
        if (hooks.runChooser)
            hooks.runChooser(chooser);
        else
            chooser.exec();
        printed = chooser.l_Printed;
    });
    // Logged for preview and print alike, whatever the chooser did.
    RunHandler(parent, [&] { AddOperationLog(kind.displayNameText(), QStringLiteral("打印"), billNo); });
    return printed;
}
