/*
 * Reads column layouts from picxGridsetting, puts them on a StringGrid, writes moved or resized
 * columns back, and turns a grid into a workbook. Grid column 0 holds row numbers, so layout entry
 * i sits in grid column i + 1 throughout. LoadGridSetting hangs the full layout record on a
 * column, which the save and lookup functions then read. FillGridFromQuery hangs on just the
 * layout's name and the column's number, and GridToSheet uses these to find the field again when
 * it exports.
 */
#include "GridLayouts.h"

#include "ColumnKinds.h"
#include "MsgBox.h"
#include "SaveDialog.h"
#include "Settings.h"
#include "NumberFormat.h"
#include "Sql.h"
#include "SysParas.h"
#include "workbook/WorkbookWriter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QSqlRecord>

namespace {

// FItemID breaks ties between equal findex values, so the order is the same on each load;
// FillGridFromQuery's column numbers count on that. A row whose fhide is NULL fails the test and
// is left out.
const QString kSelectLayout = QStringLiteral(
    "SELECT * FROM picxGridsetting WHERE ftablename = :layout AND fhide = 0 ORDER BY findex ASC, FItemID ASC");

QString text(const QSqlQuery& q, int field)
{
    // A negative position means the result has no such column; it reads as a null string instead
    // of asking the query for a field it lacks.
    return field < 0 ? QString() : q.value(field).toString();
}

qint32 integer(const QSqlQuery& q, int field)
{
    // NULL and text that is no number also give 0, so for flags where 0 has a meaning, an unset
    // value takes that meaning.
    return field < 0 ? 0 : q.value(field).toInt();
}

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

// Maps the stored -1, 0 and 1 to left, centre and right. A NULL falign arrives here as 0 and is
// centred; other numbers give no alignment flags.
Qt::Alignment alignmentOf(int falign)
{
    switch (falign) {
    case -1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 0: return Qt::AlignCenter;
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    default: return {};
    }
}

} // namespace

namespace gridlayouts {

QList<TCols> LoadLayout(const QString& layout)
{
    QSqlQuery q = sql::exec(kSelectLayout, {{QStringLiteral("layout"), layout}});
    const QSqlRecord rec = q.record();
    // Field positions by name, case-blind: PostgreSQL hands names in lower case.
    auto f = [&rec](const char* name) { return rec.indexOf(QString::fromLatin1(name)); };
    // Positions are looked up once, before the loop, instead of by name for each row. A missing
    // name yields -1, which text() and integer() turn into an empty value.
    const int fItemID = f("FItemID"), fCOLID = f("FCOLID"), findex = f("findex"), ftablename = f("ftablename"),
              fshowname = f("fshowname"), ffieldname = f("ffieldname"), fwidth = f("fwidth"), ftype = f("ftype"),
              falign = f("falign"), fIsSave = f("FIsSave"), fReadOnly = f("FReadOnly"), fCalc = f("FCalc"),
              fHint = f("FHint"), fEditor = f("FEDITORTYPE"), fNull = f("FNULL"), s1 = f("FSTR1"), s2 = f("FSTR2"),
              s3 = f("FSTR3"), s4 = f("FSTR4"), s5 = f("FSTR5");
    QList<TCols> out;
    while (q.next()) {
        TCols c;
        c.FItemID = integer(q, fItemID);
        c.FCOLID = integer(q, fCOLID);
        c.findex = integer(q, findex);
        c.ftablename = text(q, ftablename);
        c.fshowname = text(q, fshowname);
        c.ffieldname = text(q, ffieldname);
        c.fwidth = integer(q, fwidth);
        c.ftype = text(q, ftype);
        c.falign = integer(q, falign);
        c.FIsSave = integer(q, fIsSave);
        c.FReadOnly = integer(q, fReadOnly);
        c.FCalc = text(q, fCalc);
        c.FHint = text(q, fHint);
        c.FEDITORTYPE = text(q, fEditor);
        c.FNULL = integer(q, fNull);
        c.FSTR1 = text(q, s1);
        c.FSTR2 = text(q, s2);
        c.FSTR3 = text(q, s3);
        c.FSTR4 = text(q, s4);
        c.FSTR5 = text(q, s5);
        out.append(c);
    }
    return out;
}

void SaveLayoutPlaces(const QList<ColumnPlace>& places)
{
    // One transaction for the whole set, committed after the last update, so a half-saved column
    // order is not committed when an update throws.
    Transaction t;
    for (const ColumnPlace& p : places) {
        sql::exec(t.db(), QStringLiteral("UPDATE picxGridsetting SET FIndex = :i, FWidth = :w WHERE FItemID = :id"),
                  {{QStringLiteral("i"), p.index}, {QStringLiteral("w"), p.width}, {QStringLiteral("id"), p.itemId}});
    }
    t.commit();
}

// Gives one entry for each visible row of the layout; a NULL becomes an empty string, so entries
// keep their places. The three fixed columns are checked as well because the statement names them.
QStringList LayoutValues(const QString& layout, const QString& table, const QString& column)
{
    // Identifiers come from the caller's code; only a layout table of the
    // schema and one of its columns pass.
    if (!sql::isKnownColumn(table, column) || !sql::isKnownColumn(table, QStringLiteral("ftablename")) ||
        !sql::isKnownColumn(table, QStringLiteral("fhide")) || !sql::isKnownColumn(table, QStringLiteral("findex")))
        throw DbError(QStringLiteral("未知的表或字段：%1.%2").arg(table, column), QString());
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1 FROM %2 WHERE ftablename = :layout AND fhide = 0 "
                                           "ORDER BY findex ASC")
                                .arg(column, table),
                            {{QStringLiteral("layout"), layout}});
    QStringList out;
    while (q.next())
        out << CellText(q.value(0));
    return out;
}

