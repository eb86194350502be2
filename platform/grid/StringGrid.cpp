#include "StringGrid.h"

#include "GridDelegate.h"

#include "Contrast.h"
#include "FittedText.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>
#include <optional>

// The footer row, drawn under the view in step with its columns so that it
// stays in sight however far the rows scroll. Merged cells are drawn as one
// over their columns while those stand side by side.
class GridFooter : public QWidget {
public:
    GridFooter(QTableView* view, GridModel* model, const QList<StringGrid::ColumnSpan>& spans, QWidget* parent)
        : QWidget(parent), m_view(view), m_model(model), m_spans(spans)
    {
        setObjectName(QStringLiteral("gridFooter"));
        setFixedHeight(view->verticalHeader()->defaultSectionSize() + 2);
        hide();
    }
    QColor color{0xF4, 0xC6, 0xD8};

    bool shown(int col) const
    {
        const QHeaderView* hh = m_view->horizontalHeader();
        return col > 0 && col < m_model->gridCols() && !hh->isSectionHidden(col) && hh->sectionSize(col) > 0;
    }

    // The merged cell a column belongs to: its span, when the span's shown
    // columns stand side by side (no other shown column between them).
    std::optional<StringGrid::ColumnSpan> spanOf(int col) const
    {
        const QHeaderView* hh = m_view->horizontalHeader();
        for (const StringGrid::ColumnSpan& s : m_spans) {
            if (col < s.first || col > s.second)
                continue;
            int lo = INT_MAX, hi = INT_MIN, count = 0;
            for (int c = s.first; c <= s.second; ++c) {
                if (!shown(c))
                    continue;
                lo = std::min(lo, hh->visualIndex(c));
                hi = std::max(hi, hh->visualIndex(c));
                ++count;
            }
            int between = 0;
            for (int v = lo; count > 1 && v <= hi; ++v) {
                if (shown(hh->logicalIndex(v)))
                    ++between;
            }
            if (count > 1 && between == count)
                return s;
            return std::nullopt;
        }
        return std::nullopt;
    }

    // The rectangle a column's cell is drawn in.
    QRect cellRect(int col) const
    {
        if (!shown(col))
            return {};
        const QHeaderView* hh = m_view->horizontalHeader();
        const int left = m_view->viewport()->geometry().left();
        const auto own = [&](int c) {
            return QRect(left + hh->sectionViewportPosition(c), 0, hh->sectionSize(c), height());
        };
        const auto span = spanOf(col);
        if (!span)
            return own(col);
        QRect r;
        for (int c = span->first; c <= span->second; ++c) {
            if (shown(c))
                r = r.isNull() ? own(c) : r.united(own(c));
        }
        return r;
    }

    // The room a cell's text has: the cell less the padding drawCell leaves.
    static QRect textRect(const QRect& cell) { return cell.adjusted(3, 0, -3, 0); }

    // What a column's cell shows: a merged cell its first column's text.
    QString shownText(int col) const
    {
        const int row = m_model->footerRow();
        const QRect r = cellRect(col);
        if (row < 0 || r.isEmpty())
            return QString();
        const auto span = spanOf(col);
        return fittedtext::Fit(m_model->cell(span ? span->first : col, row), font(), textRect(r).width());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const int row = m_model->footerRow();
        if (row < 0)
            return;
        QPainter p(this);
        p.fillRect(rect(), color);
        p.setPen(palette().color(QPalette::Mid));
        const QHeaderView* vh = m_view->verticalHeader();
        const int left = m_view->viewport()->geometry().left();
        auto drawCell = [&](int col, QRect r) {
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const QColor bg = m_model->effectiveColor(col, row);
            if (bg.isValid())
                p.fillRect(r.adjusted(1, 1, -1, -1), bg);
            // The skin's text where it reads on the row's colour, else
            // black or white: a light skin text vanishes on the pink row.
            p.setPen(contrast::ReadableOn(bg.isValid() ? bg : color, palette().color(QPalette::WindowText)));
            // A sum cut to its head or tail would read as another sum.
            const QRect textRect = GridFooter::textRect(r);
            p.drawText(textRect, int(m_model->effectiveAlignment(col, row)) | Qt::TextSingleLine,
                       fittedtext::Fit(m_model->cell(col, row), font(), textRect.width()));
        };
        if (vh->isVisible())
            drawCell(0, QRect(vh->geometry().left(), 0, vh->width(), height()));
        p.setClipRect(QRect(left, 0, m_view->viewport()->width(), height()));
        QList<StringGrid::ColumnSpan> drawn;
        for (int c = 1; c < m_model->gridCols(); ++c) {
            if (!shown(c))
                continue;
            const auto span = spanOf(c);
            if (!span) {
                drawCell(c, cellRect(c));
                continue;
            }
            // A merged cell once, with its first column's text.
            if (drawn.contains(*span))
                continue;
            drawn << *span;
            drawCell(span->first, cellRect(c));
        }
    }

private:
    QTableView* m_view;
    GridModel* m_model;
    const QList<StringGrid::ColumnSpan>& m_spans;
};

