// The finance editor itself: made, shown, a bill opened, and the events of
// its boxes handed to their handlers; the four windows by name.
#include "FinanceEditor.h"

#include "BillNumbers.h"
#include "FinanceLookups.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "SysParas.h"
#include "UnsavedWork.h"
#include "WindowRegistry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace finance {

FinanceEditor::FinanceEditor(const FinanceKind& kind, qint64 id, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kind.caption);
    MarkWindow(this);
    buildForm();
    l_InterID = QString::number(id);
    resize(kind.width, 453);
    setMinimumWidth(794);
}

FinanceEditor::~FinanceEditor()
{
    DisconnectChildren(this);
}

void FinanceEditor::guarded(const std::function<void()>& handler)
{
    RunHandler(this, handler);
}

void FinanceEditor::lookup(void (FinanceEditor::*handler)())
{
    // A message box of a failing lookup takes the focus from the box: that
    // leave runs no second lookup.
    if (m_inLookup)
        return;
    m_inLookup = true;
    const auto done = qScopeGuard([this] { m_inLookup = false; });
    // What a lookup fills in follows the box it belongs to: a box left as
    // it was (the default customer) leaves nothing typed.
    const bool clean = !isDirty();
    guarded([this, handler] { (this->*handler)(); });
    if (clean)
        markClean();
}

bool FinanceEditor::isDirty() const
{
    return values() != m_clean;
}

void FinanceEditor::closeEvent(QCloseEvent* e)
{
    if (!mayClose()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

bool FinanceEditor::typedWork() const
{
    return isDirty();
}

bool FinanceEditor::askToClose()
{
    // After a save whose outcome is not known the bill may well be stored:
    // the question does not say it never was.
    return m_lostSave ? MsgBox::question(this, bills::savestamp::lostCloseQuestion(QStringLiteral("这张单据")))
                      : unsaved::MayDiscard(this, true, unsaved::CloseWindow);
}

void FinanceEditor::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

bool FinanceEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut
               && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Leaving a box runs its lookup; opening the box's own list does not leave it.
        if (watched == edcs)
            lookup(&FinanceEditor::edcsExit);
        else if (watched == edcsbianma)
            lookup(&FinanceEditor::edcsbianmaExit);
        else if (watched == edcontractno)
            lookup(&FinanceEditor::edcontractnoExit);
        else if (watched == edInvoiceNo)
            lookup(&FinanceEditor::edInvoiceNoExit);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edoutstockno->lineEdit())
            guarded([this] { edoutstocknoDblClick(); });
        else if (watched == pcs)
            guarded([this] { pcsDblClick(); });
        else if (watched == pht)
            guarded([this] { phtDblClick(); });
        else if (watched == pfp)
            guarded([this] { pfpDblClick(); });
    }
    return QWidget::eventFilter(watched, event);
}

void FinanceEditor::FormShow()
{
    eddate->setDate(QDate::currentDate());
    fillPickLists(true);
    // Only the receipt guards its salesman box.
    edyewuyuan->setEnabled(m_kind.partner != Partner::Customer || HasPermission(m_kind.permission(right::Salesman)));
    edzhidan->setEditText(SysParas.UserName);
    GetBillStatus();
    applyQuickDate(report::QuickDate::Month);
    if (m_kind.partner != Partner::None)
        edcs->setFocus();
}

void FinanceEditor::GetBillStatus()
{
    if (l_InterID.trimmed() == QLatin1String("0") || l_InterID.trimmed().isEmpty()) {
        l_InterID = QStringLiteral("0");
        edBillNo->setText(GetNewBillNo(m_kind.billKind, QString()));
        if (m_kind.partner == Partner::Customer)
            edcs->setEditText(SysParas.DefaultCS);
        showPartnerDebt();
        setTitle(true);
        markClean();
        return;
    }
    setTitle(false);
    LoadBill();
    markClean();
}

void FinanceEditor::LoadBill()
{
    const Loaded l = Load(m_kind, l_InterID.toLongLong());
    if (!l.found)
        return;
    m_stamp = l.stamp;
    setValues(l.values);
    if (m_kind.partner == Partner::None)
        return;
    // The stored salesman and code stay when the partner has left the
    // master data: saving again must not lose them.
    const QString salesman = edyewuyuan->currentText();
    const QString code = edcsbianma->currentText();
    edcsExit();
    const PartnerRow p = PartnerByName(edcs->currentText());
    if (!p.found) {
        edyewuyuan->setEditText(salesman);
        edcsbianma->setEditText(code);
    }
    // The contract and invoice panels show the loaded bill's, or nothing.
    if (m_kind.partner == Partner::Customer)
        edcontractnoExit();
    edInvoiceNoExit();
}

} // namespace finance

TfrmSaleShoukuan::TfrmSaleShoukuan(QWidget* parent, qint64 id) : FinanceEditor(finance::SaleReceipt(), id, parent)
{
    setObjectName(QStringLiteral("frmSaleShoukuan"));
}

TfrmProcureFukuan::TfrmProcureFukuan(QWidget* parent, qint64 id) : FinanceEditor(finance::SupplierPayment(), id, parent)
{
    setObjectName(QStringLiteral("frmProcureFukuan"));
}

TfrmShouRuDan::TfrmShouRuDan(QWidget* parent, qint64 id) : FinanceEditor(finance::IncomeVoucher(), id, parent)
{
    setObjectName(QStringLiteral("frmShouRuDan"));
}

TfrmZhiChuDan::TfrmZhiChuDan(QWidget* parent, qint64 id) : FinanceEditor(finance::ExpenseVoucher(), id, parent)
{
    setObjectName(QStringLiteral("frmZhiChuDan"));
}
