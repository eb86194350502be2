/*
 * Runs a window that keeps records sorted into classes: the setup supplies table, texts, rights
 * and queries, and subclasses supply the dialogs. Signals enter through RunHandler; a handler asks
 * for the right first, then takes the class or record from ClassBrowser, runs its dialog or
 * delete, reloads what changed and writes the operation log. Rebuilding the tree drops its
 * selection, so handlers read the class before they reload.
 */
#include "ClassRecordWindow.h"

#include "ClassNameDialog.h"
#include "GridLayouts.h"
#include "Lookups.h"
#include "MsgBox.h"
#include "Permissions.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
} // namespace

// The frame is built from m_setup, not from the parameter, which has been moved from by then. This
// relies on m_setup being declared before m_frame.
ClassRecordWindow::ClassRecordWindow(ClassRecordSetup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_frame(BuildBrowserFrame(this, m_setup.header, m_setup.gridTitle))
{
    setWindowTitle(m_setup.caption);
    // Closing destroys the window, so it must be created with new, and pointers to it must not be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    lbTitle = m_frame.header;
    edsearch = m_frame.search;
    sbsearch = m_frame.searchButton;
    advgrid = m_frame.grid;
    m_list = std::make_unique<ClassBrowser>(m_frame, m_setup.table, m_setup.loadTree, m_setup.classList,
                                            m_setup.search);

    sbaddclass = MakeButton(this, QStringLiteral("sbaddclass"), m_setup.addClassCaption);
    sbedit = MakeButton(this, QStringLiteral("sbedit"), m_setup.editClassCaption);
    sbdelete = MakeButton(this, QStringLiteral("sbdelete"), m_setup.deleteClassCaption);
    // Adding a button to the row moves it from the window to the left pane, which owns it from
    // then on.
    m_frame.classButtons->addWidget(sbaddclass);
    m_frame.classButtons->addWidget(sbedit);
    m_frame.classButtons->addWidget(sbdelete);

    connect(edsearch, &QLineEdit::returnPressed, this, guarded(this, &ClassRecordWindow::sbsearchClick));
    connect(sbsearch, &QPushButton::clicked, this, guarded(this, &ClassRecordWindow::sbsearchClick));
    connect(sbaddclass, &QPushButton::clicked, this, guarded(this, &ClassRecordWindow::sbaddclassClick));
    connect(sbedit, &QPushButton::clicked, this, guarded(this, &ClassRecordWindow::sbeditClick));
    connect(sbdelete, &QPushButton::clicked, this, guarded(this, &ClassRecordWindow::sbdeleteClick));
    // A double click on the caption row, row 0, must not open the editor.
    connect(advgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        if (row >= 1)
            RunHandler(this, [this] { advgridDblClick(); });
    });
}

ClassRecordWindow::~ClassRecordWindow() = default;

QString ClassRecordWindow::currentId() const
{
    return m_list->currentId();
}

QString ClassRecordWindow::currentName() const
{
    return m_list->currentName();
}

void ClassRecordWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the window is hidden and shown. The flag limits the load to
    // the first one and is set beforehand, so a FormShow() that fails is not repeated.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void ClassRecordWindow::FormShow()
{
    // The order matters: loadTree() leaves the tree without a selection, and the next call then
    // picks the first class with signals on.
    m_list->loadTree();
    m_list->selectFirstOfSeveral();
}

// Tells the user about a refusal itself, so callers simply return.
bool ClassRecordWindow::allowed(qint32 permission)
{
    if (HasPermission(permission))
        return true;
    MsgBox::information(this, kRefused);
    return false;
}

void ClassRecordWindow::log(const QString& function, const QString& memo)
{
    AddOperationLog(m_setup.caption, function, memo);
}

void ClassRecordWindow::showSelectedClass()
{
    TBases cls;
    // showClass() empties the search box before it looks for a class; this test keeps the typed
    // words when the tree has no current node.
    if (m_list->selectedClass(&cls))
        m_list->showClass();
}

void ClassRecordWindow::sbsearchClick()
{
    m_list->search();
}

