/*
 * Puts a table view over a GridModel and lets callers address it by grid column and row, while the
 * view's own row numbers pass through toGridRow and toModelRow. Texts, attributes and column
 * settings live in the model; the delegate reaches back through callbacks, a separate footer
 * widget sits under the view, and GridWidths lays the column widths on it. Setters write to the
 * model and then ask for the repaint or layout the change needs. Between beginUpdate and
 * endUpdate, column layout is put off and done once when the outermost update ends. Moving a
 * column moves it in the model, with footer spans and header bands following.
 */
#include "StringGrid.h"

#include "GridDelegate.h"
#include "GridFooter.h"
#include "GridWidths.h"
#include "KeyCommands.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

// Builds the parts in the order they depend on each other: the delegate needs the model, the
// footer needs the view, and the widths need all of them. The signals are connected after that,
// because the slots use the footer and the widths.
StringGrid::StringGrid(QWidget* parent) : QWidget(parent)
{
    m_model = new GridModel(this);
    setUpView();
    setUpDelegate();
    m_footer = new GridFooter(m_view, m_model, m_footerSpans, this);
    // GridWidths keeps a reference to m_footerSpans, not a copy. The list may be refilled or
    // assigned, as setFooterSpans and followColumnMove do, but it has to stay the same object.
    m_widths = new GridWidths(m_model, m_view, m_delegate, m_header, m_footer, m_footerSpans, this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_view, 1);
    lay->addWidget(m_footer);
    connectModel();
    connectView();
    // The first sizes are set last, since setColCount lays out through m_widths and setRowCount
    // repaints m_footer.
    setColCount(2);
    setRowCount(2);
}

void StringGrid::setUpView()
{
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_header = new GridHeader(m_view);
    m_view->setHorizontalHeader(m_header);
    // Setting a model gives the view a new selection model, and connectView connects to that one.
    // Another setModel later would leave currentCellChanged tied to the old selection model.
    m_view->setModel(m_model);
    m_view->setWordWrap(false);
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Column 0 is hidden in the view but still exists in the model, where renumber writes the row
    // numbers. This is why loops over the visible data start at column 1.
    m_view->setColumnHidden(0, true);
    QHeaderView* vh = m_view->verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setDefaultSectionSize(21);
    vh->setMinimumSectionSize(10);
    vh->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView* hh = m_view->horizontalHeader();
    hh->setSectionResizeMode(QHeaderView::Interactive);
    hh->setDefaultAlignment(Qt::AlignCenter);
    hh->setSectionsClickable(true);
    hh->setHighlightSections(false);
    // Lets a column be dragged down to a single pixel; the style's own minimum is wider.
    hh->setMinimumSectionSize(1);
}

// Gives the delegate callbacks rather than values, so it asks the grid at the moment of use. A
// hook set long after construction therefore works without setting the delegate up again.
void StringGrid::setUpDelegate()
{
    m_delegate = new GridDelegate(m_model, this);
    m_delegate->editorOf = [this](int c, int r) { return editorFor(c, r); };
    // A combo hook, once set, answers for all columns: an empty list from it stays empty and does
    // not fall back to the column's own items.
    m_delegate->comboItemsOf = [this](int c, int r) {
        return m_comboHook ? m_comboHook(c, r) : m_model->column(c).comboItems;
    };
    m_delegate->ellipsClicked = [this](int c, int r) { emit ellipsClick(c, r); };
    m_delegate->editorMade = [this](QWidget* editor, int c, int r) {
        // Recorded before the signal goes out, so a slot of editorOpened that calls endEdit or
        // editorHoldsTyping already finds this editor.
        m_openEditor = editor;
        emit editorOpened(editor, c, r);
    };
    m_delegate->currentIndex = [this] { return m_view->currentIndex(); };
    m_delegate->buttonClicked = [this](int c, int r) { emit buttonClick(c, r); };
    m_view->setItemDelegate(m_delegate);
    m_view->installEventFilter(this);
}

void StringGrid::connectModel()
{
    connect(m_model, &GridModel::cellEdited, this, &StringGrid::cellValidate);
    connect(m_model, &GridModel::checkToggled, this, &StringGrid::checkBoxClick);
    // The footer is a widget of its own, which a repaint of the view does not reach, so heading
    // changes, rows coming or going and resets must update it here. With m_footer as the context
    // object, these connections end when it does.
    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_model, &QAbstractItemModel::headerDataChanged, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::modelReset, m_footer, repaintFooter);
}

