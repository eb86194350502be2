// Balances: signed sums over the non-void rows, by kind and brought forward.
#include "Balances.h"
#include "FuncLibFixtures.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

using namespace fixtures;

namespace {

// The day the balances are asked for. Rows are dated relative to it with addDays, so a test shows
// directly whether a row lies before, on or after the day.
const QDate D(2013, 5, 8);
// Rows added without a customer are found under this name, so it has to equal the fixtures'
// default customer.
const QString kCs = QStringLiteral("甲公司");

// One delivery note of 1000, one return of 200 (stored -200), one receipt of
// 300, all before D.
void threeBills()
{
    // One bill in two lines: same id and number, told apart by entryId. The sums run over lines,
    // 600 + 400 = 1000; taking one line per bill would give 600 or 400.
    addSaleLine({.interId = 1, .billNo = "SS-1", .date = D.addDays(-3), .amount = 600});
    addSaleLine({.interId = 1, .entryId = 2, .billNo = "SS-1", .date = D.addDays(-3), .amount = 400});
    // A return is stored negative and simply added, 1000 - 200 = 800 billed. Subtracting it by its
    // ftype would wrongly give 1200.
    addSaleLine({.interId = 2, .ftype = 2, .billNo = "ST-1", .date = D.addDays(-2), .amount = -200});
    addMoney({.interId = 1, .date = D.addDays(-1), .amount = 300});
}

} // namespace

// Qt Test runs initTestCase once, then init before each slot, and cleanupTestCase last. A slot
// fills the emptied tables through the fixtures and compares the formatted text the balance
// functions return. They return text, so the expected values pin the rounding and the pattern as
// well as the sum.
class TestBalances : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void init();
    void cleanupTestCase() { m_db.reset(); }

    void noteReturnReceipt();
    void voidNoteChangesNothing();
    void receiptOnTheDay();
    void emptyKeyWithoutStatement();
    void kindNotOffered();
    void nothingMatchesIsZeroFormatted();
    void openingReceivableRaisesBalance();
    void refundLowersWhatWasReceived();
    void groupedPattern();
    void kindsByNumber();
    void kindAllCountsUpToTheDay();
    void namesCompareWithoutCase();
    void invalidDay();
    void procureSide();
    void contractBalanceBeforeDay();
    void accountBalance();
    void hostileNames();
    void halfCentsExact();

private:
    // One database shared by all the slots; it stays open between them, and init empties the
    // tables they use.
    std::unique_ptr<TestDb> m_db;
};

void TestBalances::init()
{
    // The tests reuse the same ids, bill numbers and account 6222, so rows left from an earlier
    // test would be added into the sums of the next.
    clear({"cqsalebill", "cqsaleshoukuan", "cqcgbill", "cqcgfukuan", "piperfinance", "cqcwaccount"});
    // A global that groupedPattern changes. Without this line the expected texts of later tests
    // would depend on the order of the slots.
    SysParas.jineround = "#0.00";
}

void TestBalances::noteReturnReceipt()
{
    threeBills();
    // Billed less received: 800 - 300 = 500.
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomer, D), QString("500.00"));
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomerUpTo, D), QString("500.00"));
    QCOMPARE(GetSaleBillSum(kCs, BalanceCustomer, D), QString("800.00"));
    QCOMPARE(GetSaleShoukuanSum(kCs, BalanceCustomer, D), QString("300.00"));
    // This one counts rows strictly before the day. It agrees with the other kinds here because
    // the three bills all lie before D.
    QCOMPARE(GetCustomerBalanceAt(kCs, D), QString("500.00"));
    QCOMPARE(GetSaleBalance("乙公司", BalanceCustomer, D), QString("0.00"));
}

