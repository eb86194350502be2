// Money taken on a delivery note: the checks of the amount against the
// note's open balance, the receipt row written from the stored note, and the
// offer that follows a save.
#include "Balances.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "Lookups.h"
#include "ReceiptFromBill.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace bills;

namespace {

// Holds a quote, a percent sign, blanks and Chinese characters, so a text that is not passed on
// unchanged shows up when the receipt row is compared.
const QString kCustomer = QStringLiteral("O'Brien 100% 公司");

// One stored delivery note of two lines; `amounts` are the lines' amounts.
void storeNote(qint64 id, const QString& billNo, double a1, double a2, const QString& status = QStringLiteral("未审核"))
{
    // Both lines share the note's id and number and differ in entry number and amount; the note is
    // worth the sum of the two.
    int entry = 0;
    for (double a : {a1, a2}) {
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fcontractno, "
                                 "fyewuyuan, finvoiceno, famount, FBillStatus) VALUES (:id, :e, 1, :no, :d, :cs, "
                                 "'HT-7''s', '李四', 'FP-001', :a, :st)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("e"), ++entry},
                   {QStringLiteral("no"), billNo},
                   {QStringLiteral("d"), QDate(2026, 11, 3)},
                   {QStringLiteral("cs"), kCustomer},
                   {QStringLiteral("a"), a},
                   {QStringLiteral("st"), status}});
    }
}

// A receipt is tied to its note by the note's number in foutstockno, not by id. The status is the
// caller's choice because it decides whether the amount counts against the balance.
void storeReceipt(qint64 id, const QString& noteNo, double amount, const QString& status)
{
    sql::exec(QStringLiteral("INSERT INTO cqsaleshoukuan (FInterID, fdate, fbillno, foutstockno, fcs, famount, ftype, "
                             "FBillStatus) VALUES (:id, :d, :no, :note, :cs, :a, 1, :st)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("d"), QDate(2026, 11, 4)},
               {QStringLiteral("no"), QStringLiteral("SK-%1").arg(id)},
               {QStringLiteral("note"), noteNo},
               {QStringLiteral("cs"), kCustomer},
               {QStringLiteral("a"), amount},
               {QStringLiteral("st"), status}});
}

// Counts all receipts whatever their status, so a result of 0 proves that nothing at all was
// written.
int receipts()
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsaleshoukuan")).toInt();
}

} // namespace

