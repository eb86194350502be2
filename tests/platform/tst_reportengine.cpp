// The report engine rendered to PDF and read back with pdftotext/pdfinfo:
// pagination, totals, parameters, Chinese text, templates saved and loaded,
// foreign files, paper sizes.

#include "ReportTestKit.h"

#include "reportengine/NumberPattern.h"
#include "reportengine/Report.h"
#include "reportengine/ReportFonts.h"

#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

// Feeds a bill template and generated rows to a Report, exports it to PDF and reads the file back
// as text, page size, fonts, images and word positions. A test loads or builds a template, gives
// it rows, sets parameters, printer settings or pictures, and only then exports. The tests share
// one temporary folder; those that need a Report make their own. Some need no PDF: parameter
// lookup, refusal of foreign files, number patterns and font names. Qt Test runs a slot that has a
// _data twin once per row of its table.
class TestReportEngine : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and removes its files with it. The rows of one table reuse
    // a file name, such as pages.pdf, so an export has to replace the file left by the row before.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The bill fixture fed n rows.
    static void loadBill(Report& r, int rows)
    {
        r.LoadFromFile(fixture(QStringLiteral("bill.grf")));
        r.setDetailRows(billFields(), billRows(rows));
    }

private slots:
    // Qt Test pairs a slot with its _data twin by name alone, and QFETCH finds a column by name
    // and type: rename both slots together, and keep the variables named as the columns.
    void pagination_data();
    void pagination();
    void theLastPageKeepsALineWithItsFooter_data();
    void theLastPageKeepsALineWithItsFooter();
    void totalIsTheSumWithItsPattern();
    void parametersShowTheirValues();
    void parameterIndex_data();
    void parameterIndex();
    void chineseTextWithEmbeddedCjkFont();
    void textLayerHoldsTheRealCharacters();
    void logoByPageHeaderPosition();
    void constantFields();
    void saveThenLoadRendersTheSame();
    void foreignFilesAreRefused_data();
    void foreignFilesAreRefused();
    void paperSize_data();
    void paperSize();
    void printerChangeKeepsPaper();
    void templateWithoutDetailGrid();
    void figuresWiderThanTheirBoxPrintWhole();
    void numberPatterns_data();
    void numberPatterns();
    void windowsFontNames_data();
    void windowsFontNames();
};

// A4 with 10 mm margins; page header 30, report header 12, captions 8,
// rows 7, page footer 10 (rows end at 277 mm), totals 7, report footer 20.
// First page rows from 60 mm: 31 rows; later pages from 48 mm: 32 rows.
void TestReportEngine::pagination_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("no rows: captions, zero totals, footer") << 0 << 1;
    // Rows end at 60 + 27*7 = 249 mm, the totals at 256 and the report footer at 276, one
    // millimetre inside the limit of 277.
    QTest::newRow("27 rows: totals and footer still fit") << 27 << 1;
    // Rows end at 263 mm and the totals would still fit, ending at 270, but the 20 mm report
    // footer would reach 290.
    QTest::newRow("29 rows: the report footer moves on") << 29 << 2;
    // 60 + 31*7 = 277 mm exactly: the rows fit to the last millimetre and nothing is left for the
    // 7 mm totals.
    QTest::newRow("31 rows fill page 1, totals move on") << 31 << 2;
    QTest::newRow("32 rows") << 32 << 2;
    // A later page has 277 - 48 = 229 mm for rows, which holds 32 of them (224 mm) and not 33 (231
    // mm).
    QTest::newRow("100 rows: 31 + 32 + 32 + 5") << 100 << 4;
}

