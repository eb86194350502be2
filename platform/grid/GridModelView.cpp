// GridModel as its view sees it: what may be edited, the cells' colours, bold
// and alignment, and the item model's data, edits, flags and headers.
#include "GridModel.h"

#include <QFont>

bool GridModel::canEdit(int col, int row) const
{
    // These cells are refused before canEditCell is asked, so the hook cannot open the row
    // numbers, the captions or a row past the data.
    if (col <= 0 || row < 1 || row > lastDataRow())
        return false;
    // An answer from the hook is final either way: true opens a cell even where the model or its
    // column is read-only. Only an empty answer leaves the choice to those two.
    if (canEditCell) {
        if (const auto v = canEditCell(col, row))
            return *v;
    }
    return m_editable && !m_columns[size_t(col)].readOnly;
}

// The first source with an answer wins: hook, cell, row, column. A colour from the hook is
// returned even if invalid, and data() then gives no background, whatever colours the row or
// column has.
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
    if (row >= 1 && col < m_cols && m_columns[size_t(col)].color.isValid())
        return m_columns[size_t(col)].color;
    return {};
}

bool GridModel::effectiveBold(int col, int row) const
{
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
    // Tested before the column's alignment, so the caption over a right-aligned column is still
    // centred unless the hook or the cell itself says otherwise.
    if (row == 0)
        return Qt::AlignCenter;
    if (col < m_cols && m_columns[size_t(col)].alignment)
        return m_columns[size_t(col)].alignment;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children: a valid parent must count none, or views would take the cells for
    // tree nodes.
    return parent.isValid() ? 0 : viewRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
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
        // A waiting row is written here, on its first read. The colour, font and check roles below
        // do not call this, so asking for them does not by itself fill a row.
        ensureRow(row);
        return text(col, row);
    case Qt::ToolTipRole: {
        ensureRow(row);
        const QString shown = cellHints ? text(col, row) : QString();
        const std::optional<QString> hint = getCellHint && row > 0 ? getCellHint(col, row) : std::nullopt;
        // With cellHints on, text "12" and hint "late" show as two lines; with it off, the hint
        // stands alone.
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
        // No value means no check box; Unchecked would have an empty one drawn.
        return {};
    }
    case Qt::FontRole: {
        const CellAttr* ca = cellAttr(col, row);
        const bool bold = effectiveBold(col, row);
        const bool italic = ca && ca->italic;
        if (!bold && !italic)
            return {};
        // Only bold and italic are set on this font, so family and size stay open for Qt to
        // resolve from the view's font.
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

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const int col = index.column();
    const int row = toGridRow(index.row());
    if (role == Qt::EditRole) {
        if (!canEdit(col, row))
            return false;
        // The row is filled before the edit is stored: filled afterwards, the filler would write
        // over the new text.
        ensureRow(row);
        const QString written = value.toString();
        if (text(col, row) != written) {
            textRef(col, row) = written;
            emit dataChanged(index, index);
        }
        // Told even when the text is unchanged, unlike dataChanged, and after the text is stored,
        // so a listener reads the new value.
        emit cellEdited(col, row);
        return true;
    }
    if (role == Qt::CheckStateRole) {
        CellAttr* ca = const_cast<CellAttr*>(cellAttr(col, row));
        // Only a cell already marked hasCheck can be toggled; an edit never creates a check box.
        if (!ca || !ca->hasCheck || !canEdit(col, row))
            return false;
        // Anything but Checked (2) clears the mark, PartiallyChecked (1) included.
        ca->checked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index);
        emit checkToggled(col, row, ca->checked);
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
        // A cell with a check box offers the toggle in place of a text editor, never both.
        f |= (ca && ca->hasCheck) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_cols || m_rows < 1)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            // Row 0 needs no ensureRow: setRowFiller numbers waiting rows from 1.
            return text(section, 0);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(effectiveAlignment(section, 0));
        case Qt::ToolTipRole:
            return cellHints ? QVariant(text(section, 0)) : QVariant();
        default:
            return {};
        }
    }
    const int row = toGridRow(section);
    if (row < 1 || row >= m_rows)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A row number set before the filler, or told by its head, is shown
        // as it is: the header measures the last rows too, which a long list
        // has not read yet. Once sorted, every waiting row's number is fixed
        // in its place, an empty one too (a subtotal row's).
        if (m_heads[size_t(row)].isEmpty() && !m_headsFixed) {
            // The head is asked by the filler's number for the row, and the row stays waiting. The
            // answer is not stored, so it is asked for again next time.
            if (m_head && size_t(row) < m_waiting.size() && m_waiting[size_t(row)] > 0)
                return m_head(m_waiting[size_t(row)]);
            ensureRow(row);
        }
        return m_heads[size_t(row)];
    case Qt::TextAlignmentRole:
        // Left and vertically centred is what effectiveAlignment falls back to, so it is read as
        // unset and row numbers are centred. The same value set on purpose is centred too; any
        // other alignment is kept.
        return QVariant::fromValue(effectiveAlignment(0, row) == (Qt::AlignLeft | Qt::AlignVCenter)
                                       ? Qt::Alignment(Qt::AlignCenter)
                                       : effectiveAlignment(0, row));
    default:
        return {};
    }
}
