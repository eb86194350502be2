/*
 * Adds a payment panel to the purchase stock-in editor, so the supplier can be paid from the open
 * bill. Loading or saving a bill refreshes the amount box, and starting a new one empties it. A
 * click on the button passes a permission check, then SaveFukuanFromBill settles an earlier
 * payment whose answer was lost and calls Pay only if there was nothing to settle. The widgets
 * stay null until extraHeaderControls has run, so the hooks and the refresh test for that first.
 */
#include "uniProcureBill.h"

#include "BillFields.h"
#include "BillKinds.h"
#include "BillParas.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "ProcurePayment.h"
#include "SysParas.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace bills;

namespace {

// The panel is shown with the stock-in's "允许付款"; a payment is written
// with the payment kind's edit right.
qint32 panelPermission()
{
    return bills::kindPermission(bills::ProcureIn, bills::action::Receipt);
}
qint32 payPermission()
{
    return bills::kindPermission(bills::SupplierPaymentBill, bills::action::Edit);
}

} // namespace

// open is called in this constructor's body because virtual calls made while a base constructor
// runs would not reach the overrides below.
TfrmProcureBill::TfrmProcureBill(QWidget* parent, qint64 interId) : ProcureBillEditor(ProcureIn, parent)
{
    setObjectName(QStringLiteral("frmProcureBill"));
    open(interId);
    RunHandler(this, [this] { refreshPanel(); });
}

void TfrmProcureBill::extraHeaderControls()
{
    ProcureBillEditor::extraHeaderControls();
    // The payment panel at the right of the totals.
    pkuan = new QWidget(bottomPanel());
    pkuan->setObjectName(QStringLiteral("pkuan"));
    auto* ph = new QHBoxLayout(pkuan);
    ph->setContentsMargins(8, 0, 4, 0);
    ph->setSpacing(4);
    auto* styleLabel = new QLabel(QStringLiteral("付款方式:"), pkuan);
    styleLabel->setTextFormat(Qt::PlainText);
    edstyle = new QComboBox(pkuan);
    edstyle->setObjectName(QStringLiteral("edstyle"));
    edstyle->setEditable(true);
    edstyle->setInsertPolicy(QComboBox::NoInsert);
    edstyle->addItems({QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("电汇")});
    // Adding items to an empty combo box selects the first one; clearing the text leaves the style
    // blank until the user picks or types one.
    edstyle->setEditText(QString());
    auto* amountLabel = new QLabel(QStringLiteral("付款金额:"), pkuan);
    amountLabel->setTextFormat(Qt::PlainText);
    edwei = new QLineEdit(pkuan);
    edwei->setObjectName(QStringLiteral("edwei"));
    edwei->setToolTip(QStringLiteral("本单未收款金额，双击刷新"));
    // QLineEdit has no double-click signal, so the event is caught in eventFilter.
    edwei->installEventFilter(this);
    btnshoukuan = new QToolButton(pkuan);
    btnshoukuan->setObjectName(QStringLiteral("btnshoukuan"));
    btnshoukuan->setText(QStringLiteral("付\n款"));
    btnshoukuan->setAutoRaise(true);
    btnshoukuan->setCursor(Qt::PointingHandCursor);
    connect(btnshoukuan, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { btnshoukuanClick(); }); });
    ph->addWidget(styleLabel);
    ph->addWidget(edstyle);
    ph->addWidget(amountLabel);
    ph->addWidget(edwei);
    ph->addWidget(btnshoukuan);
    if (auto* bh = qobject_cast<QBoxLayout*>(bottomPanel()->layout()))
        bh->addWidget(pkuan);
    pkuan->setVisible(HasPermission(panelPermission()));
}

bool TfrmProcureBill::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edwei && e->type() == QEvent::MouseButtonDblClick) {
        RunHandler(this, [this] { edweiDblClick(); });
        // The double click is consumed here, so the line edit does not also select the word under
        // the mouse.
        return true;
    }
    return BillEditor::eventFilter(watched, e);
}

void TfrmProcureBill::refreshPanel()
{
    if (!pkuan)
        return;
    const bool may = HasPermission(panelPermission());
    pkuan->setVisible(may);
    // The unpaid amount is looked up only for users who may see the panel.
    if (may)
        edwei->setText(procure::payment::Unpaid(header(fld::FBILLNO)));
}

void TfrmProcureBill::extraFromDocument(const BillDocument& d)
{
    Q_UNUSED(d);
    // A loaded or just saved bill shows what is left to pay on it.
    refreshPanel();
}

void TfrmProcureBill::extraEditMode(bool edit)
{
    if (pkuan)
        pkuan->setEnabled(edit);
}

void TfrmProcureBill::extraNewBill()
{
    m_lostPayment.forget();
    if (edwei)
        edwei->clear();
}

void TfrmProcureBill::edweiDblClick()
{
    if (pkuan && pkuan->isVisible())
        edwei->setText(procure::payment::Unpaid(header(fld::FBILLNO)));
}

void TfrmProcureBill::btnshoukuanClick()
{
    // Seeing the panel and paying are separate rights, so a user can see the button and still be
    // refused here.
    if (!HasPermission(payPermission())) {
        MsgBox::information(this, NoPermission);
        return;
    }
    SaveFukuanFromBill(l_InterID);
}

void TfrmProcureBill::SaveFukuanFromBill(qint64 interId)
{
    // A settled lost payment ends the click whether or not it was stored, so one click never both
    // settles and pays; paying again takes another click.
    if (const auto lost = m_lostPayment.settle(interId); lost.settled) {
        if (lost.done) {
            // Stored then: the panel shows what is left to pay after it, as
            // after any payment.
            edwei->setText(procure::payment::Unpaid(procure::payment::StoredBillNo(interId)));
            MsgBox::information(this, lost.text);
        } else {
            MsgBox::warning(this, lost.text);
        }
        return;
    }
    const procure::payment::Outcome o = procure::payment::Pay(interId, edwei->text(), edstyle->currentText(),
                                                              SysParas.UserName);
    // Kept after every Pay, before any message, so that the next click can settle a lost answer
    // first.
    m_lostPayment.keep(interId, o.lost);
    // A payment that was not done leaves the typed amount in the box.
    if (o.done)
        edwei->setText(o.unpaidAfter);
    MsgBox::information(this, o.text);
    if (o.focusAmount)
        edwei->setFocus();
}