StringGrid::StringGrid(QWidget* parent) : QWidget(parent)
{
    m_model = new GridModel(this);
    setUpView();
    setUpDelegate();
    m_footer = new GridFooter(m_view, m_model, m_footerSpans, this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_view, 1);
    lay->addWidget(m_footer);
    connectModel();
    connectView();
    setColCount(2);
    setRowCount(2);
}

void StringGrid::setUpView()
{
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_header = new GridHeader(m_view);
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setWordWrap(false);
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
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
    hh->setMinimumSectionSize(1);
}

void StringGrid::setUpDelegate()
{
    m_delegate = new GridDelegate(m_model, this);
    m_delegate->editorOf = [this](int c, int r) { return editorFor(c, r); };
    m_delegate->comboItemsOf = [this](int c, int r) {
        return m_comboHook ? m_comboHook(c, r) : m_model->column(c).comboItems;
    };
    m_delegate->ellipsClicked = [this](int c, int r) { emit ellipsClick(c, r); };
    m_delegate->editorMade = [this](QWidget* editor, int c, int r) {
        m_openEditor = editor;
        emit editorOpened(editor, c, r);
    };
    m_delegate->currentIndex = [this] { return m_view->currentIndex(); };
    m_delegate->figureCut = [this](int col, int missing) { noteCutFigure(col, missing); };
    m_view->setItemDelegate(m_delegate);
    m_view->viewport()->installEventFilter(this);
}

void StringGrid::noteCutFigure(int col, int missing)
{
    if (!m_fitFigures || col <= 0 || col >= colCount() || m_model->column(col).userSized)
        return;
    // Not while the view paints: the column widens once it is done, to
    // what the widest figure cut in it needs.
    const bool first = m_cutColumns.isEmpty();
    int& need = m_cutColumns[col];
    need = std::max(need, m_model->column(col).width + missing);
    if (first)
        QTimer::singleShot(0, this, [this] { widenCutColumns(); });
}

void StringGrid::widenCutColumns()
{
    const QHash<int, int> cut = std::exchange(m_cutColumns, {});
    for (auto it = cut.cbegin(); it != cut.cend(); ++it) {
        if (it.key() >= colCount())
            continue;
        const GridModel::Column& column = m_model->column(it.key());
        if (!column.userSized && column.width > 0 && it.value() > column.width)
            setColWidth(it.key(), it.value());
    }
}

void StringGrid::connectModel()
{
    connect(m_model, &GridModel::cellEdited, this, &StringGrid::cellValidate);
    connect(m_model, &GridModel::checkToggled, this, &StringGrid::checkBoxClick);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int c = first; c <= last; ++c)
            applyColumn(c);
    });
    // A cell changed on screen widens its column before the view paints it.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& tl, const QModelIndex& br) {
        if (m_fitFigures && tl.isValid() && br.isValid())
            fitInSight(GridModel::toGridRow(tl.row()), GridModel::toGridRow(br.row()), tl.column(), br.column());
    });
    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_model, &QAbstractItemModel::headerDataChanged, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::modelReset, m_footer, repaintFooter);
}

