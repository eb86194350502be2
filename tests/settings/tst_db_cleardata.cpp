// Clearing of data: the dialog's questions, what each group removes and
// keeps around the cut-off day, and that a group is cleared whole or not at all.

#include "DataClearing.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "uniClearData.h"

#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

using clearing::Group;

namespace {

// The last day that is cleared. Fixtures put one bill on this day and one on the next, so a test
// notices if the day itself is left out or the following day is taken in.
const QDate kCutOff(2024, 5, 31);

int count(const QString& statement)
{
    return sql::scalar(statement).toInt();
}

// One bill of `lines` lines; ftype 0 for a table of one kind (no ftype column).
void bill(const char* table, qint64 id, int ftype, const QDate& day, int lines)
{
    // The column, its placeholder and the bound value further down depend on the same test of
    // ftype. They have to stay in step, or the statement would have a placeholder without a value
    // or a value without a placeholder.
    const QString typeCol = ftype ? QStringLiteral(", ftype") : QString();
    const QString typeVal = ftype ? QStringLiteral(", :t") : QString();
    // Lines of one bill share the id and differ in FEntryID, counted from 1. A bill of two lines
    // is therefore two rows, and the tests count rows, not bills.
    for (int e = 1; e <= lines; ++e) {
        Binds b{{QStringLiteral("id"), id},
                {QStringLiteral("e"), e},
                {QStringLiteral("d"), day},
                {QStringLiteral("no"), QStringLiteral("NO-%1").arg(id)}};
        if (ftype)
            b.insert(QStringLiteral("t"), ftype);
        // A table name cannot be a bound value, so it is put into the text together with the two
        // optional pieces. With ftype 1 the end reads "fqty, ftype) VALUES (:id, :e, :d, :no, 5,
        // :t)"; with 0 both pieces are empty.
        sql::exec(
            QStringLiteral("INSERT INTO %1 (FInterID, FEntryID, FDate, fbillno, fqty%2) VALUES (:id, :e, :d, :no, 5%3)")
                .arg(QLatin1String(table), typeCol, typeVal),
            b);
    }
}

// Automatic stock rows of a source bill, dated when they were made.
void autoRows(qint64 stockId, int kind, qint64 sourceId, const QDate& made)
{
    // The pair of fautoid and fautotypeid ties a stock row to its source bill. The id alone is not
    // enough, because bills in different tables can have the same one. FEntryID is fixed at 1, so
    // a call makes one row and needs a stock id of its own.
    sql::exec(QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, FDate, fautoid, fautotypeid, fqty) "
                             "VALUES (:id, 1, 2, :d, :src, :k, -5)"),
              {{QStringLiteral("id"), stockId},
               {QStringLiteral("d"), made},
               {QStringLiteral("src"), sourceId},
               {QStringLiteral("k"), kind}});
}

// Two delivery notes around the cut-off, a return before it, orders on both
// sides, their automatic stock rows made later, a stock bill by hand and a receipt.
void salesFixture()
{
    // The sale table gets 2 + 2 + 1 = 5 rows from these three calls, the first number
    // salesCounts() reports.
    bill("cqsalebill", 1, 1, kCutOff, 2);
    bill("cqsalebill", 2, 1, kCutOff.addDays(1), 2);
    bill("cqsalebill", 3, 2, QDate(2024, 5, 1), 1);
    bill("cqorderbill", 1, 0, kCutOff, 1);
    bill("cqorderbill", 2, 0, kCutOff.addDays(1), 1);
    // The stock rows are dated well after the cut-off on purpose: they have to go or stay with
    // their source bill, and a clearing that looked at their own date would keep them all.
    autoRows(10, 103, 1, QDate(2024, 7, 1));
    autoRows(11, 103, 2, QDate(2024, 7, 1));
    autoRows(12, 105, 3, QDate(2024, 7, 1));
    autoRows(13, 112, 1, QDate(2024, 7, 1)); // a purchase bill's rows with the same source id
    bill("cqstockbill", 20, 1, QDate(2024, 5, 1), 1);
    sql::exec(QStringLiteral("INSERT INTO cqsaleshoukuan (FInterID, ftype, FDate, famount) VALUES (1, 1, :d, 100)"),
              {{QStringLiteral("d"), QDate(2024, 5, 1)}});
    sql::exec(QStringLiteral("INSERT INTO cqsalequote (FInterID, FDate) VALUES (1, :d)"),
              {{QStringLiteral("d"), kCutOff}});
}

