/*
 * Runs an import dialog whose wording, titles, rules and options come from an ImportProfile. A
 * workbook sheet is read into advgrid, where the clerk tidies rows and columns; dataRows then
 * hands the texts to `write`, and the marks that come back colour the cells. In both grids row 0
 * holds the titles and column 0 the row numbers, so title n of the profile sits in column n + 1.
 * exportgrid shows the template that can be saved as a workbook. The write button stays disabled
 * until a sheet has been accepted, and a failed read disables it again.
 */
#include "ImportWindow.h"

#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "grid/StringGrid.h"
#include "workbook/WorkbookReader.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Below this many rows a pass is over before a bar could be read.
constexpr int kProgressFrom = 200;

// Without a hint the caption serves as the tooltip. Buttons in a QDialog are auto-default unless
// told otherwise, and Enter could then press one of them.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint.isEmpty() ? caption : hint);
    b->setAutoDefault(false);
    return b;
}

// Judges by the suffix alone, in any letter case: book.xlsx passes, book.csv does not. Whether the
// content is a workbook shows only when the reader opens it.
bool readableKind(const QString& path)
{
    const QString ext = QFileInfo(path.trimmed()).suffix().toUpper();
    return ext == QLatin1String("XLS") || ext == QLatin1String("XLSX");
}

} // namespace

ImportWindow::ImportWindow(ImportProfile profile, QWidget* parent) : QDialog(parent), m_profile(std::move(profile))
{
    setWindowTitle(m_profile.caption);
    resize(960, 660);
    // Held as a callable so that something other than the dialog can supply the path. An empty
    // path means the choice was cancelled.
    askFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("EXCEL文件 (*.xls *.xlsx *.XLS *.XLSX)"));
    };
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(buildFileBar());
    outer->addLayout(buildToolBar());
    if (!m_profile.note.isEmpty()) {
        auto* note = new QLabel(m_profile.note, this);
        note->setTextFormat(Qt::PlainText);
        outer->addWidget(note);
    }

    advgrid = new StringGrid(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setEditable(true);
    // Column 0 holds the workbook's row numbers, which are not the clerk's to edit.
    advgrid->setColReadOnly(0, true);
    outer->addWidget(advgrid, 3);

    auto* bottom = new QHBoxLayout;
    auto* caption = new QLabel(m_profile.bottomCaption, this);
    caption->setTextFormat(Qt::PlainText);
    bottom->addWidget(caption, 1);
    sbexcel = button(this, "sbexcel", QStringLiteral("将格式另存为EXCEL"));
    bottom->addWidget(sbexcel);
    outer->addLayout(bottom);
    exportgrid = new StringGrid(this);
    exportgrid->setObjectName(QStringLiteral("exportgrid"));
    exportgrid->setEditable(false);
    outer->addWidget(exportgrid, 1);
    outer->addWidget(buildStatusBar());
    // Comes last because the buttons must exist before they are connected.
    connectHandlers();
}

// The file, its sheet and the two import steps.
QHBoxLayout* ImportWindow::buildFileBar()
{
    auto* top = new QHBoxLayout;
    sbselectexcel = button(this, "sbselectexcel", QStringLiteral("选择EXCEL文件"),
                           QStringLiteral("选择需要导入的EXCEL文件"));
    edexcelname = new QLineEdit(this);
    edexcelname->setObjectName(QStringLiteral("edexcelname"));
    edexcelname->setReadOnly(true);
    // The box is read-only, so a double click on it is free to open the file choice; see
    // eventFilter.
    edexcelname->installEventFilter(this);
    cbsheetname = new QComboBox(this);
    cbsheetname->setObjectName(QStringLiteral("cbsheetname"));
    cbsheetname->setToolTip(QStringLiteral("选择需要导入的EXCEL工作表"));
    cbsheetname->setMinimumContentsLength(12);
    btnImportToAdvGrid = button(this, "btnImportToAdvGrid", QStringLiteral("导入到表格"),
                                QStringLiteral("导入到下面的表格中，准备整理"));
    btnImportToDataBase = button(this, "btnImportToDataBase", m_profile.writeCaption, m_profile.writeHint);
    btnImportToDataBase->setEnabled(false);
    top->addWidget(sbselectexcel);
    top->addWidget(edexcelname, 1);
    top->addWidget(new QLabel(QStringLiteral("工作表:"), this));
    top->addWidget(cbsheetname);
    top->addWidget(btnImportToAdvGrid);
    top->addWidget(btnImportToDataBase);
    return top;
}

