// GridModel: the grid's cells as the view sees them. Every change of the
// cells is told to the view here, once at the end of an update; the cells
// themselves (GridCells) tell nobody.
#include "GridModel.h"

#include <QFont>
#include <QScopedValueRollback>

#include <algorithm>

// The match is case-sensitive. PositiveInt and ComboList have no name here, so they can only be
// set in code.
CellEditor editorFromName(const QString& name)
{
    if (name == QLatin1String("edFloat"))
        return CellEditor::Float;
    if (name == QLatin1String("edDateEdit"))
        return CellEditor::Date;
    if (name == QLatin1String("edEditBtn"))
        return CellEditor::EditBtn;
    if (name == QLatin1String("edComboEdit"))
        return CellEditor::ComboEdit;
    return CellEditor::Default;
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Starts with the header row and column 0 alone. The setters never go below one row and one
    // column, so row 0 and column 0 exist throughout.
    resizeStorage(1, 1);
}

int GridModel::lastDataRow() const
{
    // With 5 grid rows and a footer, row 0 is the header, 1..3 are data and 4 is the footer;
    // without the footer, data runs to 4. With the header alone this is 0, so loops from 1 do
    // nothing.
    return gridRows() - 1 - (footerRow() >= 0 ? 1 : 0);
}

int GridModel::footerRow() const
{
    // A footer needs a row besides the header: with one grid row it counts as absent even while
    // m_footer is on.
    return (m_footer && gridRows() >= 2) ? gridRows() - 1 : -1;
}

int GridModel::viewRows() const
{
    return std::max(0, lastDataRow());
}

// Cells and column settings must change size together, as m_columns is indexed by grid column
// without a bounds check in several places.
void GridModel::resizeStorage(int rows, int cols)
{
    m_cells.resize(rows, cols);
    m_columns.resize(size_t(cols));
}

void GridModel::setGridRows(int rows)
{
    rows = std::max(rows, 1);
    if (rows == gridRows())
        return;
    const int before = viewRows();
    // Within an update the view is already inside a model reset, so insert or remove signals must
    // not be sent; the reset's end covers the change. The other changing methods test updating()
    // for the same reason.
    if (updating()) {
        resizeStorage(rows, gridCols());
        return;
    }
    // Work out the view rows after the change without touching storage yet.
    const int after = std::max(0, rows - 1 - ((m_footer && rows >= 2) ? 1 : 0));
    // Qt wants the affected view rows named before storage changes. From 5 to 8 grid rows with a
    // footer, the view rows go from 3 to 6, so rows 3..5 are announced. The counts can also be
    // equal: going from 1 to 2 rows with a footer adds only the footer, and the view gains
    // nothing.
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        resizeStorage(rows, gridCols());
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        resizeStorage(rows, gridCols());
        endRemoveRows();
    } else {
        resizeStorage(rows, gridCols());
    }
    if (m_footer)
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, after - 1));
}

void GridModel::setGridCols(int cols)
{
    cols = std::max(cols, 1);
    const int before = gridCols();
    if (cols == before)
        return;
    if (updating()) {
        resizeStorage(gridRows(), cols);
        return;
    }
    if (cols > before) {
        // Columns need no shift, unlike rows: column 0 is also a column of the model, so grid and
        // view column numbers are the same.
        beginInsertColumns({}, before, cols - 1);
        resizeStorage(gridRows(), cols);
        endInsertColumns();
    } else {
        beginRemoveColumns({}, cols, before - 1);
        resizeStorage(gridRows(), cols);
        endRemoveColumns();
    }
}

void GridModel::setFooter(bool on)
{
    if (on == m_footer)
        return;
    if (updating()) {
        m_footer = on;
        return;
    }
    // A footer turned on or off takes the last grid row from the view or gives it back, so the
    // whole view is reset.
    beginResetModel();
    m_footer = on;
    endResetModel();
}

QString GridModel::cell(int col, int row) const
{
    return m_cells.cell(col, row);
}

