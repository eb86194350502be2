#include "BillGrid.h"

#include "BillFields.h"
#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "LayoutColumns.h"
#include "LineLists.h"
#include "MsgBox.h"
#include "Sql.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTableView>

namespace bills {

namespace {
const char* kCellOf = "merloBillCell"; // the grid cell a part of an open editor belongs to
}

bool BillGrid::isPickerKey(const QKeyEvent* k)
{
    // Alt with the keypad's arrow as well.
    return k && k->key() == pickerKey().key()
           && (k->modifiers() & ~Qt::KeypadModifier) == pickerKey().keyboardModifiers();
}

QString BillGrid::pickerHint()
{
    return QStringLiteral("Alt+↓ 或点“...”：打开产品库，按格中已录入的文字查找产品");
}

BillGrid::BillGrid(const BillKind& kind, QWidget* parent) : StringGrid(parent), m_kind(&kind), m_lines(*this)
{
    setObjectName(QStringLiteral("advgrid"));
    setDefaultRowHeight(21);
    setActiveCellColor(QColor(182, 202, 234), true);
    setCellHints(true);
    setColumnsMovable(true);
    // Quantities, prices and amounts widen their columns as they are typed
    // or loaded rather than show "###"; a column the user narrowed keeps
    // its width.
    setFitFigureColumns(true);

    const auto readOnly = [this](int col) {
        const TCols* rec = col > 0 ? colRecord(col) : nullptr;
        return rec && rec->FReadOnly == 0;
    };
    setCanEditCellHook([readOnly](int col, int) -> std::optional<bool> {
        if (readOnly(col))
            return false;
        return std::nullopt;
    });
    setCellColorHook([readOnly](int col, int row) -> std::optional<QColor> {
        if (row > 0 && readOnly(col))
            return readOnlyColor();
        return std::nullopt;
    });
    setAlignmentHook([](int col, int row) -> std::optional<Qt::Alignment> {
        if (row == 0 && col > 0)
            return Qt::AlignCenter;
        return std::nullopt;
    });
    setEditorTypeHook([this](int col, int) -> std::optional<CellEditor> {
        if (col > 0 && HasMemoList(m_settings, fieldOf(col)))
            return CellEditor::ComboEdit;
        return std::nullopt;
    });
    setComboItemsHook([this](int col, int row) {
        try {
            return LineListItems(*m_kind, m_settings, fieldOf(col), m_lines.row(row).text(QStringLiteral("FNAME")),
                                 m_lines.row(row).text(QStringLiteral("FXINGHAO")));
        } catch (const DbError& e) {
            ShowFault(this, DescribeFault(e));
            return QStringList();
        }
    });
    setCellHintHook([this](int col, int) -> std::optional<QString> {
        if (isEditable() && fieldOf(col).toUpper() == fld::FBIANMA)
            return pickerHint();
        return std::nullopt;
    });
    connect(this, &StringGrid::columnMoved, this, [this] { m_lines.remap(); });
    // A click (below) or typing opens a cell at once; a double-click is left
    // to the line (the stock pop-up), and F2 is the editor's new-bill key.
    view()->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    connect(this, &StringGrid::editorOpened, this,
            [this](QWidget* editor, int col, int row) { watchEditor(editor, col, row); });
    // One click opens a cell's editor (and the product code's "..." button),
    // not a second click on the selected cell.
    connect(view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        const int c = i.column();
        const int r = GridModel::toGridRow(i.row());
        if (r >= 1 && r <= lastDataRow() && canEditCell(c, r))
            editCell(c, r);
    });
}

void BillGrid::watchEditor(QWidget* editor, int col, int row)
{
    const bool code = fieldOf(col).toUpper() == fld::FBIANMA;
    QList<QWidget*> parts = editor->findChildren<QWidget*>();
    parts.prepend(editor);
    for (QWidget* w : parts) {
        if (code)
            w->setToolTip(pickerHint());
        // The "..." button keeps its clicks.
        if (qobject_cast<QAbstractButton*>(w))
            continue;
        w->setProperty(kCellOf, QPoint(col, row));
        w->installEventFilter(this);
    }
}