// Goes through the PDF page by page to check what repeats (company name, captions, page number)
// and adds up the rows on the way, then checks what must occur once in the whole file.
void TestReportEngine::pagination()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    Report r;
    loadBill(r, rows);
    r.ParameterByName(QStringLiteral("公司名称"))->setText(QStringLiteral("禾岚线缆有限公司"));
    const QString pdf = path(QStringLiteral("pages.pdf"));
    // The count the engine returns and the count read from the file are checked separately, so an
    // engine that miscounts its own pages is caught.
    QCOMPARE(r.ExportPdf(pdf), pages);
    QCOMPARE(pdfPages(pdf), pages);

    int shownRows = 0;
    for (int page = 1; page <= pages; ++page) {
        const QString text = squeezed(pdfText(pdf, page));
        QVERIFY2(text.contains(QStringLiteral("禾岚线缆有限公司")), qPrintable(text));
        // Column captions head every page with rows or the totals; a page
        // that holds only the report footer has none.
        if (text.contains(QStringLiteral("铜芯电缆")) || text.contains(QStringLiteral("合计"))) {
            for (const char* caption : {"品名规格", "数量", "单价", "金额"})
                QVERIFY2(text.contains(QString::fromUtf8(caption)), caption);
        } else {
            QVERIFY(!text.contains(QStringLiteral("品名规格")));
        }
        QVERIFY2(text.contains(QStringLiteral("第%1页 共%2页").arg(page).arg(pages)), qPrintable(text));
        // The item name stands for one row, so the sum goes wrong when a page break drops a row or
        // prints it twice.
        shownRows += int(text.count(QStringLiteral("铜芯电缆")));
    }
    QCOMPARE(shownRows, rows);
    if (rows > 0) {
        // The space after the number ends the match: without it "YJV-3*1" would also be found in
        // "YJV-3*10" and "YJV-3*100".
        QVERIFY(pdfText(pdf).contains(QStringLiteral("铜芯电缆 YJV-3*%1 ").arg(rows)));
        QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("铜芯电缆 YJV-3*1 ")));
    }
    // One totals row; the report footer on the last page only.
    QCOMPARE(int(pdfText(pdf).count(QStringLiteral("合计"))), 1);
    QVERIFY(pdfText(pdf, pages).contains(QStringLiteral("本次收款")));
    // With a single page, page 1 is also the last and must hold the footer, so its absence is
    // checked only from two pages up.
    if (pages > 1)
        QVERIFY(!pdfText(pdf, 1).contains(QStringLiteral("本次收款")));
}

void TestReportEngine::theLastPageKeepsALineWithItsFooter_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // Rows end at 256 mm and the totals at 263; the footer would reach 283, six past the limit.
    // One row fewer still fits on a single page.
    QTest::newRow("28 rows: the footer no longer fits") << 28 << 2;
    QTest::newRow("29 rows") << 29 << 2;
    QTest::newRow("31 rows fill page 1") << 31 << 2;
    QTest::newRow("32 rows") << 32 << 2;
    // 31 + 32 = 63 rows fill both pages, so row 63 has to leave page 2 for page 3, where the
    // totals and the footer follow it.
    QTest::newRow("63 rows fill two pages") << 63 << 3;
}

// Totals and report footer never stand alone on the last sheet: when the
// last lines fill a page, the last line moves on with them.
void TestReportEngine::theLastPageKeepsALineWithItsFooter()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    Report r;
    loadBill(r, rows);
    const QString pdf = path(QStringLiteral("tail.pdf"));
    QCOMPARE(r.ExportPdf(pdf), pages);
    const QString last = pdfText(pdf, pages);
    // A row carries its number in the item name, so finding the highest number here proves that a
    // line stands with the totals and the footer.
    QVERIFY2(last.contains(QStringLiteral("铜芯电缆 YJV-3*%1 ").arg(rows)), qPrintable(last));
    QVERIFY(last.contains(QStringLiteral("合计")));
    QVERIFY(last.contains(QStringLiteral("本次收款")));
    // Moving a line to the next page must neither drop it nor leave a copy behind, so the rows are
    // counted again over all pages.
    int shown = 0;
    for (int page = 1; page <= pages; ++page)
        shown += int(squeezed(pdfText(pdf, page)).count(QStringLiteral("铜芯电缆")));
    QCOMPARE(shown, rows);
}

// Adds up two columns of the same rows by hand and looks for both sums in the line that holds 合计.
// The expected texts are made with Qt's own number formatting, not with formatNumber, so an error
// there cannot hide itself.
void TestReportEngine::totalIsTheSumWithItsPattern()
{
    Report r;
    loadBill(r, 100);
    const QString pdf = path(QStringLiteral("total.pdf"));
    QCOMPARE(r.ExportPdf(pdf), 4);

    double qty = 0;
    double amount = 0;
    for (const QVariantList& row : billRows(100)) {
        // The indexes follow the field order of the fixture: a field inserted ahead of these two
        // would shift both sums.
        qty += row[2].toDouble();
        amount += row[4].toDouble();
    }
    const QString qtyText = QString::number(qty, 'f', 0);                          // "#0"
    const QString amountText = QLocale(QLocale::English).toString(amount, 'f', 2); // "#,##0.00"
    // The fixed figure pins the fixture: without it, rows whose amounts all became zero would
    // still agree with a total of zero.
    QCOMPARE(amountText, QStringLiteral("5,051,262.50"));

    QString totalLine;
    for (const QString& line : squeezed(pdfText(pdf, 4)).split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("合计")))
            totalLine = line;
    // The spaces on both sides keep the quantity from matching inside a longer figure; the amount
    // is held to the end of the line instead.
    QVERIFY2(totalLine.contains(QStringLiteral(" %1 ").arg(qtyText)), qPrintable(totalLine));
    QVERIFY2(totalLine.trimmed().endsWith(amountText), qPrintable(totalLine));
    QVERIFY(!pdfText(pdf, 3).contains(QStringLiteral("合计")));
}