// The order is sale lines, orders, stock rows, receipts, quotes. After salesFixture() alone the
// result is 5, 2, 5, 1, 1; the five stock rows are numbers 10 to 13 and 20.
QList<int> salesCounts()
{
    return {count(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")),
            count(QStringLiteral("SELECT COUNT(*) FROM cqorderbill")),
            count(QStringLiteral("SELECT COUNT(*) FROM cqstockbill")),
            count(QStringLiteral("SELECT COUNT(*) FROM cqsaleshoukuan")),
            count(QStringLiteral("SELECT COUNT(*) FROM cqsalequote"))};
}

} // namespace

// Each test makes its own TestDb, so nothing cleared by one is missing in the next. Three tests
// drive the dialog for its questions and its closing; the others call clearing::Clear directly,
// since what they check is the rows that remain.
class TestClearData : public QObject {
    Q_OBJECT

private slots:
    void salesUpToTheCutOffGoWithTheirStockRows()
    {
        TestDb db;
        testusers::loginAdmin();
        salesFixture();
        TfrmClearData dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The dialog proposes today. The fixture's bills are all older than that, so the day has
        // to be moved back to the cut-off before clicking, or the later note and order would be
        // cleared as well.
        QCOMPARE(dlg.dtpend->date(), QDate::currentDate());
        dlg.dtpend->setDate(kCutOff);
        QPushButton* b7 = dlg.button(Group::Sales);
        QCOMPARE(b7->objectName(), QStringLiteral("b7"));
        QCOMPARE(b7->text(), QStringLiteral("清空 : 销售数据"));

        MsgBoxRecorder rec;
        // The first question is answered with no, and the full set of counts must then equal the
        // untouched fixture.
        rec.answer(false);
        QTest::mouseClick(b7, Qt::LeftButton);
        QCOMPARE(rec.texts(),
                 QStringList{QStringLiteral("确实要清空销售数据吗？\n"
                                            "注意：所有销售数据被删除后将不可恢复，谨慎操作，建议先备份！")});
        QCOMPARE(rec.shown[0].kind, MsgBox::Kind::Question);
        QCOMPARE(salesCounts(), (QList<int>{5, 2, 5, 1, 1}));

        rec.answer(true);
        QTest::mouseClick(b7, Qt::LeftButton);
        QCOMPARE(rec.shown.size(), size_t(2)); // no success box
        QVERIFY(b7->isEnabled());
        // The note of 2024-05-31 and the return are gone with their stock rows.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqsalebill WHERE FInterID IN (1, 3)")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE FInterID IN (10, 12)")), 0);
        // The note of 2024-06-01 stays whole, with its stock rows.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = 2")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = 11")), 1);
        // Orders by their own date; the old quotes; receipts and stock bills by hand stay.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqorderbill WHERE FInterID = 2")), 1);
        // Together with the check above this proves that order 1, dated on the cut-off day itself,
        // is gone.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqorderbill")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqsalequote")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqsaleshoukuan")), 1);
        // Row 13 has the same source id as the cleared note 1 but kind 112, so the kind has to be
        // part of the match. Row 20 has no source bill and stays although its date is before the
        // cut-off.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE FInterID IN (13, 20)")), 2);
    }

    void operationLogAsksItsOwnQuestion()
    {
        TestDb db;
        testusers::loginAdmin();
        sql::exec(QStringLiteral(
            "INSERT INTO piOperation (FUserName, FModule, FFunction, FMemo) VALUES ('甲', '开送货单', '进入功能', '')"));
        TfrmClearData dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        MsgBoxRecorder rec;
        rec.answer(false);
        QTest::mouseClick(dlg.button(Group::OperationLog), Qt::LeftButton);
        QCOMPARE(rec.lastText(),
                 QStringLiteral("确实要清空操作日志吗？\n注意：清空操作日志后将不能查询到以前的操作记录！"));
        // Still exactly one row: the refusal removed nothing, and opening the dialog added no log
        // line of its own.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM piOperation")), 1);
        rec.answer(true);
        QTest::mouseClick(dlg.button(Group::OperationLog), Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM piOperation")), 0);
    }

    void onlyCloseEndsTheDialog()
    {
        TestDb db;
        TfrmClearData dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Escape closes a QDialog by default, so the dialog has to hold this key back; the close
        // button must still work afterwards.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        QTest::mouseClick(dlg.btnNO, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
    }

    void incomeAndExpenseTakeEveryAccount()
    {
        TestDb db;
        sql::exec(QStringLiteral(
            "INSERT INTO cqcwaccount (FItemID, FNAME, FBALANCE) VALUES (1, '现金', '100'), (2, '工行', '0')"));
        sql::exec(
            QStringLiteral(
                "INSERT INTO piperfinance (FItemID, fdate, ftype, famount) VALUES (1, :a, 1, 50), (2, :b, 2, -20)"),
            {{QStringLiteral("a"), QDate(2020, 1, 1)}, {QStringLiteral("b"), kCutOff.addDays(1)}});
        // The cut-off equals the date of the first entry, so that entry goes while the one of
        // 2024-06-01 stays. The accounts follow no date: both are removed, even account 1 with a
        // balance of 100 and account 2, whose entry remains.
        clearing::Clear(Group::IncomeExpense, QDate(2020, 1, 1));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqcwaccount")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM piperfinance WHERE FItemID = 2")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM piperfinance")), 1);
    }