// Each test starts from a new database holding one unpaid note, JG-0001 with id 5, worth 1200.
class TestReceiptFromBill : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and before each data row, so receipts written by one
    // never reach the next. The database must exist before anything is loaded or stored. The
    // amount format is set after loading; expected texts such as 1200.00 rely on its two decimals.
    void init()
    {
        m_db = std::make_unique<TestDb>();
        LoadSysParas();
        LoadBillTypes();
        testusers::loginAdmin();
        SysParas.jineround = QStringLiteral("#0.00");
        storeNote(5, QStringLiteral("JG-0001"), 1000, 200);
    }
    void cleanup() { m_db.reset(); }

    // An empty refusal means the amount is accepted, and an empty question means nothing needs
    // confirming. For refused rows the value is only a filler, which checks() does not compare.
    void checks_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<QString>("question");
        QTest::addColumn<double>("value");
        // The comma is read as a thousands separator: "1,200" becomes 1200. That equals the open
        // balance, so no question is raised.
        QTest::newRow("equal with a comma") << qint64(5) << "1,200"
                                            << "" << false << "" << 1200.0;
        QTest::newRow("blanks around") << qint64(5) << "  300.5 "
                                       << "" << false << "" << 300.5;
        // Exceeding the balance does not refuse the receipt; it raises a question, and the amount
        // is still returned.
        QTest::newRow("more than open") << qint64(5) << "1500"
                                        << "" << false << receipt::TooMuch << 1500.0;
        // The amount itself would do, so the focus is not sent to it; the refusal concerns the
        // note, which has no id yet.
        QTest::newRow("not saved") << qint64(0) << "100" << receipt::NotSaved << false << "" << 0.0;
        // Blanks alone count as empty, not as a malformed number.
        QTest::newRow("empty") << qint64(5) << "  " << receipt::NoAmount << true << "" << 0.0;
        QTest::newRow("letters") << qint64(5) << "abc" << receipt::BadAmount << true << "" << 0.0;
        // The whole text must be a number; the leading 12 is not accepted by itself.
        QTest::newRow("number then letters") << qint64(5) << "12元" << receipt::BadAmount << true << "" << 0.0;
        QTest::newRow("zero") << qint64(5) << "0" << receipt::NotPositive << true << "" << 0.0;
        QTest::newRow("negative") << qint64(5) << "-5" << receipt::NotPositive << true << "" << 0.0;
    }

    void checks()
    {
        QFETCH(qint64, id);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        QFETCH(bool, focus);
        QFETCH(QString, question);
        QFETCH(double, value);
        const ReceiptCheck c = receipt::CheckReceipt(id, amount);
        QCOMPARE(c.refusal, refusal);
        QCOMPARE(c.focusAmount, focus);
        QCOMPARE(c.question, question);
        // The amount has a meaning only when the check did not refuse.
        if (refusal.isEmpty())
            QCOMPARE(c.amount, value);
        // Checking must leave the receipt table untouched, whatever the outcome.
        QCOMPARE(receipts(), 0);
    }

    void settledNoteTakesNothing()
    {
        // The receipt is still unaudited (未审核) and yet counts in full: 1200 - 1200 leaves 0.00.
        storeReceipt(1, QStringLiteral("JG-0001"), 1200, QStringLiteral("未审核"));
        QCOMPARE(receipt::OpenBalance(QStringLiteral("JG-0001")), QStringLiteral("0.00"));
        QCOMPARE(receipt::CheckReceipt(5, QStringLiteral("1")).refusal, receipt::Settled);
        // A note of zero amount is settled as well.
        storeNote(6, QStringLiteral("JG-0002"), 0, 0);
        QCOMPARE(receipt::CheckReceipt(6, QStringLiteral("1")).refusal, receipt::Settled);
    }

    void voidReceiptsDoNotCount()
    {
        // The void receipt (已作废) of 500 is ignored and the audited one of 200 counts: 1200 - 200 =
        // 1000.00.
        storeReceipt(1, QStringLiteral("JG-0001"), 500, QStringLiteral("已作废"));
        storeReceipt(2, QStringLiteral("JG-0001"), 200, QStringLiteral("已审核"));
        QCOMPARE(receipt::OpenBalance(QStringLiteral("JG-0001")), QStringLiteral("1000.00"));
        const ReceiptCheck c = receipt::CheckReceipt(5, QStringLiteral("1000"));
        QVERIFY(c.refusal.isEmpty());
        QVERIFY(c.question.isEmpty());
        // One cent over the balance is enough for the question, while exactly 1000 passed above
        // without one.
        QCOMPARE(receipt::CheckReceipt(5, QStringLiteral("1000.01")).question, receipt::TooMuch);
    }

    void theRowWritten()
    {
        // Asked for before the receipt is written, and the receipt must then bear this very
        // number, so asking alone does not use it up.
        const QString expectedNo = GetNewBillNo(104, QString());
        // What is on screen does not matter: the row takes the stored note.
        const ReceiptWritten w = receipt::WriteReceipt(5, receipt::CheckReceipt(5, QStringLiteral("1200")),
                                                       QStringLiteral(" 转账 "), QStringLiteral("张三"));
        QVERIFY(w.done);
        QCOMPARE(w.text, QStringLiteral("成功收款！本次收款后，本单剩余未收款:0.00"));
        QCOMPARE(w.receiptNo, expectedNo);
        // The values below are read by position, so this column order and the indexes must change
        // together.
        QSqlQuery q = sql::exec(
            QStringLiteral("SELECT FInterID, fdate, fbillno, foutstockno, fcs, fcontractno, famount, "
                           "fzhidan, fyewuyuan, fmemo, FInvoiceNo, ftype, FBillStatus, fstyle "
                           "FROM cqsaleshoukuan"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), w.receiptId);
        // The receipt is dated today, not with the note's date of 2026-11-03.
        QCOMPARE(sql::toDate(q.value(1)), QDate::currentDate());
        QCOMPARE(FieldText(q.value(2)), expectedNo);
        QCOMPARE(FieldText(q.value(3)), QStringLiteral("JG-0001"));
        QCOMPARE(FieldText(q.value(4)), kCustomer);
        // The doubled quote in storeNote() is SQL escaping; the stored contract number has a
        // single one.
        QCOMPARE(FieldText(q.value(5)), QStringLiteral("HT-7's"));
        QCOMPARE(q.value(6).toDouble(), 1200.0);
        // 张三 is the maker passed to WriteReceipt(), while 李四 in the next check is the salesman
        // copied from the note.
        QCOMPARE(FieldText(q.value(7)), QStringLiteral("张三"));
        QCOMPARE(FieldText(q.value(8)), QStringLiteral("李四"));
        QCOMPARE(FieldText(q.value(9)), QStringLiteral("由送货单生成"));
        QCOMPARE(FieldText(q.value(10)), QStringLiteral("FP-001"));
        QCOMPARE(q.value(11).toInt(), 1);
        QCOMPARE(FieldText(q.value(12)), QStringLiteral("未审核"));
        // The style was passed with blanks around it and is stored trimmed.
        QCOMPARE(FieldText(q.value(13)), QStringLiteral("转账"));
        // The note has two lines, but the receipt is a single row for the whole amount.
        QVERIFY(!q.next());
        // The next receipt, on another note since this one is settled, takes the next id and number.
        storeNote(6, QStringLiteral("JG-0002"), 10, 0);
        const ReceiptWritten second = receipt::WriteReceipt(6, receipt::CheckReceipt(6, QStringLiteral("1")),
                                                            QStringLiteral("现金"), QStringLiteral("张三"));
        QVERIFY(second.done);
        QCOMPARE(second.receiptId, w.receiptId + 1);
        QVERIFY(second.receiptNo != w.receiptNo);
    }

    void moreThanOpenLeavesANegativeBalance()
    {
        // The user was asked about the amount over the open balance and agreed.
        const ReceiptCheck agreed = receipt::CheckReceipt(5, QStringLiteral("1500"));
        // The question is still set in the check that is handed on. WriteReceipt() does not ask
        // again, so getting the user's consent first is up to the caller.
        QCOMPARE(agreed.question, receipt::TooMuch);
        const ReceiptWritten w = receipt::WriteReceipt(5, agreed, QStringLiteral("现金"), QStringLiteral("张三"));
        QVERIFY(w.done);
        // 1200 - 1500 = -300.00; the balance is reported with its sign and not cut off at zero.
        QCOMPARE(w.text, QStringLiteral("成功收款！本次收款后，本单剩余未收款:-300.00"));
    }

    void aMissingNoteWritesNothing()
    {
        // Filled in by hand instead of coming from CheckReceipt(), so WriteReceipt() itself has to
        // notice that note 99 does not exist.
        ReceiptCheck checked;
        checked.amount = 10;
        const ReceiptWritten w = receipt::WriteReceipt(99, checked, QStringLiteral("现金"), QStringLiteral("张三"));
        QVERIFY(!w.done);
        QCOMPARE(w.text, receipt::Failed);
        QCOMPARE(receipts(), 0);
    }

    // The after column is the amount once the decision is made, which mode "2" may change. Actions
    // travel as int, so the enum needs no registration as a meta type.
    void prompt_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("mayReceive");
        QTest::addColumn<bool>("mayFromBill");
        QTest::addColumn<bool>("firstSave");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("after");
        const int none = int(receipt::PromptAction::None);
        const int noRight = int(receipt::PromptAction::NoRight);
        const int ask = int(receipt::PromptAction::Ask);
        QTest::newRow("off") << "0"
                             << "500" << true << true << true << none << "500";
        QTest::newRow("1 asks") << "1"
                                << "500" << true << true << true << ask << "500";
        QTest::newRow("1 zero") << "1"
                                << "0.00" << true << true << true << none << "0.00";
        // Zero is recognised with and without decimals, so the comparison is not with one fixed
        // text.
        QTest::newRow("1 bare zero") << "1"
                                     << "0" << true << true << true << none << "0";
        QTest::newRow("1 saved before") << "1"
                                        << "500" << true << true << false << none << "500";
        // Without the right to receive from a bill the offer is silently dropped; the next row,
        // lacking the other right, reports NoRight instead.
        QTest::newRow("1 without 110217") << "1"
                                          << "500" << true << false << true << none << "500";
        QTest::newRow("1 without 110411") << "1"
                                          << "500" << false << true << true << noRight << "500";
        // Nobody is told of a missing right when nothing would be offered.
        QTest::newRow("1 without 110411, zero") << "1"
                                                << "0.00" << false << true << true << none << "0.00";
        // A note saved before gets no offer, and this outweighs the missing right.
        QTest::newRow("1 without 110411, saved before") << "1"
                                                        << "500" << false << true << false << none << "500";
        // Mode "2" replaces the amount on screen by the open balance, so 0.00 becomes 1200.00 and
        // is worth asking about.
        QTest::newRow("2 offers the balance") << "2"
                                              << "0.00" << true << true << true << ask << "1200.00";
        // The amount is filled in on later saves too, but the question belongs to the first save.
        QTest::newRow("2 fills also saved before") << "2"
                                                   << "0.00" << true << true << false << none << "1200.00";
        // With the right missing the amount stays as it was: the balance is not filled in.
        QTest::newRow("2 without 110411") << "2"
                                          << "0.00" << false << true << true << noRight << "0.00";
    }

    void prompt()
    {
        QFETCH(QString, mode);
        QFETCH(QString, amount);
        QFETCH(bool, mayReceive);
        QFETCH(bool, mayFromBill);
        QFETCH(bool, firstSave);
        QFETCH(int, action);
        QFETCH(QString, after);
        // JG-0001 has no receipts here, so its open balance is the full 1200.00 that mode "2"
        // fills in.
        const receipt::PromptDecision d = receipt::DecidePrompt(mode, amount, QStringLiteral("JG-0001"), mayReceive,
                                                                mayFromBill, firstSave);
        QCOMPARE(int(d.action), action);
        QCOMPARE(d.amount, after);
        // The question quotes the amount after the decision, so in mode "2" it names 1200.00 and
        // not the 0.00 passed in.
        if (d.action == receipt::PromptAction::Ask)
            QCOMPARE(d.question, QStringLiteral("本次收款金额【%1】，继续吗?").arg(after));
    }

private:
    // Held by pointer so that init() can create it and cleanup() can destroy it around each test,
    // although the test object itself lives through the whole run.
    std::unique_ptr<TestDb> m_db;
};

QTEST_GUILESS_MAIN(TestReceiptFromBill)
#include "tst_db_receiptfrombill.moc"
