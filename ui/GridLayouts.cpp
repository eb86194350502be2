#include "GridLayouts.h"

#include "ColumnKinds.h"
#include "MsgBox.h"
#include "SaveDialog.h"
#include "Settings.h"
#include "SysParas.h"
#include "workbook/WorkbookWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QProgressDialog>
#include <QSqlRecord>

#include <vector>

namespace {

// Upper case of a to z only, as the layout names its fields.
QString asciiUpper(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return out;
}

Qt::Alignment alignmentOf(int falign)
{
    switch (falign) {
    case -1:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 0:
        return Qt::AlignCenter;
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return {};
    }
}

} // namespace

void LoadGridSetting(StringGrid& grid, const QString& layout, int rowCount)
{
    const QList<TCols> cols = gridlayouts::LoadLayout(layout);
    grid.beginUpdate();
    // The rows go first: a long list searched again would otherwise have
    // every one of its rows cleared and reshaped for columns about to go.
    grid.setRowCount(rowCount);
    grid.clear();
    grid.setColCount(1);
    grid.setColCount(int(cols.size()) + 1);
    grid.setRowCount(rowCount);
    for (int i = 0; i < cols.size(); ++i) {
        const TCols& rec = cols[i];
        const int c = i + 1;
        grid.resetColumn(c);
        grid.setColRecord(c, rec);
        grid.setCells(c, 0, rec.fshowname);
        grid.setColWidth(c, rec.fwidth);
        grid.setColAlignment(c, alignmentOf(rec.falign));
        grid.setColEditor(c, editorFromName(rec.FEDITORTYPE));
        grid.setColReadOnly(c, rec.FReadOnly == 0);
        grid.setColShowsWhole(c, gridlayouts::NamesSomething(rec.ffieldname));
    }
    grid.endUpdate();
    if (grid.lastDataRow() >= 1 && grid.colCount() > 1)
        grid.setCurrentCell(1, 1);
}

void SaveGridSetting(StringGrid& grid)
{
    QList<gridlayouts::ColumnPlace> places;
    for (int c = 1; c < grid.colCount(); ++c) {
        const TCols* rec = grid.colRecord(c);
        if (!rec || rec->FItemID <= 0)
            continue;
        places.append({rec->FItemID, c, grid.colWidth(c)});
    }
    gridlayouts::SaveLayoutPlaces(places);
    for (const auto& p : places) {
        TCols* rec = grid.colRecord(p.index);
        rec->findex = p.index;
        rec->fwidth = p.width;
    }
}

int GetColIndex(const StringGrid& grid, const QString& name)
{
    const QString wanted = asciiUpper(name);
    for (int c = 1; c < grid.colCount(); ++c) {
        const TCols* rec = grid.colRecord(c);
        if (rec && asciiUpper(rec->ffieldname) == wanted)
            return c;
    }
    return 0;
}

void SortNamesAsStored(StringGrid& grid)
{
    grid.setSortGoodsHook([&grid](int col) {
        const QString field = asciiUpper(grid.colRecord(col) ? grid.colRecord(col)->ffieldname : QString());
        return field == QLatin1String("FXINGHAO")
               || (field == QLatin1String("FNAME")
                   && (GetColIndex(grid, QStringLiteral("fxinghao")) > 0 || GetColIndex(grid, QStringLiteral("fguige")) > 0));
    });
}

QStringList GetSaveFields(const StringGrid& grid)
{
    QStringList out;
    for (int c = 1; c < grid.colCount(); ++c) {
        const TCols* rec = grid.colRecord(c);
        if (rec && rec->FIsSave == 0)
            out << rec->ffieldname;
    }
    return out;
}

