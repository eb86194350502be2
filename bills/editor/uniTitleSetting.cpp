/*
 * Edits the captions and fonts of header labels in a grid, from ReadCaptionRows to
 * SaveCaptionRows. The first show runs FormShow, which hides the id and default name columns and
 * loads the rows, so l_tn has to be set before the dialog is shown. Edits stay in the grid until
 * btnsaveClick gathers them, and the dialog is accepted only after a successful save. The first
 * show and the clicks on Button1 and btnsave go through RunHandler.
 */
#include "uniTitleSetting.h"

#include "HandlerGuard.h"
#include "HeaderCaptions.h"
#include "MsgBox.h"
#include "grid/StringGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QStringList kFonts{QStringLiteral("宋体"),     QStringLiteral("黑体"),   QStringLiteral("楷体"),
                         QStringLiteral("微软雅黑"), QStringLiteral("Arial"),  QStringLiteral("Arial Black"),
                         QStringLiteral("Tahoma"),   QStringLiteral("Verdana")};

// Every choice of the three styles, comma-joined.
QStringList styleChoices()
{
    const QStringList names{QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline")};
    QStringList out{QString()};
    // Each bit of mask selects one name, so mask 5 (binary 101) gives "fsBold,fsUnderline".
    // Together with the empty entry for a plain style the list has eight choices.
    for (int mask = 1; mask < 8; ++mask) {
        QStringList parts;
        for (int i = 0; i < 3; ++i)
            if (mask & (1 << i))
                parts << names[i];
        out << parts.join(QLatin1Char(','));
    }
    return out;
}

} // namespace

Tfrmtitlesetting::Tfrmtitlesetting(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmtitlesetting"));
    setWindowTitle(QStringLiteral("单据标题文字设置"));
    resize(620, 520);
    auto* v = new QVBoxLayout(this);
    advgrid = new StringGrid(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setColCount(9);
    advgrid->setRowCount(2);
    const QStringList heads{QString(),
                            QStringLiteral("ID"),
                            QStringLiteral("COLID"),
                            QStringLiteral("名称"),
                            QStringLiteral("字体大小"),
                            QStringLiteral("字体名称"),
                            QStringLiteral("字体颜色"),
                            QStringLiteral("字体格式"),
                            QStringLiteral("原始名称")};
    for (int c = 0; c < heads.size(); ++c)
        advgrid->setCells(c, 0, heads[c]);
    advgrid->setColWidth(0, 30);
    advgrid->setColWidth(ColName, 140);
    advgrid->setColWidth(ColSize, 70);
    advgrid->setColWidth(ColFont, 100);
    advgrid->setColWidth(ColColor, 90);
    advgrid->setColWidth(ColStyle, 150);
    advgrid->setColEditor(ColSize, CellEditor::PositiveInt);
    advgrid->setColEditor(ColFont, CellEditor::ComboEdit);
    advgrid->setColComboItems(ColFont, kFonts);
    advgrid->setColEditor(ColColor, CellEditor::ComboList);
    advgrid->setColComboItems(ColColor, bills::StandardColorNames());
    advgrid->setColEditor(ColStyle, CellEditor::ComboList);
    advgrid->setColComboItems(ColStyle, styleChoices());
    // These cells are references, not input: btnsaveClick identifies a caption by ColId, and
    // Button1Click copies from ColDefault.
    for (int c : {int(ColId), int(ColColId), int(ColDefault), 0})
        advgrid->setColReadOnly(c, true);
    for (int c = ColSize; c <= ColStyle; ++c)
        advgrid->setColAlignment(c, Qt::AlignCenter);
    advgrid->setEditable(true);
    v->addWidget(advgrid, 1);
    auto* h = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("恢复默认名称"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    btnsave = new QPushButton(QStringLiteral("保存(&Y)"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btncancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    h->addWidget(Button1);
    h->addStretch();
    h->addWidget(btnsave);
    h->addWidget(btncancel);
    v->addLayout(h);
    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { Button1Click(); }); });
    connect(btnsave, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnsaveClick(); }); });
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(advgrid, &StringGrid::cellValidate, this, [this](int col, int row) {
        // The cell's colour is derived from the name it holds, so edits in other columns need no
        // repainting.
        if (col == ColColor)
            paintColorCell(row);
    });
}

