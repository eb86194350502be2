// The detail grid reading its records from the program's database with a
// query and bound values, on SQLite and PostgreSQL.

#include "ReportTestKit.h"

#include "Sql.h"
#include "TestDb.h"
#include "reportengine/Report.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

// Writes sale bill lines into a test database, lets the report engine fetch them with its own
// query, exports a PDF and checks the text read back from it. Lines go into cqsalebill, while the
// working queries read pntSaleBill under its Chinese column names. Each test opens its own TestDb
// and sets the query on a freshly loaded bill before exporting, because the export is where rows
// must appear or a bad query must be reported. The PDFs share one temporary directory under
// separate names.
class TestDbReportEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Values are bound, so a customer with an apostrophe needs no escaping. The amount is worked
    // out here as qty * price, which lets a test predict the total line from its quantities and
    // prices alone.
    static void addLine(int interId, int entryId, const QString& billNo, const QString& customer, const QString& model,
                        double qty, double price)
    {
        sql::exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, "
                                 "fxinghao, fqty, fprice, famount, FBillStatus) values (:id, :entry, 1, "
                                 ":no, :day, :cs, :model, :qty, :price, :amount, :status)"),
                  {{QStringLiteral("id"), interId},
                   {QStringLiteral("entry"), entryId},
                   {QStringLiteral("no"), billNo},
                   {QStringLiteral("day"), QDate(2024, 5, 6)},
                   {QStringLiteral("cs"), customer},
                   {QStringLiteral("model"), model},
                   {QStringLiteral("qty"), qty},
                   {QStringLiteral("price"), price},
                   {QStringLiteral("amount"), qty * price},
                   {QStringLiteral("status"), QStringLiteral("未审核")}});
    }

    // The bill fixture with its name column on the print view's column.
    static void loadBill(Report& r)
    {
        r.LoadFromFile(fixture(QStringLiteral("bill.grf")));
        r.DetailGrid()->columns[1].field = QStringLiteral("产品名称");
        // Neither field in this text is a column of the query; the tests supply them through
        // setConstantFields.
        Control phone;
        phone.rect = QRectF(0, 21, 80, 7);
        phone.text = QStringLiteral("电话：[#公司电话#][#空白内容#]");
        r.PageHeader().controls.append(phone);
    }

private slots:
    void queryWithBoundValues();
    void emptyQueryGivesABlankForm();
    void failedQueryIsReported();
};

void TestDbReportEngine::queryWithBoundValues()
{
    TestDb db;
    const QString customer = QStringLiteral("O'Brien 电器行");
    // The entries go in as 3, 1, 2, so the printed order can only be right if the query's "order
    // by" is kept.
    addLine(7, 3, QStringLiteral("XS-7"), customer, QStringLiteral("BVR-2.5 第三行"), 3, 10);
    addLine(7, 1, QStringLiteral("XS-7"), customer, QStringLiteral("BVR-1.5 第一行"), 1, 10);
    addLine(7, 2, QStringLiteral("XS-7"), customer, QStringLiteral("BVR-2.0 第二行"), 2, 10);
    // Bill 8 has the same customer as bill 7, so only the condition on the id can keep this line
    // out of the first PDF.
    addLine(8, 1, QStringLiteral("XS-8"), customer, QStringLiteral("另一张单"), 9, 10);

    Report r;
    loadBill(r);
    r.setDetailQuery(db.db(),
                     QStringLiteral("select * from pntSaleBill where 单据内码 = :id and 客户名称 = :cs "
                                    "order by 序号"),
                     {{QStringLiteral("id"), 7}, {QStringLiteral("cs"), customer}});
    r.setConstantFields(
        {{QStringLiteral("空白内容"), QString()}, {QStringLiteral("公司电话"), QStringLiteral("0755-8888")}});
    const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("db.pdf"));
    QCOMPARE(r.ExportPdf(pdf), 1);
    // pdftotext pads its layout with runs of blanks; squeezing them to one lets the total line
    // below be matched with single blanks.
    const QString text = squeezed(pdfText(pdf));
    QVERIFY2(text.contains(QStringLiteral("O'Brien 电器行")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("单号：XS-7")));
    QVERIFY(text.contains(QStringLiteral("电话：0755-8888")));
    QVERIFY(!text.contains(QStringLiteral("另一张单")));
    const qsizetype first = text.indexOf(QStringLiteral("第一行"));
    const qsizetype second = text.indexOf(QStringLiteral("第二行"));
    const qsizetype third = text.indexOf(QStringLiteral("第三行"));
    // indexOf gives -1 for a missing text, so the first test and the two strict comparisons
    // together also prove that all three lines were printed.
    QVERIFY(first >= 0 && first < second && second < third);
    // Quantities 1 + 2 + 3 make 6, and at a price of 10 the amounts 10 + 20 + 30 make 60.00.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("合计 6 60.00"))), qPrintable(text));

    // A batch: the same report, the next bill.
    r.setDetailQuery(db.db(), QStringLiteral("select * from pntSaleBill where 单据内码 = :id order by 序号"),
                     {{QStringLiteral("id"), 8}});
    // The template is not loaded again and the file name is reused, so a line of bill 7 found now
    // would mean that records outlived the change of query.
    r.ExportPdf(pdf);
    const QString next = squeezed(pdfText(pdf));
    QVERIFY(next.contains(QStringLiteral("另一张单")));
    QVERIFY(!next.contains(QStringLiteral("第一行")));
}

void TestDbReportEngine::emptyQueryGivesABlankForm()
{
    TestDb db;
    // This line is there to be found: its absence from the PDF shows that the blank form read
    // nothing.
    addLine(7, 1, QStringLiteral("XS-7"), QStringLiteral("客户甲"), QStringLiteral("BVR-1.5"), 1, 10);
    Report r;
    loadBill(r);
    r.setDetailQuery(db.db(), QString());
    r.setConstantFields({{QStringLiteral("公司电话"), QStringLiteral("0755-8888")}});
    const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("blank.pdf"));
    QCOMPARE(r.ExportPdf(pdf), 1);
    const QString text = squeezed(pdfText(pdf));
    QVERIFY(text.contains(QStringLiteral("品名规格")));
    QVERIFY(text.contains(QStringLiteral("电话：0755-8888")));
    QVERIFY(!text.contains(QStringLiteral("BVR-1.5")));
}

void TestDbReportEngine::failedQueryIsReported()
{
    TestDb db;
    Report r;
    loadBill(r);
    // Set outside the try block: the bad view name has to surface as a ReportError from ExportPdf,
    // not from setting the query.
    r.setDetailQuery(db.db(), QStringLiteral("select * from no_such_view where 单据内码 = :id"),
                     {{QStringLiteral("id"), 1}});
    try {
        r.ExportPdf(QDir(m_dir.path()).filePath(QStringLiteral("never.pdf")));
        QFAIL("a failed query printed");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("打印数据查询失败：")), qPrintable(e.message()));
        // The engine's words are kept apart from the sentence.
        QVERIFY2(!e.message().contains(QLatin1String("no_such_view")), qPrintable(e.message()));
        QVERIFY2(e.details().contains(QLatin1String("no_such_view")), qPrintable(e.details()));
    }
}

QTEST_MAIN(TestDbReportEngine)
#include "tst_db_reportengine.moc"
