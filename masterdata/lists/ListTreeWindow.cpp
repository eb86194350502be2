/*
 * Builds a window with a tree of list names on the left and a read-only grid of the chosen list on
 * the right, with buttons to add, delete and export. Choosing a node calls fillGrid, which can use
 * setupGrid and then writeRows to show the list. The add, edit and delete handlers test the
 * permission first, then the node and, where needed, the row; after the change they read the list
 * again and write the operation log. Captions, rights and log texts come from the setup.
 */
#include "ListTreeWindow.h"

#include "BrowserFrame.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "grid/StringGrid.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
}

ListTreeWindow::ListTreeWindow(ListTreeSetup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup))
{
    // From here on the texts are read from m_setup, because the parameter has been moved from.
    setWindowTitle(m_setup.caption);
    // The window deletes itself when closed, so it must be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);
    lbTitle = new QLabel(m_setup.header, this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    // Plain text keeps a header that contains markup characters from being read as rich text.
    lbTitle->setTextFormat(Qt::PlainText);
    QFont big = lbTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lbTitle->setFont(big);
    outer->addWidget(lbTitle);

    auto* split = new QSplitter(Qt::Horizontal, this);
    tree = new QTreeWidget(split);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    // The nodes are added before the signals are connected, so filling the tree starts no handler.
    for (const QString& n : m_setup.nodes)
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{n}));

    auto* right = new QWidget(split);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    sbAddLinker = MakeButton(right, QStringLiteral("sbAddLinker"), QStringLiteral("新增"));
    sbdeleteLinker = MakeButton(right, QStringLiteral("sbdeleteLinker"), QStringLiteral("删除"));
    sbexcel = MakeButton(right, QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));
    for (QPushButton* b : {sbAddLinker, sbdeleteLinker, sbexcel})
        buttons->addWidget(b);
    buttons->addStretch();
    rl->addLayout(buttons);
    lbGridTitle = new QLabel(m_setup.gridTitle, right);
    lbGridTitle->setTextFormat(Qt::PlainText);
    rl->addWidget(lbGridTitle);
    advgrid = new StringGrid(right);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setEditable(false);
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    rl->addWidget(advgrid, 1);
    split->addWidget(tree);
    split->addWidget(right);
    // Extra width goes to the grid side when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({160, 640});
    outer->addWidget(split, 1);

    // Turns a member handler into a slot that goes through RunHandler. The lambda takes no
    // arguments, so signals that carry some, such as currentItemChanged, can be connected too.
    auto run = [this](void (ListTreeWindow::*h)()) {
        return [this, h] { RunHandler(this, [this, h] { (this->*h)(); }); };
    };
    connect(tree, &QTreeWidget::currentItemChanged, this, run(&ListTreeWindow::treeChange));
    connect(sbAddLinker, &QPushButton::clicked, this, run(&ListTreeWindow::sbAddLinkerClick));
    connect(sbdeleteLinker, &QPushButton::clicked, this, run(&ListTreeWindow::sbdeleteLinkerClick));
    connect(sbexcel, &QPushButton::clicked, this, run(&ListTreeWindow::sbexcelClick));
    connect(advgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        // Row 0 holds the captions, so a double click there opens nothing.
        if (row > 0)
            RunHandler(this, [this] { advgridDblClick(); });
    });
}

void ListTreeWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events can come again, for instance after hiding; the flag keeps the user's chosen node
    // from being set back to the first. Setting the current item leads through treeChange to the
    // first fill.
    if (!m_shown) {
        m_shown = true;
        // The first list is shown at once.
        RunHandler(this, [this] { tree->setCurrentItem(tree->topLevelItem(0)); });
    }
}

QString ListTreeWindow::selectedNode() const
{
    const QTreeWidgetItem* it = tree->currentItem();
    return it ? it->text(0) : QString();
}

void ListTreeWindow::showList()
{
    const QString node = selectedNode();
    if (!node.isEmpty())
        fillGrid(node);
}

void ListTreeWindow::treeChange()
{
    showList();
}

