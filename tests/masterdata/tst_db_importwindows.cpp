// The workbook windows "导入商户资料", "导入产品资料" and "批量更新物料价格",
// driven offscreen: workbooks made by the test (and one .xls written by
// another program), loaded, tidied, written, and the database checked.

#include "ClassTrees.h"
#include "Lookups.h"
#include "MsgBox.h"
#include "PartnerTestKit.h"
#include "ProductBrowser.h"
#include "ProductFixtures.h"
#include "SheetImport.h"
#include "TestDb.h"
#include "grid/StringGrid.h"
#include "uniBatchProductPrice.h"
#include "uniCustomer.h"
#include "uniImportCustomer.h"
#include "uniImportProduct.h"
#include "uniProduct.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Writes a one-sheet workbook; the first row holds the titles, the first
// column the row numbers, as the template has them.
QString workbook(const QTemporaryDir& dir, const QString& name, const QStringList& titles,
                 const QVector<QStringList>& rows, const QString& sheet = QStringLiteral("Sheet1"))
{
    WorkbookSheet s;
    s.name = sheet;
    s.rows << (QStringList{QString()} + titles);
    for (int i = 0; i < rows.size(); ++i)
        s.rows << (QStringList{QString::number(i + 1)} + rows[i]);
    // One kind more than there are titles, for the column of row numbers. As text, values such as
    // "=SUM(A1)" or "3*4" come back from the file as the same characters.
    s.columnKinds = QList<ColumnKind>(titles.size() + 1, ColumnKind::Text);
    const QString path = dir.filePath(name);
    QString error;
    // A failed write is only logged and the path is returned all the same; the test then fails
    // where it expects to find sheets.
    if (!WriteXlsx(path, s, &error))
        qWarning() << error;
    return path;
}

// An inline-text cell of a hand-made sheet (column and row from 1).
QByteArray inlineCell(int col, int row, const QString& text)
{
    // Column 1 becomes letter B, because column A belongs to the row numbers: column 7 in row 2
    // gives "H2". The reference has a single letter, so the column must not go beyond 25.
    const QByteArray ref = QByteArray(1, char('A' + col)) + QByteArray::number(row);
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text.toHtmlEscaped().toUtf8()
           + "</t></is></c>";
}

// A one-sheet workbook whose sheet data is written by hand: cells a writer
// never makes (a formula without its value).
void writeSheet(const QString& path, const QByteArray& rows)
{
    // The parts find each other by path and id: the root relationship leads to the workbook, and
    // the workbook's rId1 leads to sheet1.xml. A renamed part or id has to be changed in each
    // place that refers to it. No shared strings part is needed, since the cells carry their text
    // inline.
    const QList<QPair<QString, QByteArray>> parts{
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
             + rows + "</sheetData></worksheet>"}};
    QuaZip zip(path);
    // QVERIFY in a helper returns from the helper only. The failure is recorded, but the calling
    // test goes on with its next statement.
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 9));
        QCOMPARE(f.write(data), qint64(data.size()));
        // The archive takes one open entry at a time, so this one is closed before the loop opens
        // the next.
        f.close();
    }
    // Closing writes the archive's central directory, without which no reader can open the file.
    zip.close();
}

// Shows a window, hands it the workbook and loads the sheet into its grid.
void load(ImportWindow* w, const QString& path)
{
    // Takes the place of the file dialog, which would wait for a user. The path is captured by
    // value because the window keeps the function after this helper has returned.
    w->askFile = [path] { return path; };
    QTest::mouseClick(w->sbselectexcel, Qt::LeftButton);
    // Choosing the file already lists its sheets, and the next button loads the one selected in
    // the box. With no sheet listed there is nothing to load, so the helper stops here.
    QVERIFY(w->cbsheetname->count() > 0);
    QTest::mouseClick(w->btnImportToAdvGrid, Qt::LeftButton);
}

// Holds an import window opened on its own, without a browser in front of it. The target class is
// set before the window shows, and the constructor waits until the window is exposed so that the
// clicks that follow reach a window on screen.
template <class W>
struct Window {
    W w;
    explicit Window(const QString& classId = {}, const QString& className = {})
    {
        w.l_ClassID = classId;
        w.l_ClassName = className;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
};

// Gives the first seven values in the order of the customer titles, two of them blank. The type is
// the seventh and so lands in grid column 7, where the type check leaves its mark, because grid
// column 0 holds the row numbers.
QStringList customer(const QString& name, const QString& type)
{
    return {name, QStringLiteral("地址"), QStringLiteral("电话"), {}, QStringLiteral("联系人"), {}, type};
}

int count(const QString& statement)
{
    return sql::scalar(statement).toInt();
}

} // namespace

