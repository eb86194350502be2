/*
 * Edits one delivery note and lets the clerk take money for it on the same screen. The shared
 * editor drives loading, saving and edit mode, and calls the extra... hooks here, which pass the
 * document and the edit state on to the receipt panel. A receipt starts from the panel's button or
 * from receiptPrompt, and both end in SaveShoukuanFromBill with l_InterID as the note. The header
 * controls also offer captions and a banner picture that only an administrator may change, and
 * prices looked up for the current line.
 */
#include "uniSaleBill.h"

#include "BannerPicture.h"
#include "BillFields.h"
#include "BillKinds.h"
#include "BillStates.h"
#include "CustomerFillIn.h"
#include "RecentPricePanel.h"
#include "uniTitleSetting.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "ReceiptFromBill.h"
#include "ReceiptPanel.h"
#include "SaleBillPrint.h"
#include "SysParas.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The receipt kind's edit right.
qint32 receiveMoney()
{
    return bills::kindPermission(bills::SaleReceiptBill, bills::action::Edit);
}

} // namespace

TfrmSaleBill::TfrmSaleBill(QWidget* parent, qint64 interId)
    : bills::BillEditor(*bills::billKind(bills::DeliveryNote), parent)
{
    setObjectName(QStringLiteral("frmSaleBill"));
    setWindowTitle(QStringLiteral("销售(送货)单"));
    // Turns the result of PrintSaleBill into the outcome the editor expects, including who printed
    // and when, if that pair was written.
    installPrinting([](QWidget* parent, qint64 interId, const QString& billNo, bool preview) {
        const SaleBillPrintResult r = PrintSaleBill(parent, QString::number(interId), billNo, preview);
        return PrintOutcome{r.printed, r.printedByWritten, r.printedBy, r.printedAt};
    });
    spImport->setVisible(true);
    spImport->setEnabled(true);
    spImport->setToolTip(QStringLiteral("从订单引入"));
    connect(spImport, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { spImportClick(); }); });
    // As a visible child window it shows while it is created; openers then
    // set l_InterID and call GetBillStatus again.
    RunHandler(this, [this, interId] {
        FormShow();
        if (interId != 0) {
            // GetBillStatus takes no argument, so the id has to be in l_InterID before the call.
            l_InterID = interId;
            GetBillStatus();
        }
    });
}

void TfrmSaleBill::extraHeaderControls()
{
    pkuan = new bills::ReceiptPanel(bottomPanel());
    // Its boxes are never cut: the totals give way (the capital words are
    // the widest of them).
    pkuan->setMinimumWidth(pkuan->sizeHint().width());
    pdaxie->setMinimumWidth(180);
    if (auto* h = qobject_cast<QHBoxLayout*>(bottomPanel()->layout()))
        h->addWidget(pkuan);
    // Two separate conditions: the receipt right decides whether the panel is seen at all, the
    // edit state whether it can be used. extraEditMode later changes only the second.
    pkuan->setVisible(controller().may(bills::action::Receipt));
    pkuan->setEnabled(b_IfEdit);
    connect(pkuan, &bills::ReceiptPanel::receiveClicked, this,
            [this] { RunHandler(this, [this] { btnshoukuanClick(); }); });
    connect(pkuan, &bills::ReceiptPanel::amountDoubleClicked, this,
            [this] { RunHandler(this, [this] { edweiDblClick(); }); });
    connect(pkuan, &bills::ReceiptPanel::edited, this, [this] { setDirty(true); });

    customerFill = new bills::CustomerFillIn(ptitle, kind().table, this);
    customerFill->editing = [this] { return b_IfEdit; };
    // Leaving the customer name renews the provisional number only while the note is unsaved (id
    // 0). A stored note keeps its number when its customer changes.
    customerFill->nameLeft = [this](const QString& name) {
        if (l_InterID == 0)
            ptitle->setValue(bills::fld::FBILLNO, controller().provisionalNumber(name));
    };
    connect(customerFill, &bills::CustomerFillIn::filled, this, [this] { setDirty(true); });

    // The customer is handed over as a callback, so the panel can read the name that stands in the
    // header at that moment instead of the one from construction.
    pjinqijiage = new bills::RecentPricePanel(advgrid, kind().table, [this] { return header(bills::fld::FCS); });
    pjinqijiage->setVisible(controller().settings().showRecentPrices);
    pjinqijiage->place();
    connect(advgrid, &StringGrid::currentCellChanged, this,
            [this](int col, int row, int, int) { advgridCellChanging(col, row); });
    // After the line arithmetic of the edited cell (connected before this).
    connect(advgrid, &StringGrid::cellValidate, this, [this](int col, int row) { advgridCellChanging(col, row); });

    // The menu entry is found by its caption, so the text here must match the menu's exactly;
    // otherwise the entry is never connected to N5Click.
    for (QAction* a : pm1->actions()) {
        if (a->text() != QStringLiteral("单据标题文字设置"))
            continue;
        a->setEnabled(true);
        a->setToolTip(QString());
        connect(a, &QAction::triggered, this, [this] { RunHandler(this, [this] { N5Click(); }); });
    }
    // The banner is reached as a plain widget by its object name, so its double-click is caught
    // through eventFilter rather than a signal.
    if (QWidget* banner = findChild<QWidget*>(QStringLiteral("aptitle")))
        banner->installEventFilter(this);
    // Only a default: whoever replaces it afterwards, such as a test, answers without a file
    // dialog.
    pickBannerFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("JPG图片格式 (*.jpg *.JPG *.jpeg)"));
    };
}