// Tells the view of one changed cell by where it is shown: row 0 as horizontal header, column 0 of
// a data row as vertical header, other data cells as model data. Silent during an update.
void GridModel::changed(int col, int row)
{
    if (updating())
        return;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else if (col == 0 && row <= lastDataRow()) {
        emit headerDataChanged(Qt::Vertical, toModelRow(row), toModelRow(row));
    } else if (row <= lastDataRow()) {
        const QModelIndex i = index(toModelRow(row), col);
        emit dataChanged(i, i);
    } else {
        // The footer is drawn apart; a header change asks it to repaint.
        emit headerDataChanged(Qt::Horizontal, col, col);
    }
}

void GridModel::setCell(int col, int row, const QString& text)
{
    if (m_cells.setCell(col, row, text))
        changed(col, row);
}

void GridModel::clearCells()
{
    const bool reset = !updating();
    if (reset)
        beginResetModel();
    m_cells.clear();
    if (reset)
        endResetModel();
}

void GridModel::clearRowCells(int row)
{
    if (!m_cells.clearRow(row) || updating())
        return;
    if (row >= 1 && row <= lastDataRow()) {
        emit dataChanged(index(toModelRow(row), 0), index(toModelRow(row), gridCols() - 1));
        emit headerDataChanged(Qt::Vertical, toModelRow(row), toModelRow(row));
    } else {
        // Header and footer rows are no view rows, so the change is told as one of the horizontal
        // header over all columns.
        emit headerDataChanged(Qt::Horizontal, 0, gridCols() - 1);
    }
}

void GridModel::insertGridRows(int row, int count)
{
    if (count <= 0)
        return;
    // New rows may go at most right before the footer, which stays last. With 5 grid rows and a
    // footer the limit is 4, so a request for row 9 lands at 4, view row 3, just after the last
    // data row.
    const int limit = footerRow() >= 0 ? footerRow() : gridRows();
    row = std::clamp(row, 1, limit);
    const bool tell = !updating();
    if (tell)
        beginInsertRows({}, toModelRow(row), toModelRow(row) + count - 1);
    m_cells.insertRows(row, count);
    if (tell)
        endInsertRows();
}

void GridModel::removeGridRows(int row, int count)
{
    if (row < 1 || row > lastDataRow() || count <= 0)
        return;
    // Cuts the count so that the footer is never removed: with data rows 1..3, removing 5 from row
    // 2 takes only 2.
    count = std::min(count, lastDataRow() - row + 1);
    const bool tell = !updating();
    if (tell)
        beginRemoveRows({}, toModelRow(row), toModelRow(row) + count - 1);
    m_cells.removeRows(row, count);
    if (tell)
        endRemoveRows();
}

void GridModel::moveGridRow(int from, int to)
{
    const int last = lastDataRow();
    if (from == to || from < 1 || to < 1 || from > last || to > last)
        return;
    const bool tell = !updating();
    // Qt names the target as the row to insert before, numbered as before the move, so a move down
    // needs one more. Moving grid row 2 to 4 gives view row 1 and target 4; moving 4 to 2 gives
    // view row 3 and target 1.
    if (tell)
        beginMoveRows({}, toModelRow(from), toModelRow(from), {}, toModelRow(to > from ? to + 1 : to));
    m_cells.moveRow(from, to);
    if (tell)
        endMoveRows();
}

void GridModel::moveGridColumn(int from, int to)
{
    if (from == to || from < 1 || to < 1 || from >= gridCols() || to >= gridCols())
        return;
    m_cells.moveColumn(from, to);
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    // The settings are rotated along with the cells. Moving column 2 to 4 turns 2, 3, 4 into 3, 4,
    // 2; moving 4 to 2 turns them into 4, 2, 3. Only columns lo..hi change, and the view is told
    // of these as changed data, not as a column move.
    if (from < to)
        std::rotate(m_columns.begin() + lo, m_columns.begin() + lo + 1, m_columns.begin() + hi + 1);
    else
        std::rotate(m_columns.begin() + lo, m_columns.begin() + hi, m_columns.begin() + hi + 1);
    if (!updating()) {
        if (viewRows() > 0)
            emit dataChanged(index(0, lo), index(viewRows() - 1, hi));
        emit headerDataChanged(Qt::Horizontal, lo, hi);
    }
}

