// The commands of a bill editor that go through the store: save, the state
// commands (audit, sign back, un-audit, void) and copy. Each handler reads
// the window, asks the logic and shows what it answered.
#include "BillEditor.h"

#include "BillFields.h"
#include "BillStates.h"
#include "BillStore.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "SysParas.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace bills {

namespace {

// The grid's columns in their current order, as the save reads them.
GridColumns gridColumns(const BillGrid& grid)
{
    GridColumns cols;
    // Counting starts at 1, as in documentFromWindow, and advgridCellValidate likewise ignores
    // columns below 1. A column without a record is left out, so the list can be shorter than the
    // grid.
    for (int c = 1; c < grid.colCount(); ++c) {
        if (const TCols* r = grid.colRecord(c))
            cols << *r;
    }
    return cols;
}

} // namespace

// Creates the store, hands it to the controller and opens the commands that depend on it. The
// banner buttons and pm1 must exist by then. Run it once per window: each call adds connections,
// so a second one would make every click run its command twice.
void BillEditor::installStore()
{
    m_store = std::make_unique<BillStore>(m_controller->settings(), SaveOptions::fromSysParas(*m_kind));
    m_controller->setPersistence(m_store.get());
    for (QToolButton* b : {spsavebill, spaudit, sbqianhui}) {
        b->setEnabled(true);
        b->setToolTip(QString());
    }
    // Set after the loop, which has just cleared this tip along with the others.
    sbqianhui->setToolTip(QStringLiteral("送货单签回"));
    connect(spsavebill, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { spsavebillClick(); }); });
    connect(spaudit, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { spauditClick(); }); });
    connect(sbqianhui, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { sbqianhuiClick(); }); });
    const QList<QPair<QString, void (BillEditor::*)()>> items{{QStringLiteral("拷贝"), &BillEditor::ncopyClick},
                                                              {QStringLiteral("反审本单"), &BillEditor::nfanshenClick},
                                                              {QStringLiteral("作废本单"), &BillEditor::nzuofeiClick}};
    // Menu entries are found by their exact caption. A caption changed where the menu is built but
    // not in the list above leaves that entry unconnected.
    for (QAction* a : pm1->actions()) {
        for (const auto& item : items) {
            if (a->text() != item.first)
                continue;
            a->setEnabled(true);
            a->setToolTip(QString());
            // Copied out so the lambda can hold it by value; the list it comes from is gone when
            // the function returns.
            const auto slot = item.second;
            connect(a, &QAction::triggered, this,
                    [this, slot] { RunHandler(this, [this, slot] { (this->*slot)(); }); });
        }
    }
}

// Reads the controls as they stand, so input still open in a control should be ended first, as
// spsavebillClick does by moving the focus. The stamp travels with the document and lets the save
// notice that the stored rows have changed meanwhile.
BillDocument BillEditor::documentFromWindow() const
{
    BillDocument d(m_kind->typeId);
    d.interId = l_InterID;
    for (const HeaderField& f : m_kind->header)
        d.setHeader(f.column, ptitle->value(f.column));
    d.billNo = ptitle->value(fld::FBILLNO);
    d.date = QDate::fromString(ptitle->value(fld::FDATE), QStringLiteral("yyyy-MM-dd"));
    d.status = lBillStatus->text();
    d.stamp = m_stamp;
    d.setHeader(QStringLiteral("fzhidantime"), lzhidantime->text());
    d.setHeader(QStringLiteral("fdayintime"), ldayintime->text());
    QStringList fields;
    for (int c = 1; c < advgrid->colCount(); ++c)
        fields << advgrid->fieldOf(c);
    d.setLineFields(fields);
    GridLines& grid = advgrid->lines();
    // Empty lines are taken along too, so line i of the document is line i of the grid.
    for (int i = 0; i < grid.lineCount(); ++i) {
        BillLine& l = d.addLine();
        for (const QString& f : fields)
            l.setText(f, grid.text(i, f));
    }
    extraToDocument(d);
    return d;
}

// The reverse of documentFromWindow. Only header columns present in the document are written;
// others keep what they show. l_InterID, m_dirty and the edit mode are left alone, so callers set
// them around this call.
void BillEditor::showDocument(const BillDocument& d)
{
    for (auto it = d.headerValues().begin(); it != d.headerValues().end(); ++it)
        ptitle->setValue(it.key(), it.value());
    ptitle->setValue(fld::FBILLNO, d.billNo);
    lBillStatus->setText(d.status);
    m_stamp = d.stamp;
    lzhidantime->setText(d.header(QStringLiteral("fzhidantime")));
    ldayintime->setText(d.header(QStringLiteral("fdayintime")));
    // Keeps at least one spare line below the data: with defRowCount 10, a bill of 3 lines gets 10
    // rows and a bill of 10 lines gets 11.
    advgrid->resetLines(qMax(m_controller->settings().defRowCount, d.lineCount() + 1));
    for (int i = 0; i < d.lineCount(); ++i) {
        const BillLine& l = d.lines().at(i);
        LineValues& target = advgrid->lines().line(i);
        // The texts go in directly and not through runCellEdit, so the figures appear as the
        // document holds them.
        for (auto it = l.values().begin(); it != l.values().end(); ++it)
            target.setText(it.key(), it.value());
    }
    extraFromDocument(d);
    RefreshTotals();
}