// --- header captions and the banner

void TfrmSaleBill::ShowBillTitle()
{
    ptitle->applyCaptions();
}

void TfrmSaleBill::N5Click()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, bills::NoPermission);
        return;
    }
    // The dialog edits the captions of the layout named in l_tn. Its result is not examined; the
    // captions are applied again however it was closed.
    Tfrmtitlesetting dialog(this);
    dialog.setWindowTitle(QStringLiteral("单据标题文字设置-") + kind().displayNameText());
    dialog.l_tn = kind().captionLayout;
    dialog.exec();
    ShowBillTitle();
}

void TfrmSaleBill::aptitleDblClick()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, bills::NoPermission);
        return;
    }
    const QString picked = pickBannerFile ? pickBannerFile() : QString();
    // A cancelled choice, or a path that is not an existing file, ends here without a message and
    // leaves the banner as it is.
    if (picked.isEmpty() || !QFileInfo(picked).isFile())
        return;
    QString why;
    // The picture on screen is refreshed only after the replacement succeeded; on failure the
    // reason is appended to the warning.
    if (!bills::ReplaceBannerPicture(picked, &why)) {
        MsgBox::warning(this, QStringLiteral("标题图片保存失败！") + why);
        return;
    }
    bills::ShowBannerPicture(findChild<QWidget*>(QStringLiteral("aptitle")));
}

bool TfrmSaleBill::eventFilter(QObject* watched, QEvent* e)
{
    // The event type is tested first, so the search for the banner runs only on double-clicks. The
    // null test on watched keeps a missing banner from matching, as findChild would return null
    // too. A handled double-click goes no further; other events go to the base class.
    if (e->type() == QEvent::MouseButtonDblClick && watched
        && watched == findChild<QWidget*>(QStringLiteral("aptitle"))) {
        RunHandler(this, [this] { aptitleDblClick(); });
        return true;
    }
    return BillEditor::eventFilter(watched, e);
}

// --- recent prices

void TfrmSaleBill::advgridCellChanging(int newCol, int newRow)
{
    Q_UNUSED(newCol);
    // The setting is asked on each cell change, so nothing is looked up while recent prices are
    // switched off.
    if (!pjinqijiage || !controller().settings().showRecentPrices)
        return;
    pjinqijiage->showForRow(newRow);
}

void TfrmSaleBill::extraToDocument(bills::BillDocument& d) const
{
    // pkuan is null until extraHeaderControls has run; until then this hook and its siblings below
    // leave the document and the panel alone.
    if (pkuan)
        pkuan->toDocument(d);
}

void TfrmSaleBill::extraFromDocument(const bills::BillDocument& d)
{
    if (pkuan)
        pkuan->fromDocument(d);
}

