// Grid layouts from picxGridsetting applied to the string grid, the layout
// functions, and the export of a grid to a workbook.

#include "GridLayouts.h"
#include "MsgBox.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "workbook/WorkbookReader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Covers a string grid's way from stored layout to workbook. Layout rows are inserted into
// picxGridsetting, LoadGridSetting turns them into columns with a record each, and the other
// functions find, sum, save or export columns through those records. Column 0 holds the row
// numbers and row 0 the captions, so layout columns and data rows count from 1. Exports are read
// back from the written file, and a MsgBoxRecorder stands in for the user's answers.
const QString kLayout = QStringLiteral("测试布局");

// One layout row. The members with defaults come last, so a test can leave out the trailing ones
// it does not care about.
struct Row {
    QString field;
    QString caption;
    int width;
    int index;
    int hide = 0;
    // 0 keeps the column among the fields to save; -1 takes it out.
    int isSave = 0;
    // Here -1 leaves the column editable and 0 makes it read-only.
    int readOnly = -1;
    // 0 centres the cells and 1 aligns them right.
    int align = -1;
    QString editor{};
};

// The caption is bound to both fshowname and FSTR1, and the index to both FCOLID and findex, so
// the tests do not tell the two columns of a pair apart.
void insertLayout(const QString& layout, const QList<Row>& rows)
{
    for (const Row& r : rows) {
        sql::exec(
            QStringLiteral("INSERT INTO picxGridsetting (ftablename, ffieldname, fshowname, FSTR1, fwidth, FCOLID, "
                           "findex, fhide, FIsSave, FReadOnly, falign, FEDITORTYPE) VALUES (:l, :f, :c, :c, :w, "
                           ":i, :i, :h, :s, :ro, :a, :e)"),
            {{QStringLiteral("l"), layout},
             {QStringLiteral("f"), r.field},
             {QStringLiteral("c"), r.caption},
             {QStringLiteral("w"), r.width},
             {QStringLiteral("i"), r.index},
             {QStringLiteral("h"), r.hide},
             {QStringLiteral("s"), r.isSave},
             {QStringLiteral("ro"), r.readOnly},
             {QStringLiteral("a"), r.align},
             {QStringLiteral("e"), r.editor}});
    }
}

// A bill-like layout: FINTERID hidden by width, a row hidden by fhide, model,
// quantity (right-aligned, number editor), amount (read-only, display only).
void insertBillLayout()
{
    // The hidden FMEMO sits in the middle on purpose: it takes no grid column, so FQTY with index
    // 4 becomes column 3 and FAMOUNT with index 5 becomes column 4.
    insertLayout(
        kLayout,
        {
            {QStringLiteral("FINTERID"), QStringLiteral("ID"), 0, 1},
            {QStringLiteral("FXINGHAO"), QStringLiteral("型号"), 90, 2, 0, 0, -1, -1, QStringLiteral("edComboEdit")},
            {QStringLiteral("FMEMO"), QStringLiteral("隐藏行"), 60, 3, 1},
            {QStringLiteral("FQTY"), QStringLiteral("数量"), 70, 4, 0, 0, -1, 1, QStringLiteral("edFloat")},
            {QStringLiteral("FAMOUNT"), QStringLiteral("金额"), 80, 5, 0, -1, 0, 0},
        });
}