void StringGrid::connectView()
{
    QHeaderView* hh = m_view->horizontalHeader();
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, [this] { m_footer->update(); });
    connect(hh, &QHeaderView::sectionMoved, this, &StringGrid::onSectionMoved);
    connect(hh, &QHeaderView::sectionClicked, this, &StringGrid::onHeaderClicked);
    // A double click on a heading is reported as row 0 of its column, and below, one on the
    // vertical header as column 0 of its row, so one signal serves headings and cells alike.
    connect(hh, &QHeaderView::sectionDoubleClicked, this, [this](int c) { emit dblClickCell(c, 0); });
    connect(m_view->verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int r) { emit dblClickCell(0, GridModel::toGridRow(r)); });
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit dblClickCell(i.column(), GridModel::toGridRow(i.row())); });
    // An invalid index is reported as -1 for both column and row. The first cell to become
    // current, for example, comes with -1, -1 as the previous one.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& prev) {
                emit currentCellChanged(
                    cur.isValid() ? cur.column() : -1, cur.isValid() ? GridModel::toGridRow(cur.row()) : -1,
                    prev.isValid() ? prev.column() : -1, prev.isValid() ? GridModel::toGridRow(prev.row()) : -1);
            });
}

StringGrid::~StringGrid() = default;

// --- size

int StringGrid::colCount() const
{
    return m_model->gridCols();
}
int StringGrid::rowCount() const
{
    return m_model->gridRows();
}
int StringGrid::lastDataRow() const
{
    return m_model->lastDataRow();
}

// Inside an update the layout is skipped, because endUpdate calls applyAll for all the columns
// once the batch is over.
void StringGrid::setColCount(int cols)
{
    m_model->setGridCols(cols);
    if (!m_model->updating())
        m_widths->applyAll();
}

void StringGrid::setRowCount(int rows)
{
    m_model->setGridRows(rows);
    m_footer->update();
}

// --- texts

QString StringGrid::cells(int col, int row) const
{
    return m_model->cell(col, row);
}
void StringGrid::setCells(int col, int row, const QString& text)
{
    m_model->setCell(col, row, text);
}

void StringGrid::clear()
{
    m_model->clearCells();
    clearColRecords();
    // Merged footer cells and header bands belong to the columns laid out.
    setFooterSpans({});
    if (!m_header->bands().isEmpty())
        m_header->setBands({});
}

// Empties only the data cells, from column 1 and rows 1 to lastDataRow, so row 0, column 0 and
// anything below the data keep their texts. It opens an update of its own only if none is running;
// a caller's batch is neither nested nor ended here.
void StringGrid::clearNormalCells()
{
    const bool own = !m_model->updating();
    if (own)
        beginUpdate();
    for (int r = 1; r <= lastDataRow(); ++r)
        for (int c = 1; c < colCount(); ++c)
            m_model->setCell(c, r, QString());
    if (own)
        endUpdate();
}

void StringGrid::clearRow(int row)
{
    m_model->clearRowCells(row);
}

// --- cells

void StringGrid::setCellColor(int col, int row, const QColor& c)
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    // Attributes are written through a reference, so the write itself sends no change signal and
    // the repaint has to be asked for. The footer is updated as well, since the row given may be
    // the footer's.
    m_model->cellAttrRef(col, row).color = c;
    m_view->viewport()->update();
    m_footer->update();
}

QColor StringGrid::cellColor(int col, int row) const
{
    return m_model->effectiveColor(col, row);
}

// Replaces bold, italic and text colour together. A caller that wants to change just one of them
// has to pass the present values of the other two.
void StringGrid::setCellFontStyle(int col, int row, bool bold, bool italic, const QColor& textColor)
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    GridModel::CellAttr& a = m_model->cellAttrRef(col, row);
    a.bold = bold;
    a.italic = italic;
    a.textColor = textColor;
    m_view->viewport()->update();
}

bool StringGrid::cellBold(int col, int row) const
{
    return m_model->effectiveBold(col, row);
}

// Reads the attribute stored for this cell and gives false when the cell has none. Bold differs:
// cellBold asks the model for its effective value.
bool StringGrid::cellItalic(int col, int row) const
{
    const GridModel::CellAttr* a = m_model->cellAttr(col, row);
    return a && a->italic;
}