void TestReportEngine::parametersShowTheirValues()
{
    Report r;
    loadBill(r, 3);
    r.ParameterByName(QStringLiteral("公司名称"))->setText(QStringLiteral("禾岚线缆有限公司"));
    // Numbers go through the template's pattern: 12345.678 rounds to 12,345.68, and -50 gets its
    // two decimals.
    r.ParameterByName(QStringLiteral("本单总金额"))->setNumber(12345.678);
    r.ParameterByName(QStringLiteral("客户应收额"))->setNumber(-50);
    // Text that reads as a number, grouping comma included, goes through the pattern as well:
    // "1,234.5" comes out as 1,234.50.
    r.ParameterByName(QStringLiteral("不含本单客户应收额"))->setText(QStringLiteral("1,234.5"));
    // "上单总金额" and "本次收款" are left as the template gives them.
    const QString pdf = path(QStringLiteral("params.pdf"));
    r.ExportPdf(pdf);
    const QString text = squeezed(pdfText(pdf));
    QVERIFY2(text.contains(QStringLiteral("禾岚线缆有限公司")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("模板自带公司")));
    QVERIFY(text.contains(QStringLiteral("本单： 12,345.68")));
    QVERIFY(text.contains(QStringLiteral("应收： -50.00")));
    QVERIFY(text.contains(QStringLiteral("不含本单： 1,234.50")));
    QVERIFY(text.contains(QStringLiteral("上单： 0.00")));
    QVERIFY(text.contains(QStringLiteral("本次收款： 88.80")));

    // A fresh load brings the template's own values back.
    Report again;
    // Values set on the first report belong to that object alone; a second one loaded from the
    // same template must show none of them.
    loadBill(again, 3);
    again.ExportPdf(pdf);
    QVERIFY(pdfText(pdf).contains(QStringLiteral("模板自带公司")));
}

void TestReportEngine::parameterIndex_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << QStringLiteral("公司名称") << 1;
    QTest::newRow("a number parameter") << QStringLiteral("本单总金额") << 3;
    QTest::newRow("last") << QStringLiteral("本次收款") << 7;
    // Indexes count from 1, which leaves 0 to mean that no parameter has this name.
    QTest::newRow("not defined") << QStringLiteral("万位") << 0;
    QTest::newRow("empty name") << QString() << 0;
}

void TestReportEngine::parameterIndex()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    Report r;
    loadBill(r, 0);
    QCOMPARE(r.Parameters().IndexByName(name), index);
    // Both lookups must agree: a name with index 0 gives a null pointer, so a caller unsure of a
    // name has to check the pointer first.
    QCOMPARE(r.ParameterByName(name) != nullptr, index > 0);
    if (index > 0)
        QCOMPARE(r.Parameters().item(index).name, name);
}

void TestReportEngine::chineseTextWithEmbeddedCjkFont()
{
    Report r;
    loadBill(r, 2);
    r.ParameterByName(QStringLiteral("大写金额"))->setText(QStringLiteral("壹仟零壹元整"));
    const QString pdf = path(QStringLiteral("cjk.pdf"));
    r.ExportPdf(pdf);
    const QString text = squeezed(pdfText(pdf));
    for (const char* s : {"大写：壹仟零壹元整", "品名规格", "铜芯电缆 YJV-3*2", "华南电器行", "单号：XS-2024-0001"})
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);

    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    const QStringList cjk =
        fonts.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("WenQuanYi|UMing")));
    // This check comes before the loop because a loop over an empty list would pass without having
    // looked at a single font.
    QVERIFY2(!cjk.isEmpty(), qPrintable(fonts));
    for (const QString& line : cjk) {
        // name, type..., "emb" column says yes
        QVERIFY2(line.contains(QRegularExpression(QStringLiteral("\\byes\\b"))), qPrintable(line));
    }
}

