#include "RegisterWindows.h"
#include "WindowRegistry.h"

#include "GridSettingOpener.h"
#include "UNIABOUT.h"
#include "uniCustomer.h"
#include "uniLinker.h"
#include "uniProduct.h"
#include "uniBillPrintSelect.h"
#include "uniReportDesign.h"
#include "unigridsetting.h"
#include "uniSaleBatch.h"
#include "uniSaleBill.h"
#include "uniSaleReport.h"
#include "uniClearData.h"
#include "uniSysSetting.h"
#include "unisalebillmanagement.h"
#include "uniModPWD.h"
#include "uniOperationRecord.h"
#include "uniUser.h"
#include "unigg.h"
#include "unidoc.h"

#include <QDateEdit>

void RegisterBuiltWindows()
{
    RegisterWindow(QStringLiteral("TFRMABOUT"), [](QWidget* owner) { return new TFRMABOUT(owner); });
    RegisterWindow(QStringLiteral("TfrmProduct"), [](QWidget* owner) { return new TfrmProduct(owner); });
    RegisterWindow(QStringLiteral("TfrmCustomer"), [](QWidget* owner) { return new TfrmCustomer(owner); });
    RegisterWindow(QStringLiteral("TfrmLinker"), [](QWidget* owner) { return new TfrmLinker(owner); });
    RegisterWindow(QStringLiteral("TfrmSaleBill"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmSaleBill(owner, a.id); });
    RegisterWindow(QStringLiteral("Tfrmsalebillmanagement"),
                   [](QWidget* owner) { return new Tfrmsalebillmanagement(owner); });
    RegisterWindow(QStringLiteral("TfrmSaleBatch"), [](QWidget* owner, const WindowArgs& a) {
        auto* w = new TfrmSaleBatch(owner);
        w->l_TYPE = a.values.value(QStringLiteral("l_TYPE"), 1).toInt();
        w->l_cs = a.values.value(QStringLiteral("l_cs")).toString();
        if (a.values.contains(QStringLiteral("from")))
            w->dtpfrom->setDate(a.values.value(QStringLiteral("from")).toDate());
        if (a.values.contains(QStringLiteral("to")))
            w->dtpto->setDate(a.values.value(QStringLiteral("to")).toDate());
        return w;
    });
    RegisterWindow(QStringLiteral("TfrmUser"), [](QWidget* owner) { return new TfrmUser(owner); });
    RegisterWindow(QStringLiteral("TfrmModPWD"), [](QWidget* owner) { return new TfrmModPWD(owner); });
    RegisterWindow(QStringLiteral("Tfrmgg"), [](QWidget* owner) { return new Tfrmgg(owner); });
    RegisterWindow(QStringLiteral("TfrmOperationRecord"), [](QWidget* owner) { return new TfrmOperationRecord(owner); });
    RegisterWindow(QStringLiteral("TfrmSaleReport"), [](QWidget* owner) { return new TfrmSaleReport(owner); });
    RegisterWindow(QStringLiteral("TFRMSYSSETTING"), [](QWidget* owner) { return new TFRMSYSSETTING(owner); });
    RegisterWindow(QStringLiteral("TfrmClearData"), [](QWidget* owner) { return new TfrmClearData(owner); });
    RegisterWindow(QStringLiteral("Tfrmdoc"), [](QWidget* owner) { return new Tfrmdoc(owner); });

    // The master-data windows open the layout editor through this.
    SetGridSettingOpener([](QWidget* parent, const QString& caption, const QString& layout, const QString& flag) {
        Tfrmgridsetting dlg(parent);
        if (!caption.isEmpty())
            dlg.setWindowTitle(caption);
        dlg.l_tn = layout;
        dlg.l_flag = flag;
        dlg.exec();
    });
    // The print chooser's "设计" opens the template designer.
    Tfrmbillprintselect::setDesignerOpener(&OpenTemplateDesigner);
}