// Drives the windows through their buttons and compares messages, cell colours and stored rows.
// Each test body makes its database first, then seeds it and opens a window; a MsgBoxRecorder that
// is alive during a click collects the messages. Grid cells are addressed column first, with the
// titles in row 0 and the row numbers in column 0: cells(1, 2) is the first column of the second
// data row.
class TestImportWindows : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, and again for each data row, so the login
    // comes ahead of the database made in the body.
    void init() { kit::loginAdmin(); }

    void theCustomerBrowserOpensTheImportForItsClass()
    {
        TestDb db;
        kit::addClass(QStringLiteral("picuslink"), 1, QStringLiteral("华南"));
        kit::addClass(QStringLiteral("picuslink"), 2, QStringLiteral("华北"));
        QTemporaryDir dir;
        // The sheet gets a name of its own so that the check on the sheet box further down can
        // only pass if the name was read from the file.
        const QString path = workbook(dir, QStringLiteral("客户.xlsx"), sheetimport::CustomerTitles(),
                                      {customer(QStringLiteral("广州线缆"), QStringLiteral("客户")),
                                       customer(QStringLiteral("=SUM(A1)"), QStringLiteral("供应商"))},
                                      QStringLiteral("商户"));
        kit::BrowserOf<TfrmCustomer> b;
        // Picks the second class on purpose: a window that fell back on the first one would show
        // 华南 and store under the wrong parent.
        b.w->tvcustomer->setCurrentItem(b.w->tvcustomer->topLevelItem(1));
        QVERIFY(b.w->sbImport->isEnabled());
        MsgBoxRecorder rec;
        // The callback has to be in place before the click, because the click does not return
        // while the modal dialog is open. The reject at its end closes the dialog and lets the
        // test go on.
        auto ran = kit::whenModal<TfrmImportCustomer>([path](TfrmImportCustomer* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("导入商户资料"));
            QCOMPARE(d->pMODEL->text(), QStringLiteral("华北"));
            // The import button stays off until a sheet has been loaded into the grid.
            QVERIFY(!d->btnImportToDataBase->isEnabled());
            load(d, path);
            QCOMPARE(d->cbsheetname->currentText(), QStringLiteral("商户"));
            QVERIFY(d->btnImportToDataBase->isEnabled());
            QCOMPARE(d->advgrid->cells(1, 0), QStringLiteral("商户名称"));
            // A name that looks like a formula stays plain text in the file, the grid and the
            // table, where the query below finds it by the same characters.
            QCOMPARE(d->advgrid->cells(1, 2), QStringLiteral("=SUM(A1)"));
            QTest::mouseClick(d->btnImportToDataBase, Qt::LeftButton);
            d->reject();
        });
        QTest::mouseClick(b.w->sbImport, Qt::LeftButton);
        // Checks inside a callback that was never called would fail nobody, so this confirms that
        // the dialog did appear.
        QVERIFY(*ran);
        // Comparing the whole list, not just the last text, also proves that no other message came
        // up on the way.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("在商户分类【华北】下成功导入了【2】个商户。")});
        QCOMPARE(count(QStringLiteral("select count(*) from picuslink where FParentID = 2")), 2);
        QCOMPARE(sql::scalar(QStringLiteral("select FTYPE from picuslink where FName = '=SUM(A1)'")).toString(),
                 QStringLiteral("供应商"));
        QCOMPARE(kit::logRows().last(), QStringLiteral("商户资料|批量导入商户资料|"));
    }

    // A workbook that cannot be read when its rows are loaded (gone, or no
    // workbook any more) is refused in a sentence that says why and what to
    // do, and nothing can be imported.
    void anUnreadableWorkbookSaysWhy_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("why"); // %1: the file
        QTest::newRow("removed") << QStringLiteral("remove") << QStringLiteral("无法打开文件 %1。");
        QTest::newRow("no workbook") << QStringLiteral("text")
                                     << QStringLiteral("文件 %1 不是EXCEL工作簿（.xls或.xlsx），无法读取。");
    }

    void anUnreadableWorkbookSaysWhy()
    {
        QFETCH(QString, damage);
        QFETCH(QString, why);
        TestDb db;
        kit::addClass(QStringLiteral("picuslink"), 1, QStringLiteral("华南"));
        QTemporaryDir dir;
        const QString path = workbook(dir, QStringLiteral("客户.xlsx"), sheetimport::CustomerTitles(),
                                      {customer(QStringLiteral("新客户"), QStringLiteral("客户"))});
        Window<TfrmImportCustomer> win(QStringLiteral("1"), QStringLiteral("华南"));
        win.w.askFile = [path] { return path; };
        // The sheets are listed while the file is still good. The damage is done afterwards, so
        // the failure falls in the loading step and not in the choice of the file.
        QTest::mouseClick(win.w.sbselectexcel, Qt::LeftButton);
        QVERIFY(win.w.cbsheetname->count() > 0);
        QVERIFY(QFile::remove(path));
        // Both cases start from the removed file. This one puts comma-separated text under the
        // same .xlsx name, so the refusal has to come from the content and not from the extension.
        if (damage == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("商户名称,地址\n上海,浦东\n");
        }
        MsgBoxRecorder rec;
        QTest::mouseClick(win.w.btnImportToAdvGrid, Qt::LeftButton);
        // The message shows the path with the separators of the platform, so the expected text is
        // converted in the same way.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("没有导入任何数据：") + why.arg(QDir::toNativeSeparators(path))
                                          + QStringLiteral("\n请检查这个文件，或在EXCEL中另存为新的工作簿后再导入。")});
        // A file that cannot be read is a warning, whereas faults in the data of a loaded sheet
        // are shown as errors.
        QCOMPARE(rec.shown.back().kind, MsgBox::Kind::Warning);
        QVERIFY(!win.w.btnImportToDataBase->isEnabled());
    }

    void aStoredNameIsMarkedAndNothingIsWritten()
    {
        TestDb db;
        kit::addClass(QStringLiteral("picuslink"), 1, QStringLiteral("华南"));
        kit::addRecord(QStringLiteral("picuslink"), 1, QStringLiteral("老客户"), 1);
        QTemporaryDir dir;
        const QString path = workbook(dir, QStringLiteral("客户.xlsx"), sheetimport::CustomerTitles(),
                                      {customer(QStringLiteral("新客户"), QStringLiteral("客户")),
                                       customer(QStringLiteral("老客户"), QStringLiteral("客户"))});
        Window<TfrmImportCustomer> win(QStringLiteral("1"), QStringLiteral("华南"));
        load(&win.w, path);
        // Counts whatever the seeding put into the table, so the later comparison does not depend
        // on how classes and records are stored.
        const int before = count(QStringLiteral("select count(*) from picuslink"));
        MsgBoxRecorder rec;
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        // The stored name is in the second data row, which the message calls row 3 because the
        // titles take row 1 of the workbook.
        QCOMPARE(rec.texts(),
                 QStringList{QStringLiteral("商户名称有重复，请检查！\n第3行：该商户已经存在（蓝色标注）")});
        QCOMPARE(rec.shown.back().kind, MsgBox::Kind::Error);
        QCOMPARE(win.w.advgrid->cellColor(1, 2), QColor(Qt::blue));
        QCOMPARE(win.w.advgrid->cellColor(1, 1), QColor(Qt::white));
        // The button stays on after a refusal, so the user can correct the grid and try again
        // without loading the file a second time.
        QVERIFY(win.w.btnImportToDataBase->isEnabled());
        QCOMPARE(count(QStringLiteral("select count(*) from picuslink")), before);
        // The row deleted, the import goes through.
        kit::clickCell(win.w.advgrid, 1, 2);
        // The button deletes the row of the current cell, which the click just before has set to
        // row 2.
        QTest::mouseClick(win.w.sbdeleterow, Qt::LeftButton);
        QCOMPARE(win.w.advgrid->lastDataRow(), 1);
        QCOMPARE(win.w.advgrid->cells(1, 1), QStringLiteral("新客户"));
        // The same window and grid are used again, so this also shows that a refused attempt
        // leaves nothing behind that blocks the next one.
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("在商户分类【华南】下成功导入了【1】个商户。"));
    }

    void aWrongTypeStopsTheImport()
    {
        TestDb db;
        kit::addClass(QStringLiteral("picuslink"), 1, QStringLiteral("华南"));
        QTemporaryDir dir;
        const QString path = workbook(dir, QStringLiteral("客户.xlsx"), sheetimport::CustomerTitles(),
                                      {customer(QStringLiteral("甲"), QStringLiteral("客户")),
                                       customer(QStringLiteral("乙"), QStringLiteral("经销商"))});
        Window<TfrmImportCustomer> win(QStringLiteral("1"), QStringLiteral("华南"));
        load(&win.w, path);
        const int before = count(QStringLiteral("select count(*) from picuslink"));
        MsgBoxRecorder rec;
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        // 经销商 is not one of the two accepted types. The second data row is again row 3 of the
        // workbook.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("商户类型必须录入，且必须是“客户”或“供应商”，请检查！\n"
                                                         "第3行：商户类型为空或不对（蓝色标注）")});
        QCOMPARE(win.w.advgrid->cellColor(7, 2), QColor(Qt::blue));
        // The first customer is in order, yet it is not stored either: one bad row holds back the
        // whole sheet.
        QCOMPARE(count(QStringLiteral("select count(*) from picuslink")), before);
    }

    void anXlsWrittenByAnotherProgramLoads()
    {
        TestDb db;
        kit::addClass(QStringLiteral("picuslink"), 1, QStringLiteral("华南"));
        Window<TfrmImportCustomer> win(QStringLiteral("1"), QStringLiteral("华南"));
        // The fixture folder is a string literal given by the build and joined to the rest at
        // compile time, so the macro must expand to a quoted string.
        win.w.askFile = [] { return QStringLiteral(MERLO_FIXTURES "/workbook/sample.xls"); };
        QTest::mouseClick(win.w.sbselectexcel, Qt::LeftButton);
        QCOMPARE(win.w.cbsheetname->count(), 2);
        QCOMPARE(win.w.cbsheetname->currentText(), QStringLiteral("客户资料"));
        QTest::mouseClick(win.w.btnImportToAdvGrid, Qt::LeftButton);
        // Its range begins with the first title: the titles stay over their columns.
        QCOMPARE(win.w.advgrid->cells(1, 1), QStringLiteral("上海电缆厂"));
        QCOMPARE(win.w.advgrid->cells(2, 1), QStringLiteral("浦东新区'一号"));
        QCOMPARE(win.w.advgrid->cells(3, 0),
                 QStringLiteral("商户电话")); // the titles of the format, whatever the sheet had
        // The row without a name still counts as data; if it were dropped, its missing name could
        // not be reported.
        QCOMPARE(win.w.advgrid->lastDataRow(), 3);
        const int before = count(QStringLiteral("select count(*) from picuslink"));
        MsgBoxRecorder rec;
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        // Its third row has no name; the titles stand on the workbook's
        // row 2, so that row is the workbook's row 5.
        QCOMPARE(rec.texts(),
                 QStringList{QStringLiteral("商户名称不能为空，请检查！\n第5行：商户名称为空（红色标注）")});
        // The mark uses the grid's own numbering, so the workbook's row 5 is row 3 here: the
        // titles on row 2 plus three.
        QCOMPARE(win.w.advgrid->cellColor(1, 3), QColor(Qt::red));
        QCOMPARE(count(QStringLiteral("select count(*) from picuslink")), before);
    }

    void noFileAsksForOne()
    {
        TestDb db;
        Window<TfrmImportCustomer> win(QStringLiteral("1"), QStringLiteral("华南"));
        int asked = 0;
        // An empty path stands for a choice that was cancelled. The counter tells whether the
        // window asked at all.
        win.w.askFile = [&asked] {
            ++asked;
            return QString();
        };
        MsgBoxRecorder rec;
        // Loading with no file chosen shows the hint and asks for a file once; the cancelled
        // choice ends it there, with no second message or question.
        QTest::mouseClick(win.w.btnImportToAdvGrid, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请先选择一个含有符合要求的商户信息的EXCEL文件。")});
        QCOMPARE(asked, 1);
        // A file of another kind lists no sheets.
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("客户.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("商户名称\n甲\n");
        // Closing flushes the text to disk before the window looks at the file.
        f.close();
        win.w.askFile = [&f] { return f.fileName(); };
        QTest::mouseClick(win.w.sbselectexcel, Qt::LeftButton);
        // The chosen name is shown even though the file yields no sheet, and the import button
        // stays off.
        QCOMPARE(win.w.edexcelname->text(), f.fileName());
        QCOMPARE(win.w.cbsheetname->count(), 0);
        QVERIFY(!win.w.btnImportToDataBase->isEnabled());
    }

    void theTemplateIsSavedAndLoadsBack()
    {
        TestDb db;
        kit::addClass(QStringLiteral("picuslink"), 1, QStringLiteral("华南"));
        Window<TfrmImportCustomer> win(QStringLiteral("1"), QStringLiteral("华南"));
        // Row 1 of the template grid is the hint row; under the type, in column 7, it spells out
        // the accepted values.
        QCOMPARE(win.w.exportgrid->cells(7, 1), QStringLiteral("必录项。取值:客户,供应商"));
        QTemporaryDir dir;
        // Given without an extension: the window has to add .xlsx itself, as the reader below
        // expects.
        const QString path = dir.filePath(QStringLiteral("格式"));
        // The answer to the save dialog is arranged before the click that opens it, since the
        // click waits for the dialog to end.
        auto ran = kit::answerFileDialog(path);
        MsgBoxRecorder rec;
        QTest::mouseClick(win.w.sbexcel, Qt::LeftButton);
        QVERIFY(*ran);
        // The grid must be usable again once the export is over.
        QVERIFY(win.w.exportgrid->isEnabled());
        // The log row reads window, action and subject, joined by bars; the subject is also the
        // name of the saved sheet.
        QCOMPARE(kit::logRows().last(), QStringLiteral("导入商户资料|导出|商户导入的EXCEL格式"));
        WorkbookReader r;
        QVERIFY2(r.open(path + QStringLiteral(".xlsx")), qPrintable(r.errorText()));
        QCOMPARE(r.sheetNames(), QStringList{QStringLiteral("商户导入的EXCEL格式")});
        // Loaded back unchanged, its hint row stops the import at the type check.
        load(&win.w, path + QStringLiteral(".xlsx"));
        // The hint text counts as a name, so the check for empty names lets the row pass. Its type
        // cell holds a hint and not one of the two types, which is why the message is about the
        // type.
        QCOMPARE(win.w.advgrid->cells(1, 1), QStringLiteral("必录项"));
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("商户类型必须录入，且必须是“客户”或“供应商”，请检查！\n"
                                                "第2行：商户类型为空或不对（蓝色标注）"));
    }

    void deletingColumnsKeepsTheRowNumbers()
    {
        TestDb db;
        QTemporaryDir dir;
        const QString path = workbook(dir, QStringLiteral("客户.xlsx"), sheetimport::CustomerTitles(),
                                      {customer(QStringLiteral("甲"), QStringLiteral("客户"))});
        Window<TfrmImportCustomer> win(QStringLiteral("1"), QStringLiteral("华南"));
        load(&win.w, path);
        // Remembered because the count includes the number column and whatever else the grid adds;
        // only the difference of one matters.
        const int cols = win.w.advgrid->colCount();
        kit::clickCell(win.w.advgrid, 2, 1);
        QTest::mouseClick(win.w.sbdeletecol, Qt::LeftButton);
        QCOMPARE(win.w.advgrid->colCount(), cols - 1);
        // With the address column gone, the phone moves from column 3 to column 2.
        QCOMPARE(win.w.advgrid->cells(2, 1), QStringLiteral("电话"));
        // The row number is the workbook's, not the grid's, and the number column takes no part in
        // the shift.
        QCOMPARE(win.w.advgrid->cells(0, 1), QStringLiteral("2"));
        // The only data row deleted leaves one blank row.
        kit::clickCell(win.w.advgrid, 1, 1);
        QTest::mouseClick(win.w.sbdeleterow, Qt::LeftButton);
        // A blank grid also reports 1 as its last data row, so only the empty name cell checked
        // next shows that the customer is gone.
        QCOMPARE(win.w.advgrid->lastDataRow(), 1);
        QCOMPARE(win.w.advgrid->cells(1, 1), QString());
    }

    void productsAreImportedFromTheBrowser()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        fx::productClass(2, 0, QStringLiteral("电线"), 2);
        // The two seeded products set the numbers to go on from: the highest model id, 120, is in
        // the other class, while the highest order, 7, is in the class that receives the import.
        fx::product({120, 2, QStringLiteral("旧"), QStringLiteral("BV"), QStringLiteral("1.5"), {}, {}, 0, 3});
        fx::product({7, 1, QStringLiteral("旧"), QStringLiteral("YJV"), QStringLiteral("3*4"), {}, {}, 0, 7});
        QTemporaryDir dir;
        QVector<QStringList> rows;
        for (const QString& spec : {QStringLiteral("2*1"), QStringLiteral("2*1.5"), QStringLiteral("2*2.5")}) {
            QStringList r(sheetimport::ProductTitles().size());
            // Positions in the list count from 0 and grid columns are one higher, because the grid
            // starts with the row numbers: position 3, the model, is grid column 4.
            r[3] = QStringLiteral("RVV");
            r[4] = spec;
            r[7] = QStringLiteral("不限");
            // The apostrophe would end a quoted SQL text early if the name were pasted into the
            // statement; the stored names are compared below.
            r[2] = QStringLiteral("护套线'软");
            rows << r;
        }
        const QString path = workbook(dir, QStringLiteral("产品.xlsx"), sheetimport::ProductTitles(), rows);
        TfrmProduct frm;
        frm.resize(1000, 600);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QTreeWidget* tree = frm.browser->tvproduct;
        // Finds the class by its id and not by its place in the tree, so the order of the top
        // nodes does not matter.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (classtrees::BasesOf(tree->topLevelItem(i)).FClassID == 1)
                tree->setCurrentItem(tree->topLevelItem(i));
        QVERIFY(frm.sbImport->isEnabled());
        MsgBoxRecorder rec;
        auto ran = kit::whenModal<TfrmImportProduct>([path](TfrmImportProduct* d) {
            QCOMPARE(d->pMODEL->text(), QStringLiteral("电缆"));
            load(d, path);
            QTest::mouseClick(d->btnImportToDataBase, Qt::LeftButton);
            d->reject();
        });
        QTest::mouseClick(frm.sbImport, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("在产品分类【电缆】下成功导入了【3】个规格。")});
        QSqlQuery q = sql::exec(
            QStringLiteral("select FModelID, FIndex, FMaxStock, FName from cqproduct where FClassID = 1 "
                           "and FXinghao = 'RVV' order by FModelID"));
        QStringList got;
        while (q.next())
            got << QStringLiteral("%1/%2/%3/%4")
                       .arg(FieldText(q.value(0)), FieldText(q.value(1)), FieldText(q.value(2)), q.value(3).toString());
        // Ids go on from 120, the highest in the whole table, as 121 to 123, and the order from 7
        // as 8 to 10. The word 不限 in the maximum stock column is stored as -1.
        QCOMPARE(got, (QStringList{QStringLiteral("121/8/-1/护套线'软"), QStringLiteral("122/9/-1/护套线'软"),
                                   QStringLiteral("123/10/-1/护套线'软")}));
        QCOMPARE(fx::logRows().last(), QStringLiteral("物料库|批量导入物料资料|"));
    }

    // A product sheet as the template has it, filled in: its hint row is no
    // product; a name far past a name's room is refused, its row named,
    // before the grid takes anything, and the sheet put right loads.
    void theProductTemplatesHintRowIsNoProduct()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        QTemporaryDir dir;
        // By hand: a writer keeps no cell longer than a spreadsheet holds.
        const auto sheet = [&dir](const QString& name, bool withLongName) {
            // Writes the first five titles only, which reach as far as the spec; the columns after
            // it are simply absent from the sheet.
            const QStringList titles = sheetimport::ProductTitles();
            QByteArray rows = "<row r=\"1\">";
            for (int c = 1; c <= 5; ++c)
                rows += inlineCell(c, 1, titles[c - 1]);
            // Row 2 is the hint row with its text under model and spec, and row 3 is a real
            // product. The optional row 4 has a name of a million characters in column 3.
            rows += "</row><row r=\"2\">" + inlineCell(4, 2, QStringLiteral("必录项"))
                    + inlineCell(5, 2, QStringLiteral("必录项")) + "</row><row r=\"3\">"
                    + inlineCell(4, 3, QStringLiteral("RVV")) + inlineCell(5, 3, QStringLiteral("2*1")) + "</row>";
            if (withLongName)
                rows += "<row r=\"4\">" + inlineCell(3, 4, QString(1000000, u'线'))
                        + inlineCell(4, 4, QStringLiteral("RVV")) + inlineCell(5, 4, QStringLiteral("2*1.5")) + "</row>";
            writeSheet(dir.filePath(name), rows);
            return dir.filePath(name);
        };
        const QString bad = sheet(QStringLiteral("坏.xlsx"), true);
        const QString good = sheet(QStringLiteral("好.xlsx"), false);
        Window<TfrmImportProduct> win(QStringLiteral("1"), QStringLiteral("电缆"));
        // Keeps what the grid shows before any load, so the test need not assume what an empty
        // grid contains.
        const QString shownBefore = win.w.advgrid->cells(4, 1);
        MsgBoxRecorder rec;
        load(&win.w, bad);
        // The row is the workbook's, the column goes by its title, and both the length found and
        // the limit are given.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("表格中有内容过长的单元格，没有导入任何数据，请检查：\n"
                                                         "第4行【产品名称】：1000000个字符，最多100个")});
        QCOMPARE(win.w.advgrid->cells(4, 1), shownBefore);
        // Row 3 of the workbook was in order, but it was not loaded either: the length check comes
        // before the grid is filled.
        QCOMPARE(win.w.advgrid->lastDataRow(), 1);
        QVERIFY(!win.w.btnImportToDataBase->isEnabled());

        load(&win.w, good);
        // The recorder has been alive since before the first load, so a count of one means that
        // the good sheet raised no message.
        QCOMPARE(rec.texts().size(), 1);
        QCOMPARE(win.w.advgrid->lastDataRow(), 1);
        // The hint row on workbook row 2 is left out, and the product keeps its own number 3
        // although it stands in grid row 1.
        QCOMPARE(win.w.advgrid->cells(0, 1), QStringLiteral("3"));
        QCOMPARE(win.w.advgrid->cells(4, 1), QStringLiteral("RVV"));
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("在产品分类【电缆】下成功导入了【1】个规格。"));
        QCOMPARE(count(QStringLiteral("select count(*) from cqproduct")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from cqproduct where FXinghao = '必录项'")), 0);
    }

    void batchPricesMarkBadCellsRed()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        fx::product({1, 1, QStringLiteral("甲"), QStringLiteral("YJV"), QStringLiteral("3*4")});
        fx::product({2, 1, QStringLiteral("乙"), QStringLiteral("BV"), QStringLiteral("2.5")});
        // Every price starts at 9, so a price that was left alone can be told from one that was
        // written.
        sql::exec(QStringLiteral("update cqproduct set FFactoryPrice = 9, FSalePrice2 = 9"));
        QTemporaryDir dir;
        QStringList good(sheetimport::PriceTitles().size()), bad(sheetimport::PriceTitles().size());
        // The model is typed in lower case and must still find the stored YJV.
        good[0] = QStringLiteral("yjv");
        good[1] = QStringLiteral("3*4");
        good[7] = QStringLiteral("16.8");
        bad[0] = QStringLiteral("BV");
        bad[1] = QStringLiteral("2.5");
        // Not a number, in the third price sheet column, so the mark is expected in grid column 3
        // of row 2. The other price in this row is a proper one, which shows what happens to the
        // rest of a bad row.
        bad[2] = QStringLiteral("十元");
        bad[7] = QStringLiteral("1");
        const QString path = workbook(dir, QStringLiteral("价格.xlsx"), sheetimport::PriceTitles(), {good, bad});
        TfrmProduct frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QVERIFY(frm.nbatchprice->isEnabled());
        MsgBoxRecorder rec;
        auto ran = kit::whenModal<TfrmBatchProductPrice>([path](TfrmBatchProductPrice* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("批量更新物料价格"));
            // This window has neither the class label nor the button for deleting columns, so both
            // pointers are null here. Code shared by the import windows has to test them before
            // use.
            QVERIFY(!d->pMODEL);
            QVERIFY(!d->sbdeletecol);
            QCOMPARE(d->btnImportToDataBase->text(), QStringLiteral("批量更新"));
            // The template for prices consists of its titles only, with no hint row below them.
            QCOMPARE(d->exportgrid->rowCount(), 1);
            load(d, path);
            QTest::mouseClick(d->btnImportToDataBase, Qt::LeftButton);
            // The colours are read here, inside the callback, while the dialog and its grid still
            // exist.
            QCOMPARE(d->advgrid->cellColor(3, 2), QColor(Qt::red));
            QVERIFY(d->advgrid->cellColor(3, 1) != QColor(Qt::red));
            d->reject();
        });
        frm.nbatchprice->trigger();
        QVERIFY(*ran);
        // Unlike the two imports, a bad row does not hold back the others: one product is updated,
        // and the bad cell is reported in the same message.
        QCOMPARE(rec.texts(),
                 QStringList{QStringLiteral("成功更新了【1】个物料的价格！更新过程有问题的以红色标注，请检查！\n"
                                            "第3行【出厂价】：不是数字")});
        QCOMPARE(FieldText(sql::scalar(QStringLiteral("select FSalePrice2 from cqproduct where FModelID = 1"))),
                 QStringLiteral("16.8"));
        // The sheet gave 1 for this price, but its row also holds the cell that is no number, so
        // nothing of the row is written.
        QCOMPARE(FieldText(sql::scalar(QStringLiteral("select FSalePrice2 from cqproduct where FModelID = 2"))),
                 QStringLiteral("9"));
        // The price cell for this column was blank in the good row. Blank means leave the price
        // alone, not set it to zero.
        QCOMPARE(FieldText(sql::scalar(QStringLiteral("select FFactoryPrice from cqproduct where FModelID = 1"))),
                 QStringLiteral("9"));
        QCOMPARE(fx::logRows().last(), QStringLiteral("物料库|批量更新物料价格|"));
    }

    // Names a clerk cannot see: a formula the sheet kept no value of, a
    // no-break space, an ideographic space. Each is marked red and named
    // as empty, not as a customer that exists; typed in, the sheet imports.
    void namesThatReadEmptyAreMarkedAsEmpty()
    {
        TestDb db;
        kit::addClass(QStringLiteral("picuslink"), 1, QStringLiteral("华南"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("客户.xlsx"));
        QByteArray cells = "<row r=\"1\">";
        const QStringList titles = sheetimport::CustomerTitles();
        for (int c = 0; c < titles.size(); ++c)
            cells += inlineCell(c + 1, 1, titles[c]);
        cells += "</row>";
        // The empty string only keeps the place of the formula row; the loop writes a formula cell
        // there instead of this text.
        const QStringList names{QStringLiteral("甲"), QString(), QStringLiteral("\u00a0"), QStringLiteral("\u3000")};
        for (int r = 0; r < names.size(); ++r) {
            // The titles take row 1, so the name at position 1 belongs on row 3, which is why the
            // formula's cell is B3.
            const int sheetRow = r + 2;
            cells += "<row r=\"" + QByteArray::number(sheetRow) + "\">";
            // The second name is a formula without a kept value.
            cells += r == 1 ? QByteArray("<c r=\"B3\" t=\"str\"><f>CONCAT(\"\",\"\")</f></c>")
                            : inlineCell(1, sheetRow, names[r]);
            // Each row gets an accepted type, so that the name alone can stop the import.
            cells += inlineCell(7, sheetRow, QStringLiteral("客户")) + "</row>";
        }
        writeSheet(path, cells);
        Window<TfrmImportCustomer> win(QStringLiteral("1"), QStringLiteral("华南"));
        QCOMPARE(win.w.Label3->text(),
                 QStringLiteral("错误: 1、如果某行显示蓝色: 该商户已经存在。2、如果某行显示红色: 该商户名称为空。"));
        load(&win.w, path);
        // All four rows are taken in, though three of them look as if they had no name: the type
        // cell alone makes a row count as data.
        QCOMPARE(win.w.advgrid->lastDataRow(), 4);
        const int before = count(QStringLiteral("select count(*) from picuslink"));
        MsgBoxRecorder rec;
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        // Rows with the same fault share one line of the message, their workbook numbers listed
        // together: grid rows 2, 3 and 4 become 3, 4 and 5.
        QCOMPARE(rec.texts(),
                 QStringList{QStringLiteral("商户名称不能为空，请检查！\n第3、4、5行：商户名称为空（红色标注）")});
        QCOMPARE(rec.shown.back().kind, MsgBox::Kind::Error);
        QCOMPARE(win.w.advgrid->cellColor(1, 1), QColor(Qt::white));
        for (int r = 2; r <= 4; ++r)
            QCOMPARE(win.w.advgrid->cellColor(1, r), QColor(Qt::red));
        QCOMPARE(count(QStringLiteral("select count(*) from picuslink")), before);
        // The names typed into the grid, the sheet goes in and the marks go.
        for (int r = 2; r <= 4; ++r)
            win.w.advgrid->setCells(1, r, QStringLiteral("客户%1").arg(r));
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("在商户分类【华南】下成功导入了【4】个商户。"));
        // The colours are set afresh by each attempt, so the red from the first one is gone after
        // the second.
        QCOMPARE(win.w.advgrid->cellColor(1, 3), QColor(Qt::white));
        QCOMPARE(count(QStringLiteral("select count(*) from picuslink")), before + 4);
    }

    // Prices no one meant (negative, 1e300) are marked on their cells and
    // named; nothing is stored until they are put right.
    void productFiguresOutOfRangeAreMarked()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        QTemporaryDir dir;
        QVector<QStringList> rows;
        // One good price and two bad ones, each bad in its own way, so the message must name both
        // reasons.
        for (const auto& [spec, price] : {std::pair{QStringLiteral("2*1"), QStringLiteral("12.5")},
                                          std::pair{QStringLiteral("2*1.5"), QStringLiteral("1e300")},
                                          std::pair{QStringLiteral("2*2.5"), QStringLiteral("-8")}}) {
            QStringList r(sheetimport::ProductTitles().size());
            r[3] = QStringLiteral("RVV");
            r[4] = spec;
            r[11] = price; // 销售价1
            rows << r;
        }
        const QString path = workbook(dir, QStringLiteral("产品.xlsx"), sheetimport::ProductTitles(), rows);
        Window<TfrmImportProduct> win(QStringLiteral("1"), QStringLiteral("电缆"));
        load(&win.w, path);
        MsgBoxRecorder rec;
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        // 1e300 is read as a number and refused for its size, with far more than 12 digits before
        // the point. The first product is on row 2, so the bad ones are on rows 3 and 4.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("价格、单重等数字有误，请检查！\n"
                                                         "第3行【销售价1】：数字太大（整数部分超过12位）\n"
                                                         "第4行【销售价1】：不能是负数")});
        QCOMPARE(rec.shown.back().kind, MsgBox::Kind::Error);
        QCOMPARE(win.w.advgrid->cellColor(12, 1), QColor(Qt::white));
        QCOMPARE(win.w.advgrid->cellColor(12, 2), QColor(Qt::red));
        QCOMPARE(win.w.advgrid->cellColor(12, 3), QColor(Qt::red));
        // The row with the price 12.5 waits too: nothing is stored while any figure is out of
        // range.
        QCOMPARE(count(QStringLiteral("select count(*) from cqproduct")), 0);
        win.w.advgrid->setCells(12, 2, QStringLiteral("13"));
        win.w.advgrid->setCells(12, 3, QStringLiteral("8"));
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("在产品分类【电缆】下成功导入了【3】个规格。"));
        QCOMPARE(win.w.advgrid->cellColor(12, 2), QColor(Qt::white));
        // The corrected cells and the untouched one add up: 12.5 + 13 + 8 = 33.5.
        QCOMPARE(FieldText(sql::scalar(QStringLiteral("select sum(FSalePrice1) from cqproduct"))),
                 QStringLiteral("33.5"));
    }

    // The rows of a product sheet are named as the workbook numbers them (the
    // titles on row 1), in the grid's row numbers and in the messages, also
    // after a row was deleted; the rows said to be "蓝色标注" show blue.
    void productRowsAreNamedAndPaintedAsTheMessageSays()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        fx::product({7, 1, QStringLiteral("旧"), QStringLiteral("BV"), QStringLiteral("1.5"), {}, {}, 0, 1});
        QTemporaryDir dir;
        QVector<QStringList> rows;
        // These become workbook rows 2 to 6. The first repeats the stored product, and the last
        // two differ only in the case of the model, which counts as the same product.
        for (const auto& [model, spec] :
             {std::pair{QStringLiteral("BV"), QStringLiteral("1.5")}, std::pair{QStringLiteral("RVV"), QStringLiteral("2*1")},
              std::pair{QStringLiteral("RVV"), QStringLiteral("2*1.5")}, std::pair{QStringLiteral("YJV"), QStringLiteral("3*4")},
              std::pair{QStringLiteral("yjv"), QStringLiteral("3*4")}}) {
            QStringList r(sheetimport::ProductTitles().size());
            // Fills the code column as well, as it is one of the cells whose colour is checked.
            r[0] = model + spec;
            r[3] = model;
            r[4] = spec;
            rows << r;
        }
        const QString path = workbook(dir, QStringLiteral("产品.xlsx"), sheetimport::ProductTitles(), rows);
        Window<TfrmImportProduct> win(QStringLiteral("1"), QStringLiteral("电缆"));
        load(&win.w, path);
        StringGrid* g = win.w.advgrid;
        const auto shownNumbers = [g] {
            QStringList out;
            // The grid counts its title row as row 0, while the view's model starts with the first
            // data row, so grid row r is header section r - 1.
            for (int r = 1; r <= g->lastDataRow(); ++r)
                out << g->view()->model()->headerData(r - 1, Qt::Vertical).toString();
            return out;
        };
        QCOMPARE(shownNumbers(), (QStringList{"2", "3", "4", "5", "6"}));
        // The workbook's row 4 deleted: the others keep their numbers.
        kit::clickCell(g, 2, 3);
        QTest::mouseClick(win.w.sbdeleterow, Qt::LeftButton);
        QCOMPARE(shownNumbers(), (QStringList{"2", "3", "5", "6"}));
        MsgBoxRecorder rec;
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        // Two kinds of repeat are told apart: row 2 matches a product in the database, and rows 5
        // and 6 match each other. The numbers are those of the workbook, with the gap left by the
        // deleted row 4.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("产品名称+规格有重复，请检查！\n"
                                                         "第2行：该产品已经存在（蓝色标注）\n"
                                                         "第5、6行：型号+规格在表格中重复（蓝色标注）")});
        // Blue in sight: the code, the model and the last column of each such row.
        const int last = g->colCount() - 1;
        // With workbook row 4 gone, grid rows 1, 3 and 4 are the workbook's rows 2, 5 and 6. Grid
        // row 2 holds the good product and must stay white.
        for (int r : {1, 3, 4}) {
            for (int c : {1, 4, last})
                QCOMPARE(g->cellColor(c, r), QColor(Qt::blue));
        }
        for (int c : {1, 4, last})
            QCOMPARE(g->cellColor(c, 2), QColor(Qt::white));
        // Only the seeded product is there: the good row was not stored beside the bad ones.
        QCOMPARE(count(QStringLiteral("select count(*) from cqproduct")), 1);
        // Put right (the stored one and the repeat deleted), the marks go.
        kit::clickCell(g, 2, 4);
        // The lower row goes first; deleting row 1 before it would move the repeat up to row 3 and
        // the click would miss it.
        QTest::mouseClick(win.w.sbdeleterow, Qt::LeftButton);
        kit::clickCell(g, 2, 1);
        QTest::mouseClick(win.w.sbdeleterow, Qt::LeftButton);
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        // What remains is RVV 2*1 and one YJV 3*4, which is no repeat any more once its twin is
        // gone.
        QCOMPARE(rec.lastText(), QStringLiteral("在产品分类【电缆】下成功导入了【2】个规格。"));
        for (int r : {1, 2})
            QCOMPARE(g->cellColor(1, r), QColor(Qt::white));
    }

    void aLongSheetShowsProgress()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电缆"), 1);
        QTemporaryDir dir;
        QVector<QStringList> rows;
        for (int i = 0; i < 600; ++i) {
            QStringList r(sheetimport::ProductTitles().size());
            r[3] = QStringLiteral("RV");
            // The running number makes each spec different, so none of the 600 rows is refused as
            // a repeat.
            r[4] = QString::number(i);
            rows << r;
        }
        const QString path = workbook(dir, QStringLiteral("产品.xlsx"), sheetimport::ProductTitles(), rows);
        Window<TfrmImportProduct> win(QStringLiteral("1"), QStringLiteral("电缆"));
        load(&win.w, path);
        QCOMPARE(win.w.advgrid->lastDataRow(), 600);
        int seenMax = 0;
        // Only values that arrive while the bar is visible count. A bar that ran its course while
        // hidden would leave the maximum at 0.
        QObject::connect(win.w.PB, &QProgressBar::valueChanged, [&seenMax, &win](int v) {
            if (win.w.PB->isVisible())
                seenMax = std::max(seenMax, v);
        });
        MsgBoxRecorder rec;
        QTest::mouseClick(win.w.btnImportToDataBase, Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("在产品分类【电缆】下成功导入了【600】个规格。"));
        // The bar counts rows, so it has to reach 600 before it is hidden, not stop at the last
        // full step.
        QCOMPARE(seenMax, 600);
        // isHidden asks about the bar's own state, so it would not be satisfied merely by a parent
        // window that is out of sight.
        QVERIFY(win.w.PB->isHidden());
        QCOMPARE(count(QStringLiteral("select count(*) from cqproduct")), 600);
    }
};

// Widgets need a QApplication, which this macro creates. The .moc include after it is needed
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestImportWindows)
#include "tst_db_importwindows.moc"