void TestBalances::voidNoteChangesNothing()
{
    threeBills();
    // A void note carrying a contract and an invoice number, so that the kinds that look up by
    // those numbers are tested as well. Counted by mistake, it would lift the customer balance
    // from 500 to 5500.
    addSaleLine({.interId = 3,
                 .billNo = "SS-3",
                 .date = D.addDays(-1),
                 .amount = 5000,
                 .status = kVoid,
                 .contractNo = "HT-1",
                 .invoiceNo = "FP-1"});
    // The receipt against the void note is void too; counted, it would lower 500 to 430.
    addMoney({.interId = 2, .date = D.addDays(-1), .amount = 70, .status = kVoid, .billRef = "SS-3"});
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomer, D), QString("500.00"));
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomerUpTo, D), QString("500.00"));
    QCOMPARE(GetSaleBalance(kCs, BalanceAll, D), QString("500.00"));
    QCOMPARE(GetSaleBillSum(kCs, BalanceCustomer, D), QString("800.00"));
    QCOMPARE(GetSaleShoukuanSum(kCs, BalanceCustomer, D), QString("300.00"));
    QCOMPARE(GetCustomerBalanceAt(kCs, D), QString("500.00"));
    // Both the note and its receipt point at SS-3. Zero shows that both are left out: dropping the
    // note alone would give -70.00, dropping the receipt alone 5000.00.
    QCOMPARE(GetSaleBalance("SS-3", BalanceBill, D), QString("0.00"));
    QCOMPARE(GetContractBalance("HT-1", D), QString("0.00"));
    QCOMPARE(GetSaleBalance("FP-1", BalanceInvoice, D), QString("0.00"));
}

void TestBalances::receiptOnTheDay()
{
    // The account opens at 0, so what GetAccountBalance shows below is the receipt alone.
    sql::exec("INSERT INTO cqcwaccount (FItemID, FACCOUNT, FBALANCE) VALUES (1, '6222', '0')");
    addSaleLine({.interId = 1, .date = D.addDays(-5), .amount = 1000});
    addMoney({.interId = 1, .date = D, .amount = 300, .account = "6222"});
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomerUpTo, D), QString("700.00")); // up to and including D
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomerUpTo, D.addDays(-1)), QString("1000.00"));
    QCOMPARE(GetCustomerBalanceAt(kCs, D), QString("1000.00")); // before D
    QCOMPARE(GetCustomerBalanceAt(kCs, D.addDays(1)), QString("700.00"));
    // The account follows the same rule as GetCustomerBalanceAt: a movement dated D shows from the
    // next day on.
    QCOMPARE(GetAccountBalance("6222", D), QString("0.00"));
    QCOMPARE(GetAccountBalance("6222", D.addDays(1)), QString("300.00"));
}

// An empty key must be answered before the database is touched. The connection is closed first, so
// a statement would end in a DbError, which the catch turns into a failure.
void TestBalances::emptyKeyWithoutStatement()
{
    threeBills();
    m_db->data().Close(); // any statement would throw now
    try {
        // The plain "0", not "0.00": an empty key returns before the amount pattern is applied.
        QCOMPARE(GetSaleBalance(QString(), BalanceCustomer, D), QString("0"));
        QCOMPARE(GetSaleBalance("", BalanceAll, D), QString("0"));
        QCOMPARE(GetSaleShoukuanSum("", BalanceCustomer, D), QString("0"));
        QCOMPARE(GetSaleBillSum("", BalanceCustomer, D), QString("0"));
        QCOMPARE(GetProcureBalance("", BalanceCustomer, D), QString("0"));
        QCOMPARE(GetProcureBillSum("", BalanceCustomer), QString("0"));
    } catch (const DbError& e) {
        // QFAIL returns from the function, so the database has to be opened again before it, or
        // the next init would meet a closed connection.
        QVERIFY(m_db->data().Open(m_db->address()));
        QFAIL(qPrintable(e.message()));
    }
    QVERIFY(m_db->data().Open(m_db->address()));
}

// A kind that a function does not offer gives the plain "0", even though rows for the key exist.
// Compare nothingMatchesIsZeroFormatted, where the kind is offered and the zero comes out
// formatted.
void TestBalances::kindNotOffered()
{
    threeBills();
    QCOMPARE(GetSaleBalance(kCs, 5, D), QString("0"));
    // The purchase side answers by customer, bill and invoice in procureSide, but has no contract
    // kind here.
    QCOMPARE(GetProcureBalance("HT-1", BalanceContract, D), QString("0"));
    QCOMPARE(GetProcureBillSum(kCs, BalanceCustomerUpTo), QString("0"));
}

// With an offered kind and a key that is not empty, an empty sum counts as zero and passes through
// the pattern, giving "0.00". The last call shows the same for an account that has no row in
// cqcwaccount.
void TestBalances::nothingMatchesIsZeroFormatted()
{
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomer, D), QString("0.00"));
    QCOMPARE(GetCustomerBalanceAt(kCs, D), QString("0.00"));
    QCOMPARE(GetContractBalance("HT-9", D), QString("0.00"));
    QCOMPARE(GetAccountBalance("none", D), QString("0.00"));
}

