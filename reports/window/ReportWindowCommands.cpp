// ReportWindow's commands: buttons on the data rows, the selected row's cells,
// export, the layout setting and saved column widths, and the banner picture.
#include "ReportWindow.h"

#include "AppHome.h"
#include "GridLayouts.h"
#include "GridSettingOpener.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "grid/StringGrid.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

namespace {

// Shown by each command here that checks a permission.
const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

} // namespace

// Marks the rows once, right after a search; rowButtonAt reads the marks later. The row kinds come
// from the window's last search, whichever grid it filled, so with pages it must be called for
// that grid before another one is searched. Reading only kind and number leaves a lazy result
// unwritten.
int ReportWindow::addRowButtons(const QString& field, const QString& caption, std::function<void(int row)> handler,
                                StringGrid* grid)
{
    StringGrid& g = grid ? *grid : *advgrid;
    const int col = GetColIndex(g, field);
    // A field that is not on the grid gives no buttons and a count of 0.
    if (col <= 0)
        return 0;
    RowButtons buttons{field, caption, std::vector<bool>(size_t(g.rowCount())), std::move(handler), col};
    int made = 0;
    const int footer = g.footerRow();
    // Grid row 0 is the header, so grid row r is table row r - 1: three table rows are grid rows 1
    // to 3. The loop also stops before the footer row; a negative footerRow() means there is none.
    for (int r = 1; r <= lastRowCount() && r < g.rowCount() && (footer < 0 || r < footer); ++r) {
        // The placeholder row of an empty result carries no number, which is how it is told from
        // real data.
        if (lastRowKind(r - 1) != report::Row::Kind::Data || lastRowNumber(r - 1).isEmpty())
            continue;
        buttons.rows[size_t(r)] = true;
        ++made;
    }
    // Replaces an earlier entry of the same grid, so a grid has one button column at a time.
    m_rowButtons.insert(&g, std::move(buttons));
    // No cell text has changed, so the repaint has to be asked for.
    g.view()->viewport()->update();
    return made;
}

// Row 0, rows beyond the marks and unmarked rows give an empty caption before any column is looked
// up.
QString ReportWindow::rowButtonAt(const StringGrid& grid, int col, int row) const
{
    const auto at = m_rowButtons.constFind(&grid);
    if (at == m_rowButtons.cend() || row <= 0 || size_t(row) >= at->rows.size() || !at->rows[size_t(row)])
        return QString();
    // The remembered column is trusted only while its record still names the field. If the user
    // drags it from 4 to 2, the test fails once, the column is found again and at->col becomes 2;
    // it is mutable for this.
    const TCols* rec = grid.colRecord(at->col);
    if (!rec || rec->ffieldname.compare(at->field, Qt::CaseInsensitive) != 0)
        at->col = GetColIndex(grid, at->field);
    return col == at->col ? at->caption : QString();
}

QString ReportWindow::rowButton(const QString& field, int row) const
{
    const int col = GetColIndex(*advgrid, field);
    return col > 0 ? advgrid->cellButton(col, row) : QString();
}

// Callers must tell the two empty answers apart: nullopt means the grid has no such column, an
// empty text means no usable row is selected.
std::optional<QString> ReportWindow::selectedId(const QString& idField) const
{
    const int col = GetColIndex(*advgrid, idField);
    if (col <= 0)
        return std::nullopt;
    const int row = advgrid->row();
    if (row <= 0 || row == advgrid->footerRow())
        return QString();
    return advgrid->cells(col, row).trimmed();
}

// Changes the grid cell alone; m_table and m_lazy are not touched here.
void ReportWindow::setSelectedCell(const QString& field, const QString& text)
{
    const int col = GetColIndex(*advgrid, field);
    const int row = advgrid->row();
    if (col > 0 && row > 0)
        advgrid->setCells(col, row, text);
}

void ReportWindow::exportGrid(int permission, const QString& sheetName, const QString& logModule,
                              const QString& logMemo)
{
    if (!HasPermission(permission)) {
        MsgBox::information(this, kRefused);
        return;
    }
    QPushButton* button = sbexcel;
    // A window need not have an export button, so sbexcel may be null.
    if (button)
        button->setEnabled(false);
    advgrid->setEnabled(false);
    // Runs on every way out, including an exception from the export, which would otherwise leave
    // button and grid disabled. Such an exception also skips the log row.
    const auto enable = qScopeGuard([this, button] {
        if (button)
            button->setEnabled(true);
        advgrid->setEnabled(true);
    });
    ExportGridToExcel(*advgrid, {exportFile, sheetName}, this);
    AddOperationLog(logModule, QStringLiteral("导出"), logMemo);
}

void ReportWindow::openGridSetting(const QString& caption, const QString& layout)
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kRefused);
        return;
    }
    OpenGridSetting(this, caption, layout, QStringLiteral("REPORT"));
}

void ReportWindow::saveGridWidths(const QString& logModule)
{
    // Saving and logging share one try, so a failure of either ends in the same warning and the
    // success box is not reached.
    try {
        SaveGridSetting(*advgrid);
        AddOperationLog(logModule, QStringLiteral("其它"), QStringLiteral("保存表格宽度和列顺序"));
    } catch (const std::exception&) {
        MsgBox::warning(this, QStringLiteral("表格的宽度和列顺序保存失败。"));
        return;
    }
    MsgBox::information(this, QStringLiteral("表格的宽度和列顺序保存成功。"));
}

// Without a readable picture the label keeps its plain look. The pixmap is loaded only to test
// that the file decodes; the style sheet reads the file itself.
void ReportWindow::loadBanner()
{
    const QString file = AppHome::file(QStringLiteral("resource/querytop.jpg"));
    if (!QFileInfo::exists(file))
        return;
    const QPixmap pix(file);
    if (pix.isNull())
        return;
    // Appended rather than replaced, so the padding rule from the constructor stays.
    aptitle->setStyleSheet(aptitle->styleSheet()
                           + QStringLiteral(" QLabel#aptitle { border-image: url(%1); }").arg(file));
}

void ReportWindow::changeBannerPicture()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kRefused);
        return;
    }
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                        QStringLiteral("JPG图片格式 (*.jpg *.JPG)"));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return;
    const QString target = AppHome::file(QStringLiteral("resource/querytop.jpg"));
    // A write-protected picture could not be removed on Windows, so the owner's write permission
    // is added first.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    const QString temp = target + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a ".new" file left by an earlier attempt would make the
    // copy fail. QFile::rename does not overwrite either, which is why the target is removed
    // before it.
    QFile::remove(temp);
    // The old picture goes only once the new one is copied whole.
    if (!QFile::copy(chosen, temp) || (QFile::exists(target) && !QFile::remove(target))
        || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        MsgBox::warning(this, QStringLiteral("图片保存失败。"));
        return;
    }
    loadBanner();
}