bool BillGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_lineDoubleClick) {
        const QVariant cell = watched->property(kCellOf);
        if (cell.isValid() && m_lineDoubleClick(cell.toPoint().y())) {
            const QPoint at = cell.toPoint();
            endEdit();
            // After the editor's own event is over: the pop-up is modal.
            QMetaObject::invokeMethod(
                this, [this, at] { emit dblClickCell(at.x(), at.y()); }, Qt::QueuedConnection);
            return true;
        }
    }
    return StringGrid::eventFilter(watched, event);
}

QString BillGrid::fieldOf(int col) const
{
    const TCols* rec = col > 0 && col < colCount() ? colRecord(col) : nullptr;
    return rec ? rec->ffieldname : QString();
}

void BillGrid::loadLayout(int rows)
{
    LoadGridSetting(*this, m_kind->lineLayout, 2);
    setColWidth(0, 0);
    // Product codes and such show whole, their columns sized to them.
    for (int col = 1; col < colCount(); ++col)
        setColShowsWhole(col, gridlayouts::NamesSomething(fieldOf(col)));
    setRowCount(qMax(2, rows));
    renumber();
    m_lines.remap();
}

void BillGrid::addLine()
{
    addRow();
    renumber();
}

void BillGrid::deleteCurrentLine()
{
    const int r = row();
    if (r < 1 || r > lastDataRow())
        return;
    clearRow(r);
    if (rowCount() > 2) {
        removeRows(r, 1);
        renumber();
    }
}

void BillGrid::moveSelectionUp()
{
    const int top = selectionTop();
    const int bottom = selectionBottom();
    if (top <= 1 || bottom < top)
        return;
    moveRow(top - 1, bottom);
    selectRows(top - 1, bottom - 1);
}

void BillGrid::moveSelectionDown()
{
    const int top = selectionTop();
    const int bottom = selectionBottom();
    if (top < 1 || bottom >= lastDataRow())
        return;
    moveRow(bottom + 1, top);
    selectRows(top + 1, bottom + 1);
}

void BillGrid::copyCellDown()
{
    const int r = row();
    const int c = col();
    if (r < 1 || c < 1)
        return;
    if (r == lastDataRow())
        addRow();
    setCells(c, r + 1, cells(c, r));
}

void BillGrid::copyRowDown()
{
    const int r = row();
    if (r < 1)
        return;
    if (r == lastDataRow())
        addRow();
    for (int c = 1; c < colCount(); ++c)
        setCells(c, r + 1, cells(c, r));
}

void BillGrid::resetLines(int rows)
{
    beginUpdate();
    clearNormalCells();
    setRowCount(qMax(2, rows));
    renumber();
    endUpdate();
}

bool BillGrid::isEntryColumn(int c) const
{
    if (c < 1 || c >= colCount() || colWidth(c) < 5)
        return false;
    const TCols* rec = colRecord(c);
    return !(rec && rec->FReadOnly == 0);
}

int BillGrid::firstEntryColumn() const
{
    // From the name on (the code is for the picker); any entry column when
    // the layout shows none there.
    for (int c = 4; c < colCount(); ++c)
        if (isEntryColumn(c))
            return c;
    for (int c = 1; c < colCount(); ++c)
        if (isEntryColumn(c))
            return c;
    return qMin(4, colCount() - 1);
}

void BillGrid::enterNavigation()
{
    int r = row();
    if (r < 1)
        return;
    // Hidden and grey columns are stepped over: Enter never rests where
    // nothing can be typed or seen.
    for (int c = col() + 1; c < colCount(); ++c) {
        if (isEntryColumn(c)) {
            setCurrentCell(c, r);
            return;
        }
    }
    if (r == lastDataRow())
        addLine();
    setCurrentCell(firstEntryColumn(), r + 1);
}

} // namespace bills
