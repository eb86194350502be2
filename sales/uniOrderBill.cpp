#include "uniOrderBill.h"

#include "BillFields.h"
#include "BillParas.h"
#include "CustomerFillIn.h"
#include "HandlerGuard.h"
#include "RecentPricePanel.h"
#include "SaleBillPrint.h"
#include "SysParas.h"
#include "uniProductSelect.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The order prints through the chooser only, keeps no printed-by pair, and
// logs every request, also when the chooser printed nothing.
BillPrintProfile orderPrinting()
{
    BillPrintProfile p;
    p.gongneng = bills::SalesOrder;
    p.permission = 110113;
    p.logModule = BillParas.BillName_sd;
    p.printedByTable.clear();
    p.designatedTemplate = false;
    p.logUnprinted = true;
    return p;
}

QToolButton* barButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedHeight(22);
    return b;
}

} // namespace

TfrmOrderBill::TfrmOrderBill(QWidget* parent, qint64 interId)
    : bills::BillEditor(*bills::billKind(bills::SalesOrder), parent)
{
    setObjectName(QStringLiteral("frmOrderBill"));
    setWindowTitle(QStringLiteral("销售订单"));
    installPrinting([this](QWidget* parent, qint64 interId, const QString& billNo, bool preview) {
        SaleBillPrintHooks hooks;
        hooks.runChooser = runChooser;
        const SaleBillPrintResult r = PrintBill(parent, orderPrinting(), QString::number(interId), billNo, preview, hooks);
        return PrintOutcome{r.printed, r.printedByWritten, r.printedBy, r.printedAt};
    });
    RunHandler(this, [this, interId] {
        FormShow();
        if (interId != 0) {
            l_InterID = interId;
            GetBillStatus();
        }
    });
}

void TfrmOrderBill::extraHeaderControls()
{
    customerFill = new bills::CustomerFillIn(ptitle, kind().table, this);
    customerFill->editing = [this] { return b_IfEdit; };
    customerFill->fillFromName = [](const QString& name) {
        return bills::FillContactFromName(name, SysParas.CSINFOSOURCE.trimmed(), QStringLiteral("cqorderbill"));
    };
    // The salesman always follows the customer; what the clerk typed into
    // phone, fax and address stays.
    customerFill->onlyIntoEmpty = {QStringLiteral("fcsphone"), QStringLiteral("fcsfax"), QStringLiteral("faddress")};
    // The order has no customer picker on its name box.
    customerFill->pickCustomer = nullptr;
    connect(customerFill, &bills::CustomerFillIn::filled, this, [this] { setDirty(true); });

    pjinqijiage = new bills::RecentPricePanel(advgrid, kind().table, [this] { return header(bills::fld::FCS); });
    pjinqijiage->reportErrors = kind().reportLookupErrors;
    pjinqijiage->setVisible(controller().settings().showRecentPrices);
    pjinqijiage->place();
    connect(advgrid, &StringGrid::currentCellChanged, this,
            [this](int col, int row, int, int) { advgridCellChanging(col, row); });
    // After the line arithmetic of the edited cell (connected before this).
    connect(advgrid, &StringGrid::cellValidate, this, [this](int col, int row) { advgridCellChanging(col, row); });

    if (auto* h = qobject_cast<QHBoxLayout*>(tiaomaBox->layout())) {
        sbsearch = barButton(tiaomaBox, "sbsearch", QStringLiteral("搜索"), QStringLiteral("搜索"));
        spselectproduct =
            barButton(tiaomaBox, "spselectproduct", QStringLiteral("选择产品"), QStringLiteral("快捷录入产品"));
        h->addWidget(sbsearch);
        h->addWidget(spselectproduct);
        connect(sbsearch, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { sbsearchClick(); }); });
        connect(spselectproduct, &QToolButton::clicked, this,
                [this] { RunHandler(this, [this] { spselectproductClick(); }); });
    }
}

void TfrmOrderBill::advgridCellChanging(int newCol, int newRow)
{
    Q_UNUSED(newCol);
    if (!pjinqijiage || !controller().settings().showRecentPrices)
        return;
    pjinqijiage->showForRow(newRow);
}

void TfrmOrderBill::sbsearchClick() { tiaomasearch(edtiaoma->text().trimmed()); }

void TfrmOrderBill::spselectproductClick()
{
    if (!allowed(bills::action::Edit))
        return;
    TfrmProductSelect::Open(this);
}

bool TfrmOrderBill::eventFilter(QObject* watched, QEvent* e)
{
    // Enter in the barcode box searches (the scanner's own Enter included)
    // and keeps the focus there.
    if (e->type() == QEvent::KeyPress && watched == edtiaoma && watched == QApplication::focusWidget()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunHandler(this, [this] { sbsearchClick(); });
            return true;
        }
    }
    return BillEditor::eventFilter(watched, e);
}