void GridModel::sortData(int col, Qt::SortOrder order, bool goods)
{
    const int first = 1;
    // The order is worked out first and applied between the two layout signals; an empty result
    // means there is nothing to reorder. The range ends at the last data row, so header and footer
    // stay in place.
    const std::vector<int> perm = m_cells.sortedRows(col, first, lastDataRow(), order, goods);
    if (perm.empty())
        return;
    const bool tell = !updating();
    if (tell)
        emit layoutAboutToBeChanged();
    m_cells.permuteRows(perm, first);
    if (tell)
        emit layoutChanged();
}

void GridModel::setRowFiller(RowFiller fill, RowHead head)
{
    // The header and footer rows never wait.
    m_cells.setRowFiller(std::move(fill), std::move(head), 1, lastDataRow());
}

void GridModel::readAhead(int first, int last) const
{
    // Callers may pass any range in sight; header and footer are cut off here. With data rows
    // 1..3, a request for 0..99 becomes 1..3.
    m_cells.readAhead(std::max(first, 1), std::min(last, lastDataRow()));
}

void GridModel::fillRows(int first, int last) const
{
    m_cells.fillRows(std::max(first, 1), std::min(last, lastDataRow()));
}

void GridModel::beginUpdate()
{
    // Updates nest: only the outermost begin starts the reset, and only its matching end finishes
    // it.
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void GridModel::endUpdate()
{
    // An end without a begin is ignored, as the depth must not fall below zero.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0)
        endResetModel();
}

// --- as the view sees it

bool GridModel::canEdit(int col, int row) const
{
    if (col <= 0 || row < 1 || row > lastDataRow())
        return false;
    // The hook's answer overrides both the grid's and the column's setting, in either direction,
    // but it is never asked about column 0, the header or the footer.
    if (canEditCell) {
        if (const auto v = canEditCell(col, row))
            return *v;
    }
    return m_editable && !m_columns[size_t(col)].readOnly;
}

// The first valid colour wins: hook, cell, row, column. The column's colour also reaches the
// footer row but not the header.
QColor GridModel::effectiveColor(int col, int row) const
{
    if (getCellColor) {
        if (const auto v = getCellColor(col, row))
            return *v;
    }
    if (const CellAttr* ca = cellAttr(col, row); ca && ca->color.isValid())
        return ca->color;
    if (const RowAttr* ra = rowAttrIf(row); ra && ra->color.isValid())
        return ra->color;
    if (row >= 1 && col < gridCols() && m_columns[size_t(col)].color.isValid())
        return m_columns[size_t(col)].color;
    return {};
}

bool GridModel::effectiveBold(int col, int row) const
{
    // An answer of false from the hook also counts, and makes a cell plain whose attribute is
    // bold.
    if (getCellBold) {
        if (const auto v = getCellBold(col, row))
            return *v;
    }
    const CellAttr* ca = cellAttr(col, row);
    return ca && ca->bold;
}

Qt::Alignment GridModel::effectiveAlignment(int col, int row) const
{
    if (getAlignment) {
        if (const auto v = getAlignment(col, row))
            return *v;
    }
    if (const CellAttr* ca = cellAttr(col, row); ca && ca->alignment)
        return ca->alignment;
    // Tested before the column's alignment, so a right-aligned column keeps a centred heading
    // unless the hook or the header cell says otherwise.
    if (row == 0)
        return Qt::AlignCenter;
    if (col < gridCols() && m_columns[size_t(col)].alignment)
        return m_columns[size_t(col)].alignment;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so any valid parent gets 0.
    return parent.isValid() ? 0 : viewRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : gridCols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    const int row = toGridRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // While match() runs, only written text is returned; otherwise reading a cell may have the
        // filler write its row.
        return m_writtenOnly ? m_cells.writtenCell(col, row) : m_cells.cell(col, row);
    case Qt::ToolTipRole: {
        const QString& text = m_cells.cell(col, row);
        const QString shown = cellHints ? text : QString();
        const std::optional<QString> hint = getCellHint && row > 0 ? getCellHint(col, row) : std::nullopt;
        if (hint && !hint->isEmpty())
            return shown.isEmpty() ? *hint : shown + QLatin1Char('\n') + *hint;
        if (!shown.isEmpty())
            return shown;
        return {};
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(effectiveAlignment(col, row));
    case Qt::BackgroundRole: {
        const QColor c = effectiveColor(col, row);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::CheckStateRole: {
        const CellAttr* ca = cellAttr(col, row);
        if (ca && ca->hasCheck)
            return ca->checked ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    case Qt::FontRole: {
        const CellAttr* ca = cellAttr(col, row);
        const bool bold = effectiveBold(col, row);
        const bool italic = ca && ca->italic;
        if (!bold && !italic)
            return {};
        QFont f;
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }
    case Qt::ForegroundRole: {
        const CellAttr* ca = cellAttr(col, row);
        return ca && ca->textColor.isValid() ? QVariant(ca->textColor) : QVariant();
    }
    default:
        return {};
    }
}

QModelIndexList GridModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                 Qt::MatchFlags flags) const
{
    if (m_cells.pendingRows() == 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractTableModel::match(start, role, value, hits, flags);
    // The base search reads each row through data(), which would fill waiting rows. The flag is
    // put back on every way out, and other roles or a fully written grid take the plain path
    // above.
    const QScopedValueRollback<bool> writtenOnly(m_writtenOnly, true);
    return QAbstractTableModel::match(start, role, value, hits, flags);
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const int col = index.column();
    const int row = toGridRow(index.row());
    if (role == Qt::EditRole) {
        if (!canEdit(col, row))
            return false;
        // An edit that leaves the text as it was is no edit: the line's
        // arithmetic would otherwise run again and fill the line anew over
        // what the clerk typed in its other cells.
        if (m_cells.setCell(col, row, value.toString())) {
            // The view is told before cellEdited, so a handler that changes further cells starts
            // from a view that already knows this one. An unchanged text sends neither signal but
            // still returns true.
            emit dataChanged(index, index);
            emit cellEdited(col, row);
        }
        return true;
    }
    if (role == Qt::CheckStateRole) {
        const CellAttr* ca = cellAttr(col, row);
        if (!ca || !ca->hasCheck || !canEdit(col, row))
            return false;
        // Only Qt::Checked counts as checked; a partial state is stored as unchecked.
        const bool checked = value.toInt() == Qt::Checked;
        cellAttrRef(col, row).checked = checked;
        emit dataChanged(index, index);
        emit checkToggled(col, row, checked);
        return true;
    }
    return false;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column();
    const int row = toGridRow(index.row());
    if (canEdit(col, row)) {
        const CellAttr* ca = cellAttr(col, row);
        // A check cell gets the checkable flag in place of the editable one, so no text editor
        // opens on it.
        f |= (ca && ca->hasCheck) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= gridCols())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_cells.writtenCell(section, 0);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(effectiveAlignment(section, 0));
        case Qt::ToolTipRole:
            return cellHints ? QVariant(m_cells.writtenCell(section, 0)) : QVariant();
        default:
            return {};
        }
    }
    const int row = toGridRow(section);
    if (row < 1 || row >= gridRows())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_cells.rowHead(row);
    case Qt::TextAlignmentRole:
        // Left and vertically centred is what effectiveAlignment() falls back to, so row numbers
        // are centred by default. The same value set on purpose is centred too; any other
        // alignment is kept.
        return QVariant::fromValue(effectiveAlignment(0, row) == (Qt::AlignLeft | Qt::AlignVCenter)
                                       ? Qt::Alignment(Qt::AlignCenter)
                                       : effectiveAlignment(0, row));
    default:
        return {};
    }
}