void TestReportEngine::logoByPageHeaderPosition()
{
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString logoFile = path(QStringLiteral("COMLOGO.gif"));
    QVERIFY(logo.save(logoFile, "PNG")); // the picture reader goes by content, not name
    const QString notAPicture = path(QStringLiteral("broken.gif"));
    {
        // The braces close the file, and so flush its bytes, before the picture reader opens it.
        QFile f(notAPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("GIF89a but not really");
    }

    Report r;
    loadBill(r, 40);
    int found = 0;
    for (int i = 1; i <= r.PageHeader().count(); ++i) {
        Control& c = r.PageHeader().item(i);
        // The name is compared in upper case, so the template may spell it in any case.
        if (c.name.toUpper() != QLatin1String("LOGOIMAGE"))
            continue;
        ++found;
        // A refused file must return false and leave the box empty, and the failed attempt must
        // not keep the good picture from loading afterwards.
        QVERIFY(!c.loadPictureFromFile(notAPicture));
        QVERIFY(c.picture.isEmpty());
        QVERIFY(c.loadPictureFromFile(logoFile));
    }
    QCOMPARE(found, 1);
    // Other controls are no picture boxes.
    QVERIFY(!r.PageHeader().item(2).loadPictureFromFile(logoFile));

    const QString pdf = path(QStringLiteral("logo.pdf"));
    // 40 rows take two pages, 31 + 9, so a logo drawn on the first page only would be noticed.
    QCOMPARE(r.ExportPdf(pdf), 2);
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // pdfimages -list opens with a line of column names and a line of dashes; mid(2) drops both,
    // which leaves one line per image.
    QStringList lines = images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QCOMPARE(lines.size(), 2); // the logo on each page
}

void TestReportEngine::constantFields()
{
    Report r;
    loadBill(r, 2);
    // A constant wins over the value the rows give for the same field: the number printed after 单号
    // is the constant, not XS-2024-0001.
    r.setConstantFields(
        {{QStringLiteral("空白内容"), QString()}, {QStringLiteral("单据编号"), QStringLiteral("常量单号")}});
    const QString pdf = path(QStringLiteral("const.pdf"));
    r.ExportPdf(pdf);
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("单号：常量单号")));
    QVERIFY(!text.contains(QStringLiteral("XS-2024-0001")));
}

void TestReportEngine::saveThenLoadRendersTheSame()
{
    Report r;
    loadBill(r, 70);
    // Paper, orientation and picture are changed before saving, so a file that dropped them could
    // not compare equal by still holding the fixture's values.
    r.Printer().setPaperSize(QSizeF(241, 93));
    r.Printer().setOrientation(Orientation::Landscape);
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString logoFile = path(QStringLiteral("logo.png"));
    QVERIFY(logo.save(logoFile));
    QVERIFY(r.PageHeader().item(1).loadPictureFromFile(logoFile));

    const QString saved = path(QStringLiteral("saved.grf"));
    r.SaveToFile(saved);
    Report back;
    back.LoadFromFile(saved);
    QVERIFY(back.templ() == r.templ());
    // The rows are fed to each report separately; the page comparison needs the same 70 in both.
    back.setDetailRows(billFields(), billRows(70));

    const QString a = path(QStringLiteral("a.pdf"));
    const QString b = path(QStringLiteral("b.pdf"));
    const int pages = r.ExportPdf(a);
    // More than one page is needed, or the loop would compare nothing that happens at a page
    // break.
    QVERIFY(pages > 1);
    QCOMPARE(back.ExportPdf(b), pages);
    QCOMPARE(pdfPageSize(b), pdfPageSize(a));
    for (int page = 1; page <= pages; ++page)
        QCOMPARE(pdfText(b, page), pdfText(a, page));

    // Saved twice, the file holds the second state.
    r.ParameterByName(QStringLiteral("公司名称"))->setText(QStringLiteral("第二次保存"));
    r.SaveToFile(saved);
    back.LoadFromFile(saved);
    QCOMPARE(back.ParameterByName(QStringLiteral("公司名称"))->value.toString(), QStringLiteral("第二次保存"));
}