void TestBalances::openingReceivableRaisesBalance()
{
    threeBills();
    // written without a status, dated after D: counts whatever its date
    addMoney({.interId = 9, .ftype = 2, .date = D.addDays(30), .amount = -500, .withStatus = false});
    // The row sits in the receipts table with a negative amount, so received becomes 300 - 500 =
    // -200 and the balance 800 + 200 = 1000.
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomer, D), QString("1000.00"));
    QCOMPARE(GetCustomerBalanceAt(kCs, D), QString("1000.00"));
}

void TestBalances::refundLowersWhatWasReceived()
{
    threeBills();
    // The refund is a negative receipt: received falls to 300 - 50 = 250, and the balance rises to
    // 800 - 250 = 550.
    addMoney({.interId = 2, .date = D.addDays(-1), .amount = -50}); // money paid back to the customer
    QCOMPARE(GetSaleShoukuanSum(kCs, BalanceCustomer, D), QString("250.00"));
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomer, D), QString("550.00"));
    QCOMPARE(GetCustomerBalanceAt(kCs, D), QString("550.00"));
}

// The same stored row is read under two patterns, so the pattern has to be taken at the time of
// the call. "#0" rounds 12345.6 up to 12346 and writes no thousands separator.
void TestBalances::groupedPattern()
{
    SysParas.jineround = "#,##0.00";
    addSaleLine({.interId = 1, .amount = 12345.6});
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomer, D), QString("12,345.60"));
    SysParas.jineround = "#0";
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomer, D), QString("12346"));
}

void TestBalances::kindsByNumber()
{
    addSaleLine({.interId = 1, .billNo = "SS-1", .amount = 1000, .contractNo = "HT-1", .invoiceNo = "FP-1"});
    addSaleLine({.interId = 2, .billNo = "SS-2", .amount = 400, .contractNo = "HT-2", .invoiceNo = "FP-1"});
    addMoney({.interId = 1, .amount = 100, .billRef = "SS-1", .contractNo = "HT-1"});
    // Ties the receipt to the invoice as well. Without this the FP-1 balance below would be 1400,
    // not 1000 + 400 - 100 = 1300.
    sql::exec("UPDATE cqsaleshoukuan SET FInvoiceNo = 'FP-1' WHERE FInterID = 1");
    QCOMPARE(GetSaleBalance("SS-1", BalanceBill, D), QString("900.00"));
    QCOMPARE(GetSaleBalance("SS-2", BalanceBill, D), QString("400.00"));
    QCOMPARE(GetSaleBalance("ss-1", BalanceBill, D), QString("0.00")); // numbers compare exactly
    QCOMPARE(GetSaleBalance("HT-1", BalanceContract, D), QString("900.00"));
    // One invoice covers two bills here, so this kind sums across bills and customers' receipts by
    // the invoice number alone.
    QCOMPARE(GetSaleBalance("FP-1", BalanceInvoice, D), QString("1300.00"));
    QCOMPARE(GetSaleShoukuanSum("SS-1", BalanceBill, D), QString("100.00"));
}

// BalanceAll does not use the key to choose rows: "x" is no customer here, it merely must not be
// empty. The day is included, so D takes 100 + 50 and leaves out the 7 of the next day, which then
// gives 157.
void TestBalances::kindAllCountsUpToTheDay()
{
    addSaleLine({.interId = 1, .customer = "甲", .date = D, .amount = 100});
    addSaleLine({.interId = 2, .customer = "乙", .date = D.addDays(-10), .amount = 50});
    addSaleLine({.interId = 3, .customer = "丙", .date = D.addDays(1), .amount = 7});
    QCOMPARE(GetSaleBalance("x", BalanceAll, D), QString("150.00"));
    QCOMPARE(GetSaleBillSum("x", BalanceAll, D.addDays(1)), QString("157.00"));
}

// The bill, the receipt and the question each spell the name differently and still meet: 100 - 30
// = 70. Bill numbers, by contrast, compare exactly, as kindsByNumber shows.
void TestBalances::namesCompareWithoutCase()
{
    addSaleLine({.interId = 1, .customer = "Acme Ltd", .amount = 100});
    addMoney({.interId = 1, .customer = "ACME LTD", .amount = 30});
    QCOMPARE(GetSaleBalance("acme ltd", BalanceCustomer, D), QString("70.00"));
    QCOMPARE(GetCustomerBalanceAt("ACME ltd", D.addDays(1)), QString("70.00"));
}