void FillGridFromQuery(StringGrid& grid, QSqlQuery& query, const QString& layout)
{
    // The query's rows are read before the layout: on PostgreSQL a second
    // statement on the connection would discard rows not yet fetched.
    const int fields = query.record().count();
    std::vector<QStringList> rows;
    while (query.next()) {
        QStringList row;
        row.reserve(fields);
        for (int j = 0; j < fields; ++j)
            row << gridlayouts::CellText(query.value(j));
        rows.push_back(std::move(row));
    }
    const QList<TCols> layoutCols = gridlayouts::LoadLayout(layout);
    const int shown = int(layoutCols.size());
    const int used = std::min(fields, shown);

    grid.beginUpdate();
    grid.clear();
    grid.setColCount(1);
    grid.setColCount(shown + 1);
    for (int i = 0; i < shown; ++i) {
        const int c = i + 1;
        grid.resetColumn(c);
        grid.setColWidth(c, layoutCols[i].fwidth);
        grid.setCells(c, 0, layoutCols[i].fshowname);
        TCols rec;
        rec.FCOLID = c;
        // The layout stays on the column (the field name does not: code
        // finds these columns by number); an export asks it what the column holds.
        rec.ftablename = layout;
        grid.setColRecord(c, rec);
        grid.setColAlignment(c, alignmentOf(layoutCols[i].falign));
        grid.setColShowsWhole(c, gridlayouts::NamesSomething(layoutCols[i].ffieldname));
    }
    grid.setRowCount(std::max(int(rows.size()) + 1, 2));
    for (int r = 1; r <= int(rows.size()); ++r) {
        grid.setCells(0, r, QString::number(r));
        const QStringList& row = rows[size_t(r - 1)];
        for (int j = 0; j < used; ++j)
            grid.setCells(j + 1, r, row[j]);
    }
    grid.endUpdate();
}

QString GetGridColumnSum(const StringGrid& grid, int col, int kind, const QString& current)
{
    const QString pattern = gridlayouts::PatternOfKind(kind);
    if (pattern.isEmpty())
        return current;
    QStringList cells;
    if (col > 0 && col < grid.colCount()) {
        for (int r = 1; r <= grid.lastDataRow(); ++r)
            cells << grid.cells(col, r);
    }
    return gridlayouts::SumTexts(cells, pattern);
}

namespace {

// The grid columns a sheet shows, in order. Column 0 carries the row
// numbers even where the grid keeps it out of sight.
QList<int> sheetSourceColumns(const StringGrid& grid)
{
    QList<int> cols{0};
    for (int c = 1; c < grid.colCount(); ++c) {
        if (!grid.isColumnHidden(c))
            cols << c;
    }
    return cols;
}

// Width, alignment and kind of each of the sheet's columns.
void describeSheetColumns(const StringGrid& grid, const QList<int>& cols, WorkbookSheet& sheet)
{
    QHash<QString, QStringList> layoutFields; // a filled grid's fields, by layout
    for (int c : cols) {
        sheet.columnWidths << (c == 0 && grid.colWidth(0) <= 0 ? 40 : grid.colWidth(c));
        sheet.columnAlignments << (c == 0 ? Qt::Alignment(Qt::AlignCenter) : grid.model()->column(c).alignment);
        // What the column holds comes from its layout field and the schema.
        const TCols* rec = c == 0 ? nullptr : grid.colRecord(c);
        if (c == 0) {
            sheet.columnKinds << ColumnKind::Number;
            continue;
        }
        QString field = rec ? rec->ffieldname : QString();
        if (rec && field.isEmpty() && !rec->ftablename.isEmpty() && rec->FCOLID > 0) {
            // FillGridFromQuery numbers its columns after the layout's visible rows.
            auto it = layoutFields.find(rec->ftablename);
            if (it == layoutFields.end()) {
                QStringList fields;
                for (const TCols& l : gridlayouts::LoadLayout(rec->ftablename))
                    fields << l.ffieldname;
                it = layoutFields.insert(rec->ftablename, fields);
            }
            field = it->value(rec->FCOLID - 1);
        }
        sheet.columnKinds << (rec ? ColumnKindOf(rec->ftablename, field) : ColumnKind::Auto);
    }
}

// The sheet's columns that show grid columns first..last (both included).
std::pair<int, int> sheetColumns(const QList<int>& cols, int first, int last)
{
    int lo = -1, hi = -1;
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i] < first || cols[i] > last)
            continue;
        lo = lo < 0 ? i : lo;
        hi = i;
    }
    return std::pair{lo, hi};
}

