/*
 * Shows the template's detail grid as a table of columns plus a few boxes, and turns each finished
 * change into one document edit. Data goes round in a loop: load() copies the template into the
 * widgets, their signals run commit(), which writes them into a copy of the template for
 * applyTemplate(), and the document's changed signal runs load() again. The column buttons skip
 * the cells: they change the column list of a template copy directly. m_loading breaks the loop
 * while load() is filling the widgets.
 */
#include "GridPanel.h"

#include "DesignerEditors_p.h"
#include "NumberText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace report {

using namespace designer;

namespace {

QString alignText(Align a)
{
    switch (a) {
    case Align::Center:
        return QStringLiteral("居中");
    case Align::Right:
        return QStringLiteral("靠右");
    default:
        return QStringLiteral("靠左");
    }
}

// Looks for one telling character instead of the whole caption, so a cell typed by hand as 中 or 右
// is understood too. Anything else, a blank cell included, means left; commit() then reloads and
// the cell shows the full caption from alignText().
Align alignFromText(const QString& s)
{
    if (s.contains(QStringLiteral("中")))
        return Align::Center;
    if (s.contains(QStringLiteral("右")))
        return Align::Right;
    return Align::Left;
}

} // namespace

GridPanel::GridPanel(DesignerDocument* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("gridPanel"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    chGrid = new QCheckBox(QStringLiteral("有明细表格"), this);
    lay->addWidget(chGrid);
    table = new QTableWidget(0, 6, this);
    table->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("标题"), QStringLiteral("宽度"),
                                      QStringLiteral("对齐"), QStringLiteral("格式"), QStringLiteral("合计")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setDefaultSectionSize(58);
    table->horizontalHeaderItem(ColAlign)->setToolTip(QStringLiteral("靠左、居中或靠右"));
    lay->addWidget(table, 1);
    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("增加列"), this);
    btnRemove = new QPushButton(QStringLiteral("删除列"), this);
    btnUp = new QPushButton(QStringLiteral("上移"), this);
    btnDown = new QPushButton(QStringLiteral("下移"), this);
    for (QPushButton* b : {btnAdd, btnRemove, btnUp, btnDown})
        buttons->addWidget(b);
    lay->addLayout(buttons);
    auto* form = new QFormLayout;
    spHeader = mmSpin(this, 0, 100);
    spRow = mmSpin(this, 1, 100);
    chLines = new QCheckBox(QStringLiteral("画表格线"), this);
    edTotalCaption = new QLineEdit(this);
    form->addRow(QStringLiteral("表头高"), spHeader);
    form->addRow(QStringLiteral("行高"), spRow);
    form->addRow(QStringLiteral("合计行标题"), edTotalCaption);
    form->addRow(QString(), chLines);
    lay->addLayout(form);

    connect(btnAdd, &QPushButton::clicked, this, [this] { addColumn(QString()); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { removeColumn(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { moveColumn(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { moveColumn(1); });
    // load() sets values through the same widgets and so fires these same signals. Without the
    // m_loading test the first cell it changed would commit a half-filled table into the template.
    const auto changed = [this] {
        if (!m_loading)
            commit();
    };
    connect(chGrid, &QCheckBox::toggled, this, changed);
    connect(chLines, &QCheckBox::toggled, this, changed);
    connect(spHeader, &QDoubleSpinBox::valueChanged, this, changed);
    connect(spRow, &QDoubleSpinBox::valueChanged, this, changed);
    connect(edTotalCaption, &QLineEdit::editingFinished, this, changed);
    connect(table, &QTableWidget::itemChanged, this, changed);
    connect(doc, &DesignerDocument::changed, this, [this] { load(); });
    load();
}

void GridPanel::load()
{
    m_loading = true;
    const ReportTemplate& t = m_doc->templ();
    const DetailGrid& g = t.detailGrid;
    // Taken before setRowCount(), which can remove the current row. It is put back below only if
    // that row still exists.
    const int current = table->currentRow();
    chGrid->setChecked(t.hasDetailGrid);
    table->setRowCount(int(g.columns.size()));
    for (int r = 0; r < g.columns.size(); ++r) {
        const GridColumn& c = g.columns[r];
        setCell(table, r, ColField, c.field);
        setCell(table, r, ColCaption, c.caption);
        setCell(table, r, ColWidth, QString::number(c.width));
        setCell(table, r, ColAlign, alignText(c.align));
        setCell(table, r, ColFormat, c.format);
        // The total cell is only a tick box: its flags leave out ItemIsEditable, so no text can be
        // typed into it. Like the text cells, it is created once per row and reused on later
        // loads.
        QTableWidgetItem* total = table->item(r, ColTotal);
        if (!total) {
            total = new QTableWidgetItem;
            total->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            table->setItem(r, ColTotal, total);
        }
        total->setCheckState(c.total ? Qt::Checked : Qt::Unchecked);
    }
    if (current >= 0 && current < table->rowCount())
        table->setCurrentCell(current, 0);
    spHeader->setValue(g.headerHeight);
    spRow->setValue(g.rowHeight);
    // Read back from the boxes, not from the template, because a box rounds to two decimals and
    // clamps to its range. A header height of 6.3456 shows as 6.35; commit() finds 6.35 unchanged
    // and leaves 6.3456 in the template.
    m_shownHeader = spHeader->value();
    m_shownRow = spRow->value();
    chLines->setChecked(g.lines);
    edTotalCaption->setText(g.totalCaption);
    // chGrid itself is not in this list, since it must stay usable to switch the grid on again.
    // Switching off only disables the editors; the columns are still loaded and shown.
    for (QWidget* w : std::initializer_list<QWidget*>{table, spHeader, spRow, chLines, edTotalCaption, btnAdd,
                                                      btnRemove, btnUp, btnDown})
        w->setEnabled(t.hasDetailGrid);
    m_loading = false;
}

// Works on a copy of the whole template, so whatever this panel does not show is handed back as it
// was. Rows and stored columns are matched by position, which holds because load() makes one row
// per column in the same order.
void GridPanel::commit()
{
    ReportTemplate t = m_doc->templ();
    t.hasDetailGrid = chGrid->isChecked();
    DetailGrid& g = t.detailGrid;
    QList<GridColumn> cols;
    for (int r = 0; r < table->rowCount(); ++r) {
        auto text = [&](int c) { return table->item(r, c) ? table->item(r, c)->text().trimmed() : QString(); };
        // Starting from the stored column keeps its exact width and anything the table has no cell
        // for.
        GridColumn col = r < g.columns.size() ? g.columns[r] : GridColumn();
        col.field = text(ColField);
        col.caption = text(ColCaption);
        // The cell shows the width rounded; unchanged text keeps the exact width.
        bool ok = false;
        const double w = numbertext::Parse(text(ColWidth), &ok);
        // A width of 33.3333333 shows as 33.3333, six significant digits; that text matches and
        // the exact width stays. Zero, a negative number or unreadable text is passed over as
        // well.
        if (ok && w > 0 && text(ColWidth) != QString::number(col.width))
            col.width = w;
        col.align = alignFromText(text(ColAlign));
        col.format = text(ColFormat);
        col.total = table->item(r, ColTotal) && table->item(r, ColTotal)->checkState() == Qt::Checked;
        cols.append(col);
    }
    g.columns = cols;
    if (spHeader->value() != m_shownHeader)
        g.headerHeight = spHeader->value();
    if (spRow->value() != m_shownRow)
        g.rowHeight = spRow->value();
    g.lines = chLines->isChecked();
    g.totalCaption = edTotalCaption->text();
    m_doc->applyTemplate(t, QStringLiteral("明细表格"));
    // A width that did not read as a number shows the column's own again.
    load();
}

void GridPanel::addColumn(const QString& field)
{
    ReportTemplate t = m_doc->templ();
    t.hasDetailGrid = true;
    GridColumn c;
    c.field = field;
    c.caption = field;
    // The new column goes right after the current row: with row 1 current it becomes row 2. With
    // no current row it goes to the end.
    const int at = table->currentRow() >= 0 ? table->currentRow() + 1 : int(t.detailGrid.columns.size());
    t.detailGrid.columns.insert(at, c);
    m_doc->applyTemplate(t, QStringLiteral("增加列"));
    // Relies on the changed signal having already refilled the table, so that row `at` exists.
    table->setCurrentCell(at, 0);
}

void GridPanel::removeColumn()
{
    const int r = table->currentRow();
    ReportTemplate t = m_doc->templ();
    if (r < 0 || r >= t.detailGrid.columns.size())
        return;
    t.detailGrid.columns.removeAt(r);
    m_doc->applyTemplate(t, QStringLiteral("删除列"));
}

// `by` is -1 for up and 1 for down. Moving the first column up gives a target of -1 and the last
// one down gives the column count; both are ignored, as is a missing current row.
void GridPanel::moveColumn(int by)
{
    const int r = table->currentRow();
    ReportTemplate t = m_doc->templ();
    const int to = r + by;
    if (r < 0 || r >= t.detailGrid.columns.size() || to < 0 || to >= t.detailGrid.columns.size())
        return;
    t.detailGrid.columns.move(r, to);
    m_doc->applyTemplate(t, QStringLiteral("移动列"));
    // load() restores the row number, not the column, so the current row has to follow the moved
    // column; pressing the button again then moves the same one further.
    table->setCurrentCell(to, 0);
}

} // namespace report