// Tells the user about a missing right itself, so the callers just return.
bool ListTreeWindow::allowed(qint32 permission)
{
    if (HasPermission(permission))
        return true;
    MsgBox::information(this, kRefused);
    return false;
}

// Gives an empty text for the caption row or a row past the data. The id is read from column 1,
// where writeRows puts the first value of each row.
QString ListTreeWindow::idOfCurrentRow() const
{
    const int r = advgrid->row();
    if (r < 1 || r > advgrid->lastDataRow())
        return {};
    return advgrid->cells(1, r).trimmed();
}

void ListTreeWindow::sbAddLinkerClick()
{
    if (!allowed(m_setup.editRight))
        return;
    const QString node = selectedNode();
    if (node.isEmpty())
        return;
    // A new entry has no grid row yet, so row 0, the caption row, is passed.
    runDialog(node, true, 0);
    showList();
    AddOperationLog(m_setup.caption, m_setup.addLog, node);
}

void ListTreeWindow::advgridDblClick()
{
    if (!allowed(m_setup.editRight))
        return;
    const QString node = selectedNode();
    // The blank row of an empty list has no id, so a double click on it ends here.
    if (node.isEmpty() || idOfCurrentRow().isEmpty())
        return;
    runDialog(node, false, advgrid->row());
    showList();
    AddOperationLog(m_setup.caption, m_setup.editLog, node);
}

void ListTreeWindow::sbdeleteLinkerClick()
{
    if (!allowed(m_setup.deleteRight))
        return;
    const QString node = selectedNode();
    const QString id = idOfCurrentRow();
    if (node.isEmpty() || id.isEmpty())
        return;
    // The name is read before the deletion, because showList refills the grid and the log text
    // below still needs it.
    const QString name = advgrid->cells(2, advgrid->row());
    if (!MsgBox::question(this,
                          QStringLiteral("确实要删除") + node + QStringLiteral("【") + name + QStringLiteral("】吗？")))
        return;
    deleteRow(node, id);
    showList();
    AddOperationLog(m_setup.caption, m_setup.deleteLog, node + m_setup.deleteMemoSeparator + name);
}

void ListTreeWindow::sbexcelClick()
{
    if (!allowed(m_setup.exportRight))
        return;
    const QString node = selectedNode();
    if (node.isEmpty())
        return;
    ExportGridWhileDisabled(sbexcel, *advgrid, m_setup.sheetTitle, this);
    AddOperationLog(m_setup.caption, m_setup.exportLog, node);
}

// Prepares the grid for another list: column 0 is for row numbers and the captions start at column
// 1, so three captions give four columns. Two rows are set, the caption row and one blank data
// row.
void ListTreeWindow::setupGrid(const QStringList& captions, const QList<int>& widths)
{
    advgrid->beginUpdate();
    advgrid->clear();
    advgrid->setColCount(int(captions.size()) + 1);
    advgrid->setRowCount(2);
    for (int c = 0; c <= captions.size(); ++c)
        advgrid->resetColumn(c);
    advgrid->setColWidth(0, 40);
    for (int i = 0; i < captions.size(); ++i) {
        advgrid->setCells(i + 1, 0, captions[i]);
        // value(i) gives 0 for a caption that has no width, so both lists should be equally long.
        advgrid->setColWidth(i + 1, widths.value(i));
    }
    for (int c = 0; c < advgrid->colCount(); ++c)
        advgrid->setCellAlignment(c, 0, Qt::AlignCenter);
    advgrid->endUpdate();
}

// Must follow setupGrid, which clears the old list and sets two rows. With no entry or one, that
// row count stays; three entries make four rows. The first value of each row must be the id and
// the second the name, since idOfCurrentRow and the delete question read columns 1 and 2.
void ListTreeWindow::writeRows(const QList<QStringList>& rows)
{
    advgrid->beginUpdate();
    if (rows.size() > 1)
        advgrid->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        advgrid->setCells(0, r + 1, QString::number(r + 1));
        for (int c = 0; c < rows[r].size(); ++c)
            advgrid->setCells(c + 1, r + 1, rows[r][c]);
    }
    advgrid->endUpdate();
}