QColor StringGrid::cellTextColor(int col, int row) const
{
    const GridModel::CellAttr* a = m_model->cellAttr(col, row);
    return a ? a->textColor : QColor();
}

void StringGrid::setRowColor(int row, const QColor& c)
{
    if (row < 0 || row >= rowCount())
        return;
    m_model->rowAttr(row).color = c;
    // Within an update the view is repainted whole at its end.
    if (!m_model->updating())
        m_view->viewport()->update();
}

void StringGrid::setCellAlignment(int col, int row, Qt::Alignment a)
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    m_model->cellAttrRef(col, row).alignment = a;
    m_view->viewport()->update();
}

Qt::Alignment StringGrid::cellAlignment(int col, int row) const
{
    return m_model->effectiveAlignment(col, row);
}

// On a cell that already has a box this just sets its state again. The range check comes first
// because cellAttrRef is asked for something to write into.
void StringGrid::addCheckBox(int col, int row, bool checked)
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    auto& a = m_model->cellAttrRef(col, row);
    a.hasCheck = true;
    a.checked = checked;
    m_view->viewport()->update();
}

void StringGrid::removeCheckBox(int col, int row)
{
    // Looks through the pointer first, which may be null, and takes the writable reference only
    // for a cell that does have a box.
    if (const auto* a = m_model->cellAttr(col, row); a && a->hasCheck) {
        auto& w = m_model->cellAttrRef(col, row);
        w.hasCheck = false;
        w.checked = false;
        m_view->viewport()->update();
    }
}

bool StringGrid::hasCheckBox(int col, int row) const
{
    const auto* a = m_model->cellAttr(col, row);
    return a && a->hasCheck;
}

// False means either an unchecked box or no box at all; hasCheckBox tells the two apart.
bool StringGrid::checkBoxState(int col, int row) const
{
    const auto* a = m_model->cellAttr(col, row);
    return a && a->hasCheck && a->checked;
}

void StringGrid::setCheckBoxState(int col, int row, bool checked)
{
    if (!hasCheckBox(col, row))
        return;
    m_model->cellAttrRef(col, row).checked = checked;
    m_view->viewport()->update();
}

// --- editing

void StringGrid::setEditable(bool on)
{
    m_model->setGridEditable(on);
}
bool StringGrid::isEditable() const
{
    return m_model->gridEditable();
}
bool StringGrid::canEditCell(int col, int row) const
{
    return m_model->canEdit(col, row);
}

// The hook is asked first, cell by cell. An empty optional from it means no opinion, and the
// column's editor is used, as it is when no hook is set.
CellEditor StringGrid::editorFor(int col, int row) const
{
    if (m_editorHook) {
        if (const auto e = m_editorHook(col, row))
            return *e;
    }
    return colEditor(col);
}

// The cell becomes current before the view is asked to edit it, so currentCellChanged is sent
// before the editor opens. The result tells whether the cell may be edited; the view's edit call
// itself returns nothing.
bool StringGrid::editCell(int col, int row)
{
    if (!canEditCell(col, row))
        return false;
    setCurrentCell(col, row);
    const QModelIndex i = m_model->index(GridModel::toModelRow(row), col);
    m_view->edit(i);
    return true;
}