void TestReportEngine::foreignFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QString foreign = QStringLiteral("文件【t.grf】不是本系统的打印模板，无法打开。");
    QByteArray random;
    // A formula instead of real chance makes a failure repeatable. The bytes start with 13 and
    // 252, and as 7919 is odd, each block of 256 holds every byte value once.
    for (int i = 0; i < 4096; ++i)
        random.append(char((i * 7919 + 13) % 256));
    QTest::newRow("random bytes") << random << foreign;
    QTest::newRow("empty file") << QByteArray() << foreign;
    // The length is given because the constructor would otherwise stop at the first zero byte,
    // here the very first, and make an empty array. The 18 bytes are 8 binary ones, 9 of text and
    // the literal's closing zero.
    QTest::newRow("binary with zero bytes") << QByteArray("\x00\x01\x02\x03\xff\xfe\x00\x00{\"format\"", 18) << foreign;
    QTest::newRow("ini-like text") << QByteArray("[Page]\nPaper=A4\nTitle=送货单\n") << foreign;
    QTest::newRow("xml") << QByteArray("<?xml version=\"1.0\"?><report/>") << foreign;
    QTest::newRow("json of another program") << QByteArray("{\"format\":\"other\",\"version\":1}") << foreign;
    QTest::newRow("json array") << QByteArray("[1,2,3]") << foreign;
    // Text that breaks off is not valid JSON, so even our own format name in it does not earn a
    // more exact message.
    QTest::newRow("ours cut short") << QByteArray("{\"format\":\"merlo-report\",\"version\":1,\"page\":") << foreign;
    QTest::newRow("ours without version") << QByteArray("{\"format\":\"merlo-report\"}") << foreign;
    QTest::newRow("a newer version")
        << QByteArray("{\"format\":\"merlo-report\",\"version\":7}")
        << QStringLiteral("打印模板【t.grf】是较新版本的程序保存的（格式版本 7），本程序只能读取版本 1，请升级程序。");
    QTest::newRow("a version beyond any number")
        << QByteArray("{\"format\":\"merlo-report\",\"version\":1e300}")
        << QStringLiteral(
               "打印模板【t.grf】是较新版本的程序保存的（格式版本 1e+300），本程序只能读取版本 1，请升级程序。");
    // 4294967296 is 2 to the power of 32. Cut to 32 bits it would become 0, so the message also
    // shows that the number was kept whole.
    QTest::newRow("a version beyond int")
        << QByteArray("{\"format\":\"merlo-report\",\"version\":4294967296}")
        << QStringLiteral(
               "打印模板【t.grf】是较新版本的程序保存的（格式版本 4294967296），本程序只能读取版本 1，请升级程序。");
    // Cut to an int, 1.5 would become 1 and pass as the version this program reads.
    QTest::newRow("a version between two")
        << QByteArray("{\"format\":\"merlo-report\",\"version\":1.5}")
        << QStringLiteral(
               "打印模板【t.grf】是较新版本的程序保存的（格式版本 1.5），本程序只能读取版本 1，请升级程序。");
    // Format and version are right here, so the message names the key with the bad value instead
    // of calling the file foreign.
    QTest::newRow("a value of the wrong kind")
        << QByteArray("{\"format\":\"merlo-report\",\"version\":1,\"pageHeader\":{\"height\":\"tall\"}}")
        << QStringLiteral("打印模板【t.grf】内容有误（height），无法打开。");
    QTest::newRow("an unknown control") << QByteArray(
        "{\"format\":\"merlo-report\",\"version\":1,\"pageHeader\":{\"controls\":[{\"type\":\"chart\"}]}}")
                                        << QStringLiteral("打印模板【t.grf】内容有误（type: chart），无法打开。");
}

// Loads a good bill first, so that a refused load has something it could damage. The file must be
// named t.grf because the expected messages quote that name.
void TestReportEngine::foreignFilesAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString file = path(QStringLiteral("t.grf"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    Report r;
    loadBill(r, 1);
    const ReportTemplate before = r.templ();
    try {
        r.LoadFromFile(file);
        QFAIL("a foreign file was loaded");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), message);
    }
    QVERIFY(r.templ() == before); // the report keeps what it held

    try {
        // No test writes this name into the shared folder, so reading itself fails, and the
        // message must differ from the one for a foreign file.
        r.LoadFromFile(path(QStringLiteral("missing.grf")));
        QFAIL("a missing file was loaded");
    } catch (const ReportError& e) {
        QVERIFY(e.message().startsWith(QStringLiteral("无法读取打印模板文件【")));
    }
}