// Gives an empty array when the file cannot be opened, so a missing file compares as different
// from any file with content.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestGridLayouts : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. SysParas is global and
    // columnSums overwrites its patterns, so without the reset they would carry over into later
    // tests.
    void init() { SysParas = TSysParas(); }

    // Walks one layout through all that loading sets up: column and row counts, widths, lookup by
    // field name, records, editors, alignment, read-only columns and the fields to save.
    void loadBuildsColumnsFromTheLayout()
    {
        TestDb db;
        insertBillLayout();
        StringGrid g;
        LoadGridSetting(g, kLayout, 2);
        QCOMPARE(g.colCount(), 5); // fhide 1 takes no column
        // The row count passed in includes the caption row, so 2 means captions and one data row.
        QCOMPARE(g.rowCount(), 2);
        QCOMPARE(g.cells(1, 0), QStringLiteral("ID"));
        QCOMPARE(g.cells(3, 0), QStringLiteral("数量"));
        QCOMPARE(g.colWidth(1), 0);
        QVERIFY(g.view()->isColumnHidden(1));
        QCOMPARE(GetColIndex(g, QStringLiteral("finterid")), 1); // hidden, still found
        QCOMPARE(GetColIndex(g, QStringLiteral("fqty")), 3);
        QCOMPARE(GetColIndex(g, QStringLiteral("FQty")), 3);
        // 0 means not found. It cannot be mistaken for a field's column, since column 0 is the
        // row-number column.
        QCOMPARE(GetColIndex(g, QStringLiteral("FMEMO")), 0);
        QCOMPARE(GetColIndex(g, QStringLiteral("nothing")), 0);
        const TCols* qty = g.colRecord(3);
        QVERIFY(qty);
        QVERIFY(qty->FItemID > 0);
        QCOMPARE(qty->FEDITORTYPE, QStringLiteral("edFloat"));
        QCOMPARE(qty->ftablename, kLayout);
        QCOMPARE(qty->FSTR1, QStringLiteral("数量"));
        QCOMPARE(g.colEditor(3), CellEditor::Float);
        QCOMPARE(g.colEditor(2), CellEditor::ComboEdit);
        QCOMPARE(g.cellAlignment(3, 1), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(g.cellAlignment(4, 1), Qt::Alignment(Qt::AlignCenter));
        // The grid as a whole is made editable first, so that the refusal for column 4 can come
        // only from its own layout row.
        g.setEditable(true);
        QVERIFY(g.canEditCell(3, 1));
        QVERIFY(!g.canEditCell(4, 1)); // FReadOnly 0
        // FAMOUNT drops out through FIsSave -1 and FMEMO through fhide. FINTERID stays: a width of
        // 0 hides a column from the eye but not from saving.
        QCOMPARE(GetSaveFields(g),
                 (QStringList{QStringLiteral("FINTERID"), QStringLiteral("FXINGHAO"), QStringLiteral("FQTY")}));
        // Read from the table and not from the grid: rows with fhide 1 are skipped, but FAMOUNT is
        // listed, as FIsSave plays no part here.
        QCOMPARE(GetGridSettingList(kLayout, QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")),
                 QStringLiteral("FINTERID,FXINGHAO,FQTY,FAMOUNT"));
        QCOMPARE(GetGridSettingList(QStringLiteral("没有的布局"), QStringLiteral("picxGridsetting"),
                                    QStringLiteral("fwidth")),
                 QString());
        // A column name cannot be bound as a value the way the layout name can, so text that is
        // more than a name must end in a DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, GetGridSettingList(kLayout, QStringLiteral("picxGridsetting"),
                                                             QStringLiteral("fwidth; DROP TABLE cq_user")));

        // A layout name without rows leaves only the row-number column.
        LoadGridSetting(g, QStringLiteral("没有的布局"), 3);
        QCOMPARE(g.colCount(), 1);
        // The records of the layout loaded before must be gone too, or GetColIndex would still
        // find its fields.
        QVERIFY(!g.colRecord(1));
    }

    void layoutNameIsAValueNotSql()
    {
        TestDb db;
        insertBillLayout();
        StringGrid g;
        // Pasted into the SQL text, the quote would end the name and the OR would match all rows.
        // Bound as a value, it is just a name no layout has, so the row-number column alone
        // remains.
        LoadGridSetting(g, kLayout + QStringLiteral("' OR '1'='1"), 2);
        QCOMPARE(g.colCount(), 1);
    }

    // With FIsSave -1 on both columns the result is an empty list, not a fallback to all columns.
    void saveFieldsOfAGridWithoutSavedColumns()
    {
        TestDb db;
        insertLayout(kLayout, {{QStringLiteral("A"), QStringLiteral("甲"), 50, 1, 0, -1},
                               {QStringLiteral("B"), QStringLiteral("乙"), 50, 2, 0, -1}});
        StringGrid g;
        LoadGridSetting(g, kLayout, 2);
        QCOMPARE(GetSaveFields(g), QStringList());
    }

    // The header sort reads a goods name's 单 as dan (单塑铜线 beside 丹阳线),
    // a partner's as the surname shan (after 善化线), as the database orders them.
    void headerSortReadsNamesAsStored_data()
    {
        QTest::addColumn<QStringList>("fields"); // the grid's columns
        QTest::addColumn<QString>("sorted");     // the column clicked
        QTest::addColumn<bool>("goods");
        // What counts is the set of columns: fname beside fxinghao or fguige is a product's name,
        // while fname without them, or fcs in any list, is a partner's. Some names vary in letter
        // case to show that it makes no difference.
        QTest::newRow("a product's name in a list of goods") << QStringList{"fname", "fxinghao"} << "fname" << true;
        QTest::newRow("a name beside a specification") << QStringList{"fguige", "FName"} << "FName" << true;
        QTest::newRow("a model") << QStringList{"fcs", "fxinghao"} << "fxinghao" << true;
        QTest::newRow("the partner of bill lines") << QStringList{"fcs", "fname", "fxinghao"} << "fcs" << false;
        QTest::newRow("a name in a list of partners") << QStringList{"fname", "fbills"} << "fname" << false;
    }
    void headerSortReadsNamesAsStored()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, sorted);
        QFETCH(bool, goods);
        const QStringList given{QStringLiteral("单塑铜线"), QStringLiteral("善化线"), QStringLiteral("丹阳线"),
                                QStringLiteral("工商线"), QStringLiteral("长沙线")};
        StringGrid g;
        // One extra column for the row numbers and one extra row for the captions.
        g.setColCount(int(fields.size()) + 1);
        g.setRowCount(int(given.size()) + 1);
        for (int c = 1; c <= fields.size(); ++c) {
            TCols rec;
            rec.ffieldname = fields[c - 1];
            g.setColRecord(c, rec);
        }
        // Called once the records are set, since the field names in them are all the grid holds so
        // far to tell goods from partners.
        SortNamesAsStored(g);
        const int col = GetColIndex(g, sorted);
        for (int r = 1; r <= given.size(); ++r)
            g.setCells(col, r, given[r - 1]);
        g.sortByColumn(col, Qt::AscendingOrder);
        QStringList shown;
        for (int r = 1; r <= given.size(); ++r)
            shown << g.cells(col, r);
        // Read aloud: chang, dan, dan, gong, shan. 丹 comes before 单 although yang would follow su,
        // so the first characters decide before the second ones are looked at.
        const QStringList goodsOrder{QStringLiteral("长沙线"), QStringLiteral("丹阳线"), QStringLiteral("单塑铜线"),
                                     QStringLiteral("工商线"), QStringLiteral("善化线")};
        // The same five names with one difference: 单 read as shan moves from third place to last.
        const QStringList partnerOrder{QStringLiteral("长沙线"), QStringLiteral("丹阳线"), QStringLiteral("工商线"),
                                       QStringLiteral("善化线"), QStringLiteral("单塑铜线")};
        QCOMPARE(shown, goods ? goodsOrder : partnerOrder);
    }

    // Moves and resizes columns through the header, as a user would, saves the layout and loads it
    // into a second grid to see what was stored.
    void movedColumnIsSavedAndReloaded()
    {
        TestDb db;
        insertBillLayout();
        StringGrid g;
        g.setColumnsMovable(true);
        LoadGridSetting(g, kLayout, 2);
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The user drags "金额" to the front and widens "型号".
        g.view()->horizontalHeader()->moveSection(4, 1);
        // The move has already reordered the grid's own columns to 金额, ID, 型号, 数量, so 3 now means
        // 型号; before the move it was 数量.
        g.view()->horizontalHeader()->resizeSection(3, 150);
        QCOMPARE(g.cells(1, 0), QStringLiteral("金额"));
        QCOMPARE(GetColIndex(g, QStringLiteral("FAMOUNT")), 1);
        // No layout name is passed: the grid has kept it since loading.
        SaveGridSetting(g);

        // A fresh grid shares nothing with the first, so what it shows can have come only from the
        // table.
        StringGrid again;
        LoadGridSetting(again, kLayout, 2);
        QCOMPARE(again.cells(1, 0), QStringLiteral("金额"));
        QCOMPARE(again.cells(2, 0), QStringLiteral("ID"));
        QCOMPARE(again.cells(3, 0), QStringLiteral("型号"));
        QCOMPARE(again.colWidth(3), 150);
        QCOMPARE(again.colWidth(2), 0); // the hidden column stays hidden
        // The row hidden by fhide keeps its place untouched.
        QCOMPARE(sql::scalar(QStringLiteral(
                                 "SELECT findex FROM picxGridsetting WHERE ftablename = :l AND ffieldname = 'FMEMO'"),
                             {{QStringLiteral("l"), kLayout}})
                     .toInt(),
                 3);
    }

    void fillFromQuery_data()
    {
        QTest::addColumn<bool>("withRows");
        QTest::newRow("rows") << true;
        QTest::newRow("no rows") << false;
    }

    // Fills a grid straight from a query, taking captions, widths and alignment from the layout by
    // position and not by field name.
    void fillFromQuery()
    {
        QFETCH(bool, withRows);
        TestDb db;
        insertLayout(QStringLiteral("清单"),
                     {{QStringLiteral("FItemID"), QStringLiteral("ID"), 0, 1, 0, 0, -1, 0},
                      {QStringLiteral("FName"), QStringLiteral("名称"), 100, 2, 0, 0, -1, -1},
                      {QStringLiteral("FDefault"), QStringLiteral("默认"), 40, 3, 0, 0, -1, 1}});
        // Ids above 900 set these two rows apart from units the database may already have.
        // FDefault runs against the id order, so sorting by it puts 902 in row 1 and 901 in row 2.
        sql::exec(QStringLiteral(
            "INSERT INTO cqunit (FItemID, FName, FDefault) VALUES (901, '米', 2), (902, '<b>卷</b>', 1)"));
        // One field more than the layout has columns: it is left out.
        QSqlQuery q = sql::exec(QStringLiteral("SELECT FItemID, FName, FDefault, FName AS extra FROM cqunit "
                                               "WHERE FItemID > 900 AND FItemID < :n ORDER BY FDefault"),
                                {{QStringLiteral("n"), withRows ? 1000 : 0}});
        StringGrid g;
        FillGridFromQuery(g, q, QStringLiteral("清单"));
        // Three layout columns and the row-number column; the query's fourth field gets none.
        QCOMPARE(g.colCount(), 4);
        QCOMPARE(g.cells(2, 0), QStringLiteral("名称"));
        QCOMPARE(g.colWidth(1), 0);
        QCOMPARE(GetColIndex(g, QStringLiteral("FName")), 0); // records carry no field names
        // The record carries the column's position instead.
        QCOMPARE(g.colRecord(3)->FCOLID, 3);
        if (withRows) {
            QCOMPARE(g.rowCount(), 3);
            QCOMPARE(g.cells(0, 1), QStringLiteral("1"));
            // Markup in a name is shown as plain text, not interpreted or stripped.
            QCOMPARE(g.cells(2, 1), QStringLiteral("<b>卷</b>"));
            QCOMPARE(g.cells(3, 2), QStringLiteral("2"));
            QCOMPARE(g.cellAlignment(3, 1), Qt::AlignRight | Qt::AlignVCenter);
            // Alignment follows the layout's falign: 1 put column 3 to the right, 0 centres column
            // 1.
            QCOMPARE(g.cellAlignment(1, 1), Qt::Alignment(Qt::AlignCenter));
        } else {
            QCOMPARE(g.rowCount(), 2); // captions and one empty row
            // The empty row gets no row number either, so it does not look like a record.
            QVERIFY(g.cells(0, 1).isEmpty());
            QVERIFY(g.cells(2, 1).isEmpty());
        }
    }

    void columnSums_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("sum");
        // 1,200.50 + 3 = 1203.50: commas in a cell are read as grouping, and the pattern decides
        // whether the sum shows them.
        QTest::newRow("grouping commas") << QStringList{QStringLiteral("1,200.50"), QStringLiteral("3")} << 1 << "#0.00"
                                         << "1203.50";
        // Empty and blank cells add nothing, and the sum is still written in the pattern, not left
        // empty.
        QTest::newRow("empty column") << QStringList{QString(), QStringLiteral("  ")} << 3 << "#0.00"
                                      << "0.00";
        QTest::newRow("pattern of the kind") << QStringList{QStringLiteral("1234.5")} << 4 << "#,##0.000"
                                             << "1,234.500";
        QTest::newRow("not a number counts 0")
            << QStringList{QStringLiteral("abc"), QStringLiteral("2.5")} << 2 << "#0.0"
            << "2.5";
    }

    void columnSums()
    {
        QFETCH(QStringList, cells);
        QFETCH(int, kind);
        QFETCH(QString, pattern);
        QFETCH(QString, sum);
        // All four patterns are set alike, so a row can use any kind from 1 to 4 without depending
        // on which pattern belongs to which kind.
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = pattern;
        StringGrid g;
        g.setColCount(3);
        // Two rows more than there are cells: the captions above them and the footer below.
        g.setRowCount(int(cells.size()) + 2);
        for (int i = 0; i < cells.size(); ++i)
            g.setCells(2, i + 1, cells[i]);
        g.setFloatingFooter(true);
        // A value in the footer that must stay out of the sum. Were it counted, the first row
        // would give 2203.50 instead of 1203.50.
        g.setCells(2, g.footerRow(), QStringLiteral("1000"));
        QCOMPARE(GetGridColumnSum(g, 2, kind), sum);
        // Column 0 is what GetColIndex returns for an unknown field, so its result can be passed
        // on unchecked and gives the sum of nothing.
        QCOMPARE(GetGridColumnSum(g, 0, kind), gridlayouts::SumTexts({}, pattern)); // no such column
        // A kind outside 1 to 4 sums nothing and hands the last argument back unchanged.
        QCOMPARE(GetGridColumnSum(g, 2, 9, QStringLiteral("原样")), QStringLiteral("原样"));
    }

    // Exports a filled grid, reads the file with two independent readers, then exports over it
    // twice to test the overwrite question.
    void exportWritesWhatTheGridShows()
    {
        TestDb db;
        insertBillLayout();
        StringGrid g;
        LoadGridSetting(g, kLayout, 3);
        const int xh = GetColIndex(g, QStringLiteral("FXINGHAO"));
        const int qty = GetColIndex(g, QStringLiteral("FQTY"));
        const int id = GetColIndex(g, QStringLiteral("FINTERID"));
        // Filled although its column has width 0, so that the value 77 would show up in the file
        // if hidden columns were exported.
        g.setCells(id, 1, QStringLiteral("77"));
        g.setCells(xh, 1, QStringLiteral("BV"));
        g.setCells(qty, 1, QStringLiteral("12.5"));
        g.setCells(xh, 2, QStringLiteral("RVV"));
        g.setCells(qty, 2, QStringLiteral("1,200.00"));
        g.renumber();

        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("送货单"));
        MsgBoxRecorder rec;
        const bool chosen = ExportGridToExcel(g, {base, QStringLiteral("销售送货单")});
        QVERIFY(!chosen); // a given name shows no dialog
        QVERIFY(rec.shown.empty());
        // The name was given without an ending; the export adds it.
        const QString path = base + QStringLiteral(".xlsx");
        QVERIFY(QFile::exists(path));

        // The row-number column is captioned; the quantity column is written
        // as numbers ("1,200.00" becomes the number 1200).
        const TextMatrix expected{
            {QStringLiteral("序号"), QStringLiteral("型号"), QStringLiteral("数量"), QStringLiteral("金额")},
            {QStringLiteral("1"), QStringLiteral("BV"), QStringLiteral("12.5"), QString()},
            {QStringLiteral("2"), QStringLiteral("RVV"), QStringLiteral("1200"), QString()}};
        WorkbookReader r;
        QVERIFY2(r.open(path), qPrintable(r.errorText()));
        // The second option becomes the sheet's name, separate from the file's.
        QCOMPARE(r.sheetNames(), QStringList{QStringLiteral("销售送货单")});
        TextMatrix m;
        QVERIFY(r.readSheet(0, &m));
        QCOMPARE(m, expected); // captions in row 1, row numbers in column A, no hidden column

        // A third-party reader sees the same.
        QProcess p;
        // The script prints whole floats without a decimal part and empty cells as empty strings,
        // so that its rows can be compared with the same matrix. The path goes in as an argument,
        // not into the code, and needs no quoting.
        p.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import json,sys,openpyxl\nwb=openpyxl.load_workbook(sys.argv[1])\nws=wb.worksheets[0]\n"
                            "print(json.dumps({'s':wb.sheetnames,'r':[['' if v is None else (str(int(v)) if "
                            "isinstance(v,float) and v.is_integer() else str(v)) for v in row] for row in "
                            "ws.iter_rows(values_only=True)]},ensure_ascii=False))"),
             path});
        // Also fails when the interpreter could not be started, since there is then no process to
        // wait for.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(o[QStringLiteral("s")].toArray().first().toString(), QStringLiteral("销售送货单"));
        const QJsonArray rows = o[QStringLiteral("r")].toArray();
        // The caption row and two data rows.
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QStringList got;
            for (const QJsonValue& v : rows[i].toArray())
                got << v.toString();
            QCOMPARE(got, expected[i]);
        }

        // Exporting onto it again asks once; No leaves the file as it was.
        const QByteArray before = fileBytes(path);
        // Changes a cell first, so that a file written in spite of No would differ from the bytes
        // kept above.
        g.setCells(xh, 1, QStringLiteral("改过"));
        // Set before the export, because the question comes up while it runs.
        rec.answer(false);
        ExportGridToExcel(g, {path, QStringLiteral("销售送货单")});
        QCOMPARE(rec.shown.size(), size_t(1));
        // The path in the text shows that a name already ending in .xlsx does not get the ending
        // twice.
        QCOMPARE(rec.lastText(), QStringLiteral("File %1 文件已经存在，是否覆盖文件 ?").arg(path));
        QCOMPARE(rec.shown.back().kind, MsgBox::Kind::Question);
        QCOMPARE(fileBytes(path), before);
        // Yes replaces it.
        rec.answer(true);
        ExportGridToExcel(g, {path, QStringLiteral("销售送货单")});
        QVERIFY(fileBytes(path) != before);
        QVERIFY(r.open(path));
        QVERIFY(r.readSheet(0, &m));
        // Row 1 is the first data row and column 1 is 型号, as the hidden ID column between them and
        // the row numbers is not in the file.
        QCOMPARE(m[1][1], QStringLiteral("改过"));
    }

    // A report of two header rows (bands over 数量/金额 pairs) and a merged
    // footer label, exported and read back by a third-party reader: both
    // header rows, merged as the screen shows them, and the merged footer.
    void exportKeepsBothHeaderRowsAndMergedFooter()
    {
        StringGrid g;
        // With the floating footer on, the last of the three rows is the footer: captions 0, data
        // 1, footer 2.
        g.setFloatingFooter(true);
        g.beginUpdate();
        g.setColCount(7);
        g.setRowCount(3);
        const QStringList heads{QString(),
                                QStringLiteral("产品名称"),
                                QStringLiteral("规格"),
                                QStringLiteral("数量"),
                                QStringLiteral("金额"),
                                QStringLiteral("数量"),
                                QStringLiteral("金额")};
        for (int c = 1; c < 7; ++c) {
            g.setCells(c, 0, heads[c]);
            g.setColWidth(c, 80);
        }
        const QStringList data{QString(),
                               QStringLiteral("BV"),
                               QStringLiteral("2.5"),
                               QStringLiteral("-194077.000"),
                               QStringLiteral("1774306351.56"),
                               QStringLiteral("5.000"),
                               QStringLiteral("60.00")};
        const QStringList footer{QString(),
                                 QStringLiteral("合计"),
                                 QString(),
                                 QStringLiteral("-194077.000"),
                                 QStringLiteral("1774306351.56"),
                                 QStringLiteral("5.000"),
                                 QStringLiteral("60.00")};
        for (int c = 1; c < 7; ++c) {
            g.setCells(c, 1, data[c]);
            g.setCells(c, 2, footer[c]);
        }
        g.renumber();
        g.endUpdate();
        // A band is its first column, its last column and its text, in grid columns. Column 0 is
        // sheet column A, so columns 3 to 4 become D to E.
        g.setHeaderBands({{3, 4, QStringLiteral("上期结存")}, {5, 6, QStringLiteral("本期收入")}});
        // The footer is grid row 2 but sheet row 4, because the bands add a header row above the
        // captions; columns 1 to 2 therefore merge as B4:C4.
        g.setFooterSpans({{1, 2}});

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("收发存.xlsx"));
        MsgBoxRecorder rec;
        ExportGridToExcel(g, {path, QStringLiteral("物料收发存汇总表")});
        QVERIFY(rec.shown.empty());
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral(
                     "import json,sys,openpyxl\nws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                     "print(json.dumps({'m':sorted(str(r) for r in ws.merged_cells.ranges),"
                     "'r':[['' if v is None else str(v) for v in row] for row in ws.iter_rows(values_only=True)]},"
                     "ensure_ascii=False))"),
                 path});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        // The script sorts the ranges as text, so the expected list below is in that order and not
        // in the order the export wrote them.
        QStringList merges;
        for (const QJsonValue& v : o[QStringLiteral("m")].toArray())
            merges << v.toString();
        // The bands across their pairs; 序号, 产品名称 and 规格 over both rows;
        // the footer label across 产品名称 and 规格.
        QCOMPARE(merges, (QStringList{QStringLiteral("A1:A2"), QStringLiteral("B1:B2"), QStringLiteral("B4:C4"),
                                      QStringLiteral("C1:C2"), QStringLiteral("D1:E1"), QStringLiteral("F1:G1")}));
        const QJsonArray rows = o[QStringLiteral("r")].toArray();
        // Two header rows, one data row and the footer.
        QCOMPARE(rows.size(), 4);
        const auto row = [&rows](int i) {
            QStringList out;
            for (const QJsonValue& v : rows[i].toArray())
                out << v.toString();
            return out;
        };
        // A merged range keeps its text in its first cell; the cells it covers read as empty.
        QCOMPARE(row(0), (QStringList{QStringLiteral("序号"), QStringLiteral("产品名称"), QStringLiteral("规格"),
                                      QStringLiteral("上期结存"), QString(), QStringLiteral("本期收入"), QString()}));
        // Starts at column 3, since the first three captions are merged down from the row above
        // and read as empty here.
        QCOMPARE(row(1).mid(3), (QStringList{QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("数量"),
                                             QStringLiteral("金额")}));
        QCOMPARE(row(2).mid(1, 2), (QStringList{QStringLiteral("BV"), QStringLiteral("2.5")}));
        QCOMPARE(row(3).mid(1, 2), (QStringList{QStringLiteral("合计"), QString()}));
        // Without the trailing .000 the value was written as a number; as text it would have come
        // back as -194077.000.
        QCOMPARE(row(3).at(3), QStringLiteral("-194077"));
        // The large amount keeps both decimals on its way through the number.
        QCOMPARE(row(3).at(4), QStringLiteral("1774306351.56"));
    }

    void cancelledExportLeavesNoFile()
    {
        // A long list: the user presses 取消 while its rows are read; the
        // export stops there and no file (nor a temporary one) is left.
        TestDb db;
        StringGrid g;
        g.setColCount(3);
        // 5000 data rows and the captions, enough for the export to be still reading when the
        // cancel comes.
        g.setRowCount(5001);
        g.setCells(1, 0, QStringLiteral("名称"));
        g.setCells(2, 0, QStringLiteral("数量"));
        int read = 0;
        // The filler supplies a row when it is asked for, so the counter tells how far the export
        // got.
        g.setRowFiller([&read](int row, QString* cells) {
            ++read;
            cells[1] = QStringLiteral("电缆%1").arg(row);
            cells[2] = QString::number(row);
            // The export makes its progress dialog itself, so the test has to look for it among
            // the top-level windows. Cancelling from inside the filler puts the press in the
            // middle of the reading.
            if (row == 700) {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* bar = qobject_cast<QProgressDialog*>(w))
                        bar->cancel();
                }
            }
        });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        MsgBoxRecorder rec;
        ExportGridToExcel(g, {path, QStringLiteral("长列表")});
        QVERIFY(rec.shown.empty()); // cancelling is no failure
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The export may read some rows beyond 700 before it notices the cancel, but has to stop
        // well short of 5000. The lower bound shows that the cancelling row was reached at all.
        QVERIFY2(read >= 700 && read < 1500, qPrintable(QString::number(read)));
    }
};

// The grids, header views and progress dialog are widgets and need a QApplication.
QTEST_MAIN(TestGridLayouts)
#include "tst_db_gridlayouts.moc"