    void deliveryTemplatesOnly()
    {
        TestDb db;
        // Counted before the clearing, as the templates come with the database and their number is
        // not fixed here. The two checks that follow make sure both kinds exist; otherwise the
        // test could pass with nothing to clear or nothing to keep.
        const int others = count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_template WHERE FGongneng <> 103"));
        QVERIFY(others > 0);
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_template WHERE FGongneng = 103")) > 0);
        clearing::Clear(Group::DeliveryTemplates, kCutOff);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_template WHERE FGongneng = 103")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_template")), others);
    }

    void productsTakeTheirClasses()
    {
        TestDb db;
        sql::exec(QStringLiteral("INSERT INTO cqproductclass (FClassID, FParentID, FName) VALUES (501, 0, '电缆')"));
        sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FName) VALUES (501, 501, '电缆')"));
        // The class and its product go in one call. The counts cover the whole tables, so neither
        // may keep a row of any other origin.
        clearing::Clear(Group::Products, kCutOff);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqproduct")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqproductclass")), 0);
    }

    void purchasesGoWithTheirStockRows()
    {
        TestDb db;
        bill("cqcgbill", 1, 1, kCutOff, 1);
        bill("cqcgbill", 2, 2, kCutOff.addDays(1), 1);
        // Three stock rows tell the cases apart: 30 belongs to the cleared purchase, 31 to the one
        // dated a day too late, and 32 has source id 1 but the kind of a delivery note, so
        // clearing purchases must not touch it.
        autoRows(30, 112, 1, QDate(2024, 7, 1));
        autoRows(31, 114, 2, QDate(2024, 7, 1));
        autoRows(32, 103, 1, QDate(2024, 7, 1));
        clearing::Clear(Group::Purchases, kCutOff);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqcgbill")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = 30")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE FInterID IN (31, 32)")), 2);
    }

    // A clearing of many lines holds, within its transaction, the pages
    // each delete changes (every line's table and index pages: megabytes);
    // it must finish, never be taken for a full disk.
    void manyLinesClearInOneGo()
    {
        TestDb db;
        sql::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                 "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, FDate, fbillno, fcs, fname, "
                                 "fxinghao, fqty, famount) SELECT i / 10 + 1, i % 10 + 1, 1, :d, 'NO-' || (i / 10), "
                                 "'客户' || (i % 97), '线材' || (i % 89), 'BV-' || (i % 83), i % 7, i % 13 FROM n"),
                  {{QStringLiteral("d"), kCutOff.addDays(-(20))}});
        clearing::Clear(Group::Sales, kCutOff);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")), 0);
    }

    void aFailureClearsNothingOfTheGroup()
    {
        TestDb db;
        salesFixture();
        // The delivery notes are cleared last: without their table the
        // quotes and orders cleared before must come back.
        // PostgreSQL keeps the print views on it unless they go too.
        sql::exec(sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL
                      ? QStringLiteral("DROP TABLE cqsalebill CASCADE")
                      : QStringLiteral("DROP TABLE cqsalebill"));
        bool failed = false;
        // Just DbError counts as the expected failure; another kind of exception leaves the test
        // and is reported as an error.
        try {
            clearing::Clear(Group::Sales, kCutOff);
        } catch (const DbError&) {
            failed = true;
        }
        // Checked first, because unchanged counts prove a rollback only if the clearing was really
        // broken off.
        QVERIFY(failed);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqsalequote")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqorderbill")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqstockbill")), 5);
    }
};

MERLO_GUARDED_TEST_MAIN(TestClearData)
#include "tst_db_cleardata.moc"
