// What a bill prints with besides its template: the detail query of each
// print function, the capital digits of the total (reset for every bill of
// a batch) and the seven amounts of a delivery note.

#include "PrintTestKit.h"

#include "BillPrintData.h"
#include "BillPrinter.h"
#include "TestDb.h"
#include "reportengine/ReportTemplate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace printtest;

namespace {

// A template with the digit boxes (default "-"), the seven amounts, the
// capital words and a grid of the lines.
report::ReportTemplate digitTemplate()
{
    report::ReportTemplate t;
    t.page.paper = QSizeF(210, 148);
    t.page.orientation = report::Orientation::Landscape;
    // LoadTemplateFile() starts from the values given here, so a place that a bill doesn't fill
    // prints as "-". Tests look parameters up by name, so each name they read has to be appended
    // in this function.
    for (const QString& n : billprint::DigitParameterNames())
        t.parameters.append({n, report::Parameter::Type::Text, QStringLiteral("-"), QString()});
    for (const char* n : {"本单总金额", "客户应收额", "不含本单客户应收额", "上单总金额", "本次收款",
                          "不含本次收款客户应收额", "不含本次收款不含本单客户应收额"})
        t.parameters.append({QString::fromUtf8(n), report::Parameter::Type::Number, 0.0, QStringLiteral("#0.00")});
    t.parameters.append({QStringLiteral("大写金额"), report::Parameter::Type::Text, QString(), QString()});
    report::Control boxes;
    boxes.rect = QRectF(0, 0, 150, 8);
    // Digits run from the highest place to the lowest, the reverse of DigitParameterNames(). Nine
    // places stand before the point and two after, so 1234.50 reads "-----壹贰叁肆.伍零", the form the
    // batch test looks for.
    boxes.text = QStringLiteral(
        "金额栏:[#亿位#][#千万位#][#百万位#][#十万位#][#万位#][#千位#][#百位#][#十位#][#个位#].[#角位#][#分位#]");
    report::Control words = boxes;
    words.rect = QRectF(0, 8, 150, 8);
    words.text = QStringLiteral("大写:[#大写金额#]");
    t.pageHeader.height = 18;
    t.pageHeader.controls << boxes << words;
    // The grid puts the bill's lines into the PDF, where the batch test searches for their model
    // names.
    t.hasDetailGrid = true;
    report::GridColumn model;
    model.field = QStringLiteral("产品名称");
    model.caption = QStringLiteral("产品名称");
    model.width = 60;
    report::GridColumn amount;
    amount.field = QStringLiteral("金额");
    amount.caption = QStringLiteral("金额");
    amount.format = QStringLiteral("#0.00");
    t.detailGrid.columns << model << amount;
    return t;
}

} // namespace

// Runs the bill print data against one test database shared by the whole class. The tests insert
// notes and receipts, then check the result at one of three levels: the query text from
// DetailFor(), the parameters left in a BillPrinter's report, or the text of exported PDFs. Both
// filled tables are emptied before each test, so ids and customer names can be reused.
class TestBillPrintData : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    // Holds the template and the batch PDFs; the directory and its contents are removed with the
    // test object.
    QTemporaryDir m_dir;

    QString templateFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("digits.grf"));
        // WriteOnly truncates, so repeated calls rewrite the same file. The QFile destructor
        // flushes and closes it before the caller gets to load the path.
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(digitTemplate().toText());
        return path;
    }

    // Reads any text parameter, the capital words included. The name must exist in the loaded
    // template, because the pointer returned by the lookup is used directly.
    static QString digit(BillPrinter& p, const QString& name)
    {
        return p.report().ParameterByName(name)->value.toString();
    }

private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        // QtTest calls init() before each test function and each data row. Without the deletes,
        // the 甲公司 notes of sevenAmounts() would still be there in amountsReachTheTemplate() and
        // raise its expected 1500. Table names can't be bound as values, hence arg().
        for (const char* t : {"cqsalebill", "cqsaleshoukuan"})
            sql::exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
    }

    void detailQueries_data();
    void detailQueries();
    void amountDigits();
    void zeroTotalFillsThreeDigits();
    void batchResetsDigitsForEveryBill();
    void sevenAmounts();
    void noEarlierNoteGivesZero();
    void amountsReachTheTemplate();
};