void StringGrid::connectView()
{
    QHeaderView* hh = m_view->horizontalHeader();
    connect(hh, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (!m_movingSection && !m_view->horizontalHeader()->isSectionHidden(logical) && logical > 0
            && logical < m_model->gridCols() && newSize > 0) {
            m_model->column(logical).width = newSize;
            m_model->column(logical).userSized = true;
        }
        m_footer->update();
    });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, [this] { m_footer->update(); });
    // Rows scrolled into sight are measured before the view paints them.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_fitFigures)
            fitInSight();
    });
    connect(hh, &QHeaderView::sectionMoved, this, &StringGrid::onSectionMoved);
    connect(hh, &QHeaderView::sectionClicked, this, &StringGrid::onHeaderClicked);
    connect(hh, &QHeaderView::sectionDoubleClicked, this, [this](int c) { emit dblClickCell(c, 0); });
    connect(m_view->verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int r) { emit dblClickCell(0, GridModel::toGridRow(r)); });
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit dblClickCell(i.column(), GridModel::toGridRow(i.row())); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& prev) {
                // The current cell may be drawn bold, and wider.
                if (m_fitFigures && m_model->activeBold && cur.isValid())
                    fitInSight(GridModel::toGridRow(cur.row()), GridModel::toGridRow(cur.row()), cur.column(),
                               cur.column());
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

void StringGrid::setColCount(int cols)
{
    m_model->setGridCols(cols);
    if (!m_model->updating())
        applyColumns();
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
    return (col >= 0 && col < colCount()) ? m_model->column(col).width : 0;
}

void StringGrid::setColWidth(int col, int width)
{
    if (col < 0 || col >= colCount())
        return;
    m_model->column(col).width = std::max(0, width);
    m_model->column(col).userSized = false;
    applyColumn(col);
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
    m_model->column(col) = GridModel::Column();
    applyColumn(col);
}

void StringGrid::moveColumn(int from, int to)
{
    m_model->moveGridColumn(from, to);
    followColumnMove(from, to);
    applyColumns();
}

void StringGrid::followColumnMove(int from, int to)
{
    if (from == to)
        return;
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
    if (m_movingSection)
        return;
    Q_UNUSED(logical);
    // Keep the header's order equal to the model's: the column's texts and
    // record move in the model instead, so cells(col, row) follows the screen.
    m_movingSection = true;
    m_view->horizontalHeader()->moveSection(newVisual, oldVisual);
    m_movingSection = false;
    const int to = std::max(1, newVisual);
    if (to == oldVisual)
        return;
    m_model->moveGridColumn(oldVisual, to);
    followColumnMove(oldVisual, to);
    applyColumns();
    emit columnMoved(oldVisual, to);
}

// --- cells

void StringGrid::setCellColor(int col, int row, const QColor& c)
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    m_model->cellAttrRef(col, row).color = c;
    m_view->viewport()->update();
    m_footer->update();
}

QColor StringGrid::cellColor(int col, int row) const
{
    return m_model->effectiveColor(col, row);
}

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