// An invalid date must end in a DbError where the day limits the rows, rather than in a balance
// that looks plausible but has counted none or all of them.
void TestBalances::invalidDay()
{
    threeBills();
    QVERIFY_THROWS_EXCEPTION(DbError, GetSaleBalance(kCs, BalanceCustomerUpTo, QDate()));
    QVERIFY_THROWS_EXCEPTION(DbError, GetCustomerBalanceAt(kCs, QDate()));
    QVERIFY_THROWS_EXCEPTION(DbError, GetAccountBalance("1", QDate()));
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomer, QDate()), QString("500.00")); // kind 1 ignores the day
}

void TestBalances::procureSide()
{
    const QString sup = "供应商";
    // Writes a purchase bill of one line. The number is built from the id, CG-1 for 1, and all the
    // bills share invoice FP-9, so the invoice sum also has a return and a void bill to deal with.
    auto bill = [&](qint64 id, int ftype, double amount, const QString& status = "未审核") {
        sql::exec(
            "INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, fcs, FDate, famount, FBillStatus, finvoiceno) "
            "VALUES (:i, 1, :t, :no, :cs, :d, :a, :s, 'FP-9')",
            {{"i", id},
             {"t", ftype},
             {"no", QString("CG-%1").arg(id)},
             {"cs", sup},
             {"d", D.addDays(-3)},
             {"a", amount},
             {"s", status}});
    };
    bill(1, 1, 1000);
    bill(2, 2, -200);
    bill(3, 1, 9000, kVoid);
    // Payments go through the same helper as receipts, with another table; the customer member
    // then holds the supplier's name.
    addMoney({.table = "cqcgfukuan",
              .interId = 1,
              .customer = sup,
              .date = D.addDays(-1),
              .amount = 300,
              .billRef = "CG-1"});
    QCOMPARE(GetProcureBalance(sup, BalanceCustomer, D), QString("500.00"));
    QCOMPARE(GetProcureBalance(sup, BalanceCustomerUpTo, D), QString("500.00"));
    QCOMPARE(GetProcureBillSum(sup, BalanceCustomer), QString("800.00"));
    // All three bills carry FP-9: 1000 - 200 = 800, with the void 9000 left out.
    QCOMPARE(GetProcureBillSum("FP-9", BalanceInvoice), QString("800.00"));
    QCOMPARE(GetProcureBillSum("CG-1", BalanceBill), QString("1000.00"));
    // The payment names CG-1, so 1000 - 300 = 700; the return CG-2 does not enter.
    QCOMPARE(GetProcureBalance("CG-1", BalanceBill, D), QString("700.00"));
    QCOMPARE(GetSupplierBalanceAt(sup, D), QString("500.00"));
    // The purchase counterpart of the opening receivable: a negative row of ftype 2 in the
    // payments table, without a status and dated after D. It still counts, and raises 500 to 750.
    addMoney({.table = "cqcgfukuan",
              .interId = 2,
              .ftype = 2,
              .customer = sup,
              .date = D.addDays(9),
              .amount = -250,
              .withStatus = false});
    QCOMPARE(GetSupplierBalanceAt(sup, D), QString("750.00"));
    QCOMPARE(GetProcureBalance(sup, BalanceCustomer, D), QString("750.00"));
}

// The day itself is excluded for notes and receipts alike. For D that is 1000 - 400 = 600; one day
// later the note of D joins in, 600 + 500 = 1100.
void TestBalances::contractBalanceBeforeDay()
{
    addSaleLine({.interId = 1, .date = D.addDays(-2), .amount = 1000, .contractNo = "HT-1"});
    addSaleLine({.interId = 2, .date = D, .amount = 500, .contractNo = "HT-1"});
    addMoney({.interId = 1, .date = D.addDays(-1), .amount = 400, .contractNo = "HT-1"});
    QCOMPARE(GetContractBalance("HT-1", D), QString("600.00"));
    QCOMPARE(GetContractBalance("HT-1", D.addDays(1)), QString("1100.00"));
}