// QtTest pairs this with detailQueries() through the _data suffix. An empty totalTable means that
// no total query on a bill table is expected.
void TestBillPrintData::detailQueries_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("totalTable");
    QTest::newRow("103 all") << 103 << 0 << "7"
                             << "select * from pntSaleBill where 单据内码 = :id order by 序号"
                             << "cqsalebill";
    QTest::newRow("103 no price") << 103 << 1 << "7"
                                  << "select * from pntSaleBillNoPrice where 单据内码 = :id order by 序号"
                                  << "cqsalebill";
    QTest::newRow("103 no amount") << 103 << 2 << "7"
                                   << "select * from pntSaleBillNoPriceNoAmount where 单据内码 = :id order by 序号"
                                   << "cqsalebill";
    // The blank form reads a query without an id, yet the total still comes from the bill's table.
    QTest::newRow("103 blank") << 103 << 3 << "7"
                               << "select * from piNullPntTable"
                               << "cqsalebill";
    QTest::newRow("105 blank") << 105 << 3 << "7"
                               << ""
                               << "cqsalebill";
    QTest::newRow("102 all") << 102 << 0 << "7"
                             << "select * from pntOrderBill where 单据内码 = :id order by 序号"
                             << "cqorderbill";
    QTest::newRow("2 no price") << 2 << 1 << "7"
                                << "select * from pntStockBillNoPrice where 单据内码 = :id order by 序号"
                                << "cqstockbill";
    // Option 2 leaves this query unchanged, unlike function 103, where it selects another view.
    QTest::newRow("104 any option") << 104 << 2 << "7"
                                    << "select * from pntSaleShouKuan where 单据内码 = :id"
                                    << "cqsaleshoukuan";
    QTest::newRow("151") << 151 << 0 << "7"
                         << "select * from pntPiperFinance where 单据内码 = :id"
                         << "piperfinance";
    // The test hands over a caller's query in every row, so this one also shows that a missing id
    // doesn't fall back to it.
    QTest::newRow("103 no id") << 103 << 0 << ""
                               << ""
                               << "";
    // The id has to be a number as a whole; the leading 7 is not picked out of the text.
    QTest::newRow("103 id not a number") << 103 << 0 << "7 or 1=1"
                                         << ""
                                         << "";
    QTest::newRow("1001 caller's query") << 1001 << 0 << ""
                                         << "select 1 as x"
                                         << "";
    QTest::newRow("112 caller's query") << 112 << 1 << "7"
                                        << "select 1 as x"
                                        << "";
}

void TestBillPrintData::detailQueries()
{
    QFETCH(int, function);
    QFETCH(int, option);
    QFETCH(QString, id);
    QFETCH(QString, sql);
    QFETCH(QString, totalTable);
    const billprint::DetailSource s = billprint::DetailFor(function, option, id, QStringLiteral("select 1 as x"));
    QCOMPARE(s.sql, sql);
    // The space after the table name stops a longer name with the same beginning from matching.
    // For an empty totalTable the search text is " from " with a second space, which must not
    // occur.
    QCOMPARE(s.totalSql.contains(QLatin1String(" from ") + totalTable + QLatin1Char(' ')), !totalTable.isEmpty());
    // Every row whose query contains :id uses "7", so one constant serves them all.
    if (s.sql.contains(QLatin1String(":id")))
        QCOMPARE(s.binds.value(QStringLiteral("id")).toLongLong(), 7);
}