void TestReportEngine::paperSize_data()
{
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("page"); // mm, width x height as printed
    // Orientation decides which side lies across, whatever order the two are given in: landscape
    // puts the longer one there, so 241 x 93 stays as it is and 210 x 297 becomes 297 x 210.
    QTest::newRow("continuous form 241 x 93 landscape") << QSizeF(241, 93) << true << QSizeF(241, 93);
    QTest::newRow("241 x 93 portrait") << QSizeF(241, 93) << false << QSizeF(93, 241);
    QTest::newRow("210 x 140 landscape") << QSizeF(210, 140) << true << QSizeF(210, 140);
    QTest::newRow("A4 portrait") << QSizeF(210, 297) << false << QSizeF(210, 297);
    QTest::newRow("A4 landscape") << QSizeF(210, 297) << true << QSizeF(297, 210);
}

void TestReportEngine::paperSize()
{
    QFETCH(QSizeF, paper);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, page);
    Report r;
    loadBill(r, 20);
    r.Printer().setPaperSize(paper);
    r.Printer().setOrientation(landscape ? Orientation::Landscape : Orientation::Portrait);
    const QString pdf = path(QStringLiteral("paper.pdf"));
    const int pages = r.ExportPdf(pdf);
    QVERIFY(pages >= 1);
    const QSizeF pts = pdfPageSize(pdf);
    // The PDF gives its size in points: 241 mm is 241 / 25.4 * 72, about 683.1. One point of
    // tolerance, some 0.35 mm, leaves room for rounding.
    QVERIFY2(qAbs(pts.width() - mmToPt(page.width())) < 1, qPrintable(QString::number(pts.width())));
    QVERIFY2(qAbs(pts.height() - mmToPt(page.height())) < 1, qPrintable(QString::number(pts.height())));
    // Every line still prints, however small the page.
    QCOMPARE(int(pdfText(pdf).count(QStringLiteral("铜芯电缆"))), 20);
}

void TestReportEngine::printerChangeKeepsPaper()
{
    Report r;
    loadBill(r, 1);
    QCOMPARE(r.Printer().printerName(), QString()); // the template names none
    r.Printer().setPaperSize(QSizeF(241, 93));
    r.Printer().setOrientation(Orientation::Landscape);

    // The callers' way: read the two settings, change the printer, write them back.
    const QSizeF size = r.Printer().paperSize();
    const Orientation orientation = r.Printer().orientation();
    // Spaces around the name are dropped, and the change must leave paper and orientation alone
    // even before the caller writes them back.
    r.Printer().setPrinterName(QStringLiteral(" 仓库针式打印机 "));
    QCOMPARE(r.Printer().printerName(), QStringLiteral("仓库针式打印机"));
    QCOMPARE(r.Printer().paperSize(), QSizeF(241, 93));
    QCOMPARE(r.Printer().orientation(), Orientation::Landscape);
    r.Printer().setPaperSize(size);
    r.Printer().setOrientation(orientation);

    // An empty name leaves the printer as it was.
    r.Printer().setPrinterName(QStringLiteral("  "));
    QCOMPARE(r.Printer().printerName(), QStringLiteral("仓库针式打印机"));

    const QString pdf = path(QStringLiteral("printer.pdf"));
    r.ExportPdf(pdf);
    QVERIFY(qAbs(pdfPageSize(pdf).width() - mmToPt(241)) < 1);

    // The template's own printer comes with the template.
    ReportTemplate t = r.templ();
    // The name goes into a copy of the template, so the report knows it only after setTemplate,
    // which has to come before the save.
    t.page.printer = QStringLiteral("财务激光打印机");
    const QString file = path(QStringLiteral("own-printer.grf"));
    r.setTemplate(t);
    r.SaveToFile(file);
    Report other;
    other.LoadFromFile(file);
    QCOMPARE(other.Printer().printerName(), QStringLiteral("财务激光打印机"));
}

// The template is built in code and never sets hasDetailGrid, so DetailGrid() is null. Fifty
// records must then neither add pages nor print as rows.
void TestReportEngine::templateWithoutDetailGrid()
{
    ReportTemplate t;
    t.title = QStringLiteral("收款收据");
    t.page.paper = QSizeF(210, 140);
    t.page.orientation = Orientation::Landscape;
    Control text;
    text.rect = QRectF(0, 0, 150, 10);
    text.text = QStringLiteral("今收到 [#客户名称#] 货款");
    t.pageHeader.height = 20;
    t.pageHeader.controls.append(text);

    Report r;
    r.setTemplate(t);
    QVERIFY(r.DetailGrid() == nullptr);
    r.setDetailRows(billFields(), billRows(50)); // fields still read from the first record
    const QString pdf = path(QStringLiteral("nogrid.pdf"));
    QCOMPARE(r.ExportPdf(pdf), 1);
    const QString out = squeezed(pdfText(pdf));
    QVERIFY2(out.contains(QStringLiteral("今收到 华南电器行 货款")), qPrintable(out));
    QVERIFY(!out.contains(QStringLiteral("铜芯电缆")));
}

