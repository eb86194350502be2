#include "WindowRegistry.h"

#include "GridSettingOpener.h"
#include "UNIABOUT.h"
#include "uniCustomer.h"
#include "uniLinker.h"
#include "uniProduct.h"
#include "unigridsetting.h"
#include "uniMain.h"
#include "unisalebillmanagement.h"
#include "window/ReportWindow.h"

void RegisterBuiltWindows()
{
    RegisterWindow(QStringLiteral("TFRMABOUT"), [](QWidget* owner) { return new TFRMABOUT(owner); });
    RegisterWindow(QStringLiteral("TfrmProduct"), [](QWidget* owner) { return new TfrmProduct(owner); });
    RegisterWindow(QStringLiteral("TfrmCustomer"), [](QWidget* owner) { return new TfrmCustomer(owner); });
    RegisterWindow(QStringLiteral("TfrmLinker"), [](QWidget* owner) { return new TfrmLinker(owner); });
    RegisterWindow(QStringLiteral("Tfrmsalebillmanagement"),
                   [](QWidget* owner) { return new Tfrmsalebillmanagement(owner); });

    // The report windows open bills and other windows by key through this.
    SetWindowOpener({[](QWidget* parent, const QString& key, const QVariantMap&) {
                         auto* main = parent ? qobject_cast<TfrmMain*>(parent->window()) : nullptr;
                         return main && main->OpenMDIChild(key);
                     },
                     [](const QString& key) { return bool(WindowFactoryFor(key)); }});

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