// A second header row of bands goes above the captions, as on the
// screen: each band merged over its columns, a column outside every band
// merged over both rows.
QStringList bandRow(const StringGrid& grid, const QList<int>& cols, WorkbookSheet& sheet)
{
    QStringList row(cols.size());
    QList<bool> inBand(cols.size(), false);
    for (const HeaderBand& b : grid.headerBands()) {
        const auto [lo, hi] = sheetColumns(cols, b.firstCol, b.lastCol);
        if (lo < 0)
            continue;
        row[lo] = b.caption;
        for (int i = lo; i <= hi; ++i)
            inBand[i] = true;
        if (hi > lo)
            sheet.merges << QRect(lo, 0, hi - lo + 1, 1);
    }
    for (int i = 0; i < cols.size(); ++i) {
        if (inBand[i])
            continue;
        row[i] = grid.cells(cols[i], 0);
        sheet.merges << QRect(i, 0, 1, 2);
    }
    sheet.headerRows = 2;
    return row;
}

// A grid's rows as its sheet shows them, read a block at a time as the
// writer asks for them: the rows a long list has not read yet are read for
// the export and not kept, so the export holds one block, never the list.
class GridRows : public SheetRows {
public:
    GridRows(const StringGrid& grid, const QString& sheetName) : m_grid(grid), m_cols(sheetSourceColumns(grid))
    {
        m_look.name = sheetName;
        describeSheetColumns(grid, m_cols, m_look);
        if (!grid.headerBands().isEmpty()) {
            m_bands = bandRow(grid, m_cols, m_look);
            m_bandRows = 1;
        }
        // Column 0 of a grid that leaves it without a caption.
        const QString first = m_bandRows ? m_bands.value(0) : grid.cells(0, 0);
        m_numberCaption = grid.rowCount() > 0 && first.trimmed().isEmpty();
        if (m_numberCaption && m_bandRows)
            m_bands[0] = QStringLiteral("序号");
        mergeFooter();
    }

    // The sheet's look: names, columns, header rows and merges; no rows.
    const WorkbookSheet& look() const { return m_look; }

    int rowCount() const override { return m_grid.rowCount() + m_bandRows; }
    int columnCount() const override { return int(m_cols.size()); }

    QStringList row(int r) override
    {
        if (r < m_bandRows)
            return m_bands;
        const int g = r - m_bandRows;
        if (g < m_blockFirst || g >= m_blockFirst + int(m_block.size()))
            readBlock(g);
        QStringList out = std::move(m_block[size_t(g - m_blockFirst)]);
        if (g == 0 && m_numberCaption)
            out[0] = QStringLiteral("序号");
        if (g == m_footer) {
            for (const Span& s : m_footerSpans) {
                out[s.lo] = s.text;
                for (int i = s.lo + 1; i <= s.hi; ++i)
                    out[i].clear();
            }
        }
        return out;
    }

private:
    // Merged footer cells stay merged, with the text of their first column.
    struct Span {
        int lo = 0;
        int hi = 0;
        QString text;
    };
    void mergeFooter()
    {
        m_footer = m_grid.footerRow();
        if (m_footer <= 0)
            return;
        for (const StringGrid::ColumnSpan& s : m_grid.footerSpans()) {
            const auto [lo, hi] = sheetColumns(m_cols, s.first, s.second);
            if (hi <= lo)
                continue;
            m_footerSpans.append({lo, hi, m_grid.cells(s.first, m_footer)});
            m_look.merges << QRect(lo, m_footer + m_bandRows, hi - lo + 1, 1);
        }
    }