// A figure wider than its box prints in smaller type, whole; one that does
// not fit even at half its type prints "###"; never the tail of a figure.
void TestReportEngine::figuresWiderThanTheirBoxPrintWhole()
{
    // The left margin of 10 mm and column widths of 40, 19 and 6 put the columns at 10 to 50, 50
    // to 69 and 69 to 75 mm. The position checks at the end rely on these numbers.
    ReportTemplate t;
    t.page.paper = QSizeF(210, 148);
    t.page.orientation = Orientation::Landscape;
    t.page.margins = QMarginsF(10, 10, 10, 10);
    t.hasDetailGrid = true;
    t.detailGrid.font.size = 10;
    t.detailGrid.rowHeight = 6;
    t.detailGrid.headerHeight = 6;
    GridColumn name;
    name.field = QStringLiteral("品名");
    name.caption = QStringLiteral("品名");
    name.width = 40;
    GridColumn amount;
    amount.field = QStringLiteral("金额");
    amount.caption = QStringLiteral("金额");
    amount.width = 19; // "2,817,575.43" at 10 points needs some 23 mm
    amount.align = Align::Right;
    amount.format = QStringLiteral("#,##0.00");
    amount.total = true;
    // Copied once amount is complete, to take over its alignment and pattern; a later change to
    // amount would not reach this column.
    GridColumn tiny = amount;
    tiny.field = QStringLiteral("数量");
    tiny.caption = QStringLiteral("数量");
    tiny.width = 6; // room for no figure at all
    tiny.total = false;
    t.detailGrid.columns = {name, amount, tiny};
    Control field;
    field.kind = Control::Kind::Text;
    field.rect = QRectF(0, 0, 20, 6);
    // A field inside running text has no pattern here, so 933000.0 prints as plain 933000, without
    // grouping or decimals.
    field.text = QStringLiteral("本单金额: [#金额#]");
    field.font.size = 10;
    t.pageHeader.height = 8;
    t.pageHeader.controls.append(field);

    Report r;
    r.setTemplate(t);
    // The amounts add up to 933,000.00 + 1,884,575.43 = 2,817,575.43, so the total needs shrinking
    // too.
    r.setDetailRows({QStringLiteral("品名"), QStringLiteral("金额"), QStringLiteral("数量")},
                    {{QStringLiteral("铜芯电缆"), 933000.0, 63025.5}, {QStringLiteral("铝芯电缆"), 1884575.43, 1.0}});
    const QString pdf = path(QStringLiteral("whole.pdf"));
    QCOMPARE(r.ExportPdf(pdf), 1);
    const QString out = squeezed(pdfText(pdf));
    QVERIFY2(out.contains(QStringLiteral(" 933,000.00")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral(" 1,884,575.43")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral(" 2,817,575.43")), qPrintable(out));    // the total
    QVERIFY2(out.contains(QStringLiteral("本单金额: 933000")), qPrintable(out)); // a text line shrinks too
    QVERIFY2(out.contains(QStringLiteral("###")), qPrintable(out));
    // Neither the whole figure nor its tail may appear: 63,025.50 belongs in the 6 mm column,
    // which has to print ### instead.
    QVERIFY2(!out.contains(QStringLiteral("63,025.50")) && !out.contains(QStringLiteral("025.50")), qPrintable(out));
    // The text layer keeps clipped glyphs: each figure lies inside its own
    // box (the amount column 50 to 69 mm, the text box 10 to 30 mm).
    const QList<PdfWord> words = pdfWords(pdf, 1);
    for (const char* amount : {"933,000.00", "1,884,575.43", "2,817,575.43"})
        QVERIFY2(wordsWithin(words, QString::fromLatin1(amount), 50, 69), amount);
    QVERIFY(wordsWithin(words, QStringLiteral("933000"), 10, 30));
    QVERIFY(wordsWithin(words, QStringLiteral("###"), 69, 75));
}