void Tfrmtitlesetting::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog gets another show event when it is hidden and shown again; m_shown keeps that from
    // loading the rows over unsaved edits.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void Tfrmtitlesetting::FormShow()
{
    // Width 0 hides the columns but keeps their cells, which saving and restoring the default
    // names still read.
    for (int c : {int(ColId), int(ColColId), int(ColDefault)})
        advgrid->setColWidth(c, 0);
    LoadTitleSettingRows();
}

void Tfrmtitlesetting::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Only the default names come into view; the two id columns stay at width 0.
    advgrid->setColWidth(ColDefault, 100);
    QDialog::mouseDoubleClickEvent(e);
}

void Tfrmtitlesetting::LoadTitleSettingRows()
{
    // Read before the grid is touched, so if this throws, the rows already shown remain.
    const QList<bills::CaptionRow> rows = bills::ReadCaptionRows(l_tn, true);
    advgrid->beginUpdate();
    advgrid->setRowCount(2);
    advgrid->clearNormalCells();
    // One row for the header and one per caption, so 5 captions need 6. With no captions, one row
    // still remains below the header.
    advgrid->setRowCount(qMax(2, int(rows.size()) + 1));
    for (int i = 0; i < rows.size(); ++i) {
        const bills::CaptionRow& r = rows[i];
        const int row = i + 1;
        advgrid->setCells(0, row, QString::number(row));
        advgrid->setCells(ColId, row, QString::number(r.itemId));
        advgrid->setCells(ColColId, row, QString::number(r.colId));
        advgrid->setCells(ColName, row, r.showName);
        advgrid->setCells(ColSize, row, r.fontSize);
        advgrid->setCells(ColFont, row, r.fontName);
        advgrid->setCells(ColColor, row, r.fontColor);
        advgrid->setCells(ColStyle, row, r.fontStyle);
        advgrid->setCells(ColDefault, row, r.defaultName);
    }
    advgrid->endUpdate();
    for (int row = 1; row <= rows.size(); ++row)
        paintColorCell(row);
}

void Tfrmtitlesetting::paintColorCell(int row)
{
    const QString name = advgrid->cells(ColColor, row).trimmed();
    if (name.isEmpty()) {
        advgrid->setCellColor(ColColor, row, Qt::black);
        return;
    }
    if (const auto rgb = bills::StandardColor(name))
        advgrid->setCellColor(ColColor, row, QColor::fromRgb(*rgb));
}

void Tfrmtitlesetting::Button1Click()
{
    // Changes only the names in the grid; fonts, sizes and colours stay, and nothing is stored
    // until the save.
    for (int row = 1; row <= advgrid->lastDataRow(); ++row)
        advgrid->setCells(ColName, row, advgrid->cells(ColDefault, row));
}

void Tfrmtitlesetting::btnsaveClick()
{
    // Disabled so that a second click cannot start another save meanwhile. Each way out of the
    // save below enables it again.
    btnsave->setEnabled(false);
    QList<bills::CaptionRow> rows;
    // Maps a position in rows back to its grid row. The two differ once a row without an id is
    // skipped: if grid row 2 is left out, rows[1] comes from grid row 3.
    QList<int> gridRows;
    for (int row = 1; row <= advgrid->lastDataRow(); ++row) {
        const QString id = advgrid->cells(ColId, row).trimmed();
        if (id.isEmpty())
            continue;
        bills::CaptionRow r;
        r.itemId = id.toInt();
        r.showName = advgrid->cells(ColName, row);
        r.defaultName = advgrid->cells(ColDefault, row);
        r.fontSize = advgrid->cells(ColSize, row);
        r.fontName = advgrid->cells(ColFont, row);
        r.fontColor = advgrid->cells(ColColor, row);
        r.fontStyle = advgrid->cells(ColStyle, row);
        rows << r;
        gridRows << row;
    }
    int bad = -1;
    bool saved = false;
    try {
        saved = bills::SaveCaptionRows(rows, &bad);
    } catch (...) {
        // The dialog stays open after a failure, so the button has to work again before the
        // exception goes on to RunHandler.
        btnsave->setEnabled(true);
        throw;
    }
    btnsave->setEnabled(true);
    if (!saved) {
        // bad is a position in rows, while the message needs the number the user sees in the grid.
        // The dialog stays open with its edits for correction.
        MsgBox::warning(this, QStringLiteral("第%1行的【字体大小】必须是整数，请检查！").arg(gridRows.value(bad)));
        return;
    }
    MsgBox::information(this, QStringLiteral("设置成功。点击确定按钮退出即可看到效果。"));
    accept();
}
