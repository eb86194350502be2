/*
 * Shows the column settings of one grid as rows of an editable table and writes the changed values
 * back. The constructor sets up the table and its hooks but reads no data; the rows are loaded at
 * the first show, so l_tn must be set between the two. The hooks consult l_flag each time they
 * run, so it may also be set after construction. Saving collects every data row into a list of
 * edits, and the dialog closes as accepted only when they are stored.
 */
#include "unigridsetting.h"

#include "DialogKeys.h"
#include "GridSettingRows.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Sql.h"
#include "grid/StringGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QStringList kAlignTexts{QStringLiteral("靠左"), QStringLiteral("居中"), QStringLiteral("靠右")};

} // namespace

Tfrmgridsetting::Tfrmgridsetting(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("表格设置"));
    resize(560, 420);
    advgrid = new StringGrid(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    btnsave = new QPushButton(QStringLiteral("保存(&Y)"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btncancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    btnsave->setAutoDefault(false);
    btncancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnsave);
    buttons->addWidget(btncancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(advgrid, 1);
    lay->addLayout(buttons);

    setUpColumns();
    setUpCellHooks();

    connect(btnsave, &QPushButton::clicked, this, &Tfrmgridsetting::btnsaveClick);
    connect(btncancel, &QPushButton::clicked, this, &Tfrmgridsetting::btncancelClick);
    InstallEnterMovesFocus(this);
}

// The captions and widths of the layout's columns.
void Tfrmgridsetting::setUpColumns()
{
    advgrid->setColCount(ColCount);
    advgrid->setRowCount(2);
    // One caption for each Col value, in enum order. The loop below indexes this list up to
    // ColCount, so a new column needs its caption at the same position.
    const QStringList headers{QString(),
                              QStringLiteral("ID"),
                              QStringLiteral("名称"),
                              QStringLiteral("宽度"),
                              QStringLiteral("只读"),
                              QStringLiteral("对齐"),
                              QStringLiteral("必填"),
                              QStringLiteral("数据类型"),
                              QStringLiteral("原始名称"),
                              QStringLiteral("COLID")};
    for (int c = 0; c < ColCount; ++c)
        advgrid->setCells(c, 0, headers[c]);
    advgrid->setColWidth(ColNo, 30);
    advgrid->setColWidth(ColName, 140);
    advgrid->setColWidth(ColWidth, 60);
    advgrid->setColWidth(ColReadOnly, 50);
    advgrid->setColWidth(ColAlign, 70);
    advgrid->setColWidth(ColRequired, 50);
    advgrid->setEditable(true);
}

// What each column lets the user edit, and how its cells look.
void Tfrmgridsetting::setUpCellHooks()
{
    // advgridGetEditorType
    advgrid->setEditorTypeHook([](int col, int) -> std::optional<CellEditor> {
        if (col == ColWidth)
            return CellEditor::PositiveInt;
        if (col == ColAlign)
            return CellEditor::ComboList;
        return CellEditor::Default;
    });
    advgrid->setColComboItems(ColAlign, kAlignTexts);
    // advgridCanEditCell
    advgrid->setCanEditCellHook([this](int col, int) -> std::optional<bool> {
        // The ID must not change, since saving reads it back from its cell to tell which record an
        // edit belongs to. The other three locked columns are for display: btnsaveClick does not
        // collect them.
        switch (col) {
        case ColID:
        case ColEditor:
        case ColStr1:
        case ColColID:
            return false;
        case ColReadOnly:
        case ColRequired:
            return !flagsFixed();
        default:
            return true;
        }
    });
    // advgridGetCellColor
    advgrid->setCellColorHook([this](int col, int row) -> std::optional<QColor> {
        if (row < 1)
            return std::nullopt;
        // Fixed flags take the button colour, matching the cells that the edit hook above refuses.
        if (flagsFixed() && (col == ColReadOnly || col == ColRequired))
            return palette().color(QPalette::Button);
        if (col == ColID)
            return QColor(Qt::lightGray);
        return std::nullopt;
    });
    // advgridGetAlignment
    advgrid->setAlignmentHook([](int col, int row) -> std::optional<Qt::Alignment> {
        if (row == 0)
            return Qt::AlignCenter;
        if (col == ColWidth)
            return Qt::AlignRight | Qt::AlignVCenter;
        // A range over the enum: it covers ColReadOnly, ColAlign and ColRequired, and relies on
        // their being neighbours.
        if (col >= ColReadOnly && col <= ColRequired)
            return Qt::AlignCenter;
        return std::nullopt;
    });
}

bool Tfrmgridsetting::flagsFixed() const
{
    // The comparison is exact and case-sensitive; any other text, including an empty one, leaves
    // both flags editable.
    return l_flag == QLatin1String("BASE") || l_flag == QLatin1String("REPORT");
}

void Tfrmgridsetting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event comes again whenever the dialog is hidden and shown. Loading only the first
    // time keeps edits not yet saved from being overwritten.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfrmgridsetting::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double-clicks that a child widget accepts do not arrive here, only those on the dialog's own
    // area or passed on by a child.
    QDialog::mouseDoubleClickEvent(event);
    FormDblClick();
}

void Tfrmgridsetting::FormShow()
{
    // Zero width hides these columns, but their cells are still filled and the ID is read on
    // saving.
    for (int c : {int(ColID), int(ColEditor), int(ColStr1), int(ColColID)})
        advgrid->setColWidth(c, 0);
    LoadGridSettingRows();
}

void Tfrmgridsetting::FormDblClick()
{
    // Reveals three of the hidden columns; the ID column stays at zero width.
    advgrid->setColWidth(ColEditor, 80);
    advgrid->setColWidth(ColStr1, 100);
    advgrid->setColWidth(ColColID, 50);
}

void Tfrmgridsetting::LoadGridSettingRows()
{
    // The leading :: picks the free function; without it the name would find this method, which
    // takes no argument.
    const QList<GridSettingRow> rows = ::LoadGridSettingRows(l_tn);
    advgrid->beginUpdate();
    // Shrinking to the header and one row drops the older rows; the row that remains is then
    // emptied by hand, check boxes included.
    advgrid->setRowCount(2);
    advgrid->clearRow(1);
    advgrid->removeCheckBox(ColReadOnly, 1);
    advgrid->removeCheckBox(ColRequired, 1);
    // One header row plus at least one data row: 5 records give 6 rows, while 0 and 1 both give 2,
    // so an empty layout shows a blank row.
    advgrid->setRowCount(int(std::max<qsizetype>(rows.size(), 1)) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const GridSettingRow& r = rows[i];
        const int row = i + 1;
        advgrid->setCells(ColNo, row, QString::number(row));
        advgrid->setCells(ColID, row, QString::number(r.FItemID));
        advgrid->setCells(ColName, row, r.fshowname);
        advgrid->setCells(ColWidth, row, QString::number(r.fwidth));
        // The two flags are stored with opposite senses. Here 0 ticks the box and -1 leaves it
        // clear; for FNULL below, -1 ticks it and 0 leaves it clear. Another value gets no box.
        if (r.FReadOnly == 0 || r.FReadOnly == -1)
            advgrid->addCheckBox(ColReadOnly, row, r.FReadOnly == 0);
        advgrid->setCells(ColAlign, row, AlignmentText(r.falign));
        if (r.FNULL == -1 || r.FNULL == 0)
            advgrid->addCheckBox(ColRequired, row, r.FNULL == -1);
        advgrid->setCells(ColEditor, row, r.FEDITORTYPE);
        advgrid->setCells(ColStr1, row, r.FStr1);
        advgrid->setCells(ColColID, row, QString::number(r.FCOLID));
    }
    advgrid->endUpdate();
}

void Tfrmgridsetting::btnsaveClick()
{
    // Disabled while saving, so a second click cannot start another save.
    btnsave->setEnabled(false);
    QList<GridSettingEdit> edits;
    for (int row = 1; row <= advgrid->lastDataRow(); ++row) {
        GridSettingEdit e;
        e.id = advgrid->cells(ColID, row);
        e.caption = advgrid->cells(ColName, row);
        e.width = advgrid->cells(ColWidth, row);
        e.readOnly = advgrid->checkBoxState(ColReadOnly, row);
        e.alignment = advgrid->cells(ColAlign, row);
        e.required = advgrid->checkBoxState(ColRequired, row);
        edits.append(e);
    }
    try {
        SaveGridSettingRows(edits);
    } catch (const DbError& e) {
        // After a database fault the dialog stays open with the edits still in the grid, and the
        // button works again for another try.
        btnsave->setEnabled(true);
        ShowFault(this, DescribeFault(e));
        return;
    }
    btnsave->setEnabled(true);
    MsgBox::information(this, QStringLiteral("保存成功！在您下次登录系统时才能看到效果。"));
    accept();
}

void Tfrmgridsetting::btncancelClick()
{
    reject();
}
