/*
 * Ties window keys to factories that build the windows, so that code holding only a name can open
 * one. RegisterBuiltWindows() runs the groups in turn. A factory takes the owner alone, or the
 * owner and a WindowArgs carrying a bill id or named values. Stock bill editors and further
 * reports are registered by their own modules, called from here. The last group installs two
 * callbacks for opening dialogs rather than keys.
 */
#include "RegisterWindows.h"
#include "WindowRegistry.h"

#include "GridSettingOpener.h"
#include "UNIABOUT.h"
#include "AppHome.h"
#include "uniHelp.h"
#include "uniAssistant.h"
#include "uniCustomer.h"
#include "uniCwset.h"
#include "uniLinker.h"
#include "uniProduct.h"
#include "uniBillPrintSelect.h"
#include "uniReportDesign.h"
#include "unigridsetting.h"
#include "uniSaleBatch.h"
#include "uniOrderBill.h"
#include "uniSaleBill.h"
#include "uniSaleBillTuihuo.h"
#include "uniProcureBill.h"
#include "uniProcureBillTuihuo.h"
#include "onhand/uniCPCStock.h"
#include "onhand/uniquerystock.h"
#include "unickcpbillmanagement.h"
#include "StockBillEditor.h"
#include "uniSaleReport.h"
#include "uniRptSales.h"
#include "uniRptCKCP.h"
#include "uniRptProcure.h"
#include "uniClearData.h"
#include "uniSysSetting.h"
#include "unisalebillmanagement.h"
#include "FinanceEditor.h"
#include "uniINIyingshou.h"
#include "unifinancebillmanagement.h"
#include "uniProcureManagement.h"
#include "uniModPWD.h"
#include "uniOperationRecord.h"
#include "uniUser.h"
#include "unigg.h"
#include "unidoc.h"

#include <QDateEdit>

