/*
 * Runs a print or preview from a bill editor, from the permission check to the record of who
 * printed. PrintBill refuses early without permission or a saved bill, then prints directly or
 * through the chooser, and only afterwards writes the log row and the printed-by pair. Output and
 * bookkeeping run under separate guards, so a failure while recording does not change the reported
 * print result.
 */
#include "SaleBillPrint.h"

#include "BillParas.h"
#include "BillPrinter.h"
#include "Lookups.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "HandlerGuard.h"
#include "Sql.h"
#include "SysParas.h"
#include "uniBillPrintSelect.h"

namespace {

// Loads the template named by ONLYMODULE and outputs the bill without the chooser. False means
// that the template could not be staged, after a warning, or that the output itself returned
// false.
bool directPrint(QWidget* parent, const QString& interId, bool preview, const SaleBillPrintHooks& hooks)
{
    BillPrinter printer;
    QString message;
    if (!printer.LoadTemplate(
            SysParas.ONLYMODULE.trimmed(), &message,
            QStringLiteral("打印模板不存在，请检查！如果此情况还存在，请到参数设置中取消指定送货单打印模板。"))) {
        MsgBox::warning(parent, message);
        return false;
    }
    // There is no option list on this path: the full print view.
    printer.PrepareBill(kindid::DeliveryNote, billprint::AllData, interId, QString());
    if (hooks.directOutput)
        return hooks.directOutput(printer, preview);
    // The direct print never asks for a printer.
    return printer.Output(preview ? 1 : 0, false, parent);
}

} // namespace

SaleBillPrintResult PrintSaleBill(QWidget* parent, const QString& interId, const QString& billNo, bool preview,
                                  const SaleBillPrintHooks& hooks)
{
    // A default-constructed profile describes the delivery note, so this is PrintBill with nothing
    // changed.
    return PrintBill(parent, BillPrintProfile(), interId, billNo, preview, hooks);
}

SaleBillPrintResult PrintBill(QWidget* parent, const BillPrintProfile& profile, const QString& interId,
                              const QString& billNo, bool preview, const SaleBillPrintHooks& hooks)
{
    SaleBillPrintResult result;
    if (!HasPermission(profile.permission)) {
        MsgBox::information(parent, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return result;
    }
    if (interId.trimmed().isEmpty() || interId.trimmed() == QLatin1String("0")) {
        MsgBox::information(parent, QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return result;
    }
    const bool ok = RunHandler(parent, [&] {
        // A blank ONLYMODULE, or a profile that does not use it, leads to the chooser.
        if (profile.designatedTemplate && !SysParas.ONLYMODULE.trimmed().isEmpty()) {
            result.printed = directPrint(parent, interId, preview, hooks);
        } else {
            Tfrmbillprintselect chooser(parent);
            // The chooser gets no ready query, only the key and the print function.
            chooser.l_DATASQL.clear();
            chooser.l_InterID = interId.trimmed();
            chooser.l_GongnengID = profile.gongneng;
            chooser.l_IfPreview = preview ? 1 : 0;
            if (hooks.runChooser)
                hooks.runChooser(chooser);
            else
                chooser.exec();
            result.printed = chooser.l_Printed;
        }
    });
    // An error ends the call even for a profile with logUnprinted. That flag lets only a run that
    // finished without printing go on to the log.
    if (!ok || (!result.printed && !profile.logUnprinted))
        return result;

    RunHandler(parent, [&] {
        AddOperationLog(profile.logModule.isEmpty() ? BillParas.name(kindid::DeliveryNote) : profile.logModule,
                        QStringLiteral("打印"), billNo);
        // With logUnprinted the code can get here with nothing printed; the log row is then the
        // only thing written.
        if (profile.printedByTable.isEmpty() || !result.printed)
            return;
        const Binds id{{QStringLiteral("id"), interId.trimmed().toLongLong()}};
        const QString status = GetFieldValue(profile.printedByTable, QStringLiteral("FBillStatus"),
                                             QStringLiteral("where FInterID = :id"), id);
        // Signed-back and void bills keep who printed them before.
        if (status == QStringLiteral("未审核") || status == QStringLiteral("已审核")) {
            const QString at = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            // A table name cannot be bound as a value, so it goes into the statement's text. The
            // profile must therefore name a table fixed in code, one that has the columns used
            // here.
            sql::exec(QStringLiteral("update %1 set fdayin = :u, fdayintime = :t where FInterID = :id")
                          .arg(profile.printedByTable),
                      {{QStringLiteral("u"), SysParas.UserName},
                       {QStringLiteral("t"), at},
                       {QStringLiteral("id"), interId.trimmed().toLongLong()}});
            // Set only after the update has returned, so the editor does not show a printed-by
            // pair that was not written.
            result.printedByWritten = true;
            result.printedBy = SysParas.UserName;
            result.printedAt = at;
        }
    });
    return result;
}