CellEditor StringGrid::editorFor(int col, int row) const
{
    if (m_editorHook) {
        if (const auto e = m_editorHook(col, row))
            return *e;
    }
    return colEditor(col);
}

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
        emit m_delegate->commitData(editor);
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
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
    m_model->insertGridRows(lastDataRow() + 1, 1);
}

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
    if (m_model->updating())
        return;
    // The columns are laid out at once, not each on its own after the view's
    // first paint (that paints the view a second time); the view lays out
    // its rows now, so a scroll bar that the new rows bring in narrows it
    // before it paints, not after.
    changeColumns([this] {
        applyColumns();
        if (m_fitFigures)
            widenFigureColumns();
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

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Shown or grown, the view paints rows it has not shown yet: they are
    // measured first.
    if (watched == m_view->viewport() && m_fitFigures
        && (event->type() == QEvent::Show || (event->type() == QEvent::Resize && m_view->viewport()->isVisible())))
        fitInSight();
    // The rows the view is about to paint, told to the filler before it is
    // asked for them one by one, and measured before they are drawn (rows
    // a sort brought into sight).
    if (event->type() == QEvent::Paint && watched == m_view->viewport()
        && (m_model->pendingRows() > 0 || m_fitFigures)) {
        const QRect r = static_cast<QPaintEvent*>(event)->rect();
        const int top = m_view->rowAt(r.top());
        const int bottom = m_view->rowAt(r.bottom());
        const int first = GridModel::toGridRow(top);
        const int last = GridModel::toGridRow(bottom >= 0 ? bottom : m_model->rowCount() - 1);
        if (top >= 0 && m_fitFigures)
            fitInSight(first, last, 1, INT_MAX, r);
        else if (top >= 0)
            m_model->readAhead(first, last);
    }
    return QWidget::eventFilter(watched, event);
}

// --- footer

void StringGrid::setFloatingFooter(bool on)
{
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

QString StringGrid::cellShownText(int col, int row) const
{
    const QModelIndex i = m_model->index(GridModel::toModelRow(row), col);
    if (!i.isValid() || m_view->isColumnHidden(col))
        return QString();
    return m_delegate->shownText(cellOption(col, row), i);
}

QStyleOptionViewItem StringGrid::cellOption(int col, int row) const
{
    QStyleOptionViewItem opt;
    opt.initFrom(m_view->viewport());
    opt.widget = m_view;
    opt.font = m_view->font();
    opt.textElideMode = m_view->textElideMode();
    // The table draws a cell inside its grid line.
    const int line = m_view->showGrid() ? 1 : 0;
    opt.rect = QRect(0, 0, m_view->columnWidth(col) - line, m_view->rowHeight(GridModel::toModelRow(row)) - line);
    return opt;
}

// --- columns of figures

void StringGrid::setFitFigureColumns(bool on)
{
    m_fitFigures = on;
}

namespace {

// Cheap test before the exact one: figures end in a digit (or a percent or
// a closing bracket).
bool mayBeFigure(const QString& t)
{
    if (t.isEmpty())
        return false;
    const QChar last = t.back();
    return last.isDigit() || last == QLatin1Char('%') || last == QLatin1Char(')');
}

} // namespace

void StringGrid::widenFigureColumns(int only)
{
    // The rows in sight are written now, so the first paint finds them
    // measured.
    const auto [firstInSight, lastInSight] = rowsInSight();
    if (firstInSight <= lastInSight)
        m_model->fillRows(firstInSight, lastInSight);
    const int last = lastDataRow();
    const QStyle* style = m_view->style();
    // The width a text needs: the style's margins either side and the grid line.
    const int padding = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1)
                        + (m_view->showGrid() ? 1 : 0) + 1;
    QFont boldFont = m_view->font();
    boldFont.setBold(true);
    const QFont& plainFont = m_view->font();
    // Rows nothing was written to (the unread rows of a long list) hold no
    // figure: only the written ones are walked, once for every column.
    std::vector<int> written;
    for (int r = 1; r <= last; ++r) {
        if (m_model->rowWritten(r))
            written.push_back(r);
    }
    for (int c = std::max(1, only); c < colCount() && (only < 0 || c == only); ++c) {
        const GridModel::Column& column = m_model->column(c);
        if (column.width <= 0 || column.userSized || m_view->isColumnHidden(c))
            continue;
        // A caption cut reads as another column's: it is shown whole too.
        int need = std::max(footerFigureWidth(c), m_header->captionWidth(c));
        // A column of codes takes every text as a figure: its texts are
        // measured as figures are, by their longest lengths.
        const auto counts = [whole = column.whole](const QString& t) { return whole ? !t.isEmpty() : mayBeFigure(t); };
        const auto isFigure = [whole = column.whole](const QString& t) { return whole || fittedtext::IsFigure(t); };
        // Figures of one column differ in width mostly by their length: a
        // few of the three longest lengths are measured, not every row of a
        // long list (a figure missed here widens its column when painted,
        // by what it lacks).
        qsizetype longest = 0;
        for (int r : written) {
            const QString& t = m_model->writtenCell(c, r);
            if (t.size() > longest && counts(t))
                longest = t.size();
        }
        constexpr int kSamples = 32;
        int sampled[3] = {0, 0, 0};
        for (const int r : written) {
            if (longest == 0)
                break;
            const QString& t = m_model->writtenCell(c, r);
            const qsizetype shorter = longest - t.size();
            if (shorter < 0 || shorter > 2 || sampled[shorter] >= kSamples || !counts(t))
                continue;
            ++sampled[shorter];
            if (!isFigure(t))
                continue;
            const QFont& font = m_model->effectiveBold(c, r) ? boldFont : plainFont;
            need = std::max(need, fittedtext::TextWidth(t, font) + padding);
        }
        if (need > column.width)
            setColWidth(c, need);
    }
    // The sample above may miss a figure in sight as long as the longest
    // but wider: the rows in sight are measured whole.
    if (only < 0)
        fitInSight();
    else
        fitInSight(1, INT_MAX, only, only);
}

void StringGrid::changeColumns(const std::function<void()>& change)
{
    {
        const QSignalBlocker quiet(m_header);
        change();
    }
    if (m_view->isVisible())
        m_view->doItemsLayout();
    m_header->viewport()->update();
    m_footer->update();
}

std::pair<int, int> StringGrid::rowsInSight() const
{
    const int rows = m_model->rowCount();
    if (rows == 0 || !m_view->viewport()->isVisible())
        return {1, 0};
    int top = m_view->rowAt(0);
    int bottom = m_view->rowAt(m_view->viewport()->height() - 1);
    if (top < 0)
        top = 0;
    if (bottom < 0)
        bottom = rows - 1;
    return {GridModel::toGridRow(top), GridModel::toGridRow(bottom)};
}

void StringGrid::fitInSight(int firstRow, int lastRow, int firstCol, int lastCol, const QRect& painting)
{
    if (!m_fitFigures)
        return;
    const auto [top, bottom] = rowsInSight();
    firstRow = std::max(firstRow, top);
    lastRow = std::min({lastRow, bottom, lastDataRow()});
    if (firstRow > lastRow)
        return;
    m_model->fillRows(firstRow, lastRow);
    firstCol = std::max(firstCol, 1);
    lastCol = std::min(lastCol, colCount() - 1);
    bool widened = false;
    // The view is laid out once below, not told of each column (it would
    // lay out and paint again after the paint to come).
    QSignalBlocker quiet(m_header);
    for (int c = firstCol; c <= lastCol; ++c) {
        const GridModel::Column& column = m_model->column(c);
        if (column.width <= 0 || column.userSized || m_view->isColumnHidden(c))
            continue;
        int need = column.width;
        std::optional<QStyleOptionViewItem> opt; // one for the column: its rows are of one height
        for (int r = firstRow; r <= lastRow; ++r) {
            const QString& t = m_model->writtenCell(c, r);
            if (column.whole ? t.isEmpty() : !mayBeFigure(t))
                continue;
            if (!opt)
                opt = cellOption(c, r);
            // Measured as the delegate paints it: its font, room and mark.
            const int missing = m_delegate->missingRoom(*opt, m_model->index(GridModel::toModelRow(r), c));
            need = std::max(need, column.width + missing);
        }
        if (need > column.width) {
            setColWidth(c, need);
            widened = true;
        }
    }
    quiet.unblock();
    if (!widened)
        return;
    m_header->viewport()->update();
    m_footer->update();
    if (painting.isNull()) {
        // Rows scrolled by are moved, not painted again: a wider column has
        // every row painted anew.
        m_view->doItemsLayout();
        return;
    }
    // Widened as the view starts to paint: the paint draws the new widths;
    // the scroll bars follow after it, and a paint of part of the view
    // has the rest painted again.
    QMetaObject::invokeMethod(m_view, "updateGeometries", Qt::QueuedConnection);
    if (painting != m_view->viewport()->rect())
        m_view->viewport()->update();
}

void StringGrid::setColShowsWhole(int col, bool on)
{
    if (col <= 0 || col >= colCount() || m_model->column(col).whole == on)
        return;
    m_model->column(col).whole = on;
    m_view->viewport()->update();
}

bool StringGrid::colShowsWhole(int col) const
{
    return col > 0 && col < colCount() && m_model->column(col).whole;
}

int StringGrid::footerFigureWidth(int col) const
{
    const int footer = footerRow();
    if (footer <= 0)
        return 0;
    for (const ColumnSpan& s : m_footerSpans)
        if (col >= s.first && col <= s.second)
            return 0;
    const QString& text = m_model->writtenCell(col, footer);
    if (!fittedtext::IsFigure(text))
        return 0;
    // drawCell's padding either side and the cell's border.
    return fittedtext::TextWidth(text, m_footer->font()) + 6 + 2;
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
    m_model->sortData(col, order);
    m_sortCol = col;
    m_sortOrder = order;
    if (m_sortOnClick)
        m_view->horizontalHeader()->setSortIndicator(col, order);
}

void StringGrid::onHeaderClicked(int section)
{
    if (!m_sortOnClick || section <= 0)
        return;
    const Qt::SortOrder order = (section == m_sortCol && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder
                                                                                            : Qt::AscendingOrder;
    sortByColumn(section, order);
}

// --- current cell and selection

int StringGrid::col() const
{
    const QModelIndex i = m_view->currentIndex();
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

QRect StringGrid::cellRect(int col, int row) const
{
    return m_view->visualRect(m_model->index(GridModel::toModelRow(row), col));
}

// --- applying column settings to the view

void StringGrid::applyColumn(int col)
{
    if (col < 0 || col >= colCount())
        return;
    const int w = m_model->column(col).width;
    m_movingSection = true; // the resizes below are ours, not the user's
    // Within an update the view is laid out once at its end; told of each
    // column, it would lay out and paint again after its first paint.
    const QSignalBlocker quiet(m_model->updating() ? m_header : nullptr);
    if (col == 0) {
        QHeaderView* vh = m_view->verticalHeader();
        vh->setVisible(w > 0);
        if (w > 0)
            vh->setFixedWidth(w);
        m_view->setColumnHidden(0, true);
    } else {
        m_view->setColumnHidden(col, w <= 0);
        if (w > 0)
            m_view->setColumnWidth(col, w);
    }
    m_movingSection = false;
    m_footer->update();
}

void StringGrid::applyColumns()
{
    for (int c = 0; c < colCount(); ++c)
        applyColumn(c);
}