// The patterns are read from SysParas at each call, so a changed setting applies to the next
// total. An empty result tells GetGridColumnSum that the kind has no total.
QString PatternOfKind(int kind)
{
    switch (kind) {
    case 1: return SysParas.qtyround;
    case 2: return SysParas.priceround;
    case 3: return SysParas.jineround;
    case 4: return SysParas.weighrround;
    default: return {};
    }
}

QString SumTexts(const QStringList& cells, const QString& pattern)
{
    // Adds at full precision and rounds once, in FormatNumber. Cells "1.5", "abc" and "2" add up
    // to 3.5 before the pattern is applied.
    double sum = 0;
    for (const QString& cell : cells) {
        bool ok = false;
        const double v = ParseNumber(cell, &ok);
        // A cell that is not a number counts 0, like an empty one: one odd
        // cell must not turn the whole total into a wrong figure.
        if (ok)
            sum += v;
    }
    return FormatNumber(sum, pattern);
}

QString CellText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Fifteen significant digits hide binary noise: a stored 0.1 + 0.2 shows as 0.3, where
        // seventeen digits would show 0.30000000000000004.
        return QString::number(d, 'g', 15);
    }
    default:
        return v.toString();
    }
}

} // namespace gridlayouts

void LoadGridSetting(StringGrid& grid, const QString& layout, int rowCount)
{
    const QList<TCols> cols = gridlayouts::LoadLayout(layout);
    grid.beginUpdate();
    grid.clear();
    // The grid goes down to its number column before it grows to the new layout's size, and
    // resetColumn then clears each column before its settings are applied.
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
        // The flag reads backwards: 0 locks the column and any other value opens it for editing. A
        // NULL is loaded as 0, so it locks the column too.
        grid.setColReadOnly(c, rec.FReadOnly == 0);
    }
    grid.endUpdate();
    // The cursor is placed only when there is a data row and at least one layout column; an empty
    // layout leaves column 0 alone.
    if (grid.lastDataRow() >= 1 && grid.colCount() > 1)
        grid.setCurrentCell(1, 1);
}

void SaveGridSetting(StringGrid& grid)
{
    QList<gridlayouts::ColumnPlace> places;
    for (int c = 1; c < grid.colCount(); ++c) {
        const TCols* rec = grid.colRecord(c);
        // Columns without a stored row have nothing to update. They still take up a position: if
        // column 2 is skipped, column 3 is saved with index 3.
        if (!rec || rec->FItemID <= 0)
            continue;
        places.append({rec->FItemID, c, grid.colWidth(c)});
    }
    gridlayouts::SaveLayoutPlaces(places);
    // The records in the grid follow only after the database has taken the new places, so an
    // exception in the save leaves them as loaded. The pointer needs no check here, since the
    // first loop listed just columns that have a record.
    for (const auto& p : places) {
        TCols* rec = grid.colRecord(p.index);
        rec->findex = p.index;
        rec->fwidth = p.width;
    }
}

// Returns the first matching column, ignoring the case of a to z. The search starts at 1, so 0 can
// only mean that no column has the name.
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

// Here 0 means the field is saved, so a NULL flag, loaded as 0, counts as saved. Names come in the
// grid's present column order, not the stored one.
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

QString GetGridSettingList(const QString& layout, const QString& table, const QString& column)
{
    return gridlayouts::LayoutValues(layout, table, column).join(QLatin1Char(','));
}