void TestBalances::accountBalance()
{
    // The opening balance is written as text, which is why one that cannot be read as a number has
    // to be handled at all.
    sql::exec("INSERT INTO cqcwaccount (FItemID, FACCOUNT, FBALANCE) VALUES (1, '6222', '1500'), (2, '7777', 'abc')");
    QCOMPARE(GetAccountBalance("6222", D), QString("1500.00")); // no movements: the opening balance
    QCOMPARE(GetAccountBalance("7777", D), QString("0.00"));    // an opening that is not a number counts 0
    addMoney({.interId = 1, .date = D.addDays(-1), .amount = 300, .account = "6222"});
    addMoney({.interId = 2, .date = D.addDays(-1), .amount = -40, .account = "6222"}); // a refund
    addMoney({.interId = 3, .date = D.addDays(-1), .amount = 999, .status = kVoid, .account = "6222"});
    addMoney({.interId = 4, .date = D, .amount = 555, .account = "6222"}); // on the day: not yet
    // Money paid to a supplier leaves the account, so this positive amount is subtracted.
    addMoney({.table = "cqcgfukuan", .interId = 1, .date = D.addDays(-1), .amount = 100, .account = "6222"});
    // Here the stored sign decides: the ftype 2 row holds -20 and is added as it stands. Negating
    // it by its ftype would count it as +20.
    sql::exec("INSERT INTO piperfinance (FItemID, ftype, fdate, famount, faccount, FBillStatus) VALUES "
              "(1, 1, :d, 50, '6222', ''), (2, 2, :d, -20, '6222', ''), (3, 2, :d, -1000, '6222', :void)",
              {{"d", D.addDays(-1)}, {"void", kVoid}});
    QCOMPARE(GetAccountBalance("6222", D), QString("1690.00")); // 1500 + 300 - 40 - 100 + 50 - 20
}

// A milliard billed with half a cent and the milliard received: every
// balance is the exact 0.015, rounded once to 0.02 (in binary fractions the
// sum lands below the half cent and shows 0.01).
void TestBalances::halfCentsExact()
{
    addSaleLine({.interId = 1, .date = D.addDays(-3), .amount = 1000000000, .contractNo = "HT-1"});
    addSaleLine({.interId = 1, .entryId = 2, .date = D.addDays(-3), .amount = 0.015, .contractNo = "HT-1"});
    addMoney({.interId = 1, .date = D.addDays(-1), .amount = 1000000000, .contractNo = "HT-1"});
    QCOMPARE(GetSaleBalance(kCs, BalanceCustomer, D), QString("0.02"));
    QCOMPARE(GetCustomerBalanceAt(kCs, D), QString("0.02"));
    QCOMPARE(GetContractBalance("HT-1", D), QString("0.02"));
    // The account is taken through the same sum: the opening text must keep its half cent exactly
    // until the payment of a milliard is subtracted.
    sql::exec("INSERT INTO cqcwaccount (FItemID, FACCOUNT, FBALANCE) VALUES (1, '6222', '1000000000.015')");
    addMoney({.table = "cqcgfukuan", .interId = 1, .date = D.addDays(-1), .amount = 1000000000, .account = "6222"});
    QCOMPARE(GetAccountBalance("6222", D), QString("0.02"));
}

void TestBalances::hostileNames()
{
    // A customer of one unit beside the hostile texts. If a text were run as SQL or taken as a
    // pattern, this row's 1.00 or the counts at the end could change.
    addSaleLine({.interId = 1, .customer = "JS", .amount = 1});
    qint64 id = 1;
    for (const QString& name : hostileTexts()) {
        ++id;
        // The text serves as bill number, customer and contract at once, so each of these lookups
        // meets it as a key.
        addSaleLine({.interId = id, .billNo = name, .customer = name, .amount = 100, .contractNo = name});
        addMoney({.interId = id, .customer = name, .amount = 30, .billRef = name});
    }
    // Asked after all the rows are in: a text that matched the rows of another would show more
    // than 70.00.
    for (const QString& name : hostileTexts()) {
        QCOMPARE(GetSaleBalance(name, BalanceCustomer, D), QString("70.00"));
        QCOMPARE(GetSaleBalance(name, BalanceBill, D), QString("70.00"));
        QCOMPARE(GetCustomerBalanceAt(name, D.addDays(1)), QString("70.00"));
        // The receipt carries no contract number, so the contract balance stays at the full 100.
        QCOMPARE(GetContractBalance(name, D.addDays(1)), QString("100.00"));
    }
    QCOMPARE(GetSaleBalance("JS", BalanceCustomer, D), QString("1.00"));
    // One line for JS and one for each text; a statement smuggled in by a text would be likely to
    // upset these counts.
    QCOMPARE(count("cqsalebill"), 1 + hostileTexts().size());
    QCOMPARE(count("cqsaleshoukuan"), hostileTexts().size());
}

QTEST_GUILESS_MAIN(TestBalances)
#include "tst_db_balances.moc"