void TfrmSaleBill::extraEditMode(bool edit)
{
    if (pkuan)
        pkuan->setEnabled(edit);
}

void TfrmSaleBill::extraNewBill()
{
    // A receipt with a lost answer belongs to the note being left, so it must not be carried over
    // to the new one.
    m_lostReceipt.forget();
    if (pkuan)
        pkuan->reset();
}

// --- the receipt taken on the note

void TfrmSaleBill::btnshoukuanClick()
{
    // The right is tested here because SaveShoukuanFromBill does not ask for it itself;
    // receiptPrompt hands the same right to DecidePrompt.
    if (!HasPermission(receiveMoney())) {
        MsgBox::information(this, bills::NoPermission);
        return;
    }
    SaveShoukuanFromBill(l_InterID);
}

void TfrmSaleBill::edweiDblClick()
{
    // Proposes what is still open on the note. The number is looked up from the stored id, so an
    // unsaved change in the header box has no influence.
    pkuan->setAmount(bills::receipt::OpenBalance(bills::receipt::StoredBillNo(l_InterID)));
}

void TfrmSaleBill::SaveShoukuanFromBill(qint64 interId)
{
    // An earlier receipt whose answer was lost is cleared up first, and the call ends there
    // whether or not it turns out to have been written. If the first click lost its answer and the
    // second settles it, the second only reports; a further click is needed to take more money.
    // This keeps one payment from being recorded twice.
    if (const auto lost = m_lostReceipt.settle(interId); lost.settled) {
        if (lost.done)
            MsgBox::information(this, lost.text);
        else
            MsgBox::warning(this, lost.text);
        return;
    }
    // A refusal ends the attempt, while a question lets the user go on. Nothing has been written
    // up to this point, so declining leaves only the cursor in the amount box.
    const bills::ReceiptCheck c = bills::receipt::CheckReceipt(interId, pkuan->amount());
    if (!c.refusal.isEmpty()) {
        MsgBox::information(this, c.refusal);
        if (c.focusAmount)
            pkuan->edwei->setFocus();
        return;
    }
    if (!c.question.isEmpty() && !MsgBox::question(this, c.question)) {
        pkuan->edwei->setFocus();
        return;
    }
    // Writes from the check result c, not from the amount box, so what is recorded is what was
    // checked and confirmed.
    const bills::ReceiptWritten w = bills::receipt::WriteReceipt(interId, c, pkuan->style(), SysParas.UserName);
    // Called after each write with its lost flag, so that the settle step above knows about this
    // note next time.
    m_lostReceipt.keep(interId, w.lost);
    MsgBox::information(this, w.text);
    if (w.focusAmount)
        pkuan->edwei->setFocus();
    // The log gets a row only for a receipt that was really recorded; the message above is shown
    // either way.
    if (w.done)
        AddOperationLog(kind().displayNameText(), QStringLiteral("其它"), QStringLiteral("送货单界面收款操作"));
}

void TfrmSaleBill::receiptPrompt()
{
    // An empty box counts as zero, so DecidePrompt is given "0.00" and not an empty text.
    if (pkuan->amount().trimmed().isEmpty())
        pkuan->setAmount(QStringLiteral("0.00"));
    const bills::receipt::PromptDecision d = bills::receipt::DecidePrompt(
        SysParas.AUTOHINTSKOUKUAN, pkuan->amount(), header(bills::fld::FBILLNO), HasPermission(receiveMoney()),
        controller().may(bills::action::Receipt), b_IfFirstSave);
    // The decided amount goes into the box before the user is asked, because SaveShoukuanFromBill
    // reads it from there. It stays there if the answer is no.
    pkuan->setAmount(d.amount);
    switch (d.action) {
    case bills::receipt::PromptAction::None:
        return;
    case bills::receipt::PromptAction::NoRight:
        MsgBox::information(this, bills::receipt::NoReceiptRight);
        return;
    case bills::receipt::PromptAction::Ask:
        // Agreeing here does not skip the checks: SaveShoukuanFromBill can still refuse or ask a
        // question of its own.
        if (MsgBox::question(this, d.question))
            SaveShoukuanFromBill(l_InterID);
        return;
    }
}