    // As many rows as the writer writes between two calls of its progress.
    void readBlock(int first)
    {
        const int last = std::min(first + kRowsPerProgress, m_grid.rowCount()) - 1;
        m_block.clear();
        m_block.reserve(size_t(last - first + 1));
        m_blockFirst = first;
        m_grid.model()->readRowsUnkept(first, last, [this](int, const QString* texts) {
            QStringList row;
            row.reserve(m_cols.size());
            for (int c : std::as_const(m_cols))
                row << texts[c];
            m_block.push_back(std::move(row));
        });
    }

    const StringGrid& m_grid;
    const QList<int> m_cols;
    WorkbookSheet m_look;
    QStringList m_bands;
    int m_bandRows = 0;
    bool m_numberCaption = false;
    int m_footer = -1;
    QList<Span> m_footerSpans;
    std::vector<QStringList> m_block;
    int m_blockFirst = 0;
};

} // namespace

std::unique_ptr<SheetRows> GridSheetRows(const StringGrid& grid, const QString& sheetName, WorkbookSheet* look)
{
    auto rows = std::make_unique<GridRows>(grid, sheetName);
    if (look)
        *look = rows->look();
    return rows;
}

bool ExportGridToExcel(StringGrid& grid, const TSAVEGRID& target, QWidget* owner)
{
    TSAVEGRID t = target;
    bool chosen = false;
    if (t.FILENAME.trimmed().isEmpty()) {
        // The folder of the last export, else the program folder.
        QString folder = settings::Read(settings::ExportFolder);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = SysParas.ExePath;
        QString proposed;
        if (!t.SHEETNAME.trimmed().isEmpty()) {
            proposed = t.SHEETNAME.trimmed();
            for (QChar c : QStringLiteral("*/\\<>?\":|"))
                proposed.replace(c, QLatin1Char('_'));
            proposed += QStringLiteral(".xlsx");
        }
        const QString file = AskSaveFileName(owner, QStringLiteral("保存"), folder, proposed,
                                             QStringLiteral("Excel文件（*.xlsx）(*.xlsx)"));
        if (file.isEmpty())
            return false;
        t.FILENAME = file;
        chosen = true;
        settings::Write(settings::ExportFolder, QFileInfo(file).absolutePath());
    }
    QString path = t.FILENAME.trimmed();
    if (!path.toUpper().endsWith(QLatin1String(".XLSX")))
        path += QStringLiteral(".xlsx");
    if (QFileInfo::exists(path)
        && !MsgBox::question(
            owner, QStringLiteral("File %1 文件已经存在，是否覆盖文件 ?").arg(QDir::toNativeSeparators(path))))
        return chosen;
    grid.setEnabled(true);
    // The rows go from the grid to the file a block at a time. The bar
    // shows once the export looks like taking over a second.
    GridRows source(grid, t.SHEETNAME);
    QProgressDialog bar(QStringLiteral("正在导出..."), QStringLiteral("取消"), 0, source.rowCount(), owner);
    bar.setWindowTitle(QStringLiteral("导出"));
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumDuration(1000);
    bar.setAutoReset(false);
    bar.setAutoClose(false);
    bool cancelled = false;
    QString error;
    QElapsedTimer clock;
    clock.start();
    const auto rowsWritten = [&bar, &cancelled](int done, int) {
        bar.setValue(done);
        cancelled = bar.wasCanceled();
        return !cancelled;
    };
    // Packing the file tells no share done: the bar turns busy meanwhile.
    const auto packing = [&bar, &cancelled, &clock] {
        if (bar.maximum() != 0)
            bar.setRange(0, 0);
        if (!bar.isVisible() && clock.elapsed() >= bar.minimumDuration())
            bar.show();
        QCoreApplication::processEvents();
        cancelled = bar.wasCanceled();
        return !cancelled;
    };
    const bool written = WriteXlsx(path, source.look(), source, &error, rowsWritten, packing);
    bar.close();
    if (cancelled)
        return chosen;
    if (!written)
        MsgBox::error(owner, error);
    else if (chosen)
        MsgBox::information(owner, QStringLiteral("导出完成，文件已保存为：\n%1").arg(QDir::toNativeSeparators(path)));
    return chosen;
}
