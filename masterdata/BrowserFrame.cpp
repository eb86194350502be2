/*
 * Builds the widgets of a two-pane list window and adds helpers that find a grid row and export
 * the grid. Every widget ends up under the given window through Qt parentage, so a BrowserFrame is
 * only a set of borrowed pointers: it may be copied, but is valid no longer than the window. No
 * signals are connected here, and the two button rows come back empty for the caller to fill.
 */
#include "BrowserFrame.h"

#include "GridLayouts.h"
#include "grid/StringGrid.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setToolTip(hint.isEmpty() ? caption : hint);
    // Inside a QDialog a push button is auto-default, and Enter in the search box would click one
    // of them; switched off, Enter stays with the box.
    b->setAutoDefault(false);
    return b;
}

BrowserFrame BuildBrowserFrame(QWidget* window, const QString& header, const QString& gridTitle)
{
    BrowserFrame f;
    auto* outer = new QVBoxLayout(window);
    f.header = new QLabel(header, window);
    f.header->setObjectName(QStringLiteral("lbTitle"));
    // Plain text shows a title holding markup characters literally.
    f.header->setTextFormat(Qt::PlainText);
    QFont big = f.header->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    f.header->setFont(big);
    outer->addWidget(f.header);

    auto* split = new QSplitter(Qt::Horizontal, window);
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    f.classButtons = new QHBoxLayout;
    leftLayout->addLayout(f.classButtons);
    f.tree = new QTreeWidget(left);
    f.tree->setHeaderHidden(true);
    f.tree->setRootIsDecorated(false);
    leftLayout->addWidget(f.tree);

    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    f.buttons = new QHBoxLayout;
    rightLayout->addLayout(f.buttons);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("搜索:"), right));
    f.search = new QLineEdit(right);
    f.search->setObjectName(QStringLiteral("edsearch"));
    f.search->setToolTip(QStringLiteral("可输入: 名称或电话. 如果有多个条件, 请使用空格分隔."));
    searchRow->addWidget(f.search, 1);
    f.searchButton = MakeButton(right, QStringLiteral("sbsearch"), QStringLiteral("搜索"));
    searchRow->addWidget(f.searchButton);
    rightLayout->addLayout(searchRow);
    f.gridTitle = new QLabel(gridTitle, right);
    f.gridTitle->setTextFormat(Qt::PlainText);
    // A hidden label takes no room in the layout, so without a title the grid moves up.
    f.gridTitle->setVisible(!gridTitle.isEmpty());
    rightLayout->addWidget(f.gridTitle);
    f.grid = new StringGrid(right);
    f.grid->setObjectName(QStringLiteral("advgrid"));
    f.grid->setEditable(false);
    f.grid->setSortOnHeaderClick(true);
    f.grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    rightLayout->addWidget(f.grid, 1);

    split->addWidget(left);
    split->addWidget(right);
    // Only the right pane has a stretch factor, so extra width goes to the grid and not to the
    // tree.
    split->setStretchFactor(1, 1);
    split->setSizes({180, 620});
    outer->addWidget(split, 1);
    return f;
}

bool SelectGridRow(StringGrid& grid, int col, const QString& text)
{
    // Column 0 counts as not found, like the c > 0 tests in ClassBrowser. Blank text is refused
    // because it would match the first empty cell.
    if (col <= 0 || col >= grid.colCount() || text.trimmed().isEmpty())
        return false;
    // Row 0 holds the captions, so the search starts at 1; with duplicates the topmost row wins.
    for (int r = 1; r <= grid.lastDataRow(); ++r) {
        if (grid.cells(col, r).trimmed() == text.trimmed()) {
            grid.setCurrentCell(col, r);
            grid.selectRows(r, r);
            return true;
        }
    }
    return false;
}

void ExportGridWhileDisabled(QPushButton* button, StringGrid& grid, const QString& sheetTitle, QWidget* owner)
{
    button->setEnabled(false);
    grid.setEnabled(false);
    // The guard enables both again on every way out, an exception included. It holds bare
    // references, so button and grid must outlive the export.
    const auto enable = qScopeGuard([button, &grid] {
        button->setEnabled(true);
        grid.setEnabled(true);
    });
    ExportGridToExcel(grid, {QString(), sheetTitle}, owner);
}
