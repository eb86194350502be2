// The finance editor's commands: the rights they ask, new and save, audit,
// un-audit and void, print and preview, and export.
#include "FinanceEditor.h"
#include "FinanceEditor_p.h"

#include "BillKinds.h"
#include "BillNumbers.h"
#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "SysParas.h"
#include "UnsavedWork.h"
#include "grid/StringGrid.h"
#include "uniBillPrintSelect.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>

namespace finance {

// Carries out what the editor's buttons, menu and function keys ask for. New, save, print and
// export check a right through permitted first; audit, un-audit and void go through runState to
// the shared state commands. l_InterID decides which bill a command works on: "0" is one not
// stored yet, and SaveBill puts the stored row's key there. A save whose answer was lost waits in
// m_lostSave, and settleLostSave deals with it before the next Save call. New and save finish with
// markClean, so what they fill in does not count as unsaved typing.
bool FinanceEditor::permitted(int action)
{
    if (HasPermission(m_kind.permission(action)))
        return true;
    MsgBox::information(this, kRefused);
    return false;
}

void FinanceEditor::spnewbillClick()
{
    if (!permitted(right::Edit))
        return;
    // Asked before anything is changed, so a refusal leaves the bill on screen as it was.
    if (!unsaved::MayDiscard(this, isDirty(), QStringLiteral("新增一张") + m_kind.billName()))
        return;
    // The lost save belongs to the bill being left. Kept, it would be looked up at the new bill's
    // first save and could bring the old bill back on screen.
    m_lostSave.reset();
    l_InterID = QStringLiteral("0");
    edBillNo->setText(GetNewBillNo(m_kind.billKind, QString()));
    setTitle(true);
    for (QWidget* w :
         {static_cast<QWidget*>(edzbbillno), static_cast<QWidget*>(edamount), static_cast<QWidget*>(edmemo),
          static_cast<QWidget*>(edjingshou), static_cast<QWidget*>(edaccount)})
        setTextOf(w, QString());
    if (m_kind.partner != Partner::None) {
        for (QComboBox* c : {edInvoiceNo, edcontractno, edyewuyuan})
            c->setEditText(QString());
        // The receipt starts at the default customer, the payment empty.
        edcs->setEditText(m_kind.partner == Partner::Customer ? SysParas.DefaultCS : QString());
        // Differs now from a default customer set by code, so SaveBill still runs edcsExit for it
        // even if the box was never left.
        m_lookedUpPartner.clear();
        // The boxes the panels belong to were emptied or changed: no figure
        // of the last bill stays.
        for (QLabel* p : {pcs, pht, pfp})
            p->clear();
        showPartnerDebt();
    }
    eddate->setDate(QDate::currentDate());
    edzhidan->setEditText(SysParas.UserName);
    fillPickLists(false);
    // Comes after the last box is filled; otherwise the defaults would count as typed work.
    markClean();
    if (m_kind.partner != Partner::None)
        edcs->setFocus();
}

void FinanceEditor::spsavebillClick()
{
    if (!permitted(right::Edit))
        return;
    if (!SaveBill())
        return;
    // The bill on screen is the one stored, with what the lookups fill in.
    const auto clean = qScopeGuard([this] { markClean(); });
    // What these two steps change in the boxes still counts as stored, because the guard fires
    // only when the function ends.
    sbsearchClick();
    afterSaveLookups();
}

// True means the bill on screen is stored, by this save or by an earlier one now found. When Save
// refuses, the boxes, key and stamp stay as they were.
bool FinanceEditor::SaveBill()
{
    // The customer box left for the save button fills salesman and code first.
    if (m_kind.partner != Partner::None && edcs->currentText().trimmed() != m_lookedUpPartner)
        edcsExit();
    switch (settleLostSave()) {
    case Settled::Saved:
        return true;
    case Settled::NotSaved:
        return false;
    case Settled::SaveOn:
        break;
    }
    const SaveResult r = Save(m_kind, l_InterID.toLongLong(), values(), m_stamp);
    // Taken over before the return below, so a lost save is remembered even when the result counts
    // as not saved; a result without one empties it.
    m_lostSave = r.lost;
    if (r.lost)
        m_lostSent = values();
    if (!r.saved) {
        if (r.failed)
            MsgBox::warning(this, r.refusal);
        else
            MsgBox::information(this, r.refusal);
        // The result names a column; boxOf finds its box, and an unknown column leaves the focus
        // alone.
        if (QWidget* w = r.focus.isEmpty() ? nullptr : boxOf(r.focus))
            w->setFocus();
        return false;
    }
    // Key and stamp go together: the next save hands both to Save, and so addresses this row
    // instead of a new one.
    l_InterID = QString::number(r.id);
    m_stamp = r.stamp;
    edBillNo->setText(r.billNo);
    setTitle(false);
    if (SysParas.savehint.trimmed() == QLatin1String("1"))
        MsgBox::information(this, m_kind.billName() + QStringLiteral("保存成功。"));
    return true;
}

FinanceEditor::Settled FinanceEditor::settleLostSave()
{
    using bills::savestamp::LostState;
    if (!m_lostSave)
        return Settled::SaveOn;
    const LostState found = LookUpLostSave(m_kind, *m_lostSave);
    // m_lostSave is kept here, so the next attempt looks it up again.
    if (found == LostState::NotKnown) {
        MsgBox::warning(this, bills::savestamp::lostUnknownText(QStringLiteral("这张单据")));
        return Settled::NotSaved;
    }
    const bills::savestamp::LostSave lost = *m_lostSave;
    m_lostSave.reset();
    if (found == LostState::NotStored)
        return Settled::SaveOn;
    // The window shows the stored bill as after that save; what was typed
    // since stays in the boxes as an edit of it, for the next save.
    const Values typed = values();
    // LoadBill reads this key and overwrites the boxes, which is why the typed values were copied
    // first.
    l_InterID = QString::number(lost.id);
    LoadBill();
    // Set apart from LoadBill, which leaves the boxes alone when it finds no row.
    edBillNo->setText(lost.billNo);
    setTitle(false);
    // Must precede putting the typed values back. With 100 stored and 120 typed, the clean state
    // holds 100, the box gets 120 and isDirty reports the edit.
    markClean();
    const QString what = QStringLiteral("这张单据");
    if (typed == m_lostSent) {
        MsgBox::information(this, bills::savestamp::lostFoundText(what, lost.billNo));
        return Settled::Saved;
    }
    setValues(typed);
    MsgBox::information(this, bills::savestamp::lostFoundKeptText(what, lost.billNo));
    return Settled::NotSaved;
}

void FinanceEditor::runState(bills::StateCommand command)
{
    const bills::StateTarget target = bills::stateTargetOf(m_kind.billKind);
    const qint64 id = l_InterID.toLongLong();
    const std::optional<bills::StateResult> r = bills::CheckAskAndRun(
        target, command, id, [this](const QString& text) { MsgBox::information(this, text); },
        [this](const QString& question) { return MsgBox::question(this, question); });
    // No result ends the command without a further message.
    if (!r)
        return;
    if (!r->done) {
        if (!r->refusal.isEmpty())
            MsgBox::information(this, r->refusal);
        return;
    }
    if (command == bills::StateCommand::Audit)
        MsgBox::information(this, QStringLiteral("本单已被成功审核！"));
}

void FinanceEditor::spauditClick()
{
    runState(bills::StateCommand::Audit);
}
void FinanceEditor::nfanshenClick()
{
    runState(bills::StateCommand::UnAudit);
}
void FinanceEditor::nzuofeiClick()
{
    runState(bills::StateCommand::Void);
}
void FinanceEditor::spmoreClick()
{
    pmmore->popup(QCursor::pos());
}
void FinanceEditor::sppreviewbillClick()
{
    print(true);
}
void FinanceEditor::sbprintbillClick()
{
    print(false);
}

// The chooser gets the key and kind, not the boxes, so the bill has to be stored first and unsaved
// edits are not passed on.
void FinanceEditor::print(bool preview)
{
    if (!permitted(right::Export))
        return;
    const qint64 id = l_InterID.toLongLong();
    if (id == 0) {
        MsgBox::information(this, QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return;
    }
    // Set only as the last step of the handler, so a run broken off earlier writes no log entry.
    bool printed = false;
    RunHandler(this, [&] {
        Tfrmbillprintselect chooser(this);
        chooser.l_InterID = QString::number(id);
        chooser.l_GongnengID = m_kind.billKind;
        chooser.l_IfPreview = preview ? 1 : 0;
        // A kind without a print view prints its own row (the key is our
        // own number, never typed text).
        const bills::BillKind* kind = bills::registeredKind(m_kind.billKind);
        // For table T, key column K and id 57 the text is "select * from T where K = 57".
        chooser.l_DATASQL = kind && kind->printsOwnRow ? QStringLiteral("select * from %1 where %2 = %3")
                                                             .arg(kind->table, kind->keyColumn, QString::number(id))
                                                       : QString();
        if (runChooser)
            runChooser(chooser);
        else
            chooser.exec();
        printed = chooser.l_Printed;
    });
    if (printed)
        AddOperationLog(m_kind.billName(), QStringLiteral("打印"), edBillNo->text());
}

void FinanceEditor::nexcelClick()
{
    if (!permitted(right::Export))
        return;
    advgrid->setEnabled(false);
    // Enables the grid again on every way out, an exception included.
    const auto enable = qScopeGuard([this] { advgrid->setEnabled(true); });
    ExportGridToExcel(*advgrid, {exportFile, m_kind.billName()}, this);
    AddOperationLog(m_kind.billName(), QStringLiteral("导出"), edBillNo->text());
}

} // namespace finance