void ClassRecordWindow::sbaddclassClick()
{
    if (!allowed(m_setup.editRight))
        return;
    const std::unique_ptr<ClassNameDialog> dlg = makeClassDialog();
    dlg->l_IFNEW = true;
    dlg->exec();
    // The reloaded tree has no current class, so editing or deleting a class does nothing until
    // one is chosen again.
    if (dlg->l_IFOK)
        m_list->loadTree();
    log(m_setup.addClassLog);
}

void ClassRecordWindow::sbeditClick()
{
    if (!allowed(m_setup.editRight))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    const std::unique_ptr<ClassNameDialog> dlg = makeClassDialog();
    dlg->l_IFNEW = false;
    dlg->l_ClassID = QString::number(cls.FClassID);
    dlg->l_Name = cls.FName;
    dlg->exec();
    if (dlg->l_IFOK)
        m_list->loadTree();
    log(m_setup.editClassLog, cls.FName);
}

void ClassRecordWindow::sbdeleteClick()
{
    if (!allowed(m_setup.deleteRight))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    // A class that cannot go is refused before the user is asked.
    QString refusal = flatclasses::DeleteRefusal(m_setup.store, cls.FClassID, cls.FName);
    if (!refusal.isEmpty()) {
        MsgBox::information(this, refusal);
        return;
    }
    if (!MsgBox::question(this, m_setup.deleteClassQuestion.arg(cls.FName)))
        return;
    // The delete returns its own refusal, so the earlier check is not relied on; the tree and the
    // log are touched only when this text is empty.
    refusal = flatclasses::DeleteClass(m_setup.store, cls.FClassID, cls.FName);
    if (!refusal.isEmpty()) {
        MsgBox::information(this, refusal);
        return;
    }
    m_list->loadTree();
    log(m_setup.deleteClassLog, cls.FName);
}

void ClassRecordWindow::addRecord()
{
    if (!allowed(m_setup.editRight))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls)) {
        MsgBox::information(this, m_setup.chooseClassFirst);
        return;
    }
    const QString saved = runRecordDialog(true, QString(), QString::number(cls.FClassID));
    // Refilling replaces the rows, so the record is selected afterwards. After a cancelled editor
    // `saved` is empty, and selectRecord() returns false without moving the current row.
    m_list->refresh();
    m_list->selectRecord(saved);
    log(m_setup.addRecordLog);
}

void ClassRecordWindow::advgridDblClick()
{
    if (!allowed(m_setup.editRight))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    const QString id = m_list->currentId();
    if (id.isEmpty())
        return;
    // A record reached through the search may be of another class than the
    // tree's: it keeps its own.
    const qint32 own = flatclasses::ClassOf(m_setup.store, id.toInt());
    // With class 3 selected and a search hit of class 7, the editor gets 7; if ClassOf() finds
    // nothing above 0, it gets 3.
    const QString saved = runRecordDialog(false, id, QString::number(own > 0 ? own : cls.FClassID));
    m_list->refresh();
    // A cancelled edit returns an empty id; the old one brings the user back to the same record
    // after the refill.
    m_list->selectRecord(saved.isEmpty() ? id : saved);
    // The name is read from the table after the edit, so the log shows the saved one even if the
    // record has left the listed rows.
    log(m_setup.editRecordLog,
        GetFieldValue(m_setup.table, QStringLiteral("FName"), QStringLiteral(" where FItemID = :id"),
                      {{QStringLiteral("id"), id.toInt()}}));
}

void ClassRecordWindow::deleteRecord()
{
    if (!allowed(m_setup.deleteRight))
        return;
    const QString id = m_list->currentId();
    if (id.isEmpty())
        return;
    // Taken before the delete, because the refresh removes the row it is read from.
    const QString name = m_list->currentName();
    if (!MsgBox::question(this, m_setup.deleteRecordQuestion.arg(name)))
        return;
    flatclasses::DeleteRecord(m_setup.store, id.toInt());
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    m_list->refresh();
    log(m_setup.deleteRecordLog, name);
}

void ClassRecordWindow::sbexcelClick()
{
    if (!allowed(m_setup.exportRight))
        return;
    // sbexcel is null until the derived window makes it, and the export dereferences it, so the
    // button must exist before this handler can run.
    ExportGridWhileDisabled(sbexcel, *advgrid, m_setup.sheetTitle, this);
    log(m_setup.exportLog);
}