void BillEditor::spsavebillClick()
{
    if (!allowed(action::Edit))
        return;
    if (!b_IfEdit) {
        MsgBox::information(this, QStringLiteral("本单不在编辑状态，不能保存！"));
        return;
    }
    // The control that has the focus (a grid cell, the customer box) ends
    // its input before anything is read.
    if (QWidget* own = ptitle->control(QStringLiteral("edzbbillno")))
        own->setFocus();
    // The lost save comes first because it may replace everything on screen and end this save.
    // Stale lines follow, so that the document is read only after their figures are worked out.
    if (!settleLostSave() || !settleStaleLines())
        return;
    BillDocument doc = documentFromWindow();
    const SaveOutcome r = BillStore::saveBill(*m_kind, doc, gridColumns(*advgrid), m_store->options());
    if (!r.saved) {
        // Assigned on every failed save, so a plain refusal clears the record. The sent copy is
        // read from the window again because settleLostSave later compares it with another reading
        // of the window.
        m_lostSave = r.lost;
        if (r.lost)
            m_lostSent = documentFromWindow();
        if (r.refusal.warning)
            MsgBox::warning(this, r.refusal.text);
        else
            MsgBox::information(this, r.refusal.text);
        // The focus name is tried as a header control first; only when there is none is it taken
        // as a grid field on the refused line.
        if (QWidget* w = ptitle->control(r.refusal.focus))
            w->setFocus();
        else if (r.refusal.line >= 0)
            focusLine(r.refusal.line, r.refusal.focus);
        return;
    }
    l_InterID = doc.interId;
    // Set before receiptPrompt, which relies on it to tell a first save.
    b_IfFirstSave = r.firstSave;
    showDocument(doc);
    m_dirty = false;
    if (!r.hint.isEmpty())
        MsgBox::information(this, r.hint);
    receiptPrompt();
    SetEditMode(1);
    afterSave();
    // Comes last, since a new bill takes the place of the one that receiptPrompt and afterSave
    // work on.
    if (SysParas.AutoNewBill.trimmed() == QLatin1String("1"))
        spnewbillClick();
}

bool BillEditor::settleStaleLines()
{
    if (m_stale.isEmpty())
        return true;
    int failed = -1;
    try {
        m_stale.settle([this](int r) -> LineValues& { return advgrid->lines().line(r); },
                       [this](LineValues& l, const QString& f) { return runCellEdit(l, f); }, &failed);
    } catch (...) {
        // Lines settled before the failing one may already hold new figures, so the totals are
        // brought up to date even though the save is refused.
        RefreshTotals();
        FaultWords words = DescribeFault(std::current_exception());
        words.text = QStringLiteral("第%1行的数字在录入时没有算完，现在再算也没有成功，单据没有保存。\n")
                         .arg(GridModel::toGridRow(failed))
                     + words.text;
        ShowFault(this, words);
        focusLine(failed, QString());
        return false;
    }
    RefreshTotals();
    return true;
}

void BillEditor::focusLine(int line, const QString& field)
{
    int col = advgrid->column(field);
    if (col <= 0 || !advgrid->isEntryColumn(col))
        col = advgrid->firstEntryColumn();
    advgrid->setCurrentCell(col, line + 1);
    advgrid->view()->setFocus(Qt::OtherFocusReason);
}

bool BillEditor::settleLostSave()
{
    if (!m_lostSave)
        return true;
    switch (BillStore::lookUpLostSave(*m_kind, *m_lostSave)) {
    case savestamp::LostState::NotKnown:
        // m_lostSave is kept here, so the next save asks again and cannot store the bill a second
        // time unnoticed.
        MsgBox::warning(this, savestamp::lostUnknownText(QStringLiteral("这张单据")));
        return false;
    case savestamp::LostState::NotStored:
        m_lostSave.reset();
        return true;
    case savestamp::LostState::Stored:
        break;
    }
    // The bill was stored: the window shows it as after that save. What was
    // typed since stays on screen as an edit of it, for the next save.
    const savestamp::LostSave lost = *m_lostSave;
    m_lostSave.reset();
    // Must be read before LoadBill, which overwrites the window with the stored bill.
    const BillDocument typed = documentFromWindow();
    const bool typedSince = !SameTyping(typed, m_lostSent);
    l_InterID = lost.id;
    LoadBill();
    if (l_InterID == 0)
        return false;
    b_IfFirstSave = lost.firstSave;
    m_dirty = false;
    SetEditMode(1);
    const QString number = ptitle->value(fld::FBILLNO);
    const QString what = QStringLiteral("这张单据");
    if (!typedSince)
        MsgBox::information(this, savestamp::lostFoundText(what, number));
    else if (keepTypingOverStored(typed))
        MsgBox::information(this, savestamp::lostFoundKeptText(what, number));
    else
        MsgBox::information(this, savestamp::lostFoundDroppedText(what, number));
    // False even when all went well: the window now shows a stored bill, and anything typed since
    // waits for the clerk to save again.
    return false;
}