namespace {

// The about box, the help page and the master-data windows.
void registerMasterDataWindows()
{
    // The key repeats the class name letter for letter, case included (TFRMABOUT, Tfrmcwset): the
    // main window's table holds it as a plain string, which the compiler cannot check against this
    // one.
    RegisterWindow(QStringLiteral("TFRMABOUT"), [](QWidget* owner) { return new TFRMABOUT(owner); });
    RegisterWindow(QStringLiteral("TfrmHelp"), [](QWidget* owner) {
        // The path is worked out when the window is built, not at registration.
        return new TfrmHelp(AppHome::shipped(QStringLiteral("resource/help.html")), owner);
    });
    RegisterWindow(QStringLiteral("TfrmProduct"), [](QWidget* owner) { return new TfrmProduct(owner); });
    RegisterWindow(QStringLiteral("TfrmCustomer"), [](QWidget* owner) { return new TfrmCustomer(owner); });
    RegisterWindow(QStringLiteral("TfrmLinker"), [](QWidget* owner) { return new TfrmLinker(owner); });
    RegisterWindow(QStringLiteral("TfrmAssistant"), [](QWidget* owner) { return new TfrmAssistant(owner); });
    RegisterWindow(QStringLiteral("Tfrmcwset"), [](QWidget* owner) { return new Tfrmcwset(owner); });
}

// The bill editors, each opened on a bill by its id.
void registerBillWindows()
{
    // These keys are not spelled out in the main window's table, where bill() takes a key from the
    // bill kind's windowKey. A renamed key must therefore be followed in the kinds.
    RegisterWindow(QStringLiteral("TfrmSaleBill"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmSaleBill(owner, a.id); });
    RegisterWindow(QStringLiteral("TfrmOrderBill"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmOrderBill(owner, a.id); });
    RegisterWindow(QStringLiteral("TfrmSaleBillTuihuo"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmSaleBillTuihuo(owner, a.id); });
    RegisterWindow(QStringLiteral("TfrmProcureBill"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmProcureBill(owner, a.id); });
    RegisterWindow(QStringLiteral("TfrmProcureBillTuihuo"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmProcureBillTuihuo(owner, a.id); });
}

// The stock windows and the editor of every stock kind.
void registerStockWindows()
{
    // The stock bill editors register through their own module, so their keys do not appear here.
    RegisterStockBillWindows();
    RegisterWindow(QStringLiteral("Tfrmquerystock"), [](QWidget* owner) { return new Tfrmquerystock(owner); });
    RegisterWindow(QStringLiteral("TfrmCPCStock"), [](QWidget* owner, const WindowArgs& a) {
        // Opened on two texts instead of an id; a name absent from the values arrives as an empty
        // string.
        return new TfrmCPCStock(owner, a.values.value(QStringLiteral("edxinghao")).toString(),
                                a.values.value(QStringLiteral("edguige")).toString());
    });
    RegisterWindow(QStringLiteral("Tfrmckcpbillmanagement"),
                   [](QWidget* owner) { return new Tfrmckcpbillmanagement(owner); });
}

// The sales bill list and the batch sales list.
void registerSalesWindows()
{
    RegisterWindow(QStringLiteral("Tfrmsalebillmanagement"),
                   [](QWidget* owner) { return new Tfrmsalebillmanagement(owner); });
    RegisterWindow(QStringLiteral("TfrmSaleBatch"), [](QWidget* owner, const WindowArgs& a) {
        auto* w = new TfrmSaleBatch(owner);
        // The fields are filled after construction, so the constructor cannot rely on them.
        // Without l_TYPE the value is 1, but one that is present and not a number becomes 0.
        w->l_TYPE = a.values.value(QStringLiteral("l_TYPE"), 1).toInt();
        w->l_cs = a.values.value(QStringLiteral("l_cs")).toString();
        // Each end of the period is tested by itself: one that is not passed keeps the date the
        // constructor left.
        if (a.values.contains(QStringLiteral("from")))
            w->dtpfrom->setDate(a.values.value(QStringLiteral("from")).toDate());
        if (a.values.contains(QStringLiteral("to")))
            w->dtpto->setDate(a.values.value(QStringLiteral("to")).toDate());
        return w;
    });
}

// The user, notice and operation-record windows.
void registerUserWindows()
{
    // One registration serves both the sys2 button and the nusermanagement menu item, as both rows
    // name TfrmUser.
    RegisterWindow(QStringLiteral("TfrmUser"), [](QWidget* owner) { return new TfrmUser(owner); });
    RegisterWindow(QStringLiteral("TfrmModPWD"), [](QWidget* owner) { return new TfrmModPWD(owner); });
    RegisterWindow(QStringLiteral("Tfrmgg"), [](QWidget* owner) { return new Tfrmgg(owner); });
    RegisterWindow(QStringLiteral("TfrmOperationRecord"),
                   [](QWidget* owner) { return new TfrmOperationRecord(owner); });
}

// The report windows.
void registerReportWindows()
{
    // Its row in the main window's table, sr11, is hidden, yet the key is registered like the
    // others. The calls below add the reports of three other modules.
    RegisterWindow(QStringLiteral("TfrmSaleReport"), [](QWidget* owner) { return new TfrmSaleReport(owner); });
    salesrpt::RegisterSalesReportWindows();
    stockrpt::RegisterStockReportWindows();
    procrpt::RegisterProcureReportWindows();
}

// The settings and data-clearing windows.
void registerSettingsWindows()
{
    // These factories test no permission; the administrators-only rule for both windows stands in
    // the main window's table.
    RegisterWindow(QStringLiteral("TFRMSYSSETTING"), [](QWidget* owner) { return new TFRMSYSSETTING(owner); });
    RegisterWindow(QStringLiteral("TfrmClearData"), [](QWidget* owner) { return new TfrmClearData(owner); });
}

// The receipt, payment, income and expense bills, the finance and purchase
// bill lists, the opening receivables and the documents.
void registerFinanceWindows()
{
    // The four bill editors take the bill's id; the lists, opening balances and documents after
    // them need only the owner.
    RegisterWindow(QStringLiteral("TfrmSaleShoukuan"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmSaleShoukuan(owner, a.id); });
    RegisterWindow(QStringLiteral("TfrmProcureFukuan"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmProcureFukuan(owner, a.id); });
    RegisterWindow(QStringLiteral("TfrmShouRuDan"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmShouRuDan(owner, a.id); });
    RegisterWindow(QStringLiteral("TfrmZhiChuDan"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmZhiChuDan(owner, a.id); });
    RegisterWindow(QStringLiteral("Tfrmfinancebillmanagement"),
                   [](QWidget* owner) { return new Tfrmfinancebillmanagement(owner); });
    RegisterWindow(QStringLiteral("TfrmProcureManagement"),
                   [](QWidget* owner) { return new TfrmProcureManagement(owner); });
    RegisterWindow(QStringLiteral("TfrmINIyingshou"), [](QWidget* owner) { return new TfrmINIyingshou(owner); });
    RegisterWindow(QStringLiteral("Tfrmdoc"), [](QWidget* owner) { return new Tfrmdoc(owner); });
}

// The openers other libraries call without linking the windows they open.
void registerOpeners()
{
    // The master-data windows open the layout editor through this.
    SetGridSettingOpener([](QWidget* parent, const QString& caption, const QString& layout, const QString& flag) {
        // The dialog lives on the stack and exec() returns when it is closed, so the caller goes
        // on only after the user has finished with it.
        Tfrmgridsetting dlg(parent);
        // An empty caption leaves the dialog its own title.
        if (!caption.isEmpty())
            dlg.setWindowTitle(caption);
        // Both must be set before exec(), which does not return until the dialog has closed.
        dlg.l_tn = layout;
        dlg.l_flag = flag;
        dlg.exec();
    });
    // The print chooser's "设计" opens the template designer.
    Tfrmbillprintselect::setDesignerOpener(&OpenTemplateDesigner);
}

} // namespace

void RegisterBuiltWindows()
{
    // A new class in the main window's table also needs its key registered, in one of these groups
    // or in a module they call.
    registerMasterDataWindows();
    registerBillWindows();
    registerStockWindows();
    registerSalesWindows();
    registerUserWindows();
    registerReportWindows();
    registerSettingsWindows();
    registerFinanceWindows();
    // The callbacks must be in place before the first window that uses them is opened.
    registerOpeners();
}