void TestBillPrintData::amountDigits()
{
    addNote({.interId = 5}, {1000, 234.5});
    BillPrinter p;
    p.LoadTemplateFile(templateFile());
    p.PrepareBill(103, billprint::AllData, QStringLiteral("5"), QString());
    // Lowest place first, as in DigitParameterNames(): the two lines add up to 1234.50, giving 零
    // for 分位, 伍 for 角位 and so on up to 壹 for 千位. The five higher places show the template's "-".
    const QStringList expected{"零", "伍", "肆", "叁", "贰", "壹", "-", "-", "-", "-", "-"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(digit(p, billprint::DigitParameterNames()[i]), expected[i]);
    QCOMPARE(digit(p, QStringLiteral("大写金额")), QStringLiteral("壹仟贰佰叁拾肆元伍角整"));
}

void TestBillPrintData::zeroTotalFillsThreeDigits()
{
    BillPrinter p;
    p.LoadTemplateFile(templateFile());
    // Function 1001 runs the caller's query and has no total table, so the total is zero without
    // any bill in the database.
    p.PrepareBill(1001, billprint::AllData, QString(), QStringLiteral("select 1 as x"));
    QCOMPARE(digit(p, QStringLiteral("个位")), QStringLiteral("零"));
    QCOMPARE(digit(p, QStringLiteral("角位")), QStringLiteral("零"));
    QCOMPARE(digit(p, QStringLiteral("分位")), QStringLiteral("零"));
    QCOMPARE(digit(p, QStringLiteral("十位")), QStringLiteral("-"));
}

void TestBillPrintData::batchResetsDigitsForEveryBill()
{
    // The totals are 1234.50, 7.00 and 56.10. The second is shorter than the first, so digits left
    // over from bill 1 would show up in front of 柒.
    addNote({.interId = 1, .billNo = "XS-1"}, {1234.5});
    addNote({.interId = 2, .billNo = "XS-2"}, {7});
    addNote({.interId = 3, .billNo = "XS-3"}, {50, 6.1});
    BillPrinter p;
    p.LoadTemplateFile(templateFile());
    QStringList boxes;
    QStringList pdfs;
    const int printed = p.PrintBatch({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                                     billprint::AllData, [&](report::Report& r) {
                                         // The size is read before the append, so the files are
                                         // b0, b1 and b2 and their index matches the bill order.
                                         const QString pdf = m_dir.filePath(QStringLiteral("b%1.pdf").arg(pdfs.size()));
                                         // Exporting inside the callback captures the report while
                                         // it holds this bill; the checks below work from the
                                         // files.
                                         r.ExportPdf(pdf);
                                         pdfs << pdf;
                                         return true;
                                     });
    QCOMPARE(printed, 3);
    const QStringList expected{QStringLiteral("金额栏:-----壹贰叁肆.伍零"), QStringLiteral("金额栏:--------柒.零零"),
                               QStringLiteral("金额栏:-------伍陆.壹零")};
    const QStringList words{QStringLiteral("壹仟贰佰叁拾肆元伍角整"), QStringLiteral("柒元整"),
                            QStringLiteral("伍拾陆元壹角整")};
    for (int i = 0; i < 3; ++i) {
        const QString text = reporttest::pdfText(pdfs[i]);
        QVERIFY2(text.contains(expected[i]), qPrintable(text));
        QVERIFY2(text.contains(words[i]), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("铜芯电缆-1")));
    }
    // addNote() numbers models by line, not by bill, so 铜芯电缆-2 belongs to the second line of bill
    // 3. Finding it here would mean that lines of another bill got in.
    QVERIFY(!reporttest::pdfText(pdfs[1]).contains(QStringLiteral("铜芯电缆-2")));
}

void TestBillPrintData::sevenAmounts()
{
    const QString cs = QStringLiteral("甲公司");
    addNote({.interId = 1, .customer = cs}, {3500});
    addNote({.interId = 2, .customer = cs}, {800});
    addNote({.interId = 3, .customer = QStringLiteral("乙公司")}, {999});
    // The 300 is stored on the note and again as a receipt row, but is deducted once: 3500 + 800 +
    // 1000 - 300 = 5000. Leaving out the bill gives 4000, leaving out the receipt 5300, and
    // leaving out both 4300. The previous total is 800 from note 2, because note 3 belongs to
    // another customer. All notes share the default date and number, so neither can decide which
    // is earlier.
    addNote({.interId = 4, .customer = cs, .receipt = 300}, {600, 400});
    addReceipt(1, cs, 300);
    const billprint::SaleAmounts a = billprint::SaleBillAmounts(4);
    QCOMPARE(a.billTotal, 1000.0);
    QCOMPARE(a.receivable, 5000.0);
    QCOMPARE(a.receivableWithoutBill, 4000.0);
    QCOMPARE(a.previousBillTotal, 800.0);
    QCOMPARE(a.receipt, 300.0);
    QCOMPARE(a.receivableWithoutReceipt, 5300.0);
    QCOMPARE(a.receivableWithoutReceiptAndBill, 4300.0);
}

void TestBillPrintData::noEarlierNoteGivesZero()
{
    addNote({.interId = 1, .customer = QStringLiteral("乙公司")}, {50});
    // The apostrophe checks that the customer name survives the lookups as a plain value. Note 1
    // has a lower id but another customer, so its 50 counts neither as previous total nor as
    // receivable.
    addNote({.interId = 2, .customer = QStringLiteral("O'Neil 电缆")}, {120});
    const billprint::SaleAmounts a = billprint::SaleBillAmounts(2);
    QCOMPARE(a.previousBillTotal, 0.0);
    QCOMPARE(a.billTotal, 120.0);
    QCOMPARE(a.receivable, 120.0);
}

void TestBillPrintData::amountsReachTheTemplate()
{
    const QString cs = QStringLiteral("甲公司");
    addNote({.interId = 2, .customer = cs}, {800});
    addNote({.interId = 4, .customer = cs, .receipt = 300}, {1000});
    addReceipt(1, cs, 300);
    BillPrinter p;
    p.LoadTemplateFile(templateFile());
    p.PrepareBill(103, billprint::AllData, QStringLiteral("4"), QString());
    // Worked out from 800 + 1000 - 300 = 1500: without this bill 500, without the receipt 1800,
    // without both 800.
    const QList<QPair<const char*, double>> expected = {{"本单总金额", 1000},
                                                        {"客户应收额", 1500},
                                                        {"不含本单客户应收额", 500},
                                                        {"上单总金额", 800},
                                                        {"本次收款", 300},
                                                        {"不含本次收款客户应收额", 1800},
                                                        {"不含本次收款不含本单客户应收额", 800}};
    for (const auto& [name, value] : expected)
        QCOMPARE(p.report().ParameterByName(QString::fromUtf8(name))->value.toDouble(), value);
    // Another print function gets no delivery-note amounts.
    BillPrinter other;
    other.LoadTemplateFile(templateFile());
    other.PrepareBill(105, billprint::AllData, QStringLiteral("4"), QString());
    QCOMPARE(other.report().ParameterByName(QStringLiteral("本单总金额"))->value.toDouble(), 0.0);
    // The template default is "-", so 零 shows that function 105 still fills the digits although
    // the amounts keep their 0.0.
    QCOMPARE(other.report().ParameterByName(QStringLiteral("个位"))->value.toString(), QStringLiteral("零"));
}

QTEST_MAIN(TestBillPrintData)
#include "tst_db_billprintdata.moc"