void StringGrid::endEdit()
{
    // A closed editor is hidden until it is deleted.
    QWidget* editor = m_openEditor.data();
    if (editor && !editor->isHidden()) {
        // Commit must come before close: the view writes the editor's value to the model on the
        // first signal and gives the editor up on the second, so the other order would lose what
        // was typed. NoHint keeps the view from opening an editor in a neighbouring cell.
        emit m_delegate->commitData(editor);
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool StringGrid::editorHoldsTyping() const
{
    const QWidget* editor = m_openEditor.data();
    return editor && !editor->isHidden() && GridDelegate::typedInto(editor);
}

void StringGrid::setCanEditCellHook(std::function<std::optional<bool>(int, int)> f)
{
    m_model->canEditCell = std::move(f);
}
void StringGrid::setCellColorHook(std::function<std::optional<QColor>(int, int)> f)
{
    m_model->getCellColor = std::move(f);
}
void StringGrid::setAlignmentHook(std::function<std::optional<Qt::Alignment>(int, int)> f)
{
    m_model->getAlignment = std::move(f);
}
void StringGrid::setCellBoldHook(std::function<std::optional<bool>(int, int)> f)
{
    m_model->getCellBold = std::move(f);
}
void StringGrid::setEditorTypeHook(std::function<std::optional<CellEditor>(int, int)> f)
{
    m_editorHook = std::move(f);
}
void StringGrid::setComboItemsHook(std::function<QStringList(int, int)> f)
{
    m_comboHook = std::move(f);
}
void StringGrid::setCellHintHook(std::function<std::optional<QString>(int, int)> f)
{
    m_model->getCellHint = std::move(f);
}

// --- button cells

void StringGrid::setCellButtonHook(std::function<QString(int, int)> f)
{
    // The delegate is given cellButton below rather than the hook itself, so the range check there
    // holds for painting and clicks too.
    m_buttonHook = std::move(f);
    // The delegate asks only a grid that has buttons.
    if (m_buttonHook)
        m_delegate->buttonOf = [this](int c, int r) { return cellButton(c, r); };
    else
        m_delegate->buttonOf = nullptr;
    m_view->viewport()->update();
}

QString StringGrid::cellButton(int col, int row) const
{
    // The hook is asked only about data cells, column 1 and up, rows 1 to lastDataRow, so it need
    // not guard against headings or the footer row. An empty text means the cell has no button.
    if (!m_buttonHook || col <= 0 || col >= colCount() || row <= 0 || row > lastDataRow())
        return QString();
    return m_buttonHook(col, row);
}

// Filters the view's key presses before the view handles them; otherwise its AnyKeyPressed trigger
// could take Space as the start of an edit. Keys on a cell without a button go on to the view as
// usual.
bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The keyboard's way to a button cell, as to a push button: Space, and
    // Enter or Return, on the current cell.
    if (watched == m_view && event->type() == QEvent::KeyPress && m_buttonHook) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        const bool press = key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return
                           || key == Qt::Key_Enter;
        const QModelIndex at = m_view->currentIndex();
        // The keypad modifier is masked out because the keypad's Enter carries it. With any other
        // modifier, as in Ctrl+Space, the key is left to the view.
        if (press && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && at.isValid()) {
            const int c = at.column();
            const int r = GridModel::toGridRow(at.row());
            // Column and row are captured by value, so the signal names the cell that was current
            // at the key press even if the current cell changes before it is sent.
            if (!cellButton(c, r).isEmpty())
                return RunAfterEvent(event, this, [this, c, r] { emit buttonClick(c, r); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- rows

void StringGrid::insertRows(int row, int count)
{
    m_model->insertGridRows(row, count);
}
void StringGrid::removeRows(int row, int count)
{
    m_model->removeGridRows(row, count);
}
void StringGrid::moveRow(int from, int to)
{
    m_model->moveGridRow(from, to);
}

void StringGrid::addRow()
{
    // Counted from lastDataRow and not from rowCount, so whatever row follows the data stays below
    // the new one.
    m_model->insertGridRows(lastDataRow() + 1, 1);
}

// Writes each data row's own number into column 0: after row 2 of 4 is removed, the numbers 1, 3,
// 4 become 1, 2, 3. Inserting, removing, moving and sorting do not call this, so the caller does
// it when the numbers should follow.
void StringGrid::renumber()
{
    for (int r = 1; r <= lastDataRow(); ++r)
        m_model->setCell(0, r, QString::number(r));
}

// --- update batching

void StringGrid::beginUpdate()
{
    m_model->beginUpdate();
}

void StringGrid::endUpdate()
{
    m_model->endUpdate();
    // With nested updates, only the end of the outermost one gets past this point.
    if (m_model->updating())
        return;
    // The columns are laid out at once, not each on its own after the view's
    // first paint (that paints the view a second time); the view lays out
    // its rows now, so a scroll bar that the new rows bring in narrows it
    // before it paints, not after.
    m_widths->change([this] {
        // Catches up on the layout that setColCount skipped during the update. The widening
        // follows, so that it works on columns already laid out.
        m_widths->applyAll();
        if (m_widths->fitFigures())
            m_widths->widenFigures();
    });
}

void StringGrid::setRowFiller(GridModel::RowFiller fill, GridModel::RowHead head)
{
    m_model->setRowFiller(std::move(fill), std::move(head));
}

void StringGrid::setColumnPeek(GridModel::ColumnPeek peek)
{
    m_model->setColumnPeek(std::move(peek));
}

void StringGrid::setRowsAhead(GridModel::RowsAhead ahead)
{
    m_model->setRowsAhead(std::move(ahead));
}

void StringGrid::setRowsPeek(GridModel::RowsPeek peek)
{
    m_model->setRowsPeek(std::move(peek));
}

// --- current cell and selection

int StringGrid::col() const
{
    const QModelIndex i = m_view->currentIndex();
    // Column 1 stands in when there is no current cell, and row() does the same with row 1, so
    // callers always get a usable number but cannot tell this case from a real cell at 1, 1.
    return i.isValid() ? i.column() : 1;
}

int StringGrid::row() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? GridModel::toGridRow(i.row()) : 1;
}

void StringGrid::setCurrentCell(int col, int row)
{
    const QModelIndex i = m_model->index(GridModel::toModelRow(row), col);
    // A position outside the model is ignored and the current cell stays where it was.
    if (i.isValid())
        m_view->setCurrentIndex(i);
}

int StringGrid::selectionTop() const
{
    int top = row();
    for (const QModelIndex& i : m_view->selectionModel()->selectedIndexes())
        top = std::min(top, GridModel::toGridRow(i.row()));
    return top;
}

int StringGrid::selectionBottom() const
{
    const auto sel = m_view->selectionModel()->selectedIndexes();
    if (sel.isEmpty())
        return row();
    int bottom = 0;
    for (const QModelIndex& i : sel)
        bottom = std::max(bottom, GridModel::toGridRow(i.row()));
    return bottom;
}

// A range that does not fit is refused whole, not trimmed: with 10 data rows, asking for 8 to 12
// selects nothing and keeps the old selection. Columns run from 1 because column 0 is hidden. Only
// the selection changes; the current cell is not moved.
void StringGrid::selectRows(int top, int bottom)
{
    if (top < 1 || bottom > lastDataRow() || top > bottom)
        return;
    const QItemSelection sel(m_model->index(GridModel::toModelRow(top), 1),
                             m_model->index(GridModel::toModelRow(bottom), colCount() - 1));
    m_view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

// --- looks

void StringGrid::setDefaultRowHeight(int h)
{
    m_view->verticalHeader()->setDefaultSectionSize(h);
    // The footer stands two pixels taller than a row, so a height of 21 gives 23.
    m_footer->setFixedHeight(h + 2);
}

void StringGrid::setActiveCellColor(const QColor& c, bool bold)
{
    m_model->activeColor = c;
    m_model->activeBold = bold;
    m_view->viewport()->update();
}

void StringGrid::setCellHints(bool on)
{
    m_model->cellHints = on;
}

// The rectangle is in the coordinates of the view's viewport, not of this widget, and is empty for
// a cell that does not exist or is hidden.
QRect StringGrid::cellRect(int col, int row) const
{
    return m_view->visualRect(m_model->index(GridModel::toModelRow(row), col));
}

// --- footer

void StringGrid::setFloatingFooter(bool on)
{
    // The footer is both a row in the model and a widget that shows it, so the two are switched
    // together.
    m_model->setFooter(on);
    m_footer->setVisible(on);
    m_footer->update();
}

bool StringGrid::hasFloatingFooter() const
{
    return m_model->footer();
}
int StringGrid::footerRow() const
{
    return m_model->footerRow();
}

void StringGrid::setFooterColor(const QColor& c)
{
    m_footer->color = c;
    m_footer->update();
}

// Keeps only spans that start at column 1 or later and cover at least two columns: (2, 4) is kept,
// while (0, 3) and (4, 4) are dropped without notice.
void StringGrid::setFooterSpans(const QList<ColumnSpan>& spans)
{
    m_footerSpans.clear();
    for (const ColumnSpan& s : spans) {
        if (s.first > 0 && s.first < s.second)
            m_footerSpans << s;
    }
    m_footer->update();
}

QRect StringGrid::footerCellRect(int col) const
{
    return m_footer->cellRect(col);
}

QWidget* StringGrid::footerWidget() const
{
    return m_footer;
}

QString StringGrid::footerShownText(int col) const
{
    return m_footer->shownText(col);
}

// --- column records

TCols* StringGrid::colRecord(int col)
{
    if (col < 0 || col >= colCount())
        return nullptr;
    auto& rec = m_model->column(col).record;
    return rec ? &*rec : nullptr;
}

const TCols* StringGrid::colRecord(int col) const
{
    if (col < 0 || col >= colCount())
        return nullptr;
    const auto& rec = m_model->column(col).record;
    return rec ? &*rec : nullptr;
}

void StringGrid::setColRecord(int col, const TCols& record)
{
    if (col >= 0 && col < colCount())
        m_model->column(col).record = record;
}

void StringGrid::clearColRecords()
{
    for (int c = 0; c < colCount(); ++c)
        m_model->column(c).record.reset();
}

// --- columns

int StringGrid::colWidth(int col) const
{
    // Read from the model, not from the view. A column that does not exist gives 0, the same width
    // that keeps a column out of sight.
    return (col >= 0 && col < colCount()) ? m_model->column(col).width : 0;
}

void StringGrid::setColWidth(int col, int width)
{
    m_widths->setWidth(col, width);
}

void StringGrid::setColAlignment(int col, Qt::Alignment a)
{
    if (col < 0 || col >= colCount())
        return;
    m_model->column(col).alignment = a;
    m_view->viewport()->update();
}

void StringGrid::setColColor(int col, const QColor& c)
{
    if (col < 0 || col >= colCount())
        return;
    m_model->column(col).color = c;
    m_view->viewport()->update();
}

void StringGrid::setColEditor(int col, CellEditor e)
{
    if (col >= 0 && col < colCount())
        m_model->column(col).editor = e;
}

CellEditor StringGrid::colEditor(int col) const
{
    return (col >= 0 && col < colCount()) ? m_model->column(col).editor : CellEditor::Default;
}

void StringGrid::setColReadOnly(int col, bool readOnly)
{
    if (col >= 0 && col < colCount())
        m_model->column(col).readOnly = readOnly;
}

void StringGrid::setColComboItems(int col, const QStringList& items)
{
    if (col >= 0 && col < colCount())
        m_model->column(col).comboItems = items;
}

void StringGrid::resetColumn(int col)
{
    if (col < 0 || col >= colCount())
        return;
    // Replaces the whole column entry, so its record, editor, combo items, colour, alignment and
    // read-only mark go together. The default width that comes with it then has to be laid on the
    // view.
    m_model->column(col) = GridModel::Column();
    m_widths->apply(col);
}

// The model moves first, then the spans and bands, then the widths of all columns, since those
// between the two places have shifted as well. Unlike a drag by the user, this sends no
// columnMoved.
void StringGrid::moveColumn(int from, int to)
{
    m_model->moveGridColumn(from, to);
    followColumnMove(from, to);
    m_widths->applyAll();
}

void StringGrid::followColumnMove(int from, int to)
{
    if (from == to)
        return;
    // Gives the place a column has after the move. From 2 to 5: 2 becomes 5, while 3, 4 and 5
    // become 2, 3 and 4. From 5 to 2: 5 becomes 2, while 2, 3 and 4 become 3, 4 and 5. Columns
    // outside that stretch keep their number.
    const auto moved = [from, to](int c) {
        if (c == from)
            return to;
        if (from < to && c > from && c <= to)
            return c - 1;
        if (from > to && c >= to && c < from)
            return c + 1;
        return c;
    };
    // Merged footer cells and bands stay with their columns while those
    // still stand side by side; a column dragged in or out splits them.
    QList<ColumnSpan> spans;
    for (const ColumnSpan& s : m_footerSpans) {
        const int a = moved(s.first);
        const int b = moved(s.second);
        // The span is kept if its ends are as far apart as before. With (2, 4) and column 3 moved
        // to 6, the ends become 2 and 3, a distance of 1 instead of 2, so it is dropped. With
        // column 1 moved to 6 it becomes (1, 3) and stays.
        if (b - a == s.second - s.first)
            spans << ColumnSpan(a, b);
    }
    m_footerSpans = spans;
    QList<HeaderBand> bands;
    for (const HeaderBand& b : m_header->bands()) {
        const int first = moved(b.firstCol);
        const int last = moved(b.lastCol);
        if (last - first == b.lastCol - b.firstCol)
            bands.append({first, last, b.caption});
    }
    // Skipped only when there were no bands before the move; if the last one was just dropped, the
    // header still has to be told.
    if (bands.size() != m_header->bands().size() || !bands.isEmpty())
        m_header->setBands(bands);
    m_footer->update();
}

void StringGrid::setColumnsMovable(bool on)
{
    m_view->horizontalHeader()->setSectionsMovable(on);
}

void StringGrid::onSectionMoved(int logical, int oldVisual, int newVisual)
{
    // Putting the section back below makes the header send sectionMoved again, and the flag stops
    // that second call from moving the model's column too.
    if (m_movingSection)
        return;
    // Since each drag is undone in the header, a section's logical and visual places agree, and
    // oldVisual can serve directly as the model's column number.
    Q_UNUSED(logical);
    // Keep the header's order equal to the model's: the column's texts and
    // record move in the model instead, so cells(col, row) follows the screen.
    m_movingSection = true;
    m_view->horizontalHeader()->moveSection(newVisual, oldVisual);
    m_movingSection = false;
    // A drop in front of the hidden column 0 arrives as place 0 and is taken as 1. Column 1
    // dropped there has therefore not moved, and nothing more is done.
    const int to = std::max(1, newVisual);
    if (to == oldVisual)
        return;
    m_model->moveGridColumn(oldVisual, to);
    followColumnMove(oldVisual, to);
    m_widths->applyAll();
    // Sent last, so a slot finds the model, spans, bands and widths already in the new order.
    emit columnMoved(oldVisual, to);
}

// --- header bands

void StringGrid::setHeaderBands(const QList<HeaderBand>& bands)
{
    m_header->setBands(bands);
}

const QList<HeaderBand>& StringGrid::headerBands() const
{
    return m_header->bands();
}

// --- sorting

void StringGrid::setSortOnHeaderClick(bool on)
{
    m_sortOnClick = on;
    m_view->horizontalHeader()->setSortIndicatorShown(on);
}

void StringGrid::sortByColumn(int col, Qt::SortOrder order)
{
    m_model->sortData(col, order, m_sortGoods && m_sortGoods(col));
    // Remembered even when sorting by header click is off, so a later click on the same heading
    // turns the order round from the one set here. The arrow is drawn only while click sorting is
    // on.
    m_sortCol = col;
    m_sortOrder = order;
    if (m_sortOnClick)
        m_view->horizontalHeader()->setSortIndicator(col, order);
}

void StringGrid::onHeaderClicked(int section)
{
    if (!m_sortOnClick || section <= 0)
        return;
    // A repeated click reverses the order: the first on column 3 sorts ascending, the second
    // descending, the third ascending again. A click on another column starts with ascending.
    const Qt::SortOrder order = (section == m_sortCol && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder
                                                                                            : Qt::AscendingOrder;
    sortByColumn(section, order);
}

// --- columns of figures

void StringGrid::setFitFigureColumns(bool on)
{
    // Only sets the flag. Widths already on the view stay as they are, and endUpdate reads the
    // flag when it decides whether to widen.
    m_widths->setFitFigures(on);
}

bool StringGrid::fitFigureColumns() const
{
    return m_widths->fitFigures();
}

// Widens the given column, or all of them with -1, without looking at fitFigureColumns here.
void StringGrid::widenFigureColumns(int col)
{
    m_widths->widenFigures(col);
}

void StringGrid::changeColumns(const std::function<void()>& change)
{
    m_widths->change(change);
}

void StringGrid::setColShowsWhole(int col, bool on)
{
    // Column 0 is refused, and setting the value a column already has costs no repaint.
    if (col <= 0 || col >= colCount() || m_model->column(col).whole == on)
        return;
    m_model->column(col).whole = on;
    m_view->viewport()->update();
}

bool StringGrid::colShowsWhole(int col) const
{
    return col > 0 && col < colCount() && m_model->column(col).whole;
}

// Gives the text as the delegate shows it at the column's present width, which may differ from the
// model's text that cells() returns. A hidden column shows nothing, so it gives an empty text.
QString StringGrid::cellShownText(int col, int row) const
{
    const QModelIndex i = m_model->index(GridModel::toModelRow(row), col);
    if (!i.isValid() || m_view->isColumnHidden(col))
        return QString();
    return m_delegate->shownText(m_widths->cellOption(col, row), i);
}
