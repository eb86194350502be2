#include "RegisterWindows.h"
#include "WindowRegistry.h"

#include "GridSettingOpener.h"
#include "UNIABOUT.h"
#include "uniCustomer.h"
#include "uniLinker.h"
#include "uniProduct.h"
#include "unigridsetting.h"
#include "uniSaleBill.h"
#include "uniClearData.h"
#include "uniSysSetting.h"
#include "unisalebillmanagement.h"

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
    RegisterWindow(QStringLiteral("TFRMSYSSETTING"), [](QWidget* owner) { return new TFRMSYSSETTING(owner); });
    RegisterWindow(QStringLiteral("TfrmClearData"), [](QWidget* owner) { return new TfrmClearData(owner); });

    // The master-data windows open the layout editor through this.
    SetGridSettingOpener([](QWidget* parent, const QString& caption, const QString& layout, const QString& flag) {
        Tfrmgridsetting dlg(parent);
        if (!caption.isEmpty())
            dlg.setWindowTitle(caption);
        dlg.l_tn = layout;
        dlg.l_flag = flag;
        dlg.exec();
    });
}