void TestReportEngine::numberPatterns_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    // A plain literal streamed into a row is stored as a QString read from UTF-8, so these columns
    // have to be declared as QString.
    QTest::addColumn<QString>("text");
    QTest::newRow("grouped") << 1234567.891 << "#,##0.00"
                             << "1,234,567.89";
    // The double nearest to 1.005 lies just below it, so rounding the stored value exactly would
    // give 1.00; the formatter has to round the decimal number as it is written.
    QTest::newRow("half away, binary 1.005") << 1.005 << "#0.00"
                                             << "1.01";
    QTest::newRow("half away, negative") << -2.675 << "#0.00"
                                         << "-2.68";
    QTest::newRow("no decimals") << 5050.0 << "#0"
                                 << "5050";
    QTest::newRow("rounds up the integer") << 9.995 << "#,##0.00"
                                           << "10.00";
    QTest::newRow("small under one") << 0.5 << "#,##0.00"
                                     << "0.50";
    // A 0 forces a place and a # only allows one: 3.1 keeps its single decimal, while 3.14159 is
    // rounded to the three places allowed.
    QTest::newRow("optional decimals") << 3.1 << "#0.0##"
                                       << "3.1";
    QTest::newRow("optional decimals cut") << 3.14159 << "#0.0##"
                                           << "3.142";
    QTest::newRow("prefix and suffix") << 1001.0 << "￥#,##0.00元"
                                       << "￥1,001.00元";
    // The minus sign goes in front of the prefix, not between the prefix and the digits.
    QTest::newRow("negative with prefix") << -12.5 << "￥#0.00"
                                          << "-￥12.50";
    QTest::newRow("zero") << 0.0 << "#,##0.00"
                          << "0.00";
    // The sign depends on the rounded value: -0.001 becomes 0.00 and must not print as -0.00.
    QTest::newRow("negative rounding to zero") << -0.001 << "#0.00"
                                               << "0.00";
    QTest::newRow("no digits in pattern") << 12.5 << ""
                                          << "12.5";
    QTest::newRow("leading zeros") << 7.0 << "000"
                                   << "007";
}

void TestReportEngine::numberPatterns()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(formatNumber(value, pattern), text);
}

void TestReportEngine::windowsFontNames_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("installed");
    // The same two families that the embedded font check looks for in the pdffonts output. Names
    // that are unknown or empty fall back to the second.
    const QString serif = QStringLiteral("AR PL UMing CN");
    const QString sans = QStringLiteral("WenQuanYi Zen Hei");
    QTest::newRow("宋体") << "宋体" << serif;
    QTest::newRow("楷体") << "楷体" << serif;
    QTest::newRow("仿宋_GB2312") << "仿宋_GB2312" << serif;
    QTest::newRow("黑体") << "黑体" << sans;
    QTest::newRow("微软雅黑") << "微软雅黑" << sans;
    QTest::newRow("Tahoma, any case") << "tahoma" << sans;
    QTest::newRow("SimSun") << "SimSun" << serif;
    QTest::newRow("unknown") << "某种字体" << sans;
    QTest::newRow("empty") << "" << sans;
}

void TestReportEngine::windowsFontNames()
{
    QFETCH(QString, windows);
    QFETCH(QString, installed);
    QCOMPARE(installedFamily(windows), installed);
}

// The text a PDF gives back is the text printed, character for character:
// no radical stands in for 禾, 金, 页, 大 or 角, in any of the faces.
void TestReportEngine::textLayerHoldsTheRealCharacters()
{
    Report r;
    r.setTemplate(radicalTextTemplate(QStringLiteral("PDF")));
    const QString pdf = path(QStringLiteral("radicals.pdf"));
    r.ExportPdf(pdf);
    const QString text = pdfText(pdf);
    // The line is expected three times; a face that swapped even one character would lower the
    // count.
    QCOMPARE(int(text.count(QStringLiteral("禾岚科技 金额 页 大 角 行 金 目 人"))), 3);
    // The range spans the Unicode blocks of CJK and Kangxi radicals. U+2F24, for one, looks like 大
    // (U+5927) but is another character, so a search for the printed word would miss it.
    for (char16_t radical = 0x2E80; radical <= 0x2FDF; ++radical)
        QVERIFY2(!text.contains(QChar(radical)), qPrintable(text));
}

// QTEST_MAIN supplies main() with the application object that fonts and painting need. The moc
// file is included below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