bool BillEditor::keepTypingOverStored(BillDocument typed)
{
    const BillDocument stored = documentFromWindow();
    SetEditMode(0);
    // Edit mode can be refused for the stored bill; b_IfEdit tells, and the stored bill then stays
    // on screen without the typing.
    if (!b_IfEdit)
        return false;
    // Identity, number, state and stamp come from the stored bill, so the next save is an edit of
    // that bill and carries its current stamp.
    typed.interId = stored.interId;
    typed.billNo = stored.billNo;
    typed.status = stored.status;
    typed.stamp = stored.stamp;
    for (const char* column : {"fzhidantime", "fdayintime"})
        typed.setHeader(QLatin1String(column), stored.header(QLatin1String(column)));
    showDocument(typed);
    m_dirty = true;
    return true;
}

void BillEditor::runStateCommand(StateCommand command)
{
    const StateTarget target = stateTargetOf(m_kind->typeId);
    const std::optional<StateResult> r = CheckAskAndRun(
        target, command, l_InterID, [this](const QString& text) { MsgBox::information(this, text); },
        [this](const QString& question) { return MsgBox::question(this, question); }, ptitle->value(fld::FBILLNO));
    // No result ends the command without a further message; a result that is not done carries the
    // refusal to show.
    if (!r)
        return;
    if (!r->done) {
        MsgBox::information(this, r->refusal);
        return;
    }
    lBillStatus->setText(r->newState);
    // Only an audit switches the window to view mode; the other commands just change the state
    // label.
    if (command == StateCommand::Audit) {
        SetEditMode(1);
        MsgBox::information(this, QStringLiteral("本单已被成功审核！"));
    }
}

void BillEditor::spauditClick()
{
    runStateCommand(StateCommand::Audit);
}
void BillEditor::sbqianhuiClick()
{
    runStateCommand(StateCommand::SignBack);
}
void BillEditor::nfanshenClick()
{
    runStateCommand(StateCommand::UnAudit);
}
void BillEditor::nzuofeiClick()
{
    runStateCommand(StateCommand::Void);
}

void BillEditor::ncopyClick()
{
    if (!allowed(action::Edit))
        return;
    BillDocument d = documentFromWindow();
    // The new header values are read back from d below. The lines are not written back: those
    // already in the grid serve as the copy's lines.
    const Refusal r = BillStore::copyBill(*m_kind, d, SysParas.UserName);
    if (!r.text.isEmpty()) {
        MsgBox::warning(this, r.text);
        return;
    }
    // A new bill: no state to test before edit mode, no lost save of its own.
    m_lostSave.reset();
    l_InterID = 0;
    SetEditMode(0);
    pResult->setText(m_controller->title(QStringLiteral("新增")));
    ptitle->setValue(fld::FZHIDAN, d.header(fld::FZHIDAN));
    // The printed-by name and time belong to the bill copied from, so both are emptied.
    ptitle->setValue(QStringLiteral("fdayin"), QString());
    ptitle->setValue(fld::FDATE, d.date.toString(QStringLiteral("yyyy-MM-dd")));
    ptitle->setValue(fld::FBILLNO, d.billNo);
    lzhidantime->setText(d.header(QStringLiteral("fzhidantime")));
    ldayintime->clear();
    lBillStatus->setText(d.status);
    // The copy exists only on screen until it is saved, so it counts as unsaved work from the
    // start.
    m_dirty = true;
}

} // namespace bills

namespace bills {

void BillEditor::installPrinting(PrintRunner run)
{
    // Stored before the buttons are enabled, because printBill calls it unchecked and an empty
    // std::function throws when called.
    m_print = std::move(run);
    const QString name = m_kind->displayNameText();
    sppreviewbill->setToolTip(QStringLiteral("预览") + name);
    sbprintbill->setToolTip(QStringLiteral("打印") + name);
    for (QToolButton* b : {sppreviewbill, sbprintbill})
        b->setEnabled(true);
    connect(sppreviewbill, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { printBill(true); }); });
    connect(sbprintbill, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { printBill(false); }); });
}

void BillEditor::printBill(bool preview)
{
    // The print path tests the permission and the unsaved bill itself, and
    // writes the log row and the printed-by pair.
    const PrintOutcome r = m_print(this, l_InterID, ptitle->value(fld::FBILLNO), preview);
    // When no printed-by pair was written, the one on screen stays. Otherwise both halves are
    // shown without touching m_dirty, as the print path has already stored them.
    if (!r.printedByWritten)
        return;
    ptitle->setValue(QStringLiteral("fdayin"), r.printedBy);
    ldayintime->setText(r.printedAt);
}

} // namespace bills