// Needs an executed query that stands before its first row, and reads it to the end. Values are
// matched to layout columns by position, not by name, so the SELECT list must follow the layout's
// order.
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
    // With 7 fields and 5 layout columns the last 2 fields are not shown; with 5 fields and 7
    // columns the last 2 columns stay blank.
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
        // The number counts from 1 in the layout's visible order; GridToSheet takes 1 off to get
        // back to the list index.
        rec.FCOLID = c;
        // The layout stays on the column (the field name does not: code
        // finds these columns by number); an export asks it what the column holds.
        rec.ftablename = layout;
        grid.setColRecord(c, rec);
        grid.setColAlignment(c, alignmentOf(layoutCols[i].falign));
    }
    // Row 0 is the heading. An empty result still leaves one blank data row: 0 rows give a count
    // of 2, 3 rows give 4.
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
    // A kind without a pattern hands back the caller's present text untouched. A column number
    // outside the grid collects no cells and gives a formatted zero.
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

WorkbookSheet GridToSheet(const StringGrid& grid, const QString& sheetName)
{
    WorkbookSheet sheet;
    sheet.name = sheetName;
    // Column 0 carries the row numbers even where the grid keeps it out of sight.
    QList<int> cols{0};
    for (int c = 1; c < grid.colCount(); ++c) {
        if (!grid.isColumnHidden(c))
            cols << c;
    }
    QHash<QString, QStringList> layoutFields; // a filled grid's fields, by layout
    for (int c : cols) {
        // A number column that is hidden by a width of 0 gets 40 in the sheet, since it is
        // exported anyway.
        sheet.columnWidths << (c == 0 && grid.colWidth(0) <= 0 ? 40 : grid.colWidth(c));
        sheet.columnAlignments << (c == 0 ? Qt::Alignment(Qt::AlignCenter) : grid.model()->column(c).alignment);
        // What the column holds comes from its layout field and the schema.
        const TCols* rec = c == 0 ? nullptr : grid.colRecord(c);
        if (c == 0) {
            sheet.columnKinds << ColumnKind::Number;
            continue;
        }
        QString field = rec ? rec->ffieldname : QString();
        // An empty field name with a layout name and a positive number marks a column set up by
        // FillGridFromQuery, whose field has to be looked up in the layout.
        if (rec && field.isEmpty() && !rec->ftablename.isEmpty() && rec->FCOLID > 0) {
            // FillGridFromQuery numbers its columns after the layout's visible rows.
            auto it = layoutFields.find(rec->ftablename);
            // Each layout is read once per export and kept, so ten columns of one layout cost one
            // query instead of ten.
            if (it == layoutFields.end()) {
                QStringList fields;
                for (const TCols& l : gridlayouts::LoadLayout(rec->ftablename))
                    fields << l.ffieldname;
                it = layoutFields.insert(rec->ftablename, fields);
            }
            // Number 3 takes entry 2 of the list; a number past its end gives an empty name
            // instead of failing.
            field = it->value(rec->FCOLID - 1);
        }
        sheet.columnKinds << (rec ? ColumnKindOf(rec->ftablename, field) : ColumnKind::Auto);
    }
    sheet.rows.reserve(grid.rowCount());
    // Starts at row 0, so the headings become the sheet's first row.
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        row.reserve(cols.size());
        for (int c : cols)
            row << grid.cells(c, r);
        sheet.rows << row;
    }
    if (!sheet.rows.isEmpty() && sheet.rows[0].value(0).trimmed().isEmpty())
        sheet.rows[0][0] = QStringLiteral("序号");
    return sheet;
}

// The result tells whether the user picked a file in the dialog, not whether it was written: it
// stays true after a declined overwrite or a failed write, and is false when the caller supplied
// the name.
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
            // These characters are not allowed in Windows file names; a sheet called "A/B:C" is
            // proposed as "A_B_C.xlsx".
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
        // Remembered as soon as a file is picked, so the next dialog opens there even if this
        // export is then declined or fails.
        settings::Write(settings::ExportFolder, QFileInfo(file).absolutePath());
    }
    QString path = t.FILENAME.trimmed();
    // The ending is completed before the check for an existing file, so the question concerns the
    // name really written. "a.XLSX" stays as it is, "a.xls" becomes "a.xls.xlsx".
    if (!path.toUpper().endsWith(QLatin1String(".XLSX")))
        path += QStringLiteral(".xlsx");
    if (QFileInfo::exists(path) &&
        !MsgBox::question(owner, QStringLiteral("File %1 文件已经存在，是否覆盖文件 ?").arg(QDir::toNativeSeparators(path))))
        return chosen;
    grid.setEnabled(true);
    QString error;
    // A failure is reported in both cases, but success only when the user chose the file; an
    // export to a preset name ends silently.
    if (!WriteXlsx(path, GridToSheet(grid, t.SHEETNAME), &error))
        MsgBox::error(owner, error);
    else if (chosen)
        MsgBox::information(owner, QStringLiteral("导出完成，文件已保存为：\n%1").arg(QDir::toNativeSeparators(path)));
    return chosen;
}