// The class being imported into, the row and column commands and the legend.
QHBoxLayout* ImportWindow::buildToolBar()
{
    auto* tools = new QHBoxLayout;
    // pMODEL and sbdeletecol exist only in windows with a class. FormShow and connectHandlers test
    // these pointers before using them, and new code has to do the same.
    if (m_profile.withClass) {
        tools->addWidget(new QLabel(QStringLiteral("  当前分类:"), this));
        pMODEL = new QLabel(this);
        pMODEL->setObjectName(QStringLiteral("pMODEL"));
        // Plain text shows a class name containing characters such as < literally instead of
        // reading it as markup.
        pMODEL->setTextFormat(Qt::PlainText);
        QFont bold = pMODEL->font();
        bold.setBold(true);
        pMODEL->setFont(bold);
        tools->addWidget(pMODEL);
        tools->addSpacing(24);
    }
    tools->addWidget(new QLabel(QStringLiteral("表格处理:"), this));
    sbdeleterow = button(this, "sbdeleterow", QStringLiteral("删除选中行"));
    tools->addWidget(sbdeleterow);
    if (m_profile.withClass) {
        sbdeletecol = button(this, "sbdeletecol", QStringLiteral("删除选中列"));
        tools->addWidget(sbdeletecol);
    }
    tools->addSpacing(24);
    Label3 = new QLabel(m_profile.legend, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    tools->addWidget(Label3);
    tools->addStretch(1);
    return tools;
}

// The progress of a write, hidden until one runs.
QStatusBar* ImportWindow::buildStatusBar()
{
    SB = new QStatusBar(this);
    SB->setSizeGripEnabled(false);
    PB = new QProgressBar(SB);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setFixedWidth(650);
    PB->hide();
    SB->addWidget(PB);
    return SB;
}

void ImportWindow::connectHandlers()
{
    // Wraps a member handler into a slot that goes through RunHandler. `h` is captured by value
    // because the slot lives on after `run` and its argument are gone.
    auto run = [this](void (ImportWindow::*h)()) {
        return [this, h] { RunHandler(this, [this, h] { (this->*h)(); }); };
    };
    connect(sbselectexcel, &QPushButton::clicked, this, run(&ImportWindow::sbselectexcelClick));
    connect(btnImportToAdvGrid, &QPushButton::clicked, this, run(&ImportWindow::btnImportToAdvGridClick));
    connect(btnImportToDataBase, &QPushButton::clicked, this, run(&ImportWindow::btnImportToDataBaseClick));
    connect(sbdeleterow, &QPushButton::clicked, this, run(&ImportWindow::sbdeleterowClick));
    if (sbdeletecol)
        connect(sbdeletecol, &QPushButton::clicked, this, run(&ImportWindow::sbdeletecolClick));
    connect(sbexcel, &QPushButton::clicked, this, run(&ImportWindow::sbexcelClick));
}

ImportWindow::~ImportWindow() = default;

// A dialog can be shown more than once, and FormShow clears both grids, so it runs for the first
// show only. The flag is set before the call so that a nested show cannot start it again.
// l_ClassName must be filled in before that first show.
void ImportWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

bool ImportWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edexcelname && event->type() == QEvent::MouseButtonDblClick) {
        RunHandler(this, [this] { sbselectexcelClick(); });
        // Returning true keeps the double click from the line edit, which would otherwise select
        // text.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Widens a grid that is too narrow but never narrows one: five titles need six columns, and a
// sheet read with eight keeps its extra two.
void ImportWindow::setTitles(StringGrid& grid)
{
    if (grid.colCount() < m_profile.titles.size() + 1)
        grid.setColCount(int(m_profile.titles.size()) + 1);
    for (int c = 0; c < m_profile.titles.size(); ++c)
        grid.setCells(c + 1, 0, m_profile.titles[c]);
    for (int c = 0; c < grid.colCount(); ++c)
        grid.setCellAlignment(c, 0, Qt::AlignCenter);
}

void ImportWindow::fitColumns(StringGrid& grid)
{
    const QFontMetrics fm(grid.font());
    const int rows = std::min(grid.rowCount(), 200); // the first rows tell the widths well enough
    for (int c = 0; c < grid.colCount(); ++c) {
        // Widths stay between 24 and 300 pixels, with 16 added to the text: a text 100 wide gives
        // 116, one 500 wide is cut to 300.
        int w = 24;
        for (int r = 0; r < rows; ++r)
            w = std::max(w, fm.horizontalAdvance(grid.cells(c, r)) + 16);
        grid.setColWidth(c, std::min(w, 300));
    }
}

// Puts both grids into their starting state of a title row and one row below it. The hints also go
// into advgrid as a sample row; the write button is still disabled then, so they cannot be
// imported by mistake.
void ImportWindow::FormShow()
{
    if (pMODEL)
        pMODEL->setText(l_ClassName);
    PB->hide();
    for (StringGrid* g : {advgrid, exportgrid}) {
        g->clear();
        g->setColCount(int(m_profile.titles.size()) + 1);
        g->setRowCount(2);
        setTitles(*g);
    }
    for (int c = 0; c < m_profile.hints.size(); ++c)
        exportgrid->setCells(c + 1, 1, m_profile.hints[c]);
    if (m_profile.hints.isEmpty())
        exportgrid->setRowCount(1); // the price template has its title row only
    else
        for (int c = 0; c < m_profile.hints.size(); ++c)
            advgrid->setCells(c + 1, 1, m_profile.hints[c]);
    // As in the template workbook: the titles on row 1, the hints on row 2.
    if (!m_profile.hints.isEmpty())
        advgrid->setCells(0, 1, QStringLiteral("2"));
    fitColumns(*advgrid);
    fitColumns(*exportgrid);
}

// The path is shown and the old sheet names are dropped before the file is judged. A file of
// another kind therefore leaves the sheet list empty, and btnImportToAdvGridClick will ask for a
// file again.
void ImportWindow::sbselectexcelClick()
{
    const QString path = askFile ? askFile() : QString();
    if (path.isEmpty())
        return;
    edexcelname->setText(path);
    cbsheetname->clear();
    if (!readableKind(path))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the cursor back on each way out, including an exception.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    WorkbookReader reader;
    if (!reader.open(path)) {
        MsgBox::information(this, reader.errorText());
        return;
    }
    cbsheetname->addItems(reader.sheetNames());
    if (cbsheetname->count() > 0)
        cbsheetname->setCurrentIndex(0);
}

// Reads the chosen sheet and replaces the grid only when it was read and not refused; otherwise
// the rows already there stay, with the write button disabled. Titles and widths are redone in
// either case.
void ImportWindow::btnImportToAdvGridClick()
{
    if (edexcelname->text().trimmed().isEmpty() || cbsheetname->currentText().isEmpty()) {
        MsgBox::information(this, m_profile.noFileMessage);
        // Goes straight on to the file choice; the clerk then presses the import button again.
        sbselectexcelClick();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    btnImportToAdvGrid->setEnabled(false);
    btnImportToDataBase->setEnabled(false);
    WorkbookReader reader;
    TextMatrix m;
    // readSheet runs only after a successful open, and `m` is used only when both succeeded.
    const bool ok = reader.open(edexcelname->text().trimmed()) && reader.readSheet(cbsheetname->currentText(), &m);
    // The row-number column shows, and the checks name, each row as the
    // workbook numbers it.
    const sheetimport::GridSheet sheet =
        ok ? sheetimport::SheetForGrid(m, reader.firstRowNumber(), m_profile.titles, m_profile.rules)
           : sheetimport::GridSheet();
    if (ok && sheet.refusal.isEmpty()) {
        const sheetimport::Rows& rows = sheet.rows;
        // The grid is as wide as the widest row, but never narrower than the titles plus the
        // number column: five titles and a row of eight cells give eight columns.
        int cols = int(m_profile.titles.size()) + 1;
        for (const QStringList& r : rows)
            cols = std::max(cols, int(r.size()));
        advgrid->beginUpdate();
        advgrid->clear();
        advgrid->setColCount(cols);
        // Keeps one row below the titles even when the sheet has no data.
        advgrid->setRowCount(std::max(2, int(rows.size())));
        // Cells are copied at their own indexes, so the rows from SheetForGrid must already
        // include the title row and the number column.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                advgrid->setCells(c, r, rows[r][c]);
        advgrid->setColReadOnly(0, true);
        advgrid->endUpdate();
        btnImportToDataBase->setEnabled(true);
    }
    btnImportToAdvGrid->setEnabled(true);
    setTitles(*advgrid);
    fitColumns(*advgrid);
    if (ok && !sheet.refusal.isEmpty()) {
        // The cursor goes back to normal before the message box opens. The guard has to be
        // dismissed first, or the override would be taken off twice.
        restore.dismiss();
        QApplication::restoreOverrideCursor();
        MsgBox::warning(this, sheet.refusal);
    } else if (!ok) {
        restore.dismiss();
        QApplication::restoreOverrideCursor();
        // The reader says what is wrong with the file (missing, damaged,
        // too large, encrypted, not a workbook) in a sentence of its own.
        const QString why = reader.errorText().isEmpty() ? QStringLiteral("EXCEL文件无法读取。") : reader.errorText();
        MsgBox::warning(this, QStringLiteral("没有导入任何数据：") + why
                                  + QStringLiteral("\n请检查这个文件，或在EXCEL中另存为新的工作簿后再导入。"));
    }
}

// Entry i is grid row i + 1, and its first text is the row number from column 0. Rows in between
// are kept even when blank, so positions still match the grid.
sheetimport::Rows ImportWindow::dataRows() const
{
    sheetimport::Rows rows;
    rows.reserve(advgrid->lastDataRow());
    for (int r = 1; r <= advgrid->lastDataRow(); ++r) {
        QStringList row;
        row.reserve(advgrid->colCount());
        for (int c = 0; c < advgrid->colCount(); ++c)
            row << advgrid->cells(c, r);
        rows << row;
    }
    return rows;
}

// Called by `write` as it goes. With 250 rows the bar is redrawn at 100, 200 and 250; below 200
// rows it never appears.
void ImportWindow::showProgress(int done, int total)
{
    if (total < kProgressFrom)
        return;
    // The range is set only while the bar is hidden, so it must be hidden after each write or the
    // next one would run on the old total.
    if (PB->isHidden()) {
        PB->setRange(0, total);
        PB->show();
    }
    if (done % 100 == 0 || done == total) {
        PB->setValue(done);
        // Draws at once, since the handler keeps the event loop from painting while the write is
        // running.
        PB->repaint();
    }
}

void ImportWindow::btnImportToDataBaseClick()
{
    // Keeps the clerk from starting a second write while this one runs; the guard enables the
    // button again even if `write` throws.
    btnImportToDataBase->setEnabled(false);
    const auto after = qScopeGuard([this] {
        PB->hide();
        btnImportToDataBase->setEnabled(true);
    });
    const sheetimport::Rows rows = dataRows();
    const sheetimport::Outcome out = write(rows, [this](int done, int total) { showProgress(done, total); });
    advgrid->beginUpdate();
    // A cell marked white loses its own colour and shows its row's, so a
    // row marked blue is blue in every cell not marked otherwise.
    for (const sheetimport::CellMark& m : out.marks) {
        // Marks carry grid coordinates, title row and number column included, and are used without
        // conversion.
        if (m.col == sheetimport::kWholeRow)
            advgrid->setRowColor(m.row, sheetimport::ColorOf(m.mark));
        else
            advgrid->setCellColor(m.col, m.row,
                                  m.mark == sheetimport::Mark::White ? QColor() : sheetimport::ColorOf(m.mark));
    }
    advgrid->endUpdate();
    // The guard runs only on return, after the message box has been closed, so the bar is hidden
    // here already.
    PB->hide();
    if (out.kind == sheetimport::Outcome::Refused)
        MsgBox::error(this, out.message);
    else
        MsgBox::information(this, out.message);
}

// Deletes the rows that have a selected cell, or the current row when no data row is selected. The
// title row and rows past the last data row are left out.
void ImportWindow::sbdeleterowClick()
{
    const int last = advgrid->lastDataRow();
    // A set, because several selected cells of one row must remove that row once.
    QSet<int> picked;
    for (const QModelIndex& i : advgrid->view()->selectionModel()->selectedIndexes()) {
        const int r = GridModel::toGridRow(i.row());
        if (r >= 1 && r <= last)
            picked.insert(r);
    }
    if (picked.isEmpty() && advgrid->row() >= 1 && advgrid->row() <= last)
        picked.insert(advgrid->row());
    if (picked.isEmpty())
        return;
    // When nothing would be left, one blank row stays below the titles.
    if (last <= 1 || picked.size() >= last) {
        advgrid->setRowCount(2);
        advgrid->clearRow(1);
        return;
    }
    QList<int> rows(picked.begin(), picked.end());
    // Removes from the bottom up so that the remaining numbers stay valid. For rows 2 and 5,
    // taking 2 first would move row 5 to 4, and the second removal would hit the former row 6.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        advgrid->removeRows(r, 1);
}

// Works like sbdeleterowClick, but on columns. Column 0 is never picked, so the row numbers stay.
void ImportWindow::sbdeletecolClick()
{
    const int last = advgrid->colCount() - 1;
    QSet<int> picked;
    for (const QModelIndex& i : advgrid->view()->selectionModel()->selectedIndexes())
        if (i.column() >= 1 && i.column() <= last)
            picked.insert(i.column());
    if (picked.isEmpty() && advgrid->col() >= 1 && advgrid->col() <= last)
        picked.insert(advgrid->col());
    if (picked.isEmpty())
        return;
    if (last <= 1 || picked.size() >= last) {
        // One blank data column stays beside the row numbers.
        advgrid->setColCount(2);
        for (int r = 0; r < advgrid->rowCount(); ++r)
            advgrid->setCells(1, r, QString());
        return;
    }
    QList<int> cols(picked.begin(), picked.end());
    // Right to left, since each removal moves the columns to its right and would make larger
    // numbers in the list wrong.
    std::sort(cols.begin(), cols.end(), std::greater<int>());
    advgrid->beginUpdate();
    for (int c : cols) {
        // Shift the columns right of c one to the left, then drop the last.
        for (int k = c; k < advgrid->colCount() - 1; ++k)
            for (int r = 0; r < advgrid->rowCount(); ++r)
                advgrid->setCells(k, r, advgrid->cells(k + 1, r));
        // With five columns and c = 2, column 3 has moved to 2 and 4 to 3, so the last is a
        // leftover copy. Row 0 moved along, which keeps each title above its data.
        advgrid->setColCount(advgrid->colCount() - 1);
    }
    advgrid->endUpdate();
}

void ImportWindow::sbexcelClick()
{
    exportgrid->setEnabled(false);
    // The grid is enabled again even when the export throws; the log entry below is then not
    // written.
    const auto enable = qScopeGuard([this] { exportgrid->setEnabled(true); });
    ExportGridToExcel(*exportgrid, {QString(), m_profile.templateSheet}, this);
    AddOperationLog(m_profile.caption, QStringLiteral("导出"), m_profile.templateSheet);
}
